#pragma once

#include "platform/ui/Label.h"

#include <cstdint>

// One letter of the letter index bar.
class MLLetterIndexNavigationItem : public ui::Label {
public:
    MLLetterIndexNavigationItem();

    int64_t index() const { return index_; }
    void setIndex(int64_t index) { index_ = index; }
    // Lit while the finger is on it; drawn red then, dark grey otherwise.
    bool isHighlighted() const { return isHighlighted_; }
    void setIsHighlighted(bool highlighted);

    void layoutSubviews() override;
    std::string className() const override { return "MLLetterIndexNavigationItem"; }

private:
    int64_t index_ = 0;
    bool isHighlighted_ = false;
};
