#pragma once

#include <string>

namespace ui {

// A font by family name and point size. The system font is the platform's text face;
// named fonts keep their name for the renderer, which falls back to a face it has.
class Font {
public:
    Font() = default;

    static Font systemFont(double size) { return Font(std::string(), size, false); }
    static Font boldSystemFont(double size) { return Font(std::string(), size, true); }
    // A family name such as "Helvetica-Bold" or "STHeitiSC-Medium"; a name ending in
    // "-Bold" is bold.
    static Font named(const std::string& name, double size);

    // Empty for the system font.
    const std::string& name() const { return name_; }
    double pointSize() const { return size_; }
    bool isBold() const { return bold_; }
    bool isSystem() const { return name_.empty(); }
    Font withSize(double size) const { return Font(name_, size, bold_); }
    double lineHeight() const;

    // "System 17", "System Bold 17", "Helvetica-Bold 20".
    std::string description() const;
    bool operator==(const Font&) const = default;

private:
    Font(std::string name, double size, bool bold) : name_(std::move(name)), size_(size), bold_(bold) {}

    std::string name_;
    double size_ = 17;
    bool bold_ = false;
};

} // namespace ui
