/*
 * Breaks UTF-8 text into lines and sizes them, with glyph widths taken from whichever measurer is
 * installed. Text is decoded to code points, split at line breaks and then into tokens, and packed
 * greedily; a candidate line is encoded back to UTF-8 because width() takes that form. The
 * installed measurer is shared state behind a mutex, created on first request if none was set. The
 * fixed metrics work from the point size and the kind of character, using the same wide-character
 * test as the tokenizer.
 */
#include "platform/ui/TextMeasurer.h"

#include "platform/foundation/Utf16.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace ui {

namespace {

// Guards the pointer below, not the measurer it points to; measuring itself runs outside this
// lock.
std::mutex gMeasurerMutex;
std::shared_ptr<TextMeasurer> gMeasurer;

// A run of text that stays together on a line: a word, one wide character, or spaces.
struct Token {
    std::u32string text;
    bool space = false;
};

// A wide character becomes a token of its own, and the size test stops a following narrow
// character from joining it: "ab 日c" gives "ab", " ", "日" and "c".
std::vector<Token> tokenize(const std::u32string& s)
{
    std::vector<Token> out;
    for (char32_t ch : s) {
        bool space = ch == U' ' || ch == U'\t';
        if (isWideCharacter(ch)) {
            out.push_back({std::u32string(1, ch), false});
            continue;
        }
        if (!out.empty() && out.back().space == space
            && !(out.back().text.size() == 1 && isWideCharacter(out.back().text[0])))
            out.back().text.push_back(ch);
        else
            out.push_back({std::u32string(1, ch), space});
    }
    return out;
}

std::u32string rtrim(std::u32string s)
{
    while (!s.empty() && (s.back() == U' ' || s.back() == U'\t'))
        s.pop_back();
    return s;
}

} // namespace

