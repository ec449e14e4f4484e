#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}

// A row of the personal information: a title, a value or the avatar, or the sign-out text.
class UserCell : public ui::TableViewCell {
public:
    static constexpr const char* kNib = "UserCell";

    explicit UserCell(std::string reuseIdentifier = kNib);

    const std::shared_ptr<ui::Label>& nameLab() const { return nameLab_; }
    const std::shared_ptr<ui::Label>& introLab() const { return introLab_; }
    const std::shared_ptr<ui::Label>& logoutLab() const { return logoutLab_; }
    const std::shared_ptr<ui::ImageView>& iconImg() const { return iconImg_; }

    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> nameLab_;
    std::shared_ptr<ui::Label> introLab_;
    std::shared_ptr<ui::Label> logoutLab_;
    std::shared_ptr<ui::ImageView> iconImg_;
};
