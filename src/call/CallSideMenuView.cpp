/*
 * Shows live media statistics of a call as a grid laid over a host view, with three columns in
 * audio mode and six otherwise. A factory picks the layout and mode, showIn adds the view and
 * drives the appearance callbacks by hand, and viewWillAppear builds one record per row and starts
 * a one-second timer. Each tick clears the records, refills them from the engine's stream list and
 * reloads the table, whose callbacks read the same records. Hiding stops the timer, and the next
 * showing starts from new records.
 */
#include "call/CallSideMenuView.h"

#include "call/CallStats.h"
#include "call/SignalViewController.h"
#include "call/dataTableViewCell.h"
#include "components/PublicUtil.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Font.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "zrsdk/ZREngineObj.h"
#include "zrsdk/ZRStatisticsEntry.h"

#include <array>

namespace {

constexpr const char* kNib = "CallSideMenuView";
constexpr const char* kNibX = "CallSideMenuView_x";
constexpr const char* kNibXAudio = "CallSideMenuView_x_audio";

// Row order of the grid. updateStats fills its values array by position in this same order, so a
// key added, removed or moved here needs the same change there.
constexpr std::array<const char*, 9> kRowKeys = {
    "video.statistics.codec",
    "video.statistics.rate",
    "video.statistics.totalPkts",
    "video.statistics.pktsLoss",
    "video.statistics.pktsDiscarded",
    "video.statistics.pktsTimeout",
    "video.statistics.badPkts",
    "video.statistics.pktLossRate",
    "video.statistics.resolution",
};
enum Row { Codec, Rate, TotalPkts, PktsLoss, PktsDiscarded, PktsTimeout, BadPkts, PktLossRate, Resolution };

// Column titles from left to right. The audio grid uses just the first three, so the name and the
// two audio columns have to stay in front.
constexpr std::array<const char*, 6> kColumnKeys = {
    "video.statistics.column.name",
    "video.statistics.column.thisEnd.audio",
    "video.statistics.column.farEnd.audio",
    "video.statistics.column.thisEnd.video",
    "video.statistics.column.farEnd.video",
    "video.statistics.column.content",
};

const ui::Color kHeaderBackground = ui::Color::rgb255(190, 221, 204);
const ui::Color kHeaderText = ui::Color::rgb255(26, 117, 67);
const ui::Color kShade = ui::Color::rgb255(238, 238, 238);

bool is812() { return ui::Screen::main().bounds().size.height == 812; }

// The panel's interface files: a white view with the grid, the unused caption and the
// lateral swipe. The 812-point layouts stay clear of the sensor housing and the home
// indicator.
std::vector<std::shared_ptr<ui::View>> buildNib(ui::Responder* owner, ui::Rect frame, ui::EdgeInsets inset)
{
    auto root = std::make_shared<ui::View>(frame);
    root->setBackgroundColor(ui::Color::whiteColor());
    // The table fills the frame less the insets: the 812 by 375 layout with insets 44, 21 and 44
    // gives a table 724 wide and 354 high. The flexible mask lets it follow when showIn resizes
    // the root view.
    auto table = std::make_shared<ui::TableView>(ui::Rect(inset.left, inset.top,
        frame.size.width - inset.left - inset.right, frame.size.height - inset.top - inset.bottom));
    table->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    table->setTableFooterView(std::make_shared<ui::View>());
    table->setSeparatorInset(ui::EdgeInsets {});
    root->addSubview(table);
    auto caption = std::make_shared<ui::Label>(ui::Rect(inset.left, 0, 1, 1));
    caption->setHidden(true);
    root->addSubview(caption);
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>();
    swipe->setDirection(ui::SwipeGestureRecognizer::Left | ui::SwipeGestureRecognizer::Right);
    root->addGestureRecognizer(swipe);
    // Wiring happens only when the owner is this panel class; another owner still gets the views,
    // but with no data source and no swipe action.
    if (auto* panel = dynamic_cast<CallSideMenuView*>(owner)) {
        panel->setTableView(table);
        panel->setStatsLabel(caption);
        swipe->addTarget(panel, &CallSideMenuView::onLateralSwipe);
        swipe->setDelegate(static_cast<ui::GestureRecognizerDelegate*>(panel));
    }
    return { root };
}

void registerNibs()
{
    auto& factory = ui::InterfaceFactory::shared();
    // The three layouts are registered together, so finding the first one means that all are there
    // and later panels skip the work.
    if (factory.hasNib(kNib))
        return;
    factory.registerNib(kNib, [](ui::Responder* owner) {
        return buildNib(owner, ui::Rect(0, 0, 375, 667), ui::EdgeInsets { 20, 0, 0, 0 });
    });
    factory.registerNib(kNibX, [](ui::Responder* owner) {
        return buildNib(owner, ui::Rect(0, 0, 812, 375), ui::EdgeInsets { 0, 44, 21, 44 });
    });
    factory.registerNib(kNibXAudio, [](ui::Responder* owner) {
        return buildNib(owner, ui::Rect(0, 44, 375, 734), ui::EdgeInsets { 0, 0, 0, 0 });
    });
}

} // namespace

