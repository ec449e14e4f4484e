#include "contacts/LetterSections.h"

#include <unicode/coll.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace {

// ICU's transliterator and collator are not safe to share between threads without a lock.
std::mutex gIcuMutex;

icu::Transliterator* latinTransliterator()
{
    static icu::Transliterator* instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto* made = icu::Transliterator::createInstance(
            "Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, status);
        return U_SUCCESS(status) ? made : nullptr;
    }();
    return instance;
}

icu::Transliterator* foldingTransliterator()
{
    static icu::Transliterator* instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto* made = icu::Transliterator::createInstance(
            "NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, status);
        return U_SUCCESS(status) ? made : nullptr;
    }();
    return instance;
}

icu::UnicodeString folded(const std::string& text)
{
    icu::UnicodeString out = icu::UnicodeString::fromUTF8(text);
    if (auto* fold = foldingTransliterator())
        fold->transliterate(out);
    out.foldCase();
    return out;
}

icu::Collator* collator()
{
    static icu::Collator* instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        // A process without a locale (POSIX) orders like the root locale, not by code point.
        icu::Locale locale = icu::Locale::getDefault();
        if (std::string_view(locale.getVariant()) == "POSIX" || std::string_view(locale.getLanguage()).empty())
            locale = icu::Locale::getRoot();
        auto* made = icu::Collator::createInstance(locale, status);
        return U_SUCCESS(status) ? made : nullptr;
    }();
    return instance;
}

} // namespace

const std::vector<std::string>& LetterSections::allKeys()
{
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (char c = 'A'; c <= 'Z'; ++c)
            out.emplace_back(1, c);
        out.emplace_back("#");
        return out;
    }();
    return keys;
}

std::string LetterSections::firstLetterOfString(const std::optional<std::string>& name)
{
    if (!name)
        return "#";
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(*name);
    // Spaces go before the first character is taken; only the first one is written in
    // Latin, which is all the key needs.
    int32_t start = 0;
    while (start < text.length() && text.charAt(start) == u' ')
        ++start;
    if (start >= text.length())
        return "#";
    // The first character with the marks that follow it.
    int32_t end = text.moveIndex32(start, 1);
    while (end < text.length() && u_getCombiningClass(text.char32At(end)) != 0)
        end = text.moveIndex32(end, 1);
    icu::UnicodeString first(text, start, end - start);
    {
        std::lock_guard lock(gIcuMutex);
        if (auto* latin = latinTransliterator())
            latin->transliterate(first);
    }
    int32_t at = 0;
    while (at < first.length() && first.charAt(at) == u' ')
        ++at;
    if (at >= first.length())
        return "#";
    const UChar32 c = u_toupper(first.char32At(at));
    if (c >= 'A' && c <= 'Z')
        return std::string(1, static_cast<char>(c));
    return "#";
}

bool LetterSections::containsIgnoringCaseAndDiacritics(const std::string& text, const std::string& part)
{
    std::lock_guard lock(gIcuMutex);
    const icu::UnicodeString needle = folded(part);
    if (needle.isEmpty())
        return false;
    return folded(text).indexOf(needle) >= 0;
}

int LetterSections::localizedCompare(const std::string& a, const std::string& b)
{
    std::lock_guard lock(gIcuMutex);
    if (auto* c = collator()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = c->compareUTF8(a, b, status);
        if (U_SUCCESS(status))
            return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
    }
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string LetterSections::sortKey(const std::string& text)
{
    // The lists are rebuilt from mostly the same names at every fetch: a name's key is
    // made once. The cache is dropped whole when it grows past any real directory.
    static auto& cache = *new std::unordered_map<std::string, std::string>;
    constexpr size_t kMaxCached = 100'000;
    std::lock_guard lock(gIcuMutex);
    if (auto found = cache.find(text); found != cache.end())
        return found->second;
    auto* c = collator();
    if (!c)
        return text;
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    std::string key(unicode.length() * 4 + 16, '\0');
    int32_t size = c->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    if (size > static_cast<int32_t>(key.size())) {
        key.resize(size);
        size = c->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()), size);
    }
    // The key ends in a zero byte, which compares equal for all keys.
    key.resize(size > 0 ? size - 1 : 0);
    if (cache.size() >= kMaxCached)
        cache.clear();
    cache.emplace(text, key);
    return key;
}
