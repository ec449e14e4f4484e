#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace foundation {
class Timer;
}
namespace ui {
class Label;
class TableView;
} // namespace ui

class CallStats;

// The statistics side menu of a call screen: a grid with a row for each measured quantity
// and a column for each stream (three in audio mode, six otherwise), refreshed every
// second while it is on screen. Its host makes it once and shows and hides it any number
// of times. Main thread.
class CallSideMenuView : public ui::ViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public ui::GestureRecognizerDelegate {
public:
    static constexpr double kHeaderHeight = 44;

    explicit CallSideMenuView(std::string nibName);
    ~CallSideMenuView() override;

    // The panel as the audio-only screen makes it ("CallSideMenuView_x_audio" on a screen
    // 812 points high, else "CallSideMenuView"; audio mode) and as the multi-window screen
    // makes it ("CallSideMenuView_x" or "CallSideMenuView"; six columns).
    static std::shared_ptr<CallSideMenuView> forAudioScreen();
    static std::shared_ptr<CallSideMenuView> forLayoutScreen();

    // Puts the panel on the host view, over the host's bounds (an 812-point layout keeps
    // its own frame), and starts its refresh; nothing when it is already shown.
    void showIn(ui::View& hostView);
    // Takes it off again and stops the refresh; nothing when it is not shown.
    void hide();
    bool isShown() const;

    bool audioMode() const { return audioMode_; }
    void setAudioMode(bool audioMode) { audioMode_ = audioMode; }

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    void setTableView(std::shared_ptr<ui::TableView> table);
    std::shared_ptr<ui::Label> statsLabel() const { return statsLabel_.lock(); }
    void setStatsLabel(const std::shared_ptr<ui::Label>& label) { statsLabel_ = label; }
    const std::vector<std::string>& letters() const { return letters_; }
    const std::vector<std::vector<std::shared_ptr<CallStats>>>& dataSource() const { return dataSource_; }
    const std::shared_ptr<foundation::Timer>& updateTimer() const { return updateTimer_; }

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The refresh step: the values of each row from the engine's statistics.
    void updateStats();
    // The panel's own swipe: whichever host shows it hides it.
    void onLateralSwipe();

    // TableViewDataSource
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // TableViewDelegate
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
    // GestureRecognizerDelegate: the swipe is heard while the grid scrolls, too.
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer, ui::GestureRecognizer& other) override;

private:
    void stopTimer();

    bool audioMode_ = false;
    std::shared_ptr<ui::TableView> tableView_;
    std::weak_ptr<ui::Label> statsLabel_;
    std::vector<std::string> letters_;
    std::map<std::string, std::vector<std::shared_ptr<CallStats>>> dict_;
    std::vector<std::vector<std::shared_ptr<CallStats>>> dataSource_;
    std::shared_ptr<foundation::Timer> updateTimer_;
};
