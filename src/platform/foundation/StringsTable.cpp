/*
 * Reads a string table in one pass. parse() looks at the byte-order mark, turns UTF-16 into UTF-8
 * and hands the text to a Parser, which moves a single cursor forward and fills the table's
 * entries. The first fault stops the reading: fail() writes the error, and the methods above it
 * return without touching the table again, so the entries read before it survive.
 */
#include "platform/foundation/StringsTable.h"

#include "platform/foundation/Utf16.h"

#include <cstdint>

namespace foundation {

namespace {

// A code point as UTF-8; a surrogate or a value past U+10FFFF becomes U+FFFD.
void appendChecked(std::string& out, uint32_t cp)
{
    appendUtf8(out, cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? 0xFFFD : char32_t(cp));
}

// UTF-16 (with the byte order given) to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // The bound i + 1 leaves out an odd last byte. Bytes 41 00 in little-endian order give 0x00 <<
    // 8 | 0x41, the unit 0x0041.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto b0 = static_cast<uint8_t>(bytes[i]), b1 = static_cast<uint8_t>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0)));
    }
    return fromUtf16(units);
}

// Keeps a view of the text and a reference to the table, so both must outlive it. The bool methods
// return false only after fail() has been called, except hex4(), whose caller reports the fault.
class Parser {
public:
    Parser(std::string_view text, StringsTable& table)
        : text_(text)
        , table_(table)
    {
    }

    void run()
    {
        // Each turn reads one entry and stores it only once its ';' is seen, so a broken entry
        // leaves nothing behind. When a key comes twice, the later value wins. The end of the text
        // is a normal end only here, before a key.
        for (;;) {
            if (!skipSpaceAndComments())
                return;
            if (pos_ >= text_.size())
                return;
            std::string key, value;
            if (!token(key))
                return;
            if (!skipSpaceAndComments())
                return;
            if (peek() == ';') {
                ++pos_;
                table_.entries[key] = key;
                continue;
            }
            if (peek() != '=')
                return fail("expected '=' after the key");
            ++pos_;
            if (!skipSpaceAndComments())
                return;
            if (!token(value))
                return;
            if (!skipSpaceAndComments())
                return;
            if (peek() != ';')
                return fail("expected ';' after the value");
            ++pos_;
            table_.entries[std::move(key)] = std::move(value);
        }
    }

private:
    // The zero given at the end matches none of the characters tested for, so text that stops
    // early takes the same error path as a wrong character.
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    void fail(const std::string& what)
    {
        // The line is counted before the cursor moves to the end. An unterminated comment is
        // reported where it opens, as the cursor still stands there; an unterminated quoted text
        // is reported on the last line, which the cursor has already reached.
        table_.error = "line " + std::to_string(line()) + ": " + what;
        pos_ = text_.size();
    }

    size_t line() const
    {
        // Counts from 1: with the cursor at 2 in "a\nb", one newline lies before it and the answer
        // is 2.
        size_t n = 1;
        for (size_t i = 0; i < pos_ && i < text_.size(); ++i)
            n += text_[i] == '\n';
        return n;
    }

    bool skipSpaceAndComments()
    {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                // Stops at the newline, which the outer loop then skips as space.
                while (pos_ < text_.size() && text_[pos_] != '\n')
                    ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
                size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) {
                    fail("unterminated comment");
                    return false;
                }
                pos_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // The characters of a text without quotes. The slash is among them, and comments are looked
    // for only between tokens, so a//b is one token.
    static bool isBareChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
            || c == '-' || c == '$' || c == ':' || c == '/' || c == '+';
    }

    bool token(std::string& out)
    {
        if (peek() == '"')
            return quoted(out);
        size_t start = pos_;
        while (pos_ < text_.size() && isBareChar(text_[pos_]))
            ++pos_;
        if (pos_ == start) {
            fail("expected a quoted text");
            return false;
        }
        out.assign(text_.substr(start, pos_ - start));
        return true;
    }

    // Takes exactly four digits, each shifting the value by four bits: 00e9 goes 0, 0, 0xE, 0xE9.
    // Too few characters or a wrong digit give false.
    bool hex4(uint32_t& value)
    {
        if (pos_ + 4 > text_.size())
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text_[pos_++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // Called with the cursor on the opening quote. Raw newlines are accepted, and UTF-8 sequences
    // pass byte by byte, since none of their bytes can equal a quote or a backslash.
    bool quoted(std::string& out)
    {
        ++pos_; // opening quote
        uint32_t pendingHigh = 0; // a high surrogate from \u, waiting for its low half
        auto flushHigh = [&] {
            if (pendingHigh)
                appendChecked(out, 0xFFFD);
            pendingHigh = 0;
        };
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '"') {
                flushHigh();
                return true;
            }
            if (c != '\\') {
                flushHigh();
                out += c;
                continue;
            }
            // A backslash as the last character leaves the loop and is reported as unterminated.
            if (pos_ >= text_.size())
                break;
            char e = text_[pos_++];
            if (e == 'u' || e == 'U') {
                uint32_t unit = 0;
                if (!hex4(unit)) {
                    fail("bad \\u escape");
                    return false;
                }
                if (pendingHigh && unit >= 0xDC00 && unit <= 0xDFFF) {
                    appendChecked(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
                    pendingHigh = 0;
                } else {
                    // A waiting half that gets no partner becomes U+FFFD first, which keeps the
                    // output in order. A second high half then waits in its place, and a low half
                    // on its own is replaced by appendChecked().
                    flushHigh();
                    if (unit >= 0xD800 && unit <= 0xDBFF)
                        pendingHigh = unit;
                    else
                        appendChecked(out, unit);
                }
                continue;
            }
            flushHigh();
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '0':
                out += '\0';
                break;
            default:
                out += e;
                break; // \" \\ \' and unknown escapes stand for the character
            }
        }
        fail("unterminated quoted text");
        return false;
    }

    std::string_view text_;
    StringsTable& table_;
    size_t pos_ = 0;
};

} // namespace

StringsTable StringsTable::parse(std::string_view bytes)
{
    StringsTable table;
    std::string converted;
    std::string_view text = bytes;
    // The marks are tested before any parsing because they are not part of the syntax: left in,
    // their bytes would fail as the start of a key. The view may point into converted, which
    // therefore lives until the parser is done.
    if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE) {
        converted = utf16ToUtf8(bytes.substr(2), false);
        text = converted;
    } else if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFE && static_cast<uint8_t>(bytes[1]) == 0xFF) {
        converted = utf16ToUtf8(bytes.substr(2), true);
        text = converted;
    } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        text = bytes.substr(3);
    }
    Parser(text, table).run();
    return table;
}

} // namespace foundation
