// The text helpers that take what users type and what the server sends: UTF-16 counting and
// cutting, number and boolean readings, trimming, checks, hex, index letters and dates.
#include "FuzzSupport.h"

#include "components/DateFormatter.h"
#include "components/Helper.h"
#include "components/IndexLetter.h"
#include "components/StringHelpers.h"
#include "components/TextTools.h"
#include "platform/foundation/Utf16.h"

// The first byte is a count for the helpers that take one; the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int count = data[0];
    const std::string text(fenwa::fuzz::bytesOf(data + 1, size - 1));

    const std::u16string units = foundation::toUtf16(text);
    (void)foundation::fromUtf16(units);
    (void)foundation::utf16Length(text);
    (void)foundation::utf8OffsetOfUtf16(text, size_t(count));
    (void)foundation::utf16Prefix(text, size_t(count));
    (void)foundation::utf16Substring(text, size_t(count) / 2, size_t(count));

    (void)texttools::fromCodePoints(texttools::toCodePoints(text));
    (void)texttools::integerValue(text);
    (void)texttools::intValue(text);
    (void)texttools::boolValue(text);
    (void)texttools::scanHexInt(text);
    (void)texttools::scanInteger(text);
    (void)texttools::trimWhitespaceAndNewlines(text);
    (void)texttools::isLoneSymbol(text);
    (void)texttools::upperCase(text);

    (void)StringHelpers::isDigital(text);
    (void)StringHelpers::isLetter(text);
    (void)StringHelpers::isContainsSpaces(text);
    (void)StringHelpers::compareWithOtherNumberString(text, "12.5");
    (void)StringHelpers::stringLength(text, count, count % 3);
    (void)StringHelpers::reversal(text);
    (void)StringHelpers::hexConversionToBinary(text);
    (void)StringHelpers::binaryConversionToHexWithData(text);

    (void)Helper::CheckString(text, 0, count, "", "<>");
    (void)Helper::convertToInt(text);
    (void)Helper::convertToString(text, count);

    (void)IndexLetter::sortLetter(text);
    (void)IndexLetter::sectionKey(text);
    (void)DateFormatter("yyyy-MM-dd HH:mm").dateFromString(text);
    return 0;
}
