/*
 * Keeps the streams of the call screen in display order and tells the delegate how to arrange
 * them. Content starting or ending edits the list; layout() then sorts it, derives the mode from
 * its length and sends both to the delegate, which is skipped once it is gone. The list outlives a
 * call only through its local preview entry. While the full-screen flag is set, active-speaker
 * refreshes and incoming content cause no layout, but the end of content still does.
 */
#include "call/SVCLayoutManager.h"

#include "call/SVCVideoInfo.h"
#include "components/QNLogWrapper.h"
#include "platform/ui/DeviceOrientationCenter.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

namespace {

std::mutex instanceMutex;
std::shared_ptr<SVCLayoutManager> instanceHolder;
// Stored with release and read with acquire, so a thread that sees the pointer also sees the
// finished object and its holder.
std::atomic<SVCLayoutManager*> instancePointer { nullptr };

const char* kindName(int32_t type)
{
    switch (type) {
    case SVCVideoInfo::kLocalVideo:
        return "local";
    case SVCVideoInfo::kContentVideo:
        return "content";
    case SVCVideoInfo::kRemoteVideo:
        return "remote";
    default:
        return "other";
    }
}

} // namespace

std::shared_ptr<SVCLayoutManager> SVCLayoutManager::getInstance()
{
    // The holder is written once, before the pointer is published.
    if (instancePointer.load(std::memory_order_acquire))
        return instanceHolder;
    std::lock_guard lock(instanceMutex);
    // Checked again under the lock, because another thread may have made the instance since the
    // first look. Relaxed is enough here, as the mutex already orders the two threads.
    if (!instancePointer.load(std::memory_order_relaxed)) {
        instanceHolder = std::make_shared<SVCLayoutManager>();
        instancePointer.store(instanceHolder.get(), std::memory_order_release);
    }
    return instanceHolder;
}

void SVCLayoutManager::resetForTesting()
{
    std::lock_guard lock(instanceMutex);
    instancePointer.store(nullptr, std::memory_order_release);
    // Drops only the holder's share: a caller that still has the old model keeps it alive.
    instanceHolder.reset();
}

SVCLayoutManager::SVCLayoutManager()
{
    ui::Rect bounds = getFullScreenBounds();
    // The size given later to a new local preview entry. A device held upright with bounds of 375
    // by 812 yields 812 by 375.
    localWidth_ = static_cast<int32_t>(bounds.width());
    localHeight_ = static_cast<int32_t>(bounds.height());
    buildLayoutTables();
}

bool SVCLayoutManager::isTallScreen()
{
    return ui::Screen::main().bounds().height() == 812;
}

ui::Rect SVCLayoutManager::getFullScreenBounds() const
{
    ui::Rect bounds = ui::Screen::main().bounds();
    auto orientation = ui::DeviceOrientationCenter::shared().orientation();
    if (orientation == ui::DeviceOrientation::LandscapeLeft || orientation == ui::DeviceOrientation::LandscapeRight)
        return bounds;
    return ui::Rect(0, 0, bounds.height(), bounds.width());
}

void SVCLayoutManager::buildLayoutTables()
{
    // The small pictures sit at the bottom right; 812-point phones keep them narrower.
    const bool tall = isTallScreen();
    // The two widths come out nearly equal in points: 0.20525 of 812 and 0.25 of 667 are both
    // about 167.
    const float smallW = tall ? 0.20525f : 0.25f;
    const Cell whole { 0, 0, 1, 1 };
    const Cell zero {};

    svcLayoutTable_ = {};
    // The index is the layout mode, so rows 0 to 2 serve one to three streams.
    svcLayoutTable_[0] = { 1, { whole, zero, zero } };
    svcLayoutTable_[1] = { 2, { whole, Cell { tall ? 0.69f : 0.72f, 0.72f, smallW, 0.25f }, zero } };
    svcLayoutTable_[2]
        = { 3, { whole, Cell { tall ? 0.705f : 0.45f, 0.73f, smallW, 0.25f }, Cell { 0.73f, 0.73f, smallW, 0.25f } } };
    // These rows keep a count of 0 and zero cells, although modeForCount can answer 4, 5 or 6.
    for (int mode = 3; mode < kSvcModes; ++mode)
        QNLogWrapper::logInfo("SVC layout mode " + std::to_string(mode) + " is not supported");

    // Cell 1 is the content, cell 2 the remote picture, cell 3 the local preview.
    const Cell remote { tall ? 0.49f : 0.45f, 0.73f, smallW, 0.25f };
    const Cell single { tall ? 0.71f : 0.73f, 0.73f, smallW, 0.25f };
    contentLayoutTable_ = {};
    // The count is 3 in each row because a cell's position tells whose it is, and a zero cell
    // gives that picture no area: row 0 places both small pictures, row 1 the remote one, row 2
    // the local one and row 3 neither.
    contentLayoutTable_[0] = { 3, { whole, remote, single } };
    contentLayoutTable_[1] = { 3, { whole, single, zero } };
    contentLayoutTable_[2] = { 3, { whole, zero, single } };
    contentLayoutTable_[3] = { 3, { whole, zero, zero } };
}

