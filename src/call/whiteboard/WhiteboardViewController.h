#pragma once

#include "call/whiteboard/PencilColorMode.h"
#include "call/whiteboard/WhiteBoardJSDelegate.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImagePickerDelegate.h"
#include "platform/ui/ScriptMessageHandler.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebNavigationDelegate.h"
#include "platform/ui/WebUIDelegate.h"
#include "server/CloudManagerDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace foundation {
class Timer;
}
namespace ui {
class Button;
class Image;
class Label;
class WebView;
} // namespace ui

class AcsInfo;
class AcsJSInterface;
class Conference;
class RadioButton;

// The whiteboard screen of a call: the board page of the whiteboard server in a web view,
// steered through script commands and heard through the page's messages, with a native
// tool bar over it (pencil, highlighter, eraser, undo, background, save). Hosted by the
// call manager's whiteboard window. Main thread.
class WhiteboardViewController : public ui::ViewController,
                                 public WhiteBoardJSDelegate,
                                 public CloudManagerDelegate,
                                 public ui::ScriptMessageHandler,
                                 public ui::WebNavigationDelegate,
                                 public ui::WebUIDelegate,
                                 public ui::ImagePickerDelegate,
                                 public ui::GestureRecognizerDelegate {
public:
    static constexpr const char* kNibName = "WhiteboardViewController";
    static constexpr const char* kNibNameX = "WhiteboardViewController_x";
    static constexpr const char* kMessageHandlerName = "callbackObj";
    // Load attempts after a failure before the page committed, while the retry is armed.
    static constexpr int kMaxReloads = 5;
    static constexpr double kReloadDelay = 1.0;
    static constexpr double kSaveNoticeTime = 1.5;

    // Pen settings in the user-defaults store.
    static constexpr const char* kPencilColorKey = "pencil_color";
    static constexpr const char* kPencilWeightKey = "pencil_weight_line";
    static constexpr const char* kNitePencilColorKey = "nite_pencil_color";
    static constexpr const char* kNitePencilWeightKey = "nite_pencil_weight_line";

    // Tags of the nib's views.
    enum Tag {
        kSelectPencil = 1001,
        kSelectNitePencil = 1002,
        kSelectEraser = 1003,
        kPencilPopup = 8800,
        kNitePencilPopup = 8801,
        kBackgroundPopup = 8802,
        kWhiteBgItem = 8810,
        kBlackBgItem = 8811,
        kCustomBgItem = 8812,
    };

    // Registers both interface files (once).
    static void registerInterfaceFiles();
    // The colour name and the weight that a colour or weight button's tag stands for.
    static std::string colorNameForTag(int tag);
    static int weightForTag(int tag);
    // Host of a link that stays in the board: this domain or a name under it. A setting
    // (Info.plist "WhiteboardSearchDomain"); none: every tapped link leaves.
    static std::string searchDomain();
    static bool staysInBoard(const std::string& host);
    // A chosen picture made ready for the upload: its shorter side 640 points when it is
    // at least 640 wide, else as it is; none when it cannot be drawn.
    static std::shared_ptr<ui::Image> scaledBackground(const std::shared_ptr<ui::Image>& image);

    explicit WhiteboardViewController(std::string nibName = kNibName);
    ~WhiteboardViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }

    // --- Page side ---
    void setConf(std::shared_ptr<Conference> conference) { conf_ = std::move(conference); }
    const std::shared_ptr<Conference>& conf() const { return conf_; }
    // Builds the page address from the access record and loads it; none loads nothing.
    void didGetAcsInfo(const std::shared_ptr<AcsInfo>& info) override;
    const std::shared_ptr<AcsInfo>& acsInfo() const { return acsInfo_; }
    // Holds the access token: never log it.
    const std::string& acsUrl() const { return acsUrl_; }
    bool isReloadWhiteBoardUrl() const { return isReloadWhiteBoardUrl_ != 0; }
    const std::shared_ptr<AcsJSInterface>& jsInterface() const { return jsInterface_; }

    void executeJS(const std::string& script);
    void doDisconnect();
    void doStartWhiteboard();
    // Leaves the full-size board (back area) and enters it again (prevent-touch view).
    void doBack();
    void clickPreventTouchView();
    void clickWhiteboard();

    // WhiteBoardJSDelegate
    void showBoard(const std::optional<std::string>& argument) override;
    void hideBoard() override;
    void boardConnected() override;

    // --- Tools ---
    // With a sender (a colour or weight button) the choice is stored first; without one
    // the stored value is applied.
    void doPencilColor(ui::Button* sender);
    void doNitePencilColor(ui::Button* sender);
    void doPencilLineWeight(ui::Button* sender);
    void doNitePencilLineWeight(ui::Button* sender);
    void doPencil();
    void doNitePencil();
    void doEraser();
    void doRevoke();
    void doBackground();
    void doSave();
    void didSelectWhiteBg();
    void didSelectBlackBg();
    void didSelectCustomBg();
    void setPopupHidden();
    void changeSelectedItem(int tag);

    const PencilColor& currentPencilColor() const { return currentPencilColor_; }
    const PencilColor& currentNitePencilColor() const { return currentNitePencilColor_; }
    int currentPencilLW() const { return currentPencilLW_; }
    int currentNitePencilLW() const { return currentNitePencilLW_; }

    // --- Outlets ---
    const std::shared_ptr<ui::WebView>& wbWebView() const { return wbWebView_; }
    const std::shared_ptr<ui::View>& wbView() const { return wbView_; }
    const std::shared_ptr<ui::View>& funcView() const { return funcView_; }
    const std::shared_ptr<ui::View>& backupView() const { return backupView_; }
    const std::shared_ptr<ui::View>& preventTouchView() const { return preventTouchView_; }
    // Tool items 0 to 5: pencil, highlighter, eraser, undo, background, save.
    const std::shared_ptr<ui::View>& funcViewAt(int index) const { return funcViews_.at(static_cast<size_t>(index)); }
    const std::shared_ptr<ui::Button>& pencilBtn() const { return pencilBtn_; }
    const std::shared_ptr<ui::Button>& nitePencilBtn() const { return nitePencilBtn_; }
    const std::shared_ptr<ui::Label>& penLabel() const { return penLabel_; }
    const std::shared_ptr<ui::Label>& nitepenLabel() const { return nitepenLabel_; }
    const std::shared_ptr<ui::View>& selectView1() const { return selectView1_; }
    const std::shared_ptr<ui::View>& selectView2() const { return selectView2_; }
    const std::shared_ptr<ui::View>& selectView3() const { return selectView3_; }
    const std::shared_ptr<ui::View>& pencilView() const { return pencilView_; }
    const std::shared_ptr<ui::View>& nitepencilView() const { return nitepencilView_; }
    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::View>& whiteBgView() const { return whiteBgView_; }
    const std::shared_ptr<ui::View>& blackBgView() const { return blackBgView_; }
    const std::shared_ptr<ui::View>& customBgView() const { return customBgView_; }
    const std::shared_ptr<ui::Label>& whiteBgLabel() const { return whiteBgLabel_; }
    const std::shared_ptr<ui::Label>& blackBgLabel() const { return blackBgLabel_; }
    const std::shared_ptr<ui::Label>& alertLabel() const { return alertLabel_; }
    const std::shared_ptr<RadioButton>& pencilBlackRB() const { return pencilColorRBs_[0]; }
    const std::shared_ptr<RadioButton>& pencilBlueRB() const { return pencilColorRBs_[1]; }
    const std::shared_ptr<RadioButton>& pencilRedRB() const { return pencilColorRBs_[2]; }
    const std::shared_ptr<RadioButton>& pencilYellowRB() const { return pencilColorRBs_[3]; }
    const std::shared_ptr<RadioButton>& nitePencilYellowRB() const { return nitePencilColorRBs_[0]; }
    const std::shared_ptr<RadioButton>& nitePencilGreenRB() const { return nitePencilColorRBs_[1]; }
    const std::shared_ptr<RadioButton>& nitePencilLakeRB() const { return nitePencilColorRBs_[2]; }
    const std::shared_ptr<RadioButton>& nitePencilPinkRB() const { return nitePencilColorRBs_[3]; }
    // Weight 1 to 4.
    const std::shared_ptr<RadioButton>& pencilLineWightRB(int weight) const
    {
        return pencilWeightRBs_.at(static_cast<size_t>(weight - 1));
    }
    const std::shared_ptr<RadioButton>& nitePencilLineWightRB(int weight) const
    {
        return nitePencilWeightRBs_.at(static_cast<size_t>(weight - 1));
    }

    // ScriptMessageHandler
    void didReceiveScriptMessage(ui::UserContentController& controller, const ui::ScriptMessage& message) override;
    // WebNavigationDelegate
    void decidePolicyForNavigationAction(ui::WebView& webView, const ui::WebNavigationAction& action,
        std::function<void(ui::WebNavigationActionPolicy)> decisionHandler) override;
    void didFinishNavigation(ui::WebView& webView, const ui::WebNavigation& navigation) override;
    void didFailProvisionalNavigation(
        ui::WebView& webView, const ui::WebNavigation& navigation, const std::string& error) override;
    // WebUIDelegate
    void runJavaScriptAlertPanel(ui::WebView& webView, const std::string& message, const ui::WebFrameInfo& frame,
        std::function<void()> completion) override;
    void runJavaScriptConfirmPanel(ui::WebView& webView, const std::string& message, const ui::WebFrameInfo& frame,
        std::function<void(bool)> completion) override;
    void runJavaScriptTextInputPanel(ui::WebView& webView, const std::string& prompt, const std::string& defaultText,
        const ui::WebFrameInfo& frame, std::function<void(const std::optional<std::string>&)> completion) override;
    // ImagePickerDelegate
    void didFinishPickingMedia(ui::ImagePickerController& picker, const ui::ImagePickerInfo& info) override;
    void didCancel(ui::ImagePickerController& picker) override;
    // GestureRecognizerDelegate: the page's own touches go on under the taps.
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override
    {
        return true;
    }

