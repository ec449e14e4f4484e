#pragma once

#include <memory>
#include <vector>

namespace ui {
class Label;
class TableViewCell;
}

// The detail rows the cards share: account name, call number, mobile, fixed line and
// e-mail, each a caption and a value label.
class ContactInfoRows {
public:
    // One row per label, in that order; each pointer receives its row's value label.
    static std::vector<std::shared_ptr<ui::TableViewCell>> make(const std::vector<std::shared_ptr<ui::Label>*>& values);
};