CallSideMenuView::CallSideMenuView(std::string nibName)
    : ui::ViewController(std::move(nibName))
{
    // The base class has only been given the name so far; the layouts must be registered before
    // the first call to view() needs them.
    registerNibs();
}

CallSideMenuView::~CallSideMenuView() { stopTimer(); }

std::shared_ptr<CallSideMenuView> CallSideMenuView::forAudioScreen()
{
    auto panel = std::make_shared<CallSideMenuView>(is812() ? kNibXAudio : kNib);
    panel->setAudioMode(true);
    return panel;
}

std::shared_ptr<CallSideMenuView> CallSideMenuView::forLayoutScreen()
{
    // Mode and layout are chosen together: on an 812-point-high screen this takes the wide layout,
    // where forAudioScreen takes the upright one.
    auto panel = std::make_shared<CallSideMenuView>(is812() ? kNibX : kNib);
    panel->setAudioMode(false);
    return panel;
}

void CallSideMenuView::setTableView(std::shared_ptr<ui::TableView> table)
{
    tableView_ = std::move(table);
    if (!tableView_)
        return;
    tableView_->setDataSource(static_cast<ui::TableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<ui::TableViewDelegate*>(this));
    tableView_->setSectionHeaderHeight(kHeaderHeight);
}

// Asks for the view only if it is already loaded, so a query on a panel that was never opened does
// not build its interface.
bool CallSideMenuView::isShown() const { return viewIfLoaded() && viewIfLoaded()->superview(); }

void CallSideMenuView::showIn(ui::View& hostView)
{
    if (isShown())
        return;
    const auto& panel = view();
    // Only the general layout is stretched to the host. The two 812-point layouts keep their own
    // frames, since their margins are already worked out for that screen.
    if (nibName() == kNib)
        panel->setFrame(hostView.bounds());
    hostView.addSubview(panel);
    // The view is added directly to the host, so the appearance callbacks are sent from here. The
    // first call leads to viewWillAppear, which builds the rows and starts the timer.
    beginAppearanceTransition(true, false);
    endAppearanceTransition();
}

void CallSideMenuView::hide()
{
    if (!isShown())
        return;
    // Mirror of showIn: this leads to viewWillDisappear, which stops the timer before the view
    // leaves the host.
    beginAppearanceTransition(false, false);
    view()->removeFromSuperview();
    endAppearanceTransition();
}

void CallSideMenuView::onLateralSwipe() { hide(); }

void CallSideMenuView::viewWillAppear(bool)
{
    dict_.clear();
    letters_.clear();
    dataSource_.clear();
    for (const char* key : kRowKeys)
        letters_.push_back(PublicUtil::multiLanguageString(key));
    // Records are looked up by translated title, so the titles must differ within a language: two
    // equal ones would share a single record.
    for (const auto& title : letters_) {
        auto record = std::make_shared<CallStats>();
        record->setName(title);
        dict_[title] = { record };
    }
    // Walking the titles again, not the dictionary, keeps the rows in kRowKeys order.
    for (const auto& title : letters_)
        dataSource_.push_back(dict_[title]);

    // A repeated appearance must not leave an earlier timer running beside the new one. The
    // callback holds the panel weakly, so the timer does not keep it alive, and it ends itself
    // once the panel is gone.
    stopTimer();
    std::weak_ptr<CallSideMenuView> weak = std::static_pointer_cast<CallSideMenuView>(sharedController());
    updateTimer_ = foundation::Timer::scheduled(foundation::RunLoop::main(), 1, true, [weak](foundation::Timer& timer) {
        if (auto self = weak.lock())
            self->updateStats();
        else
            timer.invalidate();
    });
    // Fills the grid at once; the first tick comes only after a second.
    updateStats();
}

void CallSideMenuView::viewWillDisappear(bool) { stopTimer(); }

void CallSideMenuView::stopTimer()
{
    if (updateTimer_)
        updateTimer_->invalidate();
    updateTimer_.reset();
}

