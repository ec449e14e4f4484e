#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Label;
class Switch;
}

// A row of the settings screen: a name, a description and a switch drawn at 75 %.
class SettingCell : public ui::TableViewCell {
public:
    static constexpr const char* kNib = "SettingCell";

    explicit SettingCell(std::string reuseIdentifier = kNib);

    const std::shared_ptr<ui::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<ui::Label>& introLab() const { return introLab_; }
    const std::shared_ptr<ui::Switch>& switchBtn() const { return switchBtn_; }

    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> nameLab_;
    std::shared_ptr<ui::Label> introLab_;
    std::shared_ptr<ui::Switch> switchBtn_;
};
