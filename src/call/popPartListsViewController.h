#pragma once

#include "components/ParticipantModel.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class Conference;
namespace ui {
class Button;
class Label;
class TableView;
} // namespace ui

// The participant list that a call screen pops up over itself: a card with a video and an
// audio tab, each titled with its count, over a dimmed screen. Made once by each call
// screen, then only refreshed, shown and hidden. Main thread.
class popPartListsViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    using Participants = std::vector<std::shared_ptr<ParticipantModel>>;
    static constexpr double kCardWidth = 270;
    static constexpr double kCardHeight = 295;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // Refreshes the list (the conference is not used); the landscape call screens pass
    // inConfControl and get a landscape frame. The selected tab stays.
    void initWithConf(const std::shared_ptr<Conference>& conf, const Participants& items, bool inConfControl);
    void initNav(bool) { }
    // Shown over a call screen's view: added with its bounds the first time, then brought
    // to the front.
    void presentOver(ui::View& host);
    void hideView();
    void showVideoList();
    void showAudioList();

    const Participants& videoDataLists() const { return videoDataLists_; }
    const Participants& audioDataLists() const { return audioDataLists_; }
    ui::Rect viewframe() const { return viewframe_; }
    ui::View& contentView();
    ui::Label& titleLabel();
    ui::Button& videoTabBtn();
    ui::Button& audioTabBtn();
    ui::Button& closeBtn();
    ui::TableView& videoTableView();
    ui::TableView& audioTableView();

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;

private:
    ui::TableView& makeTable(std::shared_ptr<ui::TableView>& table);
    ui::Button& makeTab(std::shared_ptr<ui::Button>& tab, const char* key, bool selected, void (popPartListsViewController::*action)());
    const Participants& listOf(const ui::TableView& tableView) const;
    void selectTab(bool video);

    Participants videoDataLists_;
    Participants audioDataLists_;
    ui::Rect viewframe_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> videoTabBtn_;
    std::shared_ptr<ui::Button> audioTabBtn_;
    std::shared_ptr<ui::Button> closeBtn_;
    std::shared_ptr<ui::TableView> videoTableView_;
    std::shared_ptr<ui::TableView> audioTableView_;
};
