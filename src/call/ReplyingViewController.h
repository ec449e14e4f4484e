/*
 * Declares a keypad in which the on-screen keys and the named append methods share one path
 * through press. The label's text is the only record of what was entered: it grows by one
 * character a press and is emptied by deleteAll.
 */
#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
}

// A 16-key keypad that echoes the keys pressed; no flow of the client opens it and it
// sends nothing.
class ReplyingViewController : public ui::ViewController {
public:
    void viewDidLoad() override;

    void appendCharInLabel(const std::string& text);
    // The character is fixed by the method and not read from the button; the sender is passed only
    // so that press can reset its picture.
    void appendNumZero(ui::Button& sender) { press(sender, "0"); }
    void appendNumOne(ui::Button& sender) { press(sender, "1"); }
    void appendNumTwo(ui::Button& sender) { press(sender, "2"); }
    void appendNumThree(ui::Button& sender) { press(sender, "3"); }
    void appendNumFour(ui::Button& sender) { press(sender, "4"); }
    void appendNumFive(ui::Button& sender) { press(sender, "5"); }
    void appendNumSix(ui::Button& sender) { press(sender, "6"); }
    void appendNumSeven(ui::Button& sender) { press(sender, "7"); }
    void appendNumEight(ui::Button& sender) { press(sender, "8"); }
    void appendNumNine(ui::Button& sender) { press(sender, "9"); }
    // Appends "*", not a dot.
    void appendPoint(ui::Button& sender) { press(sender, "*"); }
    void appendNumMark(ui::Button& sender) { press(sender, "#"); }
    void appendA(ui::Button& sender) { press(sender, "A"); }
    void appendB(ui::Button& sender) { press(sender, "B"); }
    void appendC(ui::Button& sender) { press(sender, "C"); }
    void appendD(ui::Button& sender) { press(sender, "D"); }
    // Called last by press, with the single new character and not the whole text.
    void sendMessage(const std::string&) {}
    void changeBtnBgr(ui::Button& button);
    void recoverBtnBgr(ui::Button& button);
    void deleteAll();

    const std::shared_ptr<ui::Label>& replyNumbers() const { return replyNumbers_; }
    // The keys in the order 1 2 3 A, 4 5 6 B, 7 8 9 C, * 0 # D.
    const std::shared_ptr<ui::Button>& key(int index) const { return keys_[index]; }

private:
    void press(ui::Button& sender, const std::string& character);

    // Null until viewDidLoad has run, as are the keys.
    std::shared_ptr<ui::Label> replyNumbers_;
    // Valid indexes are 0 to 15, row by row: key(13) is "0".
    std::shared_ptr<ui::Button> keys_[16];
};
