/*
 * Declares a table cell whose views are made once and refilled through configureModel, the one
 * public call that changes the card. It keeps the conference it was given, so code holding the
 * cell can get back from the card to its meeting. The avatar row is private and rebuilt as part of
 * that call.
 */
#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
}
class Conference;

// One meeting card of the meetings list: name, times (or the pinned mark), owner and a
// row of at most seven invitee avatars, the seventh a "+n" button when more are invited.
class ConfCell : public ui::TableViewCell {
public:
    // Marks the current avatar row inside groupImagesVIew_ so that the next fill can find and
    // remove it. No other view in there may use this tag.
    static constexpr int kAvatarRowTag = 666;
    // Counts slots, not people: when there are more invitees, the last slot goes to the button and
    // six pictures remain.
    static constexpr int kMostSlots = 7;
    static constexpr double kAvatarRowHeight = 32;
    // Has to hold the avatar row, which starts at 84 and is 32 high: it ends at 116 and leaves 14
    // below.
    static constexpr double kCardHeight = 130;

    ConfCell();
    ConfCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    void configureModel(const std::shared_ptr<Conference>& conference);

    // Null until the first configureModel, and again after a call with null.
    const std::shared_ptr<Conference>& conf() const { return conf_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& starTimeLabel() const { return starTimeLabel_; }
    const std::shared_ptr<ui::Label>& endTimeLabel() const { return endTimeLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& applicantNameLabel() const { return applicantNameLabel_; }
    const std::shared_ptr<ui::ImageView>& status_imagebg() const { return status_imagebg_; }
    const std::shared_ptr<ui::ImageView>& status_pinned_imagebg() const { return status_pinned_imagebg_; }
    const std::shared_ptr<ui::View>& groupImagesVIew() const { return groupImagesVIew_; }

    std::string className() const override { return "ConfCell"; }

private:
    void fillAvatars(const Conference& conference);

    std::shared_ptr<Conference> conf_;
    std::shared_ptr<ui::Label> nameLabel_, starTimeLabel_, endTimeLabel_, timeLabel_, applicantNameLabel_;
    std::shared_ptr<ui::ImageView> status_imagebg_, status_pinned_imagebg_;
    std::shared_ptr<ui::View> groupImagesVIew_;
};
