#pragma once

#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <memory>

namespace ui {
class ImageView;
}

// Makes the image views of member avatars for group and meeting rows: a row side by side,
// a right-aligned row of 32-point avatars, or a mosaic of up to nine inside one square
// picture. Each builder returns a new image view with its frame set and no picture, or
// none where no position is defined; the parent's frame is only read. A table cell by
// descent only: none of the cell's behaviour is used.
class ContactImageModel : public ui::TableViewCell {
public:
    ContactImageModel();

    // Member index of a row of count avatars across the parent; none above 8 members.
    std::shared_ptr<ui::ImageView> contactsGroup(int32_t count, int32_t index, const ui::View& parent) const;
    // Member index of a mosaic of count (1 to 9) avatars, rounded.
    std::shared_ptr<ui::ImageView> contactsGroupConf(int32_t count, int32_t index, const ui::View& parent) const;
    // Member index of a right-aligned row of 32-point avatars, rounded; from five members
    // on the five-member mosaic.
    std::shared_ptr<ui::ImageView> contactsNum(int32_t count, int32_t index, const ui::View& parent) const;
    // Round: corner radius half the height, clipped, aspect fill.
    static void setImageLayer(ui::ImageView& imageView);

    std::string className() const override { return "ContactImageModel"; }
};
