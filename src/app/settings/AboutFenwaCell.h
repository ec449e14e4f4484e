/*
 * Declares a table row with one label, which users fill through its accessor while the cell itself
 * takes care of the placing.
 */
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

// A row of the about screen: its text.
class AboutFenwaCell : public ui::TableViewCell {
public:
    static constexpr const char* kNib = "AboutFenwaCell";

    explicit AboutFenwaCell(std::string reuseIdentifier = kNib);

    const std::shared_ptr<ui::Label>& nameLab() const { return nameLab_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> nameLab_;
};
