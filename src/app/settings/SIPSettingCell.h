/*
 * Declares the name-and-value row that SIPSettingVC fills through the two label accessors.
 */
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

// A row of the SIP account: a label and its value.
class SIPSettingCell : public ui::TableViewCell {
public:
    // Serves as the default reuse identifier too; SIPSettingVC registers and dequeues with this
    // same constant, so the two must match.
    static constexpr const char* kNib = "SIPSettingCell";

    explicit SIPSettingCell(std::string reuseIdentifier = kNib);

    const std::shared_ptr<ui::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<ui::Label>& introLab() const { return introLab_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> nameLab_;
    std::shared_ptr<ui::Label> introLab_;
};
