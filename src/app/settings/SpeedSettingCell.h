#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

// A rate row: the name on the left and the value on the right (the rate list hides the value).
class SpeedSettingCell : public ui::TableViewCell {
public:
    static constexpr const char* kNib = "SpeedSettingCell";

    explicit SpeedSettingCell(std::string reuseIdentifier = kNib);

    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> detailLabel_;
};
