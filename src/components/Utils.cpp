/*
 * Gathers helpers for finding and dismissing screens, routing call sound, fitting pictures, and
 * turning URLs, records and times into other forms. The screen helpers start from a window, follow
 * borrowed pointers down through tabs, stacks and presentations, and hand back an owning pointer;
 * they differ in the window they start from and in what they test first. For pictures, one method
 * picks the target size and another draws to it. Times given as text are first parsed to
 * milliseconds and then share the display rules of numeric times.
 */
#include "components/Utils.h"

#include "components/BaseModel.h"
#include "components/ClientState.h"
#include "components/ColorHex.h"
#include "components/DateFormatter.h"
#include "components/FileTools.h"
#include "components/QNLogWrapper.h"
#include "components/SecureRandom.h"
#include "components/TextTools.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Numbers.h"
#include "platform/services/AudioSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Keeps empty pieces: "a&&b" gives "a", "" and "b", and an empty text gives one empty piece. The
// result therefore has at least one element, which lets getURLParameters call front and back
// without a check.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// Returns 0 to 15, or -1 for a character that is no hexadecimal digit, so callers must test the
// sign before combining digits.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent escapes decoded; none for a broken escape or bytes that are no UTF-8.
std::optional<std::string> removePercentEncoding(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Two more characters must follow the percent sign. In "ab%4" the sign is at index 2 and 2
        // + 2 is not below the size 4, so the text is refused before reading past its end.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int hi = hexValue(text[i + 1]);
        const int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        // For "%41" the digits are 4 and 1, and 4 * 16 + 1 = 65 is "A". The index then skips both
        // digits, and the loop's own step passes the percent sign.
        out.push_back(char(hi * 16 + lo));
        i += 2;
    }
    // The check has to wait for the whole text, because one character may be spread over several
    // escapes, as in "%C3%A9".
    if (texttools::fromCodePoints(texttools::toCodePoints(out)) != out)
        return std::nullopt;
    return out;
}

// The walks below use raw pointers; this turns the last one back into an owning pointer for the
// caller. Null stays null.
std::shared_ptr<ui::ViewController> shared(ui::ViewController* controller)
{
    return controller ? controller->sharedController() : nullptr;
}

// Takes the first match in the order of the list, or null when every window is at another level.
std::shared_ptr<ui::Window> firstNormalWindow(const std::vector<std::shared_ptr<ui::Window>>& windows)
{
    for (const auto& window : windows)
        if (window->windowLevel() == ui::WindowLevelNormal)
            return window;
    return nullptr;
}

// What is shown over the stack, as the platform's visible controller: a presentation made
// from the top screen belongs to the navigation controller (the top of its containers).
ui::ViewController* visibleController(const ui::NavigationController& nav)
{
    if (ui::ViewController* presented = nav.presentedViewController())
        return presented;
    return nav.visibleViewController();
}

// The application's main window, or a window of the normal level when that one
// is raised above it.
std::shared_ptr<ui::Window> mainWindow(bool logLevel)
{
    std::shared_ptr<ui::Window> window = ClientState::mainWindow();
    if (!window)
        return nullptr;
    if (logLevel) {
        char text[64];
        std::snprintf(text, sizeof text, "window level: %.0f", window->windowLevel());
        QNLogWrapper::logInfo(text);
    }
    // A raised window is still used when no window of the normal level exists.
    if (window->windowLevel() != ui::WindowLevelNormal)
        if (auto normal = firstNormalWindow(ui::Application::shared().windows()))
            window = normal;
    return window;
}

} // namespace

std::shared_ptr<ui::ViewController> Utils::getCurrentVC()
{
    const auto windows = ui::Application::shared().windows();
    if (windows.empty())
        return nullptr;
    std::shared_ptr<ui::Window> window = windows.front();
    // The first window may be an alert or other raised window, so a normal one is preferred where
    // there is one.
    if (window->windowLevel() != ui::WindowLevelNormal)
        if (auto normal = firstNormalWindow(windows))
            window = normal;
    // The next responder of a controller's own view is that controller. If the first subview is a
    // plain view, the cast gives null and the root controller is returned instead.
    if (!window->subviews().empty())
        if (auto* controller = dynamic_cast<ui::ViewController*>(window->subviews().front()->nextResponder()))
            return controller->sharedController();
    return window->rootViewController();
}

std::shared_ptr<ui::ViewController> Utils::getCurrentActivityViewController()
{
    // The window is held until the end of the method, as the raw pointers followed below do not
    // keep their controllers alive.
    auto window = mainWindow(true);
    ui::ViewController* current = window ? window->rootViewController().get() : nullptr;
    while (current) {
        ui::ViewController* next = nullptr;
        if (auto* nav = dynamic_cast<ui::NavigationController*>(current))
            next = visibleController(*nav);
        else if (auto* tabs = dynamic_cast<ui::TabBarController*>(current))
            next = tabs->selectedViewController();
        else
            next = current->presentedViewController();
        // Stops on the last controller reached, so a navigation or tab controller with nothing to
        // show is itself the result.
        if (!next)
            break;
        current = next;
    }
    return shared(current);
}

