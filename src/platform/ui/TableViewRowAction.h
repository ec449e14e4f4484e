#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/IndexPath.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

// A button that a swipe to the left reveals on a table row. Default and destructive
// actions are red, normal ones grey, unless given a colour of their own; a tap runs the
// handler with the row's index path (the row's buttons are gone by then).
class TableViewRowAction {
public:
    enum class Style { Default = 0, Destructive = 0, Normal = 1 };
    using Handler = std::function<void(TableViewRowAction& action, const IndexPath& indexPath)>;

    TableViewRowAction(Style style, std::string title, Handler handler)
        : style_(style)
        , title_(std::move(title))
        , handler_(std::move(handler))
    {
    }
    static std::shared_ptr<TableViewRowAction> make(Style style, std::string title, Handler handler)
    {
        return std::make_shared<TableViewRowAction>(style, std::move(title), std::move(handler));
    }

    Style style() const { return style_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; }
    // The colour the button shows.
    Color displayColor() const
    {
        if (backgroundColor_)
            return *backgroundColor_;
        return style_ == Style::Normal ? Color::rgb255(199, 199, 204) : Color::rgb255(255, 59, 48);
    }
    void trigger(const IndexPath& indexPath)
    {
        if (handler_)
            handler_(*this, indexPath);
    }

private:
    Style style_;
    std::string title_;
    Handler handler_;
    std::optional<Color> backgroundColor_;
};

} // namespace ui
