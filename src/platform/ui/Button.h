/*
 * Declares a control whose content depends on its state. Setters store values in one map for each
 * kind of content, keyed by the full set of state flags, and lookup picks the value for a given
 * state. The label and the image view are held by pointers that may be null, so code in the class
 * has to allow for either one being absent. Rectangles for title and image come out of one shared
 * calculation, layoutContent, which does not depend on the subviews being passed in.
 */
#pragma once

#include "platform/ui/Control.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class Image;
class ImageView;
class Label;

enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

// A button with a title, a title colour, an image and a background image for each state.
// A state without a value of its own shows the normal state's value. The title label and
// the image view are subviews, made when first needed; they are laid out in the content
// rectangle (bounds minus content insets), each moved by its own insets.
class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom);
    explicit Button(const Rect& frame, ButtonType type = ButtonType::Custom);
    ~Button() override;

    ButtonType buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, ControlStates state = ControlState::Normal);
    std::optional<std::string> title(ControlStates state) const;
    void setTitleColor(std::optional<Color> color, ControlStates state = ControlState::Normal);
    std::optional<Color> titleColor(ControlStates state) const;
    void setImage(std::shared_ptr<Image> image, ControlStates state = ControlState::Normal);
    std::shared_ptr<Image> image(ControlStates state) const;
    void setBackgroundImage(std::shared_ptr<Image> image, ControlStates state = ControlState::Normal);
    std::shared_ptr<Image> backgroundImage(ControlStates state) const;

    // For the current state.
    std::string currentTitle() const;
    Color currentTitleColor() const;
    std::shared_ptr<Image> currentImage() const;
    std::shared_ptr<Image> currentBackgroundImage() const;

    Label& titleLabel();
    ImageView& imageView();
    // Tests the pointer alone, so asking does not create the label as titleLabel() may.
    bool hasTitleLabel() const { return titleLabel_ != nullptr; }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(EdgeInsets insets);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(EdgeInsets insets);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(EdgeInsets insets);
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    // Stores the flag and nothing more; no redraw or layout is asked for here.
    void setAdjustsImageWhenHighlighted(bool adjusts) { adjustsImageWhenHighlighted_ = adjusts; }
    bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
    void setShowsTouchWhenHighlighted(bool shows) { showsTouchWhenHighlighted_ = shows; }

    Rect titleRect() const;
    Rect imageRect() const;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;

    std::string visibleText() const override { return currentTitle(); }
    void describe(std::vector<std::string>& properties) const override;

protected:
    void stateDidChange() override;

private:
    // Looks for the exact state set first and then for Normal; it does not try parts of a combined
    // state. With values for Normal and Highlighted only, asking for Highlighted together with
    // Selected gives the Normal value.
    template <class T>
    static std::optional<T> lookup(const std::map<ControlStates, T>& map, ControlStates state)
    {
        auto it = map.find(state);
        if (it == map.end())
            it = map.find(ControlState::Normal);
        // With no Normal entry either, the result is empty, which lets a caller tell a missing
        // value from a stored one. A null image pointer left in a map would count as found and
        // stop the fallback.
        if (it == map.end())
            return std::nullopt;
        return it->second;
    }
    void updateContent();
    // Both rectangles are handed back through the reference parameters.
    void layoutContent(Rect& titleRect, Rect& imageRect) const;

    ButtonType type_;
    std::map<ControlStates, std::string> titles_;
    std::map<ControlStates, Color> titleColors_;
    std::map<ControlStates, std::shared_ptr<Image>> images_;
    std::map<ControlStates, std::shared_ptr<Image>> backgroundImages_;
    // Null until the label is made; hasTitleLabel() reports on this pointer.
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool showsTouchWhenHighlighted_ = false;
};

} // namespace ui
