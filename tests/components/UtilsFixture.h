#pragma once

#include "support/SandboxFixture.h"

#include "components/DateFormatter.h"
#include "platform/foundation/Bundle.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cmath>
#include <string>

namespace fenwa::test {

// A fresh sandbox with a fixed local time zone (no daylight saving unless a test picks
// one) and locale, and a clock that a test sets to a local wall time.
class UtilsFixture : public SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        useTimeZone("Asia/Shanghai");
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
    }

    static void useTimeZone(const char* id) { icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(id)); }

    // "yyyy-MM-dd HH:mm" in local time, as milliseconds since 1970.
    static int64_t local(const std::string& text)
    {
        auto millis = DateFormatter("yyyy-MM-dd HH:mm").dateFromString(text);
        EXPECT_TRUE(millis.has_value()) << text;
        return millis ? int64_t(std::llround(*millis)) : 0;
    }

    void setNow(const std::string& localTime) { clock = foundation::Clock::useManual(local(localTime)); }

    static std::string text(const std::string& key) { return foundation::Bundle::main().localizedString(key); }
};

} // namespace fenwa::test
