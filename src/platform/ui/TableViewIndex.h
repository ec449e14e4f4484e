#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// The column of section index titles along a table's right edge. Touching a title, or
// sliding over the titles, chooses it.
class TableViewIndex : public View {
public:
    static constexpr double width = 15;
    static constexpr double rowHeight = 14;

    TableViewIndex();

    const std::vector<std::string>& titles() const { return titles_; }
    void setTitles(std::vector<std::string> titles);
    std::optional<Color> indexColor() const { return color_; }
    void setIndexColor(std::optional<Color> color) { color_ = color; }
    // Told the title and its position when one is chosen.
    void setAction(std::function<void(const std::string&, int)> action) { action_ = std::move(action); }
    // The title at a point of this view, if any.
    std::optional<int> titleIndexAt(Point point) const;
    // The rectangle of a title in this view.
    Rect rectForTitle(int index) const;

    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void touchesCancelled(const TouchList& touches, const Event& event) override {}
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::string visibleText() const override;

private:
    void choose(const TouchList& touches);
    void drawTitles(GraphicsContext& context, const Color& color) const;

    // The titles as last drawn, kept while nothing they are drawn from changes: a scrolling
    // table draws its index on every frame.
    struct Drawn {
        std::vector<std::string> titles;
        Color color;
        Rect bounds;
        double scale = 0;
        std::shared_ptr<Image> picture;
    };

    std::vector<std::string> titles_;
    std::optional<Color> color_;
    std::function<void(const std::string&, int)> action_;
    std::optional<int> last_;
    Drawn drawn_;
};

} // namespace ui
