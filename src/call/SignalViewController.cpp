/*
 * Turns the engine's stream statistics into table text once a second while a call runs. A connect
 * notification reaches getData through timeResume, which starts a repeating timer; each tick has
 * refresh rebuild the parallel text columns and reload the table, which then reads them back row
 * by row. The end-of-call notification invalidates the timer and leaves the columns alone. Timer,
 * columns and table are touched without locks, so notification work is moved to the main thread
 * first. Showing and hiding the overlay only changes the view, not the timer.
 */
#include "call/SignalViewController.h"

#include "call/SignalViewCell.h"
#include "components/PublicUtil.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "zrsdk/ZREngineObj.h"
#include "zrsdk/ZRStatisticsEntry.h"

#include <cmath>
#include <cstdio>

namespace {

// Formats into a fixed buffer: snprintf cuts longer text at 63 characters plus the terminator. The
// values pass through C varargs, so their types must match the pattern exactly, as the casts in
// rateText and lossRateText ensure.
std::string format(const char* pattern, auto... values)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// Notifications may come from the engine's thread; the timer and the table live on the
// main thread.
void onMain(const std::weak_ptr<SignalViewController>& weak, void (SignalViewController::*action)())
{
    // The closure keeps a weak reference, so work still queued when the panel is destroyed finds
    // nothing to lock and does nothing.
    auto run = [weak, action] {
        if (auto self = weak.lock())
            (self.get()->*action)();
    };
    if (foundation::RunLoop::isMainThread())
        run();
    else
        foundation::dispatchMain(run);
}

} // namespace

SignalViewController::SignalViewController() = default;

SignalViewController::~SignalViewController()
{
    // The observers were registered with this object as their owner, so this one call drops all
    // three.
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    if (timer_)
        timer_->invalidate();
}

std::shared_ptr<SignalViewController> SignalViewController::makeOverlay(ui::View& hostView, bool isVideo)
{
    auto panel = std::make_shared<SignalViewController>();
    // Must come before the view is loaded: creatTableView reads the flag once to choose the
    // table's frame and resizing, and setting it later does not lay the table out again.
    panel->setIsVideo(isVideo);
    const auto& view = panel->view();
    view->setFrame(ui::Screen::main().bounds());
    view->setHidden(true);
    hostView.addSubview(view);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The panel owns its view and the view its gesture; a strong capture here would close that
    // ring and keep the panel alive.
    std::weak_ptr<SignalViewController> weak = panel;
    tap->addTarget([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->hiddenSignalVC();
    });
    view->addGestureRecognizer(tap);
    return panel;
}

void SignalViewController::showOverlay()
{
    view()->setHidden(false);
    // The host may have added views since makeOverlay, and those would cover the panel. Without a
    // superview it is merely unhidden.
    if (auto* host = view()->superview())
        host->bringSubviewToFront(view().get());
}

void SignalViewController::hiddenSignalVC() { view()->setHidden(true); }

void SignalViewController::viewDidLoad()
{
    // The table comes first, because the observers below can lead to a refresh, which reloads it.
    creatTableView();
    // Needs the controller to be owned by a shared_ptr already, as makeOverlay arranges.
    std::weak_ptr<SignalViewController> weak = std::static_pointer_cast<SignalViewController>(sharedController());
    auto& centre = foundation::NotificationCenter::defaultCenter();
    centre.addObserver(GlobalManager::kUpdateCallHistory, nullptr,
        [weak](auto&&) { onMain(weak, &SignalViewController::timeStop); }, this);
    for (const char* name : { GlobalManager::kAudioConferenceSuccess, GlobalManager::kVideoConferenceSuccess })
        centre.addObserver(name, nullptr, [weak](auto&&) { onMain(weak, &SignalViewController::timeResume); }, this);
}

void SignalViewController::creatTableView()
{
    dataArray_.clear();
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(), ui::TableViewStyle::Plain);
    tableView_->setDelegate(static_cast<ui::TableViewDelegate*>(this));
    tableView_->setDataSource(static_cast<ui::TableViewDataSource*>(this));
    auto footer = std::make_shared<ui::View>();
    footer->setBackgroundColor(ui::Color::whiteColor());
    tableView_->setTableFooterView(footer);
    view()->addSubview(tableView_);

    // The panel follows its host through turns of the screen: the landscape table stays
    // centred, the portrait one keeps its inset.
    view()->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    tableView_->setAutoresizingMask(isVideo_ ? ui::Autoresizing::FlexibleMargins : ui::Autoresizing::FlexibleSize);
    const auto screen = ui::Screen::main().bounds().size;
    if (isVideo_) {
        // Long side as width whatever way the screen is turned now. On a 375x812 portrait screen
        // with a view of that size, the table is 812x375 at (-218.5, 218.5): it overhangs the
        // sides but shares the view's centre, and the flexible margins keep it there after the
        // turn.
        const double width = std::max(screen.width, screen.height);
        const double height = std::min(screen.width, screen.height);
        const auto bounds = view()->bounds();
        tableView_->setFrame(ui::Rect(bounds.origin.x + (bounds.size.width - width) / 2,
            bounds.origin.y + (bounds.size.height - height) / 2, width, height));
    } else {
        // A height of exactly 812 gives a table 768 high starting at 44; a height of 667 gives 647
        // starting at 20.
        const double inset = screen.height == 812 ? 44 : 20;
        const auto bounds = view()->bounds();
        tableView_->setFrame(ui::Rect(bounds.origin.x, bounds.origin.y + inset, screen.width, screen.height - inset));
    }
}

void SignalViewController::timeResume() { getData(); }

void SignalViewController::timeStop()
{
    // The pointer stays set after this; getData may invalidate the same timer again before
    // replacing it.
    if (timer_)
        timer_->invalidate();
}