std::shared_ptr<ui::NavigationController> Utils::currentNC()
{
    if (ui::Application::shared().windows().empty())
        return nullptr;
    auto key = ui::Application::shared().keyWindow();
    return key ? getCurrentNCFrom(key->rootViewController().get()) : nullptr;
}

// Goes down recursively to the innermost screen and then asks that screen for its navigation
// controller. Unlike getCurrentActivityViewController, it gives null when a container on the way
// has nothing selected or on its stack.
std::shared_ptr<ui::NavigationController> Utils::getCurrentNCFrom(ui::ViewController* controller)
{
    if (!controller)
        return nullptr;
    if (auto* tabs = dynamic_cast<ui::TabBarController*>(controller))
        return getCurrentNCFrom(tabs->selectedViewController());
    if (auto* nav = dynamic_cast<ui::NavigationController*>(controller)) {
        // A presentation covers the stack, so it is followed before the top screen.
        ui::ViewController* next
            = nav->presentedViewController() ? nav->presentedViewController() : nav->topViewController();
        return getCurrentNCFrom(next);
    }
    if (auto* presented = controller->presentedViewController())
        return getCurrentNCFrom(presented);
    if (auto* nav = controller->navigationController())
        return std::static_pointer_cast<ui::NavigationController>(nav->sharedController());
    return nullptr;
}

std::shared_ptr<ui::ViewController> Utils::getWindowRootViewController()
{
    auto window = ClientState::mainWindow();
    return window ? window->rootViewController() : nullptr;
}

// Tests for a presentation before looking inside any container, so what is presented wins over the
// stack or tab below it. The root is held in a local variable while the raw pointer moves on.
std::shared_ptr<ui::ViewController> Utils::getTopChildViewController()
{
    auto root = getWindowRootViewController();
    ui::ViewController* current = root.get();
    while (current) {
        ui::ViewController* next = nullptr;
        if (current->presentedViewController())
            next = current->presentedViewController();
        else if (dynamic_cast<ui::NavigationController*>(current))
            next = current->childViewControllers().empty() ? nullptr : current->childViewControllers().back().get();
        else if (auto* tabs = dynamic_cast<ui::TabBarController*>(current))
            next = tabs->selectedViewController();
        if (!next)
            break;
        current = next;
    }
    // Covers containers that are neither navigation nor tab controllers: their last child is
    // returned, one level down only.
    if (current && !current->childViewControllers().empty())
        return current->childViewControllers().back();
    return shared(current);
}

// First finds the top screen, then climbs to the controller under all presentations. Dismissing
// from there takes down the whole chain in one step, where dismissing from the top would close
// only the last screen.
void Utils::backToRootViewcontroller()
{
    auto top = getTopChildViewController();
    ui::ViewController* bottom = top.get();
    // Up through presentations and through the containers they were made from.
    while (bottom) {
        if (auto* presenting = bottom->presentingViewController())
            bottom = presenting;
        else if (auto* parent = bottom->parentViewController())
            bottom = parent;
        else
            break;
    }
    // Without a presentation there is nothing to dismiss, and the stacks are left as they are.
    if (bottom && bottom->presentedViewController())
        bottom->dismissViewController(true);
}

void Utils::setSpeaker()
{
    auto& session = services::AudioSession::sharedInstance();
    // The video-chat mode and these options exist on every system version the client
    // runs on, so they are always set.
    session.setCategory(services::AudioSession::Category::PlayAndRecord, services::AudioSession::Mode::VideoChat,
        services::AudioSession::DuckOthers | services::AudioSession::AllowBluetooth);
    session.overrideOutputAudioPort(services::AudioSession::PortOverride::Speaker);
    session.setActive(true);
}

// Only lifts the loudspeaker override; the category and mode chosen by setSpeaker stay in force.
void Utils::setReceiver()
{
    services::AudioSession::sharedInstance().overrideOutputAudioPort(services::AudioSession::PortOverride::None);
}

// Works by exclusion: one built-in output is enough for false, and any other port, such as a
// Bluetooth one, counts as a headset.
bool Utils::isHeadSetPlugging()
{
    for (const auto& port : services::AudioSession::sharedInstance().currentRoute().outputs)
        if (port.type == services::AudioSession::PortType::BuiltInReceiver
            || port.type == services::AudioSession::PortType::BuiltInSpeaker)
            return false;
    return true;
}