void SVCLayoutManager::openLayout()
{
    isClosed_ = false;
    recevedFirstResolutionChange_ = false;
    if (auto d = delegate_.lock())
        d->prepareForNewCall();
}

void SVCLayoutManager::closeLayout()
{
    isClosed_ = true;
    recevedFirstResolutionChange_ = false;
    // Taken out before the list is cleared, so the same local entry carries over to the next call;
    // the shared pointer keeps it alive meanwhile.
    std::shared_ptr<SVCVideoInfo> local;
    for (const auto& info : svcVideoList_) {
        if (info->eVideoType() == SVCVideoInfo::kLocalVideo) {
            local = info;
            break;
        }
    }
    svcVideoList_.clear();
    if (local)
        svcVideoList_.push_back(local);
    // Told last, so the delegate finds the list already reduced.
    if (auto d = delegate_.lock())
        d->prepareForCallEnd();
}

// Only prepares the list: sorting and telling the delegate are left to the next layout().
void SVCLayoutManager::onSvcRefreshLayout(const foundation::Notification&)
{
    for (const auto& info : svcVideoList_)
        info->setIsChecked(false);
    bool hasLocal = std::any_of(svcVideoList_.begin(), svcVideoList_.end(),
        [](const auto& info) { return info->eVideoType() == SVCVideoInfo::kLocalVideo; });
    // An entry kept by closeLayout is found here, so a second local preview is not added.
    if (!hasLocal) {
        auto local = SVCVideoInfo::initWithViewId(SVCVideoInfo::kLocalViewId, SVCVideoInfo::kLocalVideo, "", -1);
        local->setWidth(localWidth_, localHeight_);
        svcVideoList_.push_back(local);
    }
    isRefreshLayout_ = 1;
}

void SVCLayoutManager::onSvcRefreshActiveSpeaker(const foundation::Notification&)
{
    // A skipped refresh is not remembered; the tiles wait for the next event that calls layout().
    if (!isFullScreen_)
        layout();
}

void SVCLayoutManager::onSvcResolutionChanged(const foundation::Notification&) { }

void SVCLayoutManager::onSvcChannelStatusChanged(const foundation::Notification&) { }

void SVCLayoutManager::onSvcDisplayNameUpdate(const foundation::Notification&) { }

void SVCLayoutManager::onIncomingContent()
{
    // Set ahead of the early return, so the matching close event is handled even when no entry was
    // added.
    isSendingContent_ = true;
    if (isFullScreen_ || svcVideoList_.empty())
        return;
    // Looking at the front is enough, since content is inserted there and sorts first. A repeated
    // event reuses the entry instead of adding another.
    if (svcVideoList_.front()->eVideoType() != SVCVideoInfo::kContentVideo)
        svcVideoList_.insert(svcVideoList_.begin(),
            SVCVideoInfo::initWithViewId(SVCVideoInfo::kContentViewId, SVCVideoInfo::kContentVideo, "", -1));
    // Content is wider than tall even while the screen is held upright.
    ui::Rect bounds = ui::Screen::main().bounds();
    const auto& content = svcVideoList_.front();
    // Height and width are exchanged on purpose: upright bounds of 375 by 667 make the content 667
    // by 375.
    content->setWidth(static_cast<int32_t>(bounds.height()), static_cast<int32_t>(bounds.width()));
    content->setDisplayName("");
    if (auto d = delegate_.lock()) {
        // The delegate prepares the content view before layout() sends the new list. content is a
        // reference into that list, so nothing may insert or sort before its last use here.
        d->startContent(false);
        d->showVideoView(content);
    }
    layout();
}

