#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
}

// A search hit of the pickers and the enterprise directory: avatar, name, second line, the
// "already chosen" tip and an add button.
class MultiSelectSearchResultTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "MultiSelectSearchResultTableViewCell";

    // The cell of the interface file of the class's name.
    static std::shared_ptr<MultiSelectSearchResultTableViewCell> instanceFromNib();

    explicit MultiSelectSearchResultTableViewCell(std::string reuseIdentifier = kIdentifier);

    std::shared_ptr<ui::ImageView> cellImageView() const { return cellImageView_.lock(); }
    std::shared_ptr<ui::Label> contentLabel() const { return contentLabel_.lock(); }
    std::shared_ptr<ui::Label> addedTipsLabel() const { return addedTipsLabel_.lock(); }
    const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
    const std::shared_ptr<ui::Button>& addContentBtn() const { return addContentBtn_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

    // Black name, no avatar, a space in both labels, tip and add button hidden.
    void reset();
    void awakeFromNib() override;
    void prepareForReuse() override;
    void layoutSubviews() override;
    std::string className() const override { return "MultiSelectSearchResultTableViewCell"; }

private:
    std::weak_ptr<ui::ImageView> cellImageView_;
    std::weak_ptr<ui::Label> contentLabel_;
    std::weak_ptr<ui::Label> addedTipsLabel_;
    std::shared_ptr<ui::Label> detailLabel_;
    std::shared_ptr<ui::Button> addContentBtn_;
    std::shared_ptr<ui::View> lineView_;
};
