#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BaseModel;

namespace ui {
class Image;
class NavigationController;
class ViewController;
}

// Application utilities of the shell, the call manager and the call screens.
class Utils {
public:
    // The controller of the main-level window: the controller of its first subview, else
    // its root controller; none without windows.
    static std::shared_ptr<ui::ViewController> getCurrentVC();
    // The top-most visible controller, from the main window's root through navigation
    // stacks, selected tabs and presentations; the root itself when none of these leads
    // further.
    static std::shared_ptr<ui::ViewController> getCurrentActivityViewController();
    // The navigation controller of the top-most screen of the key window.
    static std::shared_ptr<ui::NavigationController> currentNC();
    static std::shared_ptr<ui::NavigationController> getCurrentNCFrom(ui::ViewController* controller);
    static std::shared_ptr<ui::ViewController> getWindowRootViewController();
    static std::shared_ptr<ui::ViewController> getTopChildViewController();
    // Dismisses every presented screen, animated.
    static void backToRootViewcontroller();

    // Call sound to the loudspeaker (play-and-record for video chat, ducking others and
    // allowing Bluetooth), or back to the route's default (the receiver).
    static void setSpeaker();
    static void setReceiver();
    // NO when the receiver or the loudspeaker is among the current outputs.
    static bool isHeadSetPlugging();

    // Images 200 points wide or more scaled so that the shorter side is 200 points.
    static std::shared_ptr<ui::Image> imageByScalingToSize(const std::shared_ptr<ui::Image>& image);
    // Drawn to fill the size, centred and cropped, at scale 1.
    static std::shared_ptr<ui::Image> imageByScalingAndCroppingForSourceImage(
        const std::shared_ptr<ui::Image>& image, ui::Size size);
    // "user_icon.jpg" in the documents folder, JPEG at quality 1; errors are ignored.
    static void saveImage(const std::shared_ptr<ui::Image>& image);

    // The width of the text in the system font of that size within the height.
    static double getWidthWithText(const std::string& text, double height, double fontSize);

    // The configuration's "BtnHexColor", or the empty text.
    static std::string getBtnColor();
    static ui::Color colorWithHexString(const std::string& text);
    // "Iphone" for a name that is one special character once its spaces are removed.
    static std::string judgeString(const std::string& name);
    // NO when any of the texts occurs in the text.
    static bool judgeSpecialCharacter(const std::vector<std::string>& characters, const std::string& text);
    // The query parameters of a URL (a repeated key gives a list); none without a query
    // or for a lone piece that cannot be read.
    static std::optional<nlohmann::json> getURLParameters(const std::string& url);
    // A new random UUID, 36 characters.
    static std::string uuid();
    // U+1F600 to U+1F64F without U+1F641 to U+1F644.
    static std::vector<std::string> defaultEmoticons();
    // The declared fields of a record, each converted by getObjectInternal.
    static nlohmann::json getObjectData(const BaseModel& object);
    static nlohmann::json getObjectInternal(const nlohmann::json& value);

    // Relative to today: "aaa hh:mm" today, "昨天 aaahh:mm", a weekday within the week
    // before, else "MM-dd hh:mm" (another year: "yyyy-MM-dd hh:mm"). Days are calendar days.
    static std::string getDateDisplayString(int64_t millis);
    // An RFC 3339 UTC time ("2020-01-02T03:04:05Z", with up to three fraction digits)
    // as getDateDisplayString; none when it cannot be read.
    static std::optional<std::string> userVisibleDateTimeStringForRFC3339DateTimeString(const std::string& text);
};
