#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <string>

// Builders, measures and changes of attributed texts. A target text is found at its first
// occurrence; when it does not occur nothing changes.
class AttributedStringHelpers {
public:
    // The origin font on the whole text, the target font on the target.
    static ui::AttributedString changeFontWithOriginString(
        const std::string& origin, const ui::Font& originFont, const std::string& target, const ui::Font& targetFont);
    // The same with text colours.
    static ui::AttributedString changeColorWithOriginString(const std::string& origin, const ui::Color& originColor,
        const std::string& target, const ui::Color& targetColor);
    // Line spacing on the whole text.
    static ui::AttributedString changeSpaceWithString(const std::string& text, double space);
    // A single underline (with its colour) on the target.
    static ui::AttributedString addUnderLineWithOriginString(
        const std::string& origin, const std::string& target, const ui::Color& underLineColor);
    static ui::AttributedString addUnderLineWithOriginString(const std::string& origin, const std::string& target);
    // The first line indented.
    static ui::AttributedString firstLineHeaderIndent(double indent, const std::string& text);
    // The origin attributes replace all of the whole text's, then the target attributes
    // those of the target.
    static ui::AttributedString changeAttributeWithOriginString(const std::string& origin,
        const ui::StringAttributes& originAttributes, const std::string& target,
        const ui::StringAttributes& targetAttributes);

    // The size the text needs without limits (not rounded). Runs without a font are set
    // in Helvetica 12, as the platform sets them.
    static ui::Size calculateSize(const ui::AttributedString& text);
    static ui::Size calculateSizeWithAttributeString(const ui::AttributedString& text) { return calculateSize(text); }
    // The width with unlimited width and the given height.
    static double calculateWidthWithMaxHeight(const ui::AttributedString& text, double maxHeight);
    static double calculateWidthWithAttributeString(const ui::AttributedString& text, double maxHeight)
    {
        return calculateWidthWithMaxHeight(text, maxHeight);
    }
    // The height within the given width.
    static double calculateHeightWithMaxWidth(const ui::AttributedString& text, double maxWidth);
    // The instance form named so: it ignores its receiver and gives the HEIGHT of the text
    // within the width.
    static double calculateWidthWithAttributeString(
        const ui::AttributedString& receiver, const ui::AttributedString& text, double maxWidth)
    {
        return calculateHeightWithMaxWidth(text, maxWidth);
    }

    // Changes of a text in place.
    static void setAttributeStringColor(ui::AttributedString& text, const std::string& target, const ui::Color& color);
    static void setAttributeStringFont(ui::AttributedString& text, const std::string& target, const ui::Font& font);
    static void setUnderLineWithString(ui::AttributedString& text, const std::string& target);
    static void setUnderLineColorWithString(
        ui::AttributedString& text, const std::string& target, const ui::Color& color);
    static void setLineSpace(ui::AttributedString& text, double space);
    static void setParagraphStyle(ui::AttributedString& text, const ui::ParagraphStyle& style);
    // Location 0 and length 0 when the target does not occur.
    static ui::Range getRangeWithTargetString(const ui::AttributedString& text, const std::string& target);

    // Measures a text in a box (the largest single-precision float means no limit).
    static ui::Size measure(const ui::AttributedString& text, ui::Size box);
};