std::shared_ptr<ui::Image> Utils::imageByScalingToSize(const std::shared_ptr<ui::Image>& image)
{
    if (!image)
        return nullptr;
    const ui::Size size = image->size();
    // Only the width is tested, so a picture 150 wide and 900 high is returned unchanged, as the
    // same object.
    if (size.width < 200)
        return image;
    // Keeps the proportions: 800 x 400 becomes 400 x 200, and 400 x 800 becomes 200 x 400. A
    // square takes the second form and becomes 200 x 200.
    const ui::Size target = size.width > size.height ? ui::Size { size.width * 200 / size.height, 200 }
                                                     : ui::Size { 200, size.height * 200 / size.width };
    return imageByScalingAndCroppingForSourceImage(image, target);
}

std::shared_ptr<ui::Image> Utils::imageByScalingAndCroppingForSourceImage(
    const std::shared_ptr<ui::Image>& image, ui::Size size)
{
    if (!image || size.width <= 0 || size.height <= 0)
        return nullptr;
    const double w = image->size().width, h = image->size().height;
    ui::Rect drawn(0, 0, size.width, size.height);
    if (w != size.width || h != size.height) {
        const double a = size.width / w;
        const double b = size.height / h;
        // The larger factor makes the picture cover the whole target; the smaller would leave
        // empty bands. For 400 x 300 into 200 x 200 the factors are 0.5 and about 0.667, so it is
        // drawn about 266.7 x 200.
        const double f = std::max(a, b);
        drawn = ui::Rect(0, 0, w * f, h * f);
        // Only the side that overflows is shifted, by half the excess. In that example x becomes
        // about -33.3, which cuts the same amount off left and right.
        if (a > b)
            drawn.origin.y = (size.height - h * f) / 2;
        else if (a < b)
            drawn.origin.x = (size.width - w * f) / 2;
    }
    // At scale 1 the picture has one pixel per point, whatever the screen's density.
    ui::GraphicsContext context(size, 1.0);
    context.drawImage(*image, drawn);
    return context.makeImage();
}

// The old file goes first, so a null image simply removes the saved picture.
void Utils::saveImage(const std::shared_ptr<ui::Image>& image)
{
    const std::string path = FileTools::getDocumentsFailePath() + "/user_icon.jpg";
    if (FileTools::isExistWithFile(path))
        FileTools::deleteTheFileWithFilePath(path);
    if (image)
        image->writeJPEG(path, 1.0);
}

double Utils::getWidthWithText(const std::string& text, double height, double fontSize)
{
    // A practically endless width keeps the text from being wrapped, so the result is its full
    // length.
    const double unlimited = double(std::numeric_limits<float>::max());
    return ui::TextMeasurer::current()->measure(text, ui::Font::systemFont(fontSize), { unlimited, height }).width;
}

std::string Utils::getBtnColor()
{
    return foundation::Bundle::main().infoString("BtnHexColor");
}

ui::Color Utils::colorWithHexString(const std::string& text)
{
    return ColorHex::colorWithHexString(text, 1.0);
}

// A name of " # " is replaced, while "#1" is kept with its spaces and all.
std::string Utils::judgeString(const std::string& name)
{
    return texttools::isLoneSymbol(name) ? "Iphone" : name;
}

bool Utils::judgeSpecialCharacter(const std::vector<std::string>& characters, const std::string& text)
{
    // Empty pieces are skipped because find reports an empty text as present everywhere, which
    // would reject every input.
    for (const auto& piece : characters)
        if (!piece.empty() && text.find(piece) != std::string::npos)
            return false;
    return true;
}

// Values stay texts; numbers are not converted. With "&" in the query the result is an object even
// if no piece could be read, while a lone piece that fails gives none.
std::optional<nlohmann::json> Utils::getURLParameters(const std::string& url)
{
    const size_t mark = url.find('?');
    if (mark == std::string::npos)
        return std::nullopt;
    const std::string query = url.substr(mark + 1);
    if (query.find('&') != std::string::npos) {
        nlohmann::json parameters = nlohmann::json::object();
        for (const auto& piece : split(query, '&')) {
            // Splitting comes before decoding, so an escaped "&" or "=" inside a value does not
            // act as a separator.
            const auto parts = split(piece, '=');
            auto key = removePercentEncoding(parts.front());
            auto value = removePercentEncoding(parts.back());
            // A piece that cannot be decoded is dropped alone; the others are still read.
            if (!key || !value)
                continue;
            auto it = parameters.find(*key);
            // The first value of a key is stored as text, the second turns it into a list, and
            // later ones are appended: "a=1&a=2&b=3" gives a as ["1", "2"] and b as "3".
            if (it == parameters.end()) {
                parameters[*key] = *value;
            } else if (it->is_array()) {
                it->push_back(*value);
            } else {
                *it = nlohmann::json::array({ *it, *value });
            }
        }
        return parameters;
    }
    const auto parts = split(query, '=');
    // A lone piece without "=" has no value and counts as no parameters.
    if (parts.size() == 1)
        return std::nullopt;
    auto key = removePercentEncoding(parts.front());
    auto value = removePercentEncoding(parts.back());
    if (!key || !value)
        return std::nullopt;
    // The inner braces form a pair that starts with a text, which the JSON library reads as an
    // object with one member.
    return nlohmann::json { { *key, *value } };
}

