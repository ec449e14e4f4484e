/*
 * Declares the screen that gathers the delay kind, the marking scheme and the two numbers per
 * scheme. It is also the delegate of the text field in its number alert, so the digit filter lives
 * here beside the final check.
 */
#pragma once

#include "app/MineSuperVC.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class AlertController;
class Button;
class Label;
}

// How media packets are to be marked: the delay kind, the scheme (IP precedence or
// DiffServ) and one value each for video and audio. The choices live in the labels only.
class QosViewController : public MineSuperVC, public ui::TextFieldDelegate {
public:
    static constexpr const char* kStoryboard = "QosViewController";
    static constexpr const char* kIdentifier = "QosViewControllerSegue";
    // IP precedence is a three-bit field, hence 0 to 7. buttonMethod also uses this constant to
    // choose the input hint, so the two limits must differ.
    static constexpr int kPrecedenceMax = 7;
    // A DiffServ code point has six bits, hence 0 to 63.
    static constexpr int kDiffservMax = 63;

    static std::shared_ptr<QosViewController> fromStoryboard();

    QosViewController();
    ~QosViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void getQoSconfiguration() {}
    void setQoSconfiguration() {}

    void qosTypeBtnMethod();
    void qostypeMethod();
    // The sender is matched by address against the four value buttons, so it must be one of this
    // screen's own.
    void buttonMethod(ui::Button* sender);

    // The value typed, when it is digits only and at most the limit.
    static std::optional<std::string> acceptedValue(const std::string& typed, int limit);

    // This and the accessors below return null pointers until viewDidLoad has run buildLayout.
    const std::shared_ptr<ui::Button>& qosdelayBtn() const { return qosdelayBtn_; }
    const std::shared_ptr<ui::Label>& delayType() const { return delayType_; }
    const std::shared_ptr<ui::Button>& qosTypeBtn() const { return qosTypeBtn_; }
    const std::shared_ptr<ui::Label>& qostype() const { return qostype_; }
    const std::shared_ptr<ui::View>& precedenceView() const { return precedenceView_; }
    const std::shared_ptr<ui::View>& diffservView() const { return diffservView_; }
    const std::shared_ptr<ui::Label>& pvideoLb() const { return pvideoLb_; }
    const std::shared_ptr<ui::Label>& paudioLb() const { return paudioLb_; }
    const std::shared_ptr<ui::Label>& dvideoLb() const { return dvideoLb_; }
    const std::shared_ptr<ui::Label>& daudioLb() const { return daudioLb_; }
    const std::shared_ptr<ui::Button>& pvideoBtn() const { return pvideoBtn_; }
    const std::shared_ptr<ui::Button>& paudioBtn() const { return paudioBtn_; }
    const std::shared_ptr<ui::Button>& dvideoBtn() const { return dvideoBtn_; }
    const std::shared_ptr<ui::Button>& daudioBtn() const { return daudioBtn_; }

    // Typing takes digits only.
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::Range range, const std::string& replacement) override;

private:
    // Creates the views behind the members below; viewDidLoad calls it after the base class has
    // loaded.
    void buildLayout();

    std::shared_ptr<ui::Button> qosdelayBtn_;
    std::shared_ptr<ui::Label> delayType_;
    std::shared_ptr<ui::Button> qosTypeBtn_;
    std::shared_ptr<ui::Label> qostype_;
    // Shares its frame with diffservView_. After buildLayout exactly one of the two is hidden, and
    // qostypeMethod flips both together.
    std::shared_ptr<ui::View> precedenceView_;
    std::shared_ptr<ui::Label> pvideoLb_, paudioLb_;
    std::shared_ptr<ui::Button> pvideoBtn_, paudioBtn_;
    std::shared_ptr<ui::View> diffservView_;
    std::shared_ptr<ui::Label> dvideoLb_, daudioLb_;
    std::shared_ptr<ui::Button> dvideoBtn_, daudioBtn_;
};
