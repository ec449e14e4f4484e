/*
 * Builds a four by four keypad below a text box and echoes the keys into a label. The label and
 * the keys are created in viewDidLoad, so the view must be loaded before text is added or cleared.
 * A touch changes the key's picture on the way down; on release inside the key, press extends the
 * label, restores the picture and passes the character on.
 */
#include "call/ReplyingViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {
const char* const kKeys[16] = { "1", "2", "3", "A", "4", "5", "6", "B", "7", "8", "9", "C", "*", "0", "#", "D" };
}

void ReplyingViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    auto box = std::make_shared<ui::ImageView>(ui::Image::named("text_box_316_70.png"));
    box->setFrame({ { 125, 112 }, { 321, 70 } });
    // Index 0 puts the box behind the label added later.
    view()->insertSubview(box, 0);

    replyNumbers_ = std::make_shared<ui::Label>(ui::Rect { { 133, 117 }, { 302, 60 } });
    replyNumbers_->setBackgroundColor(ui::Color::clear());
    replyNumbers_->setText("");
    view()->addSubview(replyNumbers_);

    const double xs[4] = { 133, 235, 337, 439 };
    const double ys[4] = { 197, 259, 321, 383 };
    // The column is i % 4 and the row i / 4: i = 6 lies at x 337, y 259 and is the key "6".
    for (int i = 0; i < 16; ++i) {
        auto key = std::make_shared<ui::Button>(ui::Rect { { xs[i % 4], ys[i / 4] }, { 100, 60 } });
        key->setTitle(std::string(kKeys[i]));
        key->setTitleColor(ui::Color::white(0));
        // Column 3 holds the letters A to D, which keep the button's own background.
        if (i % 4 != 3)
            key->setBackgroundColor(ui::Color::clear());
        const std::string character = kKeys[i];
        key->addAction(ui::ControlEvent::TouchDown, [this](ui::Control& sender, const ui::Event*) {
            changeBtnBgr(static_cast<ui::Button&>(sender));
        });
        key->addAction(ui::ControlEvent::TouchUpInside, [this, character](ui::Control& sender, const ui::Event*) {
            press(static_cast<ui::Button&>(sender), character);
        });
        keys_[i] = key;
        view()->addSubview(key);
    }
}

void ReplyingViewController::appendCharInLabel(const std::string& text)
{
    replyNumbers_->setText(replyNumbers_->text() + text);
}

void ReplyingViewController::press(ui::Button& sender, const std::string& character)
{
    appendCharInLabel(character);
    recoverBtnBgr(sender);
    sendMessage(character);
}

void ReplyingViewController::changeBtnBgr(ui::Button& button)
{
    // Set for the highlighted state only, so it does not replace the normal picture that
    // recoverBtnBgr sets.
    button.setBackgroundImage(ui::Image::named("key_clicking_100_60.png"), ui::ControlState::Highlighted);
}

void ReplyingViewController::recoverBtnBgr(ui::Button& button)
{
    button.setBackgroundImage(ui::Image::named("key_100_60.png"), ui::ControlState::Normal);
}

void ReplyingViewController::deleteAll()
{
    replyNumbers_->setText("");
}
