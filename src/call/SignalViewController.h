#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace foundation {
class Timer;
}
namespace ui {
class TableView;
class View;
} // namespace ui

class ZRStatisticsEntry;

// The media statistics panel of a running call: a header row and one row per stream the
// engine reports, refreshed every second from connection to call end, shown or not. Its
// host adds its view over the whole screen, hidden, and shows it on its own gesture; a
// single tap on the panel hides it. Main thread.
class SignalViewController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    SignalViewController();
    ~SignalViewController() override;

    // The panel made for a host: its view over the host view's bounds, hidden, with the
    // one-tap gesture that hides it. `isVideo`: the landscape video screen (YES) or the
    // portrait audio-only screen (NO).
    static std::shared_ptr<SignalViewController> makeOverlay(ui::View& hostView, bool isVideo);
    // Shows the panel over everything else on its host.
    void showOverlay();
    // Hides it again (the panel's own one-tap gesture).
    void hiddenSignalVC();

    bool isVideo() const { return isVideo_; }
    void setIsVideo(bool isVideo) { isVideo_ = isVideo; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

    // Starts, or restarts, the refresh (a call connected).
    void timeResume();
    // Stops it (the call ended); the table keeps its last values.
    void timeStop();
    void getData();
    void creatTableView();
    void closeWindow() { }

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<foundation::Timer>& timer() const { return timer_; }
    const std::vector<std::shared_ptr<ZRStatisticsEntry>>& sgnalArr() const { return sgnalArr_; }
    const std::vector<std::string>& dataArray() const { return dataArray_; }
    const std::vector<std::string>& codecsArr() const { return codecsArr_; }
    const std::vector<std::string>& rateArr() const { return rateArr_; }
    const std::vector<std::string>& fblArr() const { return fblArr_; }
    const std::vector<std::string>& loseArr() const { return loseArr_; }
    const std::vector<std::string>& loseNum() const { return loseNum_; }

    // The texts of one stream, shared with the statistics side menu.
    // The string-table key of the stream's name, by its type and direction.
    static std::string streamNameKey(const ZRStatisticsEntry& stream);
    // The rate in whole kbps, rounded up: 511.2 reads 512.
    static std::string rateText(const ZRStatisticsEntry& stream);
    // "1280x720 (30)" for video and content, "-" for audio.
    static std::string resolutionText(const ZRStatisticsEntry& stream);
    // The loss rate with one decimal, without the per-cent sign.
    static std::string lossRateText(const ZRStatisticsEntry& stream);

    // TableViewDataSource
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    // One refresh from the engine's statistics.
    void refresh();

    bool isVideo_ = false;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<foundation::Timer> timer_;
    std::vector<std::shared_ptr<ZRStatisticsEntry>> sgnalArr_;
    std::vector<std::string> dataArray_;
    std::vector<std::string> codecsArr_;
    std::vector<std::string> rateArr_;
    std::vector<std::string> fblArr_;
    std::vector<std::string> loseArr_;
    std::vector<std::string> loseNum_;
};