void SVCLayoutManager::onIncomingContentClosed()
{
    if (!isSendingContent_)
        return;
    isSendingContent_ = false;
    // The entry may be missing, because content began in full screen or closeLayout cleared the
    // list, so the front is checked before erasing.
    if (!svcVideoList_.empty() && svcVideoList_.front()->eVideoType() == SVCVideoInfo::kContentVideo) {
        svcVideoList_.erase(svcVideoList_.begin());
        layout();
    }
}

int32_t SVCLayoutManager::modeForCount(size_t count, int32_t previous)
{
    // Not simply the count less one: three streams give 2 but four give 4, and mode 3 is not
    // chosen. With no streams or more than six the mode stays, so 7 streams after mode 2 remain in
    // mode 2.
    switch (count) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 4;
    case 5:
        return 5;
    case 6:
        return 6;
    default:
        return previous;
    }
}

void SVCLayoutManager::sortVideoList(std::vector<std::shared_ptr<SVCVideoInfo>>& list, int32_t activeSpeakerViewId)
{
    // A rank and, among remote streams, the width: a strict weak ordering, so any list
    // sorts safely.
    auto rank = [activeSpeakerViewId](const SVCVideoInfo& info) {
        // The types are tested before the view id, so content and the local preview keep their
        // places even if one of them is the active speaker.
        if (info.eVideoType() == SVCVideoInfo::kContentVideo)
            return 0;
        if (info.eVideoType() == SVCVideoInfo::kLocalVideo)
            return 3;
        if (info.viewId() == activeSpeakerViewId)
            return 1;
        return 2;
    };
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
        int ra = rank(*a), rb = rank(*b);
        if (ra != rb)
            return ra < rb;
        // Width counts only within rank 2. An active speaker 320 wide still precedes remote
        // streams of 1280 and 640, and equal widths compare false both ways, which leaves their
        // order to the stable sort.
        return ra == 2 && a->width() > b->width();
    });
}

void SVCLayoutManager::layout()
{
    // Sorted before the delegate is told, because the order of the list decides which stream
    // belongs to which cell.
    sortVideoList(svcVideoList_, activeSpeakerViewId_);
    svcLayoutMode_ = modeForCount(svcVideoList_.size(), svcLayoutMode_);
    if (auto d = delegate_.lock())
        d->refreshLayoutMode(svcLayoutMode_, svcVideoList_, activeSpeakerViewId_);
    logVideoList();
}

void SVCLayoutManager::logVideoList() const
{
    // Gathered into one text, so the entries of a layout stay together in the log.
    std::string text = "[SVC] layout of " + std::to_string(svcVideoList_.size()) + " streams";
    for (size_t i = 0; i < svcVideoList_.size(); ++i) {
        const auto& info = *svcVideoList_[i];
        text += "; " + std::to_string(i) + ": " + kindName(info.eVideoType()) + " \"" + info.displayName() + "\" view "
            + std::to_string(info.viewId()) + " " + std::to_string(info.width()) + "x" + std::to_string(info.height());
    }
    QNLogWrapper::logInfo(text);
}

int32_t SVCLayoutManager::getSsrcIdByView(const VideoViewController* tile)
{
    auto d = delegate_.lock();
    if (!d)
        return -1;
    // Two lookups: the delegate maps the tile to a view id, then the list maps that id to its
    // stream. A miss in either gives -1.
    int32_t viewId = d->getViewIdByView(tile);
    // Stops here so that the "not found" value is never compared with the entries' own view ids.
    if (viewId == -1)
        return -1;
    for (const auto& info : svcVideoList_)
        if (info->viewId() == viewId)
            return info->ssrcId();
    return -1;
}

void SVCLayoutManager::setSvcRemoteChannel(const VideoViewController* tile, bool isForce, bool isActiveSpeaker)
{
    // The stream is only looked up: nothing changes its channel.
    if (tile)
        getSsrcIdByView(tile);
}
