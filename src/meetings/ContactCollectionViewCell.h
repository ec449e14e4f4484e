#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
}

// One square cell of the invitee grid: the round picture, the delete button at its top
// right and the name below.
class ContactCollectionViewCell : public ui::CollectionViewCell {
public:
    explicit ContactCollectionViewCell(const ui::Rect& frame = {});

    const std::shared_ptr<ui::ImageView>& profilePhoto() const { return profilePhoto_; }
    const std::shared_ptr<ui::Label>& profileLabel() const { return profileLabel_; }
    const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
    void setFrame(const ui::Rect& frame) override;

    std::string className() const override { return "ContactCollectionViewCell"; }

private:
    void createUI();

    std::shared_ptr<ui::ImageView> profilePhoto_;
    std::shared_ptr<ui::Label> profileLabel_;
    std::shared_ptr<ui::Button> closeButton_;
};
