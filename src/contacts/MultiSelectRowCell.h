#pragma once

#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

class MultiSelectItem;

namespace ui {
class ImageView;
class InterfaceFactory;
class Label;
}

// What the three picker row cells share: a name label and the mark of the row's state,
// 0 not chosen, 1 chosen, 2 fixed (shown chosen, never changed by a tap).
class MultiSelectRowCell : public ui::TableViewCell {
public:
    enum State : uint32_t { NotSelected = 0, Selected = 1, Fixed = 2 };

    // The state a row shows for its item.
    static State stateOf(const MultiSelectItem& item);
    // The mark of a state; none for a value that is no state.
    static const char* markImageName(uint32_t state);

    MultiSelectRowCell(std::string reuseIdentifier, bool clearsImageOnReset);

    std::shared_ptr<ui::ImageView> selectImageView() const { return selectImageView_.lock(); }
    const std::shared_ptr<ui::Label>& label() const { return label_; }
    uint32_t selectState() const { return selectState_; }
    // Any other value is kept and leaves the mark as it was.
    void setSelectState(uint32_t state);

    // State 0, the label " ", and no avatar where the cell's image area is a picture.
    void reset();
    void prepareForReuse() override;
    void awakeFromNib() override;
    void layoutSubviews() override;

protected:
    // The cell of the interface file of that name, registered the first time.
    template <class Cell> static std::shared_ptr<Cell> fromNib(const std::string& nibName)
    {
        registerNib(nibName, [] { return std::shared_ptr<ui::View>(std::make_shared<Cell>()); });
        return std::dynamic_pointer_cast<Cell>(lastOfNib(nibName));
    }
    virtual ui::ImageView* imageToClear() const { return nullptr; }

private:
    static void registerNib(const std::string& nibName, std::shared_ptr<ui::View> (*make)());
    static std::shared_ptr<ui::View> lastOfNib(const std::string& nibName);

    std::weak_ptr<ui::ImageView> selectImageView_;
    std::shared_ptr<ui::Label> label_;
    uint32_t selectState_ = NotSelected;
    bool clearsImageOnReset_;
};

// A person row of the contact picker.
class MultiSelectItemsTableViewCell : public MultiSelectRowCell {
public:
    static constexpr const char* kIdentifier = "MultiSelectItemsTableViewCell";
    static std::shared_ptr<MultiSelectItemsTableViewCell> instanceFromNib();

    MultiSelectItemsTableViewCell();
    const std::shared_ptr<ui::ImageView>& cellImageView() const { return cellImageView_; }
    const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
    void layoutSubviews() override;
    std::string className() const override { return kIdentifier; }

protected:
    ui::ImageView* imageToClear() const override { return cellImageView_.get(); }

private:
    std::shared_ptr<ui::ImageView> cellImageView_;
    std::shared_ptr<ui::Label> detailLabel_;
};

// A group row of the group picker; its image area holds the members' mosaic.
class MultiSelectGroupCell : public MultiSelectRowCell {
public:
    static constexpr const char* kIdentifier = "MultiSelectGroupCell";
    static std::shared_ptr<MultiSelectGroupCell> instanceFromNib();

    MultiSelectGroupCell();
    const std::shared_ptr<ui::View>& cellImageView() const { return cellImageView_; }
    void layoutSubviews() override;
    std::string className() const override { return kIdentifier; }

private:
    std::shared_ptr<ui::View> cellImageView_;
};

// A row of the stand-alone multi-select screen.
class MultiSelectTableViewCell : public MultiSelectRowCell {
public:
    static constexpr const char* kIdentifier = "MultiSelectTableViewCell";
    static std::shared_ptr<MultiSelectTableViewCell> instanceFromNib();

    MultiSelectTableViewCell();
    const std::shared_ptr<ui::ImageView>& cellImageView() const { return cellImageView_; }
    std::string className() const override { return kIdentifier; }

protected:
    ui::ImageView* imageToClear() const override { return cellImageView_.get(); }

private:
    std::shared_ptr<ui::ImageView> cellImageView_;
};