std::string Utils::uuid()
{
    return securerandom::uuid(true);
}

std::vector<std::string> Utils::defaultEmoticons()
{
    std::vector<std::string> out;
    // The range has 80 code points; leaving out four gives 76 texts of one character each.
    for (char32_t cp = 0x1F600; cp <= 0x1F64F; ++cp)
        if (cp < 0x1F641 || cp > 0x1F644)
            out.push_back(texttools::fromCodePoints(std::u32string(1, cp)));
    return out;
}

// Walks the columns of the record's class description, so only declared fields appear, under their
// field names. The callback lets a nested record be converted by this same method.
nlohmann::json Utils::getObjectData(const BaseModel& object)
{
    auto out = nlohmann::json::object();
    for (const auto& column : object.classInfo().columns()) {
        nlohmann::json value
            = column.field->value(object, [](const BaseModel& record) { return getObjectData(record); });
        out[column.fieldName] = getObjectInternal(value);
    }
    return out;
}

// Rebuilds lists and objects level by level and returns plain values, null included, unchanged.
nlohmann::json Utils::getObjectInternal(const nlohmann::json& value)
{
    if (value.is_array()) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& element : value)
            list.push_back(getObjectInternal(element));
        return list;
    }
    if (value.is_object()) {
        nlohmann::json dictionary = nlohmann::json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            dictionary[it.key()] = getObjectInternal(it.value());
        return dictionary;
    }
    return value;
}

std::string Utils::getDateDisplayString(int64_t millis)
{
    const double instant = double(millis);
    const double now = double(foundation::nowMillis());
    const auto date = DateFormatter::fields(instant);
    const auto today = DateFormatter::fields(now);
    // Counts calendar days, not spans of 24 hours: 23:50 seen at 00:10 the next day is one day
    // ago.
    const int64_t daysAgo = DateFormatter::daysBetween(instant, now);

    DateFormatter formatter;
    bool marked = true;
    // The year is tested before the day count, so 31 December seen on 1 January shows its full
    // date and not "昨天".
    if (date.year != today.year || date.era != today.era) {
        formatter.setDateFormat("yyyy-MM-dd hh:mm");
        marked = false;
    } else if (daysAgo == 0) {
        formatter.setDateFormat("aaa hh:mm");
    } else if (daysAgo == 1) {
        formatter.setDateFormat("昨天 aaahh:mm");
    } else if (daysAgo >= 2 && daysAgo <= 7) {
        static const char* const weekdays[] = { "星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六" };
        // Weekdays count from 1 for Sunday, so 1 gives index 0 and 7 gives index 6. Seven days ago
        // shows the same weekday name as today.
        formatter.setDateFormat(std::string(weekdays[(date.weekday - 1) % 7]) + " aaahh:mm");
    } else {
        // More than a week before, and days after today.
        formatter.setDateFormat("MM-dd hh:mm");
        marked = false;
    }
    // Only patterns with the "aaa" marker need the Chinese morning and afternoon words.
    if (marked) {
        formatter.setAMSymbol("上午");
        formatter.setPMSymbol("下午");
    }
    return formatter.stringFromDate(instant);
}

std::optional<std::string> Utils::userVisibleDateTimeStringForRFC3339DateTimeString(const std::string& text)
{
    // Kept between calls, so the pattern must be set again each time. The fixed locale keeps the
    // user's language and clock settings out of the parsing. The zone must be GMT because the
    // patterns quote the final Z as a plain letter, which carries no offset.
    static DateFormatter formatter = [] {
        DateFormatter f;
        f.setLocale("en_US_POSIX");
        f.setTimeZone("GMT");
        return f;
    }();
    // The length tells how many fraction digits there are: 20 characters have none, 22 have a
    // point and one digit, 23 have two.
    switch (texttools::utf16Length(text)) {
    case 20:
        formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ss'Z'");
        break;
    case 22:
        formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ss.S'Z'");
        break;
    case 23:
        formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ss.SS'Z'");
        break;
    default:
        formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:sss.SSS'Z'");
        break;
    }
    auto date = formatter.dateFromString(text);
    if (!date)
        return std::nullopt;
    // Rounds down to whole milliseconds, also for times before 1970, and limits the value to the
    // integer's range before it is shown.
    return getDateDisplayString(foundation::clampedInteger<int64_t>(std::floor(*date)));
}
