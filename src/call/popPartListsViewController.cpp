/*
 * Shows the participants in two tables on a card, one for those with video and one for the rest.
 * The getters build the controls on first use, and viewDidLoad puts them on the card. initWithConf
 * sorts the participants into two lists, sets the counts and the frame, and reloads; the tables
 * then ask this object for their rows, and listOf tells the two apart. Changing the tab only
 * changes looks and visibility, not the lists.
 */
#include "call/popPartListsViewController.h"

#include "components/PublicUtil.h"
#include "contacts/MultiSelectSearchResultTableViewCell.h"
#include "controls/WebImageCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace {

constexpr const char* kTabBackground = "line_video_bg.png";

std::string tabTitle(const char* key, size_t count)
{
    return PublicUtil::multiLanguageString(key) + "(" + std::to_string(count) + ")";
}

void lookSelected(ui::Button& tab, bool selected)
{
    // Each look is set in full, with null to take the background away, so a tab can go back and
    // forth between the two.
    tab.setBackgroundImage(selected ? ui::Image::named(kTabBackground) : nullptr);
    tab.titleLabel().setFont(selected ? ui::Font::boldSystemFont(16) : ui::Font::systemFont(16));
    tab.setTitleColor(selected ? ui::Color::white(31.0 / 255) : ui::Color::white(145.0 / 255));
}

} // namespace

void popPartListsViewController::viewDidLoad()
{
    view()->setBackgroundColor(ui::Color::rgb255(0, 0, 0, 0.6));
    auto& card = contentView();
    // The getters give references and addSubview takes a shared pointer, hence sharedFromThis. The
    // close button comes after the title, which spans the card and would otherwise lie over it.
    card.addSubview(videoTableView().sharedFromThis());
    card.addSubview(audioTableView().sharedFromThis());
    card.addSubview(titleLabel().sharedFromThis());
    card.addSubview(videoTabBtn().sharedFromThis());
    card.addSubview(audioTabBtn().sharedFromThis());
    card.addSubview(closeBtn().sharedFromThis());
    view()->addSubview(contentView_);
    // Matches the looks the tabs are made with: video selected, audio not.
    audioTableView().setHidden(true);
}

ui::View& popPartListsViewController::contentView()
{
    if (!contentView_) {
        contentView_ = std::make_shared<ui::View>(ui::Rect(0, 0, kCardWidth, kCardHeight));
        contentView_->setBackgroundColor(ui::Color::white(244.0 / 255, 0.8));
        contentView_->layer().setCornerRadius(8);
        contentView_->setClipsToBounds(true);
    }
    return *contentView_;
}

ui::TableView& popPartListsViewController::makeTable(std::shared_ptr<ui::TableView>& table)
{
    // The parameter is the member itself, by reference, so a second call finds it set. Both tables
    // get this object as data source and delegate.
    if (!table) {
        table = std::make_shared<ui::TableView>(ui::Rect(), ui::TableViewStyle::Plain);
        table->setShowsVerticalScrollIndicator(false);
        table->setScrollsToTop(true);
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        table->setDataSource(static_cast<ui::TableViewDataSource*>(this));
        table->setDelegate(static_cast<ui::TableViewDelegate*>(this));
        table->setBackgroundColor(ui::Color::white(1, 0.7));
    }
    return *table;
}

ui::TableView& popPartListsViewController::videoTableView() { return makeTable(videoTableView_); }

ui::TableView& popPartListsViewController::audioTableView() { return makeTable(audioTableView_); }

ui::Label& popPartListsViewController::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<ui::Label>(ui::Rect());
        titleLabel_->setText(PublicUtil::multiLanguageString("pop.title.attendeesDetail"));
        titleLabel_->setTextColor(ui::Color::white(49.0 / 255));
        titleLabel_->setFont(ui::Font::boldSystemFont(19));
        titleLabel_->setTextAlignment(ui::TextAlignment::Center);
        titleLabel_->setBackgroundColor(ui::Color::clear());
    }
    return *titleLabel_;
}

ui::Button& popPartListsViewController::makeTab(
    std::shared_ptr<ui::Button>& tab, const char* key, bool selected, void (popPartListsViewController::*action)())
{
    // The selected flag counts only when the tab is made; later changes go through selectTab. The
    // title has no count until initWithConf sets one.
    if (!tab) {
        tab = std::make_shared<ui::Button>(ui::Rect());
        tab->setTitle(PublicUtil::multiLanguageString(key));
        lookSelected(*tab, selected);
        tab->addTarget(this, action, ui::ControlEvent::TouchUpInside);
    }
    return *tab;
}

ui::Button& popPartListsViewController::videoTabBtn()
{
    return makeTab(videoTabBtn_, "pop.button.tit.video", true, &popPartListsViewController::showVideoList);
}

ui::Button& popPartListsViewController::audioTabBtn()
{
    return makeTab(audioTabBtn_, "pop.button.tit.audio", false, &popPartListsViewController::showAudioList);
}

ui::Button& popPartListsViewController::closeBtn()
{
    if (!closeBtn_) {
        closeBtn_ = std::make_shared<ui::Button>(ui::Rect());
        closeBtn_->setImage(ui::Image::named("btn_viewclose.png"));
        closeBtn_->addTarget(this, &popPartListsViewController::hideView, ui::ControlEvent::TouchUpInside);
    }
    return *closeBtn_;
}

