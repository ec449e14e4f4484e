#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ui {
class View;
}

// Application utilities: the ring tone, texts of running times and durations, date
// texts, bundle paths, version comparison and the redirect of the standard streams.
class ZRUtils {
public:
    // "ringtone.wav" of the bundle, looping until stopSound.
    static void playSound();
    static void stopSound();
    // "hh:mm:ss", each part of two digits at least; hours not capped.
    static std::string formaterSecondsToTimer(int32_t seconds);
    // A length of time in one unit ("5 <call.sec>", "3 小时", "2 天"); the low 32 bits
    // of the value count.
    static std::string compareCurrentTime(int64_t seconds);
    static std::string getCurrentTimes(); // "yyyy-MM-dd HH:mm:ss", local time
    static std::string computationTimeforMonth(double seconds); // "yyyy-MM-dd"
    static std::optional<std::string> bundleFile(const std::string& fileName);

    static std::string get_current_app_path();
    static std::string get_download_app_path();
    static std::string get_desktop_app_path();
    // Without spaces and tabs at both ends.
    static std::string removeTheStringBlankSpace(const std::string& text);
    // YES for none, and for a text that is exactly one integer.
    static bool isPureNum(const std::optional<std::string>& text);
    static void setAnimation(ui::View* view, ui::Point start, ui::Point stop, int64_t duration);
    static ui::Color colorWithHexString(const std::string& text);
    // "Mac" for a name that is one special character once its spaces are removed.
    static std::string judgeString(const std::string& name);
    static int64_t getFileSize(const std::string& path);
    static std::string getLocalAppVersion();
    static std::string getBundleID();
    // -1, 0 or 1 by the numeric parts of dotted versions; more parts win a tie.
    static int64_t compareVersion(const std::optional<std::string>& a, const std::optional<std::string>& b);
    // Keeps "ZRLOG.log" of the Log folder below 20,000,000 bytes (the older part goes to
    // "ZRLOG2.log") and sends the standard output and error into it.
    static void saveNewLogWhenOldLogTooBig();
    // The sign-in password's AES form (components/AesCbc.h): AES-128-CBC with the
    // configuration's "Gkey" and "GIv", zero-filled to whole blocks, as standard Base64;
    // none when the cipher fails.
    static std::optional<std::string> AES128Encrypt(const std::string& text);
    // The inverse; the filling zeros stay at the end. None for text that is no Base64,
    // no whole blocks or no UTF-8.
    static std::optional<std::string> AES128Decrypt(const std::string& base64);
    static bool isValidIP(const std::optional<std::string>& text);
    static std::string computationTime(double seconds); // "MM/dd HH:mm"
    static std::string litecomputationTime(double seconds); // "HH:mm"

    static constexpr const char* kRingTone = "ringtone.wav";
};
