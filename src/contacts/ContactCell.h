#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class BaseModel;
class Group;

namespace ui {
class Button;
class ImageView;
class Label;
}

// The row of a contact, a directory user or a group, and the builders of the member
// mosaics that group rows and the pickers' panel show.
class ContactCell : public ui::TableViewCell {
public:
    static constexpr int kMosaicTag = 777;
    static constexpr int kMaxRowAvatars = 8;
    static constexpr int kMaxSmallMosaic = 4;

    explicit ContactCell(std::string reuseIdentifier = "contactCell");

    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    // The owner tag in grey before the name, for a group owner; empty otherwise. The label
    // itself carries the same text.
    const ui::AttributedString& nameAttributedText() const { return nameAttributedText_; }
    const std::shared_ptr<ui::Label>& descLabel() const { return descLabel_; }
    const std::shared_ptr<ui::ImageView>& contactImageView() const { return contactImageView_; }
    const std::shared_ptr<ui::Label>& midLabel() const { return midLabel_; }
    const std::shared_ptr<ui::Button>& addContentBtn() const { return addContentBtn_; }
    const std::shared_ptr<ui::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<ui::View>& groupImagesView() const { return groupImagesView_; }
    const std::shared_ptr<ui::ImageView>& icon_arrow_img() const { return iconArrowImg_; }

    // A Contact, User or Group fills the cell; anything else only empties midLabel.
    void configureModel(const std::shared_ptr<BaseModel>& model);

    // A white view of the parent's size with up to 8 member avatars in a row; from 9
    // members the eighth place is a "+n" button for the rest.
    static std::shared_ptr<ui::View> getGroupImage(const Group& group, const ui::View& parentView);
    // A clear 33 x 33 view with a mosaic of up to 4 members.
    static std::shared_ptr<ui::View> getGroupImageConf(const Group& group);

    void layoutSubviews() override;
    std::string className() const override { return "ContactCell"; }

private:
    std::shared_ptr<ui::Label> nameLabel_;
    ui::AttributedString nameAttributedText_;
    std::shared_ptr<ui::Label> descLabel_;
    std::shared_ptr<ui::ImageView> contactImageView_;
    std::shared_ptr<ui::Label> midLabel_;
    std::shared_ptr<ui::Button> addContentBtn_;
    std::shared_ptr<ui::Label> statusLabel_;
    std::shared_ptr<ui::View> groupImagesView_;
    std::shared_ptr<ui::ImageView> iconArrowImg_;
};
