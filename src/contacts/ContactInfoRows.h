#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Contact;
class User;

namespace ui {
class ImageView;
class Label;
class TableViewCell;
}

// The detail rows the cards share: account name, call number, mobile, fixed line and
// e-mail, each a caption and a value label.
class ContactInfoRows {
public:
    // One row per label, in that order; each pointer receives its row's value label.
    static std::vector<std::shared_ptr<ui::TableViewCell>> make(const std::vector<std::shared_ptr<ui::Label>*>& values);

    // The labels a card fills from the person.
    struct Labels {
        ui::Label& name;
        ui::Label& cellphone;
        ui::Label& telephone;
        ui::Label& email;
        ui::Label& userName;
        ui::Label& callNumber;
    };
    // Both answer the person's avatar address.
    static std::string fill(const Labels& labels, const Contact& contact);
    // The display name, else the account name; the SIP user name as the call number.
    static std::string fill(const Labels& labels, const User& user);

    // The avatar from the address (a relative one on the server), round, with the
    // placeholder while it loads; without an address the default picture, square. Tagged,
    // it takes touches, and a tap runs onTap.
    static void showAvatar(ui::ImageView& avatar, ui::ImageView& border, const std::string& address,
        const std::string& placeholder, int tag, std::function<void()> onTap);
};
