/*
 * Keeps the user's avatar as a file that is replaced in two steps. Staging writes the picture
 * beside the old one and registers an observer for the head-image notification; when that fires, a
 * main-queue block removes the observer and renames the pending file over the avatar. The token in
 * armed links the two steps.
 */
#include "app/settings/AvatarFile.h"

#include "components/FileTools.h"
#include "components/QNLogWrapper.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"

#include <atomic>
#include <filesystem>

namespace {
std::atomic<foundation::NotificationCenter::Token> armed { 0 };
}

std::string AvatarFile::path() { return FileTools::getDocumentsFailePath() + "/user_icon.jpg"; }

std::string AvatarFile::pendingPath() { return FileTools::getDocumentsFailePath() + "/user_icon.pending.jpg"; }

std::shared_ptr<ui::Image> AvatarFile::saved()
{
    if (FileTools::getFileSize(path()) == 0)
        return nullptr;
    return ui::Image::fromFile(path());
}

bool AvatarFile::stage(const ui::Image& image)
{
    if (!image.writeJPEG(pendingPath(), 1.0)) {
        QNLogWrapper::logError("The new avatar could not be written");
        return false;
    }
    auto& center = foundation::NotificationCenter::defaultCenter();
    // One waiting completion at a time: a second picture replaces the first.
    const auto token = center.addObserver(GlobalManager::kUpdateHeadImg, nullptr, [](const foundation::Notification&) {
        foundation::dispatchMain([] {
            // Taking the token and leaving 0 lets one block do the work: a second notification
            // queued before the observer was removed finds 0 and returns.
            const auto token = armed.exchange(0);
            if (token == 0)
                return;
            foundation::NotificationCenter::defaultCenter().removeObserver(token);
            commit();
        });
    });
    if (const auto earlier = armed.exchange(token))
        center.removeObserver(earlier);
    return true;
}

void AvatarFile::commit()
{
    std::error_code ec;
    if (!std::filesystem::exists(pendingPath(), ec))
        return;
    // The rename replaces an existing avatar in one step, with no copy in between.
    std::filesystem::rename(pendingPath(), path(), ec);
    if (ec)
        QNLogWrapper::logError("The new avatar could not replace the old one: " + ec.message());
}