// Malformed input yields U+FFFD rather than an error. For the bytes C3 A9 the lead byte gives 3,
// then 3 * 64 + 41 = 233, which is U+00E9.
std::u32string decodeUtf8(const std::string& text)
{
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            out.push_back(0xFFFD); // a stray continuation or invalid lead byte
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text becomes one replacement character and decoding
        // stops.
        if (i + len > text.size()) {
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Steps over the lead byte alone, so the byte that broke the sequence is read again as
            // a possible start: E2 41 42 gives U+FFFD, "A", "B".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string encodeUtf8(const std::u32string& text)
{
    std::string out;
    for (char32_t cp : text)
        foundation::appendUtf8(out, cp);
    return out;
}

// Decides both where lines may break and the fixed widths, so a change here moves both. Stopping
// at 0xFF60 leaves the half-width forms after it narrow.
bool isWideCharacter(char32_t ch)
{
    return (ch >= 0x1100 && ch <= 0x115F) || (ch >= 0x2E80 && ch <= 0xA4CF) || (ch >= 0xAC00 && ch <= 0xD7A3)
        || (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFE30 && ch <= 0xFE4F) || (ch >= 0xFF00 && ch <= 0xFF60)
        || (ch >= 0xFFE0 && ch <= 0xFFE6) || (ch >= 0x1F300 && ch <= 0x1FAFF) || (ch >= 0x20000 && ch <= 0x3FFFD);
}

TextMeasurer::Layout TextMeasurer::layout(
    const std::string& text, const Font& font, double maxWidth, int maxLines, LineBreakMode mode) const
{
    Layout out;
    if (text.empty())
        return out;
    bool wraps = mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharWrap;
    // A mode that doesn't wrap still wraps by words unless maxLines is exactly 1.
    bool singleLine = maxLines == 1 && !wraps;
    auto widthOf = [&](const std::u32string& s) { return width(encodeUtf8(s), font); };
    auto full = [&] { return maxLines > 0 && static_cast<int>(out.lines.size()) >= maxLines; };

    std::u32string all = decodeUtf8(text);
    size_t start = 0;
    // The "<=" lets a final "\n" add an empty line: for "a\n" start becomes 2, equal to the size.
    // After the last paragraph start is size + 1, which ends the loop.
    while (start <= all.size() && !full()) {
        size_t nl = all.find(U'\n', start);
        std::u32string paragraph = all.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
        start = nl == std::u32string::npos ? all.size() + 1 : nl + 1;
        if (singleLine || maxWidth <= 0) {
            out.lines.push_back(encodeUtf8(paragraph));
            continue;
        }
        std::u32string line;
        auto flush = [&] {
            out.lines.push_back(encodeUtf8(rtrim(line)));
            line.clear();
        };
        std::vector<Token> tokens = tokenize(paragraph);
        if (mode == LineBreakMode::CharWrap) {
            tokens.clear();
            for (char32_t ch : paragraph)
                tokens.push_back({std::u32string(1, ch), ch == U' '});
        }
        for (const Token& tok : tokens) {
            if (full())
                break;
            // Spaces join a line without a width check, since flush trims them at the end; at the
            // start of a line they are dropped.
            if (tok.space) {
                if (!line.empty())
                    line += tok.text;
                continue;
            }
            // With the fixed metrics at 10 points and a maxWidth of 30, "abcd ef" needs 20 + 2.5 +
            // 10 = 32.5, so "ef" moves to the next line.
            if (widthOf(line + tok.text) <= maxWidth) {
                line += tok.text;
                continue;
            }
            if (!rtrim(line).empty()) {
                flush();
                if (full())
                    break;
            }
            line.clear();
            if (widthOf(tok.text) <= maxWidth) {
                line = tok.text;
                continue;
            }
            // A word wider than the line: break it between characters.
            for (char32_t ch : tok.text) {
                // The empty test puts at least one character on a line even if it is too wide, so
                // the loop advances. What is left in line afterwards can be joined by the next
                // word.
                if (!line.empty() && widthOf(line + ch) > maxWidth) {
                    flush();
                    if (full())
                        break;
                }
                line.push_back(ch);
            }
        }
        // Emits the unfinished line, and also gives an empty paragraph its blank line.
        if (!full())
            flush();
    }
    double w = 0;
    for (auto& l : out.lines)
        w = std::max(w, width(l, font));
    out.size = {w, out.lines.size() * lineHeight(font)};
    return out;
}

Size TextMeasurer::measure(const std::string& text, const Font& font, Size box, int maxLines) const
{
    Layout l = layout(text, font, box.width, maxLines, LineBreakMode::WordWrap);
    Size s = l.size;
    if (box.height > 0 && s.height > box.height) {
        // Only whole lines that fit are counted, as the platform's measure does.
        double lh = lineHeight(font);
        // With a line height of 12 and a box 40 high, five lines (60) become floor(3.33) * 12 =
        // 36. At least one line is counted, and the width still covers the lines cut off.
        s.height = lh > 0 ? std::max(lh, std::floor(box.height / lh) * lh) : s.height;
    }
    return s;
}

std::shared_ptr<const TextMeasurer> TextMeasurer::current()
{
    std::lock_guard lock(gMeasurerMutex);
    if (!gMeasurer)
        gMeasurer = std::make_shared<FixedTextMeasurer>();
    return gMeasurer;
}

void TextMeasurer::setCurrent(std::shared_ptr<TextMeasurer> measurer)
{
    std::lock_guard lock(gMeasurerMutex);
    gMeasurer = measurer ? std::move(measurer) : std::make_shared<FixedTextMeasurer>();
}

void TextMeasurer::useFixed() { setCurrent(nullptr); }

double FixedTextMeasurer::advance(char32_t ch, const Font& font)
{
    double em = font.pointSize();
    // Tested before the control range below, which would otherwise give a tab no width.
    if (ch == U' ' || ch == U'\t')
        return em * 0.25;
    if (ch < 0x20 || (ch >= 0x200B && ch <= 0x200F) || ch == 0xFEFF)
        return 0;
    if (isWideCharacter(ch))
        return em;
    return em * (font.isBold() ? 0.55 : 0.5);
}

double FixedTextMeasurer::width(const std::string& text, const Font& font) const
{
    double w = 0;
    for (char32_t ch : decodeUtf8(text))
        w += advance(ch, font);
    return w;
}

double FixedTextMeasurer::lineHeight(const Font& font) const { return font.pointSize() * 1.2; }

} // namespace ui