void popPartListsViewController::initWithConf(
    const std::shared_ptr<Conference>&, const Participants& items, bool inConfControl)
{
    view();
    videoDataLists_.clear();
    audioDataLists_.clear();
    // Null entries are dropped, so cellForRowAtIndexPath can dereference its row. Five items, one
    // null and three with video, give the counts 3 and 1. A participant whose video mode changes
    // later stays in the old list until the next refresh.
    for (const auto& participant : items)
        if (participant)
            (participant->videoMode() ? videoDataLists_ : audioDataLists_).push_back(participant);
    videoTabBtn().setTitle(tabTitle("pop.button.tit.video", videoDataLists_.size()));
    audioTabBtn().setTitle(tabTitle("pop.button.tit.audio", audioDataLists_.size()));
    const ui::Rect screen = ui::Screen::main().bounds();
    const double w = screen.width();
    const double h = screen.height();
    // The longer side becomes the width whichever way the screen is turned: 375 by 812 gives 812
    // by 375.
    viewframe_ = inConfControl ? ui::Rect(screen.origin.x, screen.origin.y, std::max(w, h), std::min(w, h))
                               : ui::Rect(0, 0, w, h);
    // The new frame is applied in viewDidLayoutSubviews, so a layout pass is asked for.
    view()->setNeedsLayout();
    // The hidden table is reloaded too, because selectTab shows it without a reload.
    videoTableView().reloadData();
    audioTableView().reloadData();
}

void popPartListsViewController::presentOver(ui::View& host)
{
    // Under the same host the view is only shown and raised. The frame set here lasts until a
    // layout pass replaces it with viewframe_.
    if (view()->superview() != &host) {
        view()->setFrame(ui::Rect(0, 0, host.bounds().width(), host.bounds().height()));
        host.addSubview(view());
    }
    view()->setHidden(false);
    host.bringSubviewToFront(view().get());
}

void popPartListsViewController::hideView() { view()->setHidden(true); }

void popPartListsViewController::showVideoList() { selectTab(true); }

void popPartListsViewController::showAudioList() { selectTab(false); }

void popPartListsViewController::selectTab(bool video)
{
    lookSelected(videoTabBtn(), video);
    lookSelected(audioTabBtn(), !video);
    videoTableView().setHidden(!video);
    audioTableView().setHidden(video);
}

void popPartListsViewController::viewDidLayoutSubviews()
{
    // Width 0 means that initWithConf has not set a frame, and the host's size is kept. An equal
    // frame is not set again, so a layout pass does not set off another.
    if (viewframe_.size.width > 0 && view()->frame() != viewframe_)
        view()->setFrame(viewframe_);
    const double w = view()->bounds().width();
    const double h = view()->bounds().height();
    // Centred: on 812 by 375 the card starts at 271, 40.
    contentView().setFrame(ui::Rect((w - kCardWidth) / 2, (h - kCardHeight) / 2, kCardWidth, kCardHeight));
    const double cw = kCardWidth;
    titleLabel().setFrame(ui::Rect(0, 2, cw, 50));
    // Each tab is centred in its half of the 270: video from 17.5 to 117.5, audio from 152.5 to
    // 252.5.
    videoTabBtn().setFrame(ui::Rect((cw / 2 - 100) / 2, 52, 100, 33));
    audioTabBtn().setFrame(ui::Rect(cw * 3 / 4 - 50, 52, 100, 33));
    closeBtn().setFrame(ui::Rect(cw - 44, 0, 44, 44));
    // The tables start where the tabs end, 52 + 33 = 85, and 85 + 210 = 295 reaches the card's
    // bottom; a new kCardHeight needs new numbers here.
    videoTableView().setFrame(ui::Rect(0, 85, cw, 210));
    audioTableView().setFrame(ui::Rect(0, 85, cw, 210));
}

const popPartListsViewController::Participants& popPartListsViewController::listOf(
    const ui::TableView& tableView) const
{
    // Compared by address; a table other than the audio one gets the video list.
    return &tableView == audioTableView_.get() ? audioDataLists_ : videoDataLists_;
}

int popPartListsViewController::numberOfRowsInSection(ui::TableView& tableView, int)
{
    return static_cast<int>(listOf(tableView).size());
}

std::optional<double> popPartListsViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    // The 210 of a table holds three such rows and part of a fourth.
    return 65;
}

std::optional<double> popPartListsViewController::heightForHeaderInSection(ui::TableView&, int) { return 0; }

std::shared_ptr<ui::TableViewCell> popPartListsViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // The cast gives null both when there is nothing to reuse and for a cell of another class;
    // either way a new one is made.
    auto cell = std::dynamic_pointer_cast<MultiSelectSearchResultTableViewCell>(
        tableView.dequeueReusableCell(MultiSelectSearchResultTableViewCell::kIdentifier));
    if (!cell)
        cell = MultiSelectSearchResultTableViewCell::instanceFromNib();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    const auto& list = listOf(tableView);
    // A row outside the list gets a cell that is not filled, instead of a read past the end.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(list.size()))
        return cell;
    const ParticipantModel& participant = *list[indexPath.row];
    if (auto name = cell->contentLabel()) {
        name->setText(participant.name());
        name->setFont(ui::Font::systemFont(16));
        name->setTextColor(ui::Color::white(49.0 / 255, 0.9));
    }
    if (auto avatar = cell->cellImageView()) {
        // The address carries the session token: it goes only to the in-memory image cache.
        WebImageCache::setImage(*avatar, PublicUtil::getImageUrl(participant.imageURL()), "img_default.png");
        avatar->layer().setCornerRadius(19);
        avatar->setClipsToBounds(true);
        avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
    }
    cell->lineView()->setHidden(true);
    cell->setBackgroundColor(ui::Color::clear());
    cell->contentView().setBackgroundColor(ui::Color::clear());
    return cell;
}