void CallSideMenuView::updateStats()
{
    // Before the first appearance there are no rows, and the writes below index one row for each
    // key.
    if (dataSource_.size() != kRowKeys.size())
        return;
    // Values of the streams this grid has a column for; a stream not reported reads empty.
    using Setter = void (CallStats::*)(std::string);
    // Picks the record setter for a stream's column, or null when the grid has none for it. With
    // audio mode off, a stream that is neither audio nor video goes to the content column whatever
    // its direction, so the last one listed wins.
    auto columnOf = [this](const ZRStatisticsEntry& stream) -> Setter {
        const bool sent = stream.dir() == ZRStatisticsEntry::kSent;
        if (stream.type() == ZRStatisticsEntry::kAudio)
            return sent ? &CallStats::setLocalAudio : &CallStats::setRemoteAudio;
        if (audioMode_)
            return nullptr;
        if (stream.type() == ZRStatisticsEntry::kVideo)
            return sent ? &CallStats::setLocalVideo : &CallStats::setRemoteVideo;
        return &CallStats::setContent;
    };
    // All five value columns are emptied first, so a stream that has ended since the last tick
    // does not leave old figures behind.
    for (const auto& row : dataSource_) {
        auto& record = *row.front();
        for (Setter clear : { &CallStats::setLocalAudio, &CallStats::setRemoteAudio, &CallStats::setLocalVideo,
                 &CallStats::setRemoteVideo, &CallStats::setContent })
            (record.*clear)(std::string());
    }
    for (const auto& stream : GlobalManager::shareManager()->zrengiObj()->getStats()) {
        const Setter column = columnOf(*stream);
        if (!column)
            continue;
        // The engine counts no total, discarded, late or damaged packets per stream.
        const std::array<std::string, kRowKeys.size()> values = {
            stream->payload_type(),
            SignalViewController::rateText(*stream),
            "-",
            std::to_string(stream->cum_packet_loss()),
            "-",
            "-",
            "-",
            SignalViewController::lossRateText(*stream) + "%",
            SignalViewController::resolutionText(*stream),
        };
        // One stream fills one column from top to bottom. For sent audio, values[3], the packet
        // loss, becomes the local audio text of the fourth row.
        for (size_t row = 0; row < values.size(); ++row)
            (dataSource_[row].front().get()->*column)(values[row]);
    }
    if (tableView_)
        tableView_->reloadData();
}

bool CallSideMenuView::gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&)
{
    // Lets the lateral swipe be recognized along with the table's own scrolling gesture.
    return true;
}

int CallSideMenuView::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(dataSource_.size()); }

std::optional<double> CallSideMenuView::heightForHeaderInSection(ui::TableView&, int) { return kHeaderHeight; }

std::shared_ptr<ui::View> CallSideMenuView::viewForHeaderInSection(ui::TableView& tableView, int)
{
    const double width = tableView.bounds().size.width;
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(kHeaderBackground);
    // Columns share the width equally: a 375-point table gives 125 points each in audio mode and
    // 62.5 with six columns.
    const size_t n = audioMode_ ? 3 : 6;
    for (size_t i = 0; i < n; ++i) {
        const double w = width / static_cast<double>(n);
        auto label = std::make_shared<ui::Label>(ui::Rect(static_cast<double>(i) * w, 2, w, kHeaderHeight));
        label->setBackgroundColor(ui::Color::clear());
        label->setTextColor(kHeaderText);
        label->setFont(ui::Font::named("Helvetica", 13));
        label->setTextAlignment(ui::TextAlignment::Left);
        label->setText(PublicUtil::multiLanguageString(kColumnKeys[i]));
        header->addSubview(label);
    }
    return header;
}

std::shared_ptr<ui::TableViewCell> CallSideMenuView::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<dataTableViewCell>(tableView.dequeueReusableCell(dataTableViewCell::kIdentifier));
    if (!cell)
        cell = dataTableViewCell::instanceFromNib();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    const auto& record = *dataSource_.at(static_cast<size_t>(indexPath.row)).front();
    // Set on both kinds of row: a reused cell must not keep an even row's shade.
    cell->contentView().setBackgroundColor(indexPath.row % 2 == 0 ? kShade : ui::Color::clear());
    // Set on each pass for both modes, as a cell carries both sets of labels and the audio set
    // lies in a view of its own.
    cell->audio_view()->setHidden(!audioMode_);
    if (audioMode_) {
        cell->audio_name_lab()->setText(record.name());
        cell->audio_local_lab()->setText(record.localAudio());
        cell->audio_remote_lab()->setText(record.remoteAudio());
    } else {
        cell->name_lab()->setText(record.name());
        cell->local_audio_lab()->setText(record.localAudio());
        cell->remote_audio_lab()->setText(record.remoteAudio());
        cell->local_video_lab()->setText(record.localVideo());
        cell->remote_video_lab()->setText(record.remoteVideo());
        cell->remote_contect_lab()->setText(record.content());
    }
    return cell;
}
