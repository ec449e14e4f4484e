/*
 * Builds the whiteboard screen's views in code, in landscape coordinates, and hands them to the
 * screen that owns them. Small helpers make captions, hidden pop-ups and grouped radio buttons,
 * which build() then places relative to the tool bar. When the owner is a whiteboard screen, its
 * fields are filled and its pen buttons connected; the other taps are left to the screen. Tags tie
 * both sides together: the screen finds pop-ups, markers and background items by tag and reads a
 * pen's colour or weight from the tapped button's tag.
 */
#include "call/whiteboard/WhiteboardNib.h"

#include "call/whiteboard/RadioButton.h"
#include "call/whiteboard/WhiteboardViewController.h"
#include "components/PublicUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <string>

namespace {

using Views = std::vector<std::shared_ptr<ui::View>>;

const ui::Color kBar = ui::Color::rgb255(49, 49, 49);
const ui::Color kMarker = ui::Color::rgb255(64, 185, 216);
// Holds an icon from 6 to 34, a caption from 35 to 49 and a marker from 52 to 55.
constexpr double kItem = 56; // tool items' height
constexpr double kItemWidth = 66;
constexpr double kRadio = 32;
constexpr double kPopupGap = 8;

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

std::shared_ptr<ui::Label> caption(const ui::Rect& frame, const std::string& value)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(value);
    label->setFont(ui::Font::systemFont(11));
    label->setTextColor(ui::Color::lightGray());
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

std::shared_ptr<ui::View> popup(const ui::Rect& frame, int tag)
{
    auto view = std::make_shared<ui::View>(frame);
    view->setBackgroundColor(kBar);
    view->layer().setCornerRadius(6);
    view->setClipsToBounds(true);
    view->setTag(tag);
    // Starts hidden; the screen's showPopup toggles it, and setPopupHidden finds it by its tag.
    view->setHidden(true);
    return view;
}

// Colour buttons "color_<name>_default.png" / "color_<name>_press.png", weight buttons
// "default_0N.png" / "press_0N.png".
std::shared_ptr<RadioButton> radio(const std::string& group, const std::string& normal, const std::string& pressed,
    int tag, double x, double y)
{
    auto button = std::make_shared<RadioButton>(group, ui::Rect(x, y, kRadio, kRadio));
    button->setImage(ui::Image::named(normal));
    // A checked radio button is a selected one, so this image shows for as long as the button is
    // checked.
    button->setImage(ui::Image::named(pressed), ui::ControlState::Selected);
    button->setTag(tag);
    return button;
}

// One pen pop-up: four colours over four weights, grouped.
std::vector<std::shared_ptr<RadioButton>> penRadios(ui::View& popup, const std::string& colorGroup,
    const char* const (&colors)[4], const int (&colorTags)[4], const std::string& weightGroup,
    const int (&weightTags)[4], std::vector<std::shared_ptr<RadioButton>>& weights)
{
    // The colour buttons are returned and the weight buttons appended to the last parameter. That
    // vector must arrive empty, because all it holds is made one group below.
    std::vector<std::shared_ptr<RadioButton>> out;
    for (int i = 0; i < 4; ++i) {
        const std::string c = colors[i];
        // Columns start at 10, 50, 90 and 130. The last button ends at 162 in a pop-up 172 wide,
        // which leaves the same margin of 10 as on the left.
        out.push_back(radio(colorGroup, "color_" + c + "_default.png", "color_" + c + "_press.png", colorTags[i],
            10 + i * 40, 10));
        // Images count from 01, so the button at index i shows weight i + 1.
        const std::string n = "0" + std::to_string(i + 1);
        weights.push_back(radio(weightGroup, "default_" + n + ".png", "press_" + n + ".png", weightTags[i],
            10 + i * 40, 52));
    }
    RadioButton::group(out);
    RadioButton::group(weights);
    for (auto& b : out)
        popup.addSubview(b);
    for (auto& b : weights)
        popup.addSubview(b);
    return out;
}

} // namespace

