#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}

// A row of the "me" tab's list: an icon and a title, filled by the list.
class MineCell : public ui::TableViewCell {
public:
    static constexpr const char* kNib = "MineCell";

    explicit MineCell(std::string reuseIdentifier = kNib);

    const std::shared_ptr<ui::ImageView>& iconImg() const { return iconImg_; }
    const std::shared_ptr<ui::Label>& nameLab() const { return nameLab_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> iconImg_;
    std::shared_ptr<ui::Label> nameLab_;
};
