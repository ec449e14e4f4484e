#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}

// A row of the sign-in settings list: a title and an arrow, always as wide as the screen.
class LoginSettingCell : public ui::TableViewCell {
public:
    static constexpr const char* kNib = "LoginSettingCell";

    // The cell of its nib (registered on first use).
    static std::shared_ptr<LoginSettingCell> fromNib();

    explicit LoginSettingCell(std::string reuseIdentifier = kNib);

    const std::shared_ptr<ui::Label>& titleLbl() const { return titleLbl_; }
    const std::shared_ptr<ui::ImageView>& goImg() const { return goImg_; }

    // Keeps the origin and height; the width is the main screen's.
    void setFrame(const ui::Rect& frame) override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> titleLbl_;
    std::shared_ptr<ui::ImageView> goImg_;
};
