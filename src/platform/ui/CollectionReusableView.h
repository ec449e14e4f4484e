#pragma once

#include "platform/ui/CollectionViewLayoutAttributes.h"
#include "platform/ui/View.h"

#include <string>

namespace ui {

// A view a collection view places and reuses: a supplementary view (a section header or
// footer), and the base of cells.
class CollectionReusableView : public View {
public:
    CollectionReusableView() = default;
    explicit CollectionReusableView(const Rect& frame) : View(frame) {}

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called before the collection view hands the view out again.
    virtual void prepareForReuse() {}
    // The layout's attributes are applied (frame, alpha, hidden, transform), then told here.
    virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes) {}
    void describe(std::vector<std::string>& properties) const override;

private:
    friend class CollectionView;
    std::string reuseIdentifier_;
};

} // namespace ui
