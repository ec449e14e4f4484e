#pragma once

#include "platform/ui/View.h"

#include <any>
#include <vector>

// An empty header; its items change nothing.
class HeaderView : public ui::View {
public:
    using View::View;
    void setItems(const std::vector<std::any>& items) { }
    std::string className() const override { return "HeaderView"; }
};