void SignalViewController::getData()
{
    codecsArr_.clear();
    rateArr_.clear();
    fblArr_.clear();
    loseArr_.clear();
    loseNum_.clear();
    // A second connect notification must not leave two timers refreshing the table.
    if (timer_)
        timer_->invalidate();
    // The controller holds the timer and the timer holds this closure, so the capture is weak to
    // avoid a cycle; a tick that finds the panel gone ends the timer itself.
    std::weak_ptr<SignalViewController> weak = std::static_pointer_cast<SignalViewController>(sharedController());
    timer_ = foundation::Timer::scheduled(foundation::RunLoop::main(), 1, true, [weak](foundation::Timer& timer) {
        if (auto self = weak.lock())
            self->refresh();
        else
            timer.invalidate();
    });
    // Fills the table now rather than after the first one-second interval.
    timer_->fire();
}

void SignalViewController::refresh()
{
    sgnalArr_ = GlobalManager::shareManager()->zrengiObj()->getStats();
    // All six columns are emptied together and gain one entry per stream below, so an index means
    // the same stream in each of them. An empty report leaves only the header row.
    for (auto* column : { &dataArray_, &codecsArr_, &rateArr_, &fblArr_, &loseArr_, &loseNum_ })
        column->clear();
    for (const auto& stream : sgnalArr_) {
        dataArray_.push_back(PublicUtil::multiLanguageString(streamNameKey(*stream)));
        codecsArr_.push_back(stream->payload_type());
        rateArr_.push_back(rateText(*stream));
        fblArr_.push_back(resolutionText(*stream));
        loseArr_.push_back(lossRateText(*stream));
        loseNum_.push_back(std::to_string(stream->cum_packet_loss()));
    }
    // Reloads last, once the columns are complete, since the row count and the cells are read from
    // them.
    tableView_->reloadData();
}

void SignalViewController::viewDidLayoutSubviews()
{
    const auto stats = GlobalManager::shareManager()->zrengiObj()->getStats();
    // The first stream's flag decides the title for the whole panel; with no streams the previous
    // title stays.
    if (!stats.empty())
        setTitle(stats.front()->is_encrypted() ? "媒体统计信息(加密)" : "媒体统计信息(解密)");
}

void SignalViewController::viewWillDisappear(bool) { timeStop(); }

std::string SignalViewController::streamNameKey(const ZRStatisticsEntry& stream)
{
    // Both choices have a fallback: a direction other than sent counts as the far end, and a type
    // other than audio or video counts as content. Sent audio gives
    // "video.new.statistics.column.thisEnd.audio".
    const char* end = stream.dir() == ZRStatisticsEntry::kSent ? "thisEnd" : "farEnd";
    const char* kind = stream.type() == ZRStatisticsEntry::kAudio ? "audio"
        : stream.type() == ZRStatisticsEntry::kVideo             ? "video"
                                                                 : "content";
    return std::string("video.new.statistics.column.") + end + "." + kind;
}

std::string SignalViewController::rateText(const ZRStatisticsEntry& stream)
{
    return format("%ld", static_cast<long>(std::ceil(stream.real_bandwidth())));
}

std::string SignalViewController::resolutionText(const ZRStatisticsEntry& stream)
{
    if (stream.type() == ZRStatisticsEntry::kAudio)
        return "-";
    const auto size = stream.resolution();
    // The frame rate is cut, not rounded: 29.97 shows as 29.
    return format("%dx%d (%d)", size.width, size.height, static_cast<int>(stream.fps()));
}

std::string SignalViewController::lossRateText(const ZRStatisticsEntry& stream)
{
    return format("%.1f", static_cast<double>(stream.packet_loss_rate()));
}

int SignalViewController::numberOfRowsInSection(ui::TableView&, int)
{
    // One extra row for the header, present even without streams.
    return static_cast<int>(dataArray_.size()) + 1;
}

std::shared_ptr<ui::TableViewCell> SignalViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<SignalViewCell>(tableView.dequeueReusableCell(SignalViewCell::kIdentifier));
    // No cell to reuse, or one of another class: load a new one.
    if (!cell)
        cell = SignalViewCell::instanceFromNib();
    // Set for both kinds of row, because a reused cell may have been the grey header before.
    cell->contentView().setBackgroundColor(indexPath.row == 0 ? ui::Color::rgb255(242, 242, 242) : ui::Color::clear());
    if (indexPath.row == 0) {
        cell->dataLbl()->setText(PublicUtil::multiLanguageString("video.new.statistics.column.name"));
        cell->codecsLbl()->setText(PublicUtil::multiLanguageString("video.new.statistics.codec"));
        cell->rateLbl()->setText(PublicUtil::multiLanguageString("video.new.statistics.rate"));
        cell->fblLbl()->setText(PublicUtil::multiLanguageString("video.new.statistics.resolution"));
        cell->loseLbl()->setText(PublicUtil::multiLanguageString("video.new.statistics.pktLossRate"));
        return cell;
    }
    // The columns grow together in a refresh; a short one reads as empty all the same.
    const size_t i = static_cast<size_t>(indexPath.row - 1);
    auto at = [i](const std::vector<std::string>& column) { return i < column.size() ? column[i] : std::string(); };
    cell->dataLbl()->setText(at(dataArray_));
    cell->codecsLbl()->setText(at(codecsArr_));
    cell->rateLbl()->setText(at(rateArr_));
    cell->fblLbl()->setText(at(fblArr_));
    // Lost packets in total, then the rate: 12 and "0.5" read "(12)0.5%".
    cell->loseLbl()->setText("(" + at(loseNum_) + ")" + at(loseArr_) + "%");
    return cell;
}
