#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

// A row of the network information: an item name and its value.
class NetInforCell : public ui::TableViewCell {
public:
    static constexpr const char* kNib = "NetInforCell";

    explicit NetInforCell(std::string reuseIdentifier = kNib);

    const std::shared_ptr<ui::Label>& leftLbl() const { return leftLbl_; }
    const std::shared_ptr<ui::Label>& detailLbl() const { return detailLbl_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> leftLbl_;
    std::shared_ptr<ui::Label> detailLbl_;
};
