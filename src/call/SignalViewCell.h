#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

// One row of the media statistics table: stream name, codec, rate, resolution and loss,
// left to right. Loaded from its interface file and reused under its identifier.
class SignalViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "SignalViewCell";

    static std::shared_ptr<SignalViewCell> instanceFromNib();
    explicit SignalViewCell(std::string reuseIdentifier = kIdentifier);

    const std::shared_ptr<ui::Label>& dataLbl() const { return dataLbl_; }
    const std::shared_ptr<ui::Label>& codecsLbl() const { return codecsLbl_; }
    const std::shared_ptr<ui::Label>& rateLbl() const { return rateLbl_; }
    const std::shared_ptr<ui::Label>& fblLbl() const { return fblLbl_; }
    const std::shared_ptr<ui::Label>& loseLbl() const { return loseLbl_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> dataLbl_;
    std::shared_ptr<ui::Label> codecsLbl_;
    std::shared_ptr<ui::Label> rateLbl_;
    std::shared_ptr<ui::Label> fblLbl_;
    std::shared_ptr<ui::Label> loseLbl_;
};
