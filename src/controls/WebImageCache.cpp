/*
 * Loads pictures in three steps: a lookup on the calling thread, a fetch on a background queue,
 * and delivery on the main queue. Two maps under one mutex carry the state, one of finished
 * pictures and one of the address each view awaits. Every new request for a view first drops its
 * older wait, which makes late answers harmless.
 */
#include "controls/WebImageCache.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "server/HttpUtil.h"

#include <map>
#include <mutex>

namespace {

std::mutex gMutex;
std::map<std::string, std::shared_ptr<ui::Image>>& cache()
{
    // Allocated once and never freed, so a background fetch still running at exit does not meet a
    // destroyed map.
    static auto* images = new std::map<std::string, std::shared_ptr<ui::Image>>();
    return *images;
}
// The address each view waits for, so that a late answer does not replace a newer one.
std::map<const ui::ImageView*, std::string>& wanted()
{
    static auto* views = new std::map<const ui::ImageView*, std::string>();
    return *views;
}

bool isWebAddress(const std::string& url)
{
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

} // namespace

void WebImageCache::setImage(ui::ImageView& view, const std::optional<std::string>& url, const std::string& placeholder)
{
    if (url) {
        setImage(view, *url, placeholder);
        return;
    }
    {
        std::lock_guard lock(gMutex);
        wanted().erase(&view);
    }
    view.setImage(ui::Image::named(placeholder));
}

void WebImageCache::setImage(ui::ImageView& view, const std::string& url, const std::string& placeholder)
{
    std::shared_ptr<ui::Image> cached;
    {
        std::lock_guard lock(gMutex);
        wanted().erase(&view);
        if (auto it = cache().find(url); it != cache().end())
            cached = it->second;
        else if (isWebAddress(url))
            wanted()[&view] = url;
    }
    if (cached) {
        view.setImage(cached);
        return;
    }
    view.setImage(ui::Image::named(placeholder));
    if (!isWebAddress(url))
        return;
    // The weak pointer lets the view go away during the fetch; the picture is cached all the same.
    // The view must be owned by a shared pointer, or shared_from_this throws.
    std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(view.shared_from_this());
    foundation::dispatchGlobal([url, weak] {
        int32_t status = 0;
        auto bytes = HttpUtil::httpsGetData(url, status);
        auto image = bytes ? ui::Image::fromData(*bytes, 2.0) : nullptr;
        if (image) {
            std::lock_guard lock(gMutex);
            cache()[url] = image;
        }
        foundation::dispatchMain([url, weak, image] {
            auto view = std::dynamic_pointer_cast<ui::ImageView>(weak.lock());
            if (!view)
                return;
            {
                std::lock_guard lock(gMutex);
                auto it = wanted().find(view.get());
                if (it == wanted().end() || it->second != url)
                    return;
                wanted().erase(it);
            }
            if (image)
                view->setImage(image);
        });
    });
}

std::shared_ptr<ui::Image> WebImageCache::cachedImage(const std::string& url)
{
    std::lock_guard lock(gMutex);
    auto it = cache().find(url);
    return it == cache().end() ? nullptr : it->second;
}

void WebImageCache::clear()
{
    // Forgetting the waits means that fetches under way no longer change their views, though their
    // pictures can still enter the cache.
    std::lock_guard lock(gMutex);
    cache().clear();
    wanted().clear();
}
