/*
 * Turns an address into a picture through the cache or a blocking libcurl transfer, and ties such
 * loads to image views. downloadImage answers from the cache or queues fetch on a global queue;
 * both paths end in one finish step that posts to the main queue and drops the result if the
 * operation was cancelled. setImage builds on that and keeps the pending operation of a view in
 * viewLoads_, which has no lock and so belongs to the main thread. Cancelling sets an atomic flag
 * that a running transfer polls.
 */
#include "platform/services/ImageDownloader.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/TrustStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MainThread.h"

#include <curl/curl.h>

#include <cctype>

namespace services {

namespace {

bool isWebAddress(const std::string& url)
{
    auto colon = url.find("://");
    if (colon == std::string::npos)
        return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https";
}

struct Transfer {
    std::string body;
    const ImageDownloader::Operation* operation;
    bool tooLarge = false;
};

// libcurl calls this for each piece of the body and takes any count other than the one offered as
// an error, so returning 0 ends the transfer. Exactly 16777216 bytes still pass; with 16777000
// held, a piece of 1000 makes 16778000 and is refused whole.
size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (transfer->body.size() + bytes > ImageDownloader::maximumBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// A nonzero result makes libcurl abort, so a cancelled load stops during the transfer instead of
// running to its end.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->operation->isCancelled() ? 1 : 0;
}

} // namespace

ImageDownloader& ImageDownloader::shared()
{
    // Never deleted, so the pointer that queued work captures stays valid through shutdown.
    static ImageDownloader* downloader = new ImageDownloader();
    return *downloader;
}

std::shared_ptr<ui::Image> ImageDownloader::fetch(const std::string& url, std::string& error, const Operation& operation)
{
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "no transfer";
        return nullptr;
    }
    Transfer transfer{{}, &operation};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same schemes, so an answer can't send the transfer on to a file or
    // another protocol.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    std::string ca = foundation::TrustStore::caFile();
    if (!ca.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds_.load() * 1000));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // libcurl calls onProgress only with this at 0; otherwise a cancel would go unnoticed during
    // the transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    ++fetches_;
    // Errors name what went wrong, never the address: its query may carry a token.
    if (transfer.tooLarge) {
        error = "the picture is too large";
        return nullptr;
    }
    // Looked at after tooLarge, because a refused piece also ends in a libcurl error, whose text
    // would hide the reason.
    if (code != CURLE_OK) {
        error = curl_easy_strerror(code);
        return nullptr;
    }
    if (status < 200 || status > 299) {
        error = "HTTP " + std::to_string(status);
        return nullptr;
    }
    auto image = ui::Image::fromData(transfer.body);
    if (!image)
        error = "not a picture";
    return image;
}

std::shared_ptr<ImageDownloader::Operation> ImageDownloader::downloadImage(const std::string& url, Completion completion)
{
    // Cancellation is checked when the main queue gets here, not when the result is ready, so a
    // cancel from the main thread still wins over a result already posted. A refused address has
    // no operation, and its error goes through.
    auto finish = [completion](const std::shared_ptr<Operation>& op, std::shared_ptr<ui::Image> image,
                      std::optional<std::string> error) {
        foundation::dispatchMain([completion, op, image, error] {
            if (completion && !(op && op->isCancelled()))
                completion(image, error);
        });
    };
    if (!isWebAddress(url)) {
        finish(nullptr, nullptr, std::string("not a web address"));
        return nullptr;
    }
    auto operation = std::make_shared<Operation>();
    if (auto cached = cache_.image(url)) {
        finish(operation, cached, std::nullopt);
        return operation;
    }
    foundation::dispatchGlobal([this, url, operation, finish] {
        if (operation->isCancelled())
            return;
        std::string error;
        auto image = fetch(url, error, *operation);
        if (image)
            cache_.store(url, image);
        finish(operation, image, image ? std::nullopt : std::optional<std::string>(error));
    });
    return operation;
}

void ImageDownloader::setImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
    std::shared_ptr<ui::Image> placeholder, Completion completion)
{
    ui::assertMainThread();
    if (!view)
        return;
    cancelImageLoad(*view);
    view->setImage(placeholder);
    if (url.empty())
        return;
    std::weak_ptr<ui::ImageView> weak = view;
    const ui::ImageView* key = view.get();
    // The completion must know its own operation, which exists only once downloadImage returns;
    // the slot is filled then, before the completion runs from the main queue.
    auto slot = std::make_shared<std::shared_ptr<Operation>>();
    auto operation = downloadImage(url, [this, weak, key, slot, completion](const auto& image, const auto& error) {
        auto view = weak.lock();
        auto it = viewLoads_.find(key);
        if (it != viewLoads_.end() && it->second == *slot)
            viewLoads_.erase(it);
        if (view && image)
            view->setImage(image);
        if (completion)
            completion(image, error);
    });
    *slot = operation;
    if (operation)
        viewLoads_[key] = operation;
}

void ImageDownloader::cancelImageLoad(ui::ImageView& view)
{
    ui::assertMainThread();
    auto it = viewLoads_.find(&view);
    if (it == viewLoads_.end())
        return;
    it->second->cancel();
    viewLoads_.erase(it);
}

void ImageDownloader::reset()
{
    cache_.clear();
    for (auto& [view, op] : viewLoads_)
        op->cancel();
    viewLoads_.clear();
    fetches_ = 0;
    timeoutSeconds_ = 30;
}

} // namespace services