private:
    friend struct WhiteboardNib;
    struct Pen;
    static const Pen& pencil();
    static const Pen& highlighter();

    void makeWebView();
    void installTaps();
    void setUpPens();
    void loadPage();
    void disarmReload();
    void resetToPencil();
    void showPopup(const std::shared_ptr<ui::View>& popup);
    void applyColor(const Pen& pen, ui::Button* sender);
    void applyWeight(const Pen& pen, ui::Button* sender);
    void setBgItemColors(int highlightedTag);
    void selectPlainBg(int itemTag, ui::Label& chosen, ui::Label& other, const char* name);
    void usePen(bool highlighter);
    void uploadBackground(std::shared_ptr<ui::Image> image);
    void showSaveResult(bool saved);
    ui::View& toolRoot();
    bool isTrusted(const ui::WebFrameInfo& frame) const;

    std::shared_ptr<Conference> conf_;
    std::shared_ptr<AcsInfo> acsInfo_;
    std::string acsUrl_;
    int isReloadWhiteBoardUrl_ = 0;
    int reloadsLeft_ = kMaxReloads;
    std::shared_ptr<foundation::Timer> reloadTimer_;
    std::shared_ptr<AcsJSInterface> jsInterface_;
    PencilColorMode colorMode_;
    PencilColor currentPencilColor_;
    PencilColor currentNitePencilColor_;
    int currentPencilLW_ = 1;
    int currentNitePencilLW_ = 3;

    std::shared_ptr<ui::WebView> wbWebView_;
    std::shared_ptr<ui::View> wbView_;
    std::shared_ptr<ui::View> funcView_;
    std::shared_ptr<ui::View> backupView_;
    std::shared_ptr<ui::View> preventTouchView_;
    std::vector<std::shared_ptr<ui::View>> funcViews_;
    std::shared_ptr<ui::Button> pencilBtn_;
    std::shared_ptr<ui::Button> nitePencilBtn_;
    std::shared_ptr<ui::Label> penLabel_;
    std::shared_ptr<ui::Label> nitepenLabel_;
    std::shared_ptr<ui::View> selectView1_;
    std::shared_ptr<ui::View> selectView2_;
    std::shared_ptr<ui::View> selectView3_;
    std::shared_ptr<ui::View> pencilView_;
    std::shared_ptr<ui::View> nitepencilView_;
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::View> whiteBgView_;
    std::shared_ptr<ui::View> blackBgView_;
    std::shared_ptr<ui::View> customBgView_;
    std::shared_ptr<ui::Label> whiteBgLabel_;
    std::shared_ptr<ui::Label> blackBgLabel_;
    std::shared_ptr<ui::Label> alertLabel_;
    std::vector<std::shared_ptr<RadioButton>> pencilColorRBs_;
    std::vector<std::shared_ptr<RadioButton>> pencilWeightRBs_;
    std::vector<std::shared_ptr<RadioButton>> nitePencilColorRBs_;
    std::vector<std::shared_ptr<RadioButton>> nitePencilWeightRBs_;
};
