/*
 * Declares the screen that lists one peer's calls, with one cell type for the head and another for
 * a single call. The controller is given a peer and a display name through setters that only store
 * them, so setting either starts no reload by itself. It also serves its table as data source and
 * delegate, and keeps the calls both as a flat list and as a list of lists. In the nested form the
 * outer index picks a group and the inner index a call within it.
 */
#pragma once

#include "meetings/CallLogEntry.h"

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
// Names are enough here because the controls are held only through shared pointers. Code that
// calls into a control has to include that control's own header.
class Button;
class ImageView;
class Label;
class TableView;
}

// The head of the call detail: the peer's avatar and name, with call and delete buttons.
class CallDetailHeadCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CallDetailHeadCell";
    // Both arguments have defaults, so this is also the default constructor, and a cell made
    // without arguments carries kReuseIdentifier.
    explicit CallDetailHeadCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = kReuseIdentifier);

    // These getters return a reference to the cell's own pointer. Copy the shared pointer if the
    // control must outlive the cell.
    const std::shared_ptr<ui::ImageView>& avatarImg() const { return avatarImg_; }
    const std::shared_ptr<ui::Label>& userName() const { return userName_; }
    const std::shared_ptr<ui::Button>& videoBtn() const { return videoBtn_; }
    const std::shared_ptr<ui::Button>& audioBtn() const { return audioBtn_; }
    const std::shared_ptr<ui::Button>& addContactBtn() const { return addContactBtn_; }
    const std::shared_ptr<ui::Button>& deleteBtn() const { return deleteBtn_; }
    const std::string& sipUserName() const { return sipUserName_; }
    // Replaces the stored text and touches no label. Nothing in this header clears it, so a reused
    // cell keeps its former number until this is called for the new row.
    void setSipUserName(std::string number) { sipUserName_ = std::move(number); }

    // The three actions take no argument: the number is state of the cell and is not handed over
    // at the call.
    void joinVideoMeeting();
    void joinAudioMeeting();
    void deleteHistory();
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> avatarImg_;
    std::shared_ptr<ui::Label> userName_;
    std::shared_ptr<ui::Button> videoBtn_;
    std::shared_ptr<ui::Button> audioBtn_;
    std::shared_ptr<ui::Button> addContactBtn_;
    std::shared_ptr<ui::Button> deleteBtn_;
    std::shared_ptr<ui::Label> videoLbl_;
    std::shared_ptr<ui::Label> audioLbl_;
    std::shared_ptr<ui::Label> deleteLbl_;
    std::string sipUserName_;
};

// One call of the peer: its kind, direction or outcome, start and length.
class CallDetailCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CallDetailCell";
    explicit CallDetailCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<ui::ImageView>& statusImg() const { return statusImg_; }
    const std::shared_ptr<ui::Label>& durationLbl() const { return durationLbl_; }
    const std::shared_ptr<ui::Label>& statusLbl() const { return statusLbl_; }
    const std::shared_ptr<ui::Label>& timeLbl() const { return timeLbl_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> statusImg_;
    std::shared_ptr<ui::Label> durationLbl_;
    std::shared_ptr<ui::Label> statusLbl_;
    std::shared_ptr<ui::Label> timeLbl_;
};

// Everything the engine's call log holds about one peer number, by calendar day.
class CallDetailVC : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr double kPhoneHeadHeight = 270;
    static constexpr double kRowHeight = 50;
    static constexpr const char* kPlaceholder = "img_default.png";

    CallDetailVC();
    ~CallDetailVC() override;

    const std::string& peer() const { return peer_; }
    // Only stores the text, so a table already on screen stays as it was.
    void setPeer(std::string peer) { peer_ = std::move(peer); }
    const std::string& displayName() const { return displayName_; }
    void setDisplayName(std::string name) { displayName_ = std::move(name); }

    void viewDidLoad() override;
    void getHistoryCall();
    void initHeadCell(const std::string& number);
    // Takes the entries from its caller, so it can be run on any list, while getHistoryCall takes
    // none.
    void detailInfo(const std::vector<std::shared_ptr<CallLogEntry>>& entries);
    void backVC();

    // The peer's calls grouped by day: the same day key comes together, days in the
    // order of their first call in the log.
    static std::vector<std::vector<std::shared_ptr<CallLogEntry>>> daySections(
        const std::vector<std::shared_ptr<CallLogEntry>>& entries);
    // Static like daySections, so neither can depend on the peer or the calls of a particular
    // controller.
    static double headHeight();

    const std::shared_ptr<ui::TableView>& tabview() const { return tabview_; }
    // The reference shows the live member. A later regrouping changes what the holder sees and can
    // invalidate iterators into it, so copy the list to keep it.
    const std::vector<std::vector<std::shared_ptr<CallLogEntry>>>& sections() const { return sections_; }
    const std::string& headName() const { return headName_; }
    const std::optional<std::string>& imgUrl() const { return imgUrl_; }

    // The section and row counts must describe the same state that cellForRowAtIndexPath reads, or
    // an index path could point past the end of a group.
    int numberOfSections(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // An empty optional means that no height is given here, which is not the same as a height of
    // zero.
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;


private:
    void initTabview();

    std::string peer_;
    std::string displayName_;
    std::shared_ptr<ui::TableView> tabview_;
    // Entries are shared pointers, so one call can stand both here and in sections_ without a
    // copy, and a change to it shows in both.
    std::vector<std::shared_ptr<CallLogEntry>> dataArray_;
    std::vector<std::vector<std::shared_ptr<CallLogEntry>>> sections_;
    std::string headName_;
    // No value and an empty address are different states, so test for the value before reading it.
    std::optional<std::string> imgUrl_;
};