Views WhiteboardNib::build(ui::Responder* owner, bool notched)
{
    // Null for an owner of another type; the views are still built, but no fields are filled and
    // no actions connected.
    auto* screen = dynamic_cast<WhiteboardViewController*>(owner);
    const ui::Rect bounds = ui::Screen::main().bounds();
    // The longer side is taken as the width whichever way the screen is turned: 375 by 812 gives w
    // = 812 and h = 375.
    const double w = std::max(bounds.width(), bounds.height());
    const double h = std::min(bounds.width(), bounds.height());
    const double side = notched ? 44 : 0;
    const double bottom = notched ? 21 : 10;

    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, w, h));
    root->setBackgroundColor(ui::Color::whiteColor());
    auto board = std::make_shared<ui::View>(ui::Rect(0, 0, w, h));
    board->setBackgroundColor(ui::Color::whiteColor());
    board->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    root->addSubview(board);

    // The tool bar, centred at the bottom.
    const double barWidth = 6 * kItemWidth;
    // With w = 812 the bar is 396 wide and starts at 208; with h = 375 and the notched margin its
    // top is 375 - 21 - 56 = 298.
    const double barX = (w - barWidth) / 2;
    const double barY = h - bottom - kItem;
    auto bar = std::make_shared<ui::View>(ui::Rect(barX, barY, barWidth, kItem));
    bar->setBackgroundColor(kBar);
    bar->layer().setCornerRadius(8);
    // The free left, right and top margins keep the bar centred at the bottom when the root
    // changes size.
    bar->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin
        | ui::Autoresizing::FlexibleTopMargin);
    root->addSubview(bar);

    const char* captions[] = { "whiteboard.pencil", "whiteboard.highlighter", "whiteboard.eraser", "whiteboard.undo",
        "whiteboard.background", "whiteboard.save" };
    const char* icons[] = { "icon_black_default.png", "icon_yellow_default0.png", "icon_eraser", "icon_undo",
        "icon_background", "icon_save" };
    Views items;
    std::vector<std::shared_ptr<ui::Label>> labels;
    std::vector<std::shared_ptr<ui::Button>> images;
    Views markers;
    for (int i = 0; i < 6; ++i) {
        auto item = std::make_shared<ui::View>(ui::Rect(i * kItemWidth, 0, kItemWidth, kItem));
        auto image = std::make_shared<ui::Button>(ui::Rect((kItemWidth - 28) / 2, 6, 28, 28));
        image->setImage(ui::Image::named(icons[i]));
        // The button only draws the icon. With its interaction off, a tap goes to the item, where
        // the screen puts its recognizer.
        image->setUserInteractionEnabled(false);
        auto label = caption(ui::Rect(0, 35, kItemWidth, 14), text(captions[i]));
        item->addSubview(image);
        item->addSubview(label);
        // The first three items are tools that stay chosen and so have a marker; undo, background
        // and save act at once.
        if (i < 3) {
            auto marker = std::make_shared<ui::View>(ui::Rect((kItemWidth - 24) / 2, kItem - 4, 24, 3));
            marker->setBackgroundColor(kMarker);
            // The tags of the pencil, highlighter and eraser markers must be consecutive in this
            // order, since changeSelectedItem looks each one up by its own constant.
            marker->setTag(WhiteboardViewController::kSelectPencil + i);
            marker->setHidden(true);
            item->addSubview(marker);
            markers.push_back(marker);
        }
        bar->addSubview(item);
        items.push_back(item);
        labels.push_back(label);
        images.push_back(image);
    }

    // The pen pop-ups above their items, the background pop-up above its item.
    const double penWidth = 4 * 40 + 12;
    // Two rows: colours from 10 to 42 and weights from 52 to 84, with 10 left below.
    const double penHeight = 2 * 42 + 10;
    const double popupY = barY - kPopupGap - penHeight;
    // Lines up with the first item, but does not start inside the side margin if the bar does.
    auto pencilPopup = popup(ui::Rect(std::max(side, barX), popupY, penWidth, penHeight),
        WhiteboardViewController::kPencilPopup);
    auto nitePopup = popup(ui::Rect(std::max(side, barX + kItemWidth), popupY, penWidth, penHeight),
        WhiteboardViewController::kNitePencilPopup);
    // Both lists must keep the order of the names in the screen's Pen tables, because applyColor
    // uses the position of a name there as the index of the button here.
    const char* const pencilColors[4] = { "black", "blue", "red", "yellow" };
    const char* const niteColors[4] = { "yellow", "green", "lake", "pink" };
    std::vector<std::shared_ptr<RadioButton>> pencilWeights;
    std::vector<std::shared_ptr<RadioButton>> niteWeights;
    // Weight tags run downwards so that the buttons stand from thin to thick: weightForTag turns
    // 6606, 6604, 6602 and 6600 into 1, 2, 3 and 4. The highlighter's odd tags follow the same
    // pattern.
    auto pencilColorRBs = penRadios(*pencilPopup, "pencilColor", pencilColors, { 7700, 7701, 7702, 7703 },
        "pencilLineWight", { 6606, 6604, 6602, 6600 }, pencilWeights);
    auto niteColorRBs = penRadios(*nitePopup, "nitePencilColor", niteColors, { 7704, 7705, 7706, 7707 },
        "nitePencilLineWight", { 6607, 6605, 6603, 6601 }, niteWeights);

    // Three choices of 64 with a margin of 4 at either end, 200 in all.
    const double bgWidth = 3 * 64 + 8;
    // Centred over the fifth item: with barX = 208 the centre is 208 + 297 = 505 and the left edge
    // 405. The minimum keeps the right edge out of the side margin.
    auto bgPopup = popup(
        ui::Rect(std::min(w - side - bgWidth, barX + 4.5 * kItemWidth - bgWidth / 2), barY - kPopupGap - 84,
            bgWidth, 84),
        WhiteboardViewController::kBackgroundPopup);
    Views choices;
    std::vector<std::shared_ptr<ui::Label>> choiceLabels;
    const char* bgCaptions[] = { "whiteboard.bg.white", "whiteboard.bg.black", "whiteboard.bg.custom" };
    const ui::Color swatches[] = { ui::Color::whiteColor(), ui::Color::black(), ui::Color::rgb255(97, 97, 97) };
    for (int i = 0; i < 3; ++i) {
        auto choice = std::make_shared<ui::View>(ui::Rect(4 + i * 64, 4, 64, 76));
        auto back = std::make_shared<ui::View>(choice->bounds());
        back->setBackgroundColor(kBar);
        // The tags of the white, black and custom items must be consecutive too; setBgItemColors
        // finds these views by them and recolours them.
        back->setTag(WhiteboardViewController::kWhiteBgItem + i);
        back->layer().setCornerRadius(4);
        auto swatch = std::make_shared<ui::View>(ui::Rect(14, 8, 36, 36));
        swatch->setBackgroundColor(swatches[i]);
        swatch->layer().setCornerRadius(4);
        swatch->layer().setBorderWidth(1);
        swatch->layer().setBorderColor(ui::Color::gray());
        if (i == 2) {
            auto picture = std::make_shared<ui::ImageView>(ui::Rect(6, 6, 24, 24));
            picture->setImage(ui::Image::named("icon_background"));
            swatch->addSubview(picture);
        }
        auto label = caption(ui::Rect(0, 52, 64, 16), text(bgCaptions[i]));
        label->setTextColor(ui::Color::rgb255(145, 145, 145));
        // The coloured back goes in first, so that the swatch and the caption are drawn over it.
        for (const auto& v : Views { back, swatch, label })
            choice->addSubview(v);
        bgPopup->addSubview(choice);
        choices.push_back(choice);
        choiceLabels.push_back(label);
    }

    // The back area at the top left.
    auto back = std::make_shared<ui::View>(ui::Rect(side + 10, 10, 44, 44));
    back->setBackgroundColor(ui::Color::rgb255(49, 49, 49, 0.85));
    back->layer().setCornerRadius(22);
    auto arrow = std::make_shared<ui::ImageView>(ui::Rect(10, 10, 24, 24));
    arrow->setImage(ui::Image::named("icon_back"));
    back->addSubview(arrow);

    // Over the page while the board is small: its taps go to the screen, not the page.
    auto prevent = std::make_shared<ui::View>(ui::Rect(0, 0, w, h));
    prevent->setBackgroundColor(ui::Color::clear());
    prevent->setHidden(true);
    prevent->setAutoresizingMask(ui::Autoresizing::FlexibleSize);

    // The prevent-touch view goes in last and so lies over the controls when it is shown.
    for (const auto& v : Views { pencilPopup, nitePopup, bgPopup, back, prevent })
        root->addSubview(v);

    // The order of the items matters to the screen: installTaps pairs funcViews_ with its tool
    // actions by position.
    if (screen) {
        screen->wbView_ = board;
        screen->funcView_ = bar;
        screen->backupView_ = back;
        screen->preventTouchView_ = prevent;
        screen->funcViews_ = items;
        screen->pencilBtn_ = images[0];
        screen->nitePencilBtn_ = images[1];
        screen->penLabel_ = labels[0];
        screen->nitepenLabel_ = labels[1];
        screen->selectView1_ = markers[0];
        screen->selectView2_ = markers[1];
        screen->selectView3_ = markers[2];
        screen->pencilView_ = pencilPopup;
        screen->nitepencilView_ = nitePopup;
        screen->backgroundView_ = bgPopup;
        screen->whiteBgView_ = choices[0];
        screen->blackBgView_ = choices[1];
        screen->customBgView_ = choices[2];
        screen->whiteBgLabel_ = choiceLabels[0];
        screen->blackBgLabel_ = choiceLabels[1];
        screen->pencilColorRBs_ = pencilColorRBs;
        screen->pencilWeightRBs_ = pencilWeights;
        screen->nitePencilColorRBs_ = niteColorRBs;
        screen->nitePencilWeightRBs_ = niteWeights;
        // The handlers receive the tapped button and read its tag, so each button needs the tag
        // given above.
        for (auto& b : pencilColorRBs)
            b->addTarget(screen, &WhiteboardViewController::doPencilColor, ui::ControlEvent::TouchUpInside);
        for (auto& b : niteColorRBs)
            b->addTarget(screen, &WhiteboardViewController::doNitePencilColor, ui::ControlEvent::TouchUpInside);
        for (auto& b : pencilWeights)
            b->addTarget(screen, &WhiteboardViewController::doPencilLineWeight, ui::ControlEvent::TouchUpInside);
        for (auto& b : niteWeights)
            b->addTarget(screen, &WhiteboardViewController::doNitePencilLineWeight, ui::ControlEvent::TouchUpInside);
    }
    // The root is the one top-level view; the rest hang below it.
    return { root };
}
