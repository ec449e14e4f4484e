#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class Contact;

namespace ui {
class Button;
class ImageView;
class Label;
}

// The choice of a history row to see its peer's details.
class HistoryCellDelegate {
public:
    virtual ~HistoryCellDelegate() = default;
    virtual void choseTerm(const std::string& term, const std::string& callNumber) = 0;
};

// One row of the call history: the peer's avatar and name, the count text, the time and
// the direction icon.
class HistoryCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "HistoryCell";
    static constexpr const char* kPlaceholder = "img_default.png";

    explicit HistoryCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = kReuseIdentifier);
    static std::shared_ptr<HistoryCell> initWithIdentifier(const std::string& reuseIdentifier);

    const std::shared_ptr<ui::ImageView>& avatarImage() const { return avatarImage_; }
    const std::shared_ptr<ui::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<ui::Label>& outGoingLabel() const { return outGoingLabel_; }
    const std::shared_ptr<ui::Label>& displayNameLabel() const { return displayNameLabel_; }
    const std::shared_ptr<ui::Label>& callTimeTxt() const { return callTimeTxt_; }
    const std::shared_ptr<ui::Label>& callNumberTxt() const { return callNumberTxt_; }
    const std::shared_ptr<ui::ImageView>& stateImage() const { return stateImage_; }

    const std::string& callNumber() const { return callNumber_; }
    void setCallNumber(std::string number) { callNumber_ = std::move(number); }
    const std::shared_ptr<Contact>& contact() const { return contact_; }
    void setContact(std::shared_ptr<Contact> contact) { contact_ = std::move(contact); }
    void setDelegate(HistoryCellDelegate* delegate) { delegate_ = delegate; }
    HistoryCellDelegate* delegate() const { return delegate_; }

    // Names the row's peer through the server. The row remembers whom it asked for: an
    // answer that comes after the row was given to another peer is dropped.
    void setUserImgServer(const std::string& server, const std::string& token, const std::string& userName);
    void onDetails() { }
    void update() { }

    void layoutSubviews() override;
    std::string className() const override { return "HistoryCell"; }

private:
    std::shared_ptr<ui::ImageView> avatarImage_;
    std::shared_ptr<ui::Label> userNameLabel_;
    std::shared_ptr<ui::Label> outGoingLabel_;
    std::shared_ptr<ui::Label> displayNameLabel_;
    std::shared_ptr<ui::Label> callTimeTxt_;
    std::shared_ptr<ui::Label> callNumberTxt_;
    std::shared_ptr<ui::ImageView> stateImage_;
    std::string callNumber_;
    std::string lookupFor_; // the peer number of the latest lookup
    std::shared_ptr<Contact> contact_;
    HistoryCellDelegate* delegate_ = nullptr;
};

// The action row under an opened history row.
class AttachedCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "AttachedCell";

    explicit AttachedCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<ui::Button>& audioBtn() const { return audioBtn_; }
    const std::shared_ptr<ui::Button>& videoBtn() const { return videoBtn_; }
    const std::shared_ptr<ui::Button>& detailBtn() const { return detailBtn_; }
    const std::shared_ptr<ui::Button>& deleteBtn() const { return deleteBtn_; }

    void layoutSubviews() override;
    std::string className() const override { return "AttachedCell"; }

private:
    std::shared_ptr<ui::Button> audioBtn_;
    std::shared_ptr<ui::Button> videoBtn_;
    std::shared_ptr<ui::Button> detailBtn_;
    std::shared_ptr<ui::Button> deleteBtn_;
};
