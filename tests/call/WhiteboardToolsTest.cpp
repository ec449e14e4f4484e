/*
 * Drives the whiteboard tools of a call through their buttons and checks the scripts sent to the
 * web page, the state of the views and the stored pen settings. A board test calls makeBoard and
 * then loadBoard, and notes the number of evaluated scripts before an action, so that scriptsSince
 * returns just what the action sent. The pen keys live in the shared user defaults and outlast a
 * board, and the photo services are shared too, so tests set or reset them around their work. The
 * plain TEST cases check the colour, tag and scaling rules without a board.
 */
#include "call/WhiteboardFixture.h"

#include "call/whiteboard/PencilColorMode.h"
#include "call/whiteboard/RadioButton.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceOrientationCenter.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Label.h"
#include "server/Emulator.h"

#include <filesystem>

namespace {

using fenwa::test::WhiteboardFixture;

// Builds the whole expected script text, so a comparison covers key order and spacing as well as
// the numbers. For red, color(255, 0, 0), the object reads r 255, g 0, b 0; alpha is fixed at 1.
std::string color(int r, int g, int b)
{
    return "window.changeColor('{\"r\":" + std::to_string(r) + ",\"g\":" + std::to_string(g) + ",\"b\":"
        + std::to_string(b) + ",\"a\":1}')";
}

class WhiteboardToolsTest : public WhiteboardFixture {
protected:
    static std::string imageName(const std::shared_ptr<ui::Button>& button)
    {
        // A button may have no image for the normal state. The placeholder text then makes the
        // comparison fail with a readable message instead of a null dereference.
        auto image = button->image(ui::ControlState::Normal);
        return image ? image->name() : "<none>";
    }
    // The checked buttons of the screen's sixteen, by tag.
    std::vector<int> checkedTags() const
    {
        std::vector<int> out;
        for (const auto& view : uitest::findAllByClass<RadioButton>(page->view().get(), true))
            if (view->isChecked())
                out.push_back(view->tag());
        // Sorting makes the result independent of the order in which the search meets the buttons,
        // so it can be compared with lists written in rising tag order.
        std::sort(out.begin(), out.end());
        return out;
    }
    foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }
    // Weights are passed as text like the colours, because the four keys hold strings.
    void storePens(const char* pencil, const char* weight, const char* nite, const char* niteWeight)
    {
        defaults().setString("pencil_color", pencil);
        defaults().setString("pencil_weight_line", weight);
        defaults().setString("nite_pencil_color", nite);
        defaults().setString("nite_pencil_weight_line", niteWeight);
    }
};

TEST(PencilColorModeTest, NamesLookUpTheirColoursAndEverythingElseIsBlack)
{
    PencilColorMode mode;
    EXPECT_EQ(mode.colors().size(), 12u);
    EXPECT_EQ(mode.getColorModeByName("ORANGE"), (PencilColor { 255, 133, 23, "ORANGE" }));
    EXPECT_EQ(mode.getColorModeByName("LIGHT_BLUE"), (PencilColor { 169, 216, 255, "LIGHT_BLUE" }));
    EXPECT_EQ(mode.getColorModeByName("PURPLE"), (PencilColor { 255, 64, 255, "PURPLE" }));
    // Names are matched with their case, so the lower-case form falls back to BLACK just as an
    // absent name does.
    EXPECT_EQ(mode.getColorModeByName("blue").name, "BLACK");
    EXPECT_EQ(mode.getColorModeByName(std::nullopt).name, "BLACK");
}

TEST(WhiteboardTagsTest, ColourAndWeightButtonsMeanTheirTags)
{
    // 7703 and 7704 both mean YELLOW. The neighbours 7700 and 7708 mark the ends of the range:
    // neither is looked up as a colour of its own, and both give BLACK like the tag 0.
    const std::pair<int, const char*> colours[] = { { 7701, "BLUE" }, { 7702, "RED" }, { 7703, "YELLOW" },
        { 7704, "YELLOW" }, { 7705, "GREEN" }, { 7706, "LAKE" }, { 7707, "PINK" }, { 7700, "BLACK" },
        { 7708, "BLACK" }, { 0, "BLACK" } };
    for (const auto& [tag, name] : colours)
        EXPECT_EQ(WhiteboardViewController::colorNameForTag(tag), name) << tag;
    // Tags come in pairs whose weight falls from 4 to 1: 6600 and 6601 give 4, 6606 and 6607 give
    // 1. The board tests below show the even tag on the pencil's button and the odd one on the
    // nite pen's, so 6604 is pencil weight 2 and 6605 nite pen weight 2. Tags outside the pairs
    // give 1.
    const std::pair<int, int> weights[] = { { 6600, 4 }, { 6601, 4 }, { 6602, 3 }, { 6603, 3 }, { 6604, 2 },
        { 6605, 2 }, { 6606, 1 }, { 6607, 1 }, { 6608, 1 }, { 0, 1 } };
    for (const auto& [tag, weight] : weights)
        EXPECT_EQ(WhiteboardViewController::weightForTag(tag), weight) << tag;
}

TEST_F(WhiteboardToolsTest, PenSettingsAreKeptInAConferenceAndStartFromTheDefaultsInANewOne)
{
    struct Case {
        const char* name;
        bool different;
        bool stored; // RED 2, PINK 4 stored before
        std::vector<std::string> sent;
        std::vector<int> checked;
        const char* storedPencil; // afterwards, "" for none
    };
    // The sent lists read pencil colour, nite pen colour, pencil weight, nite pen weight. With RED
    // 2 and PINK 4 stored, the colours are 255, 0, 0 and 255, 172, 223 and the weights 2 and 4;
    // the checked tags are then 7702 and 7707 for the colours, 6604 and 6601 for the weights.
    const Case cases[] = {
        // A new conference with the keys removed by the call manager: the defaults.
        { "new conference", true, false,
            { color(0, 0, 0), color(255, 252, 0), "window.lineWight(1)", "window.lineWight(3)" },
            { 6603, 6606, 7700, 7704 }, "BLACK" },
        // No conference before ("OldConfID" absent): different, but the keys stay.
        { "first conference, keys kept", true, true,
            { color(255, 0, 0), color(255, 172, 223), "window.lineWight(2)", "window.lineWight(4)" },
            { 6601, 6604, 7702, 7707 }, "RED" },
        // The same conference again: the stored values.
        { "rejoined", false, true,
            { color(255, 0, 0), color(255, 172, 223), "window.lineWight(2)", "window.lineWight(4)" },
            { 6601, 6604, 7702, 7707 }, "RED" },
        // Rejoined with nothing stored: no colour is checked and both pens draw black.
        { "rejoined, nothing stored", false, false,
            { color(0, 0, 0), color(0, 0, 0), "window.lineWight(1)", "window.lineWight(3)" }, { 6603, 6606 }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The defaults are shared, so a former case would leave its values behind; the last row,
        // for one, would start with RED still stored.
        for (const char* key : { "pencil_color", "pencil_weight_line", "nite_pencil_color", "nite_pencil_weight_line" })
            defaults().remove(key);
        if (c.stored)
            storePens("RED", "2", "PINK", "4");
        // The stored pens have to be in place by now, since the board takes its starting pens from
        // them.
        makeBoard(false, c.different);
        EXPECT_EQ(page->penLabel()->textColor(), ui::Color::whiteColor());
        loadBoard();
        const auto sent = scriptsSince(0);
        // This has to be an ASSERT: with fewer than four scripts, begin() + 4 below would run past
        // the end. Later scripts are not compared, so loading may send more.
        ASSERT_GE(sent.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 4), c.sent);
        EXPECT_EQ(checkedTags(), c.checked);
        EXPECT_EQ(defaults().string("pencil_color").value_or(""), c.storedPencil);
    }
    // Checked after the last row: falling back to black for drawing does not write a colour key.
    // The weights differ from the colours there, since 1 and 3 are sent and their buttons 6606 and
    // 6603 are checked.
    EXPECT_FALSE(defaults().contains("nite_pencil_color"));
}

TEST_F(WhiteboardToolsTest, ChoosingAColourOrAWeightStoresItAndSendsIt)
{
    makeBoard(false);
    loadBoard();
    // Opens the pencil pop-up that holds the colour buttons, so the next taps go the way a user's
    // would.
    ASSERT_TRUE(uitest::tap(*page->funcViewAt(0)));
    ASSERT_FALSE(page->pencilView()->isHidden());

    // Counted after the pop-up has opened, because that tap sends the pencil's own scripts. What
    // follows is then a single colour script.
    size_t from = content().evaluatedScripts().size();
    ASSERT_TRUE(uitest::tap(*page->pencilBlueRB()));
    EXPECT_EQ(defaults().string("pencil_color"), "BLUE");
    EXPECT_TRUE(page->pencilBlueRB()->isChecked());
    EXPECT_FALSE(page->pencilBlackRB()->isChecked());
    EXPECT_EQ(scriptsSince(from), std::vector<std::string> { color(0, 0, 255) });
    EXPECT_EQ(imageName(page->pencilBtn()), "icon_blue_default.png");
    EXPECT_EQ(page->currentPencilColor().name, "BLUE");

    ASSERT_TRUE(uitest::tap(*page->funcViewAt(1)));
    // Taken again for the same reason: choosing the nite pen has just sent its mode, weight and
    // colour.
    from = content().evaluatedScripts().size();
    // The argument is a weight and not a position: 2 finds the button with tag 6605, which
    // weightForTag turns back into 2.
    ASSERT_EQ(page->nitePencilLineWightRB(2)->tag(), 6605);
    ASSERT_TRUE(uitest::tap(*page->nitePencilLineWightRB(2)));
    EXPECT_EQ(defaults().string("nite_pencil_weight_line"), "2");
    EXPECT_TRUE(page->nitePencilLineWightRB(2)->isChecked());
    EXPECT_FALSE(page->nitePencilLineWightRB(3)->isChecked());
    EXPECT_EQ(scriptsSince(from), std::vector<std::string> { "window.lineWight(2)" });
    EXPECT_EQ(page->currentNitePencilLW(), 2);

    ASSERT_TRUE(uitest::tap(*page->nitePencilLakeRB()));
    EXPECT_EQ(imageName(page->nitePencilBtn()), "icon_lake_default.png");

    // A stored colour no button stands for: nothing checked, its colour sent, the image kept.
    defaults().setString("pencil_color", "WHITE");
    from = content().evaluatedScripts().size();
    // With no button to read a tag from, the colour comes from the stored name. WHITE resolves to
    // 255, 255, 255 and not to the black that stands in for unknown names.
    page->doPencilColor(nullptr);
    EXPECT_EQ(scriptsSince(from), std::vector<std::string> { color(255, 255, 255) });
    EXPECT_TRUE(page->pencilBlueRB()->isChecked()); // unchanged from before
    EXPECT_EQ(imageName(page->pencilBtn()), "icon_blue_default.png");
}

TEST_F(WhiteboardToolsTest, ToolItemsSwitchTheirPopUpsMarkersCaptionsAndSendTheirCommands)
{
    makeBoard(false);
    loadBoard();
    // Goes through the pencil's own handlers so that its steps below expect RED and weight 4,
    // while the nite pen stays at yellow and 3. A mix-up of the two pens would show in the sent
    // lists.
    page->doPencilColor(page->pencilRedRB().get());
    page->doPencilLineWeight(page->pencilLineWightRB(4).get());
    struct Step {
        int item;
        const char* popup; // the pop-up shown afterwards, "" for none
        const char* markers;
        bool penWhite, niteWhite;
        std::vector<std::string> sent;
    };
    // The order is part of the check: the mode goes first, then the weight, then the colour.
    // Loading a board differs, as it sends both colours before the weights.
    const std::vector<std::string> pencil { "window.pencil('pencil')", "window.lineWight(4)", color(255, 0, 0) };
    const std::vector<std::string> nite { "window.pencil('nitePen')", "window.lineWight(3)", color(255, 252, 0) };
    // The steps form one sequence, each starting from the state the former one left. Item 4 sends
    // nothing and leaves marker and captions with the tool in use. Undo keeps the eraser's marker
    // 1003 as well, but closes the pop-up that the step before it opened.
    const Step steps[] = {
        { 0, "pencil", "1001", true, false, pencil },
        { 0, "", "1001", true, false, pencil }, // the second tap hides the pop-up, sends again
        { 1, "nite", "1002", false, true, nite },
        { 4, "background", "1002", false, true, {} },
        { 2, "", "1003", false, false, { "window.eraser()" } },
        { 4, "background", "1003", false, false, {} },
        { 3, "", "1003", false, false, { "window.undoLastOperation()" } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.item);
        const size_t from = content().evaluatedScripts().size();
        ASSERT_TRUE(uitest::tap(*page->funcViewAt(step.item)));
        // Names are appended and not assigned, so two pop-ups open at once would give a joined
        // text such as "pencilnite" and fail the comparison.
        std::string shown;
        if (!page->pencilView()->isHidden())
            shown += "pencil";
        if (!page->nitepencilView()->isHidden())
            shown += "nite";
        if (!page->backgroundView()->isHidden())
            shown += "background";
        EXPECT_EQ(shown, step.popup);
        EXPECT_EQ(markers(), step.markers);
        EXPECT_EQ(page->penLabel()->textColor(), step.penWhite ? ui::Color::whiteColor() : ui::Color::lightGray());
        EXPECT_EQ(page->nitepenLabel()->textColor(), step.niteWhite ? ui::Color::whiteColor() : ui::Color::lightGray());
        EXPECT_EQ(scriptsSince(from), step.sent);
    }
    // A tap in the page closes the pop-ups.
    ASSERT_TRUE(uitest::tap(*page->funcViewAt(0)));
    // The point is given in the web view's own coordinates and has to be converted before the tap.
    // The pencil pop-up was opened just before, so finding it hidden afterwards is a real change.
    ASSERT_TRUE(uitest::tapAt(uitest::toScreen(*page->wbWebView(), { 100, 150 })));
    EXPECT_TRUE(page->pencilView()->isHidden());
}

TEST_F(WhiteboardToolsTest, WhiteAndBlackBackgroundsMarkTheirItemAndTellThePage)
{
    makeBoard(false);
    loadBoard();
    // Three greys tell the states apart: 49 is the ground of an item not chosen, 97 that of the
    // chosen one, and 145 the caption of an item not chosen.
    const ui::Color base = ui::Color::rgb255(49, 49, 49);
    const ui::Color chosen = ui::Color::rgb255(97, 97, 97);
    const ui::Color off = ui::Color::rgb255(145, 145, 145);
    // Looks the item up at each call, so the colour is the current one. Tag 8810 belongs to the
    // white background and 8811 to the black; a tag without a view would be a null dereference
    // here.
    auto item = [&](int tag) { return page->view()->viewWithTag(tag)->backgroundColor(); };
    page->doBackground();
    size_t from = content().evaluatedScripts().size();
    ASSERT_TRUE(uitest::tap(*page->blackBgView()));
    EXPECT_EQ(scriptsSince(from), std::vector<std::string> { "window.changeBackground('black')" });
    EXPECT_EQ(item(8811), chosen);
    EXPECT_EQ(item(8810), base);
    EXPECT_EQ(item(8812), base);
    EXPECT_EQ(page->blackBgLabel()->textColor(), ui::Color::whiteColor());
    EXPECT_EQ(page->whiteBgLabel()->textColor(), off);

    from = content().evaluatedScripts().size();
    ASSERT_TRUE(uitest::tap(*page->whiteBgView()));
    EXPECT_EQ(scriptsSince(from), std::vector<std::string> { "window.changeBackground('white')" });
    EXPECT_EQ(item(8810), chosen);
    EXPECT_EQ(item(8811), base);
    EXPECT_EQ(page->whiteBgLabel()->textColor(), ui::Color::whiteColor());
    EXPECT_EQ(page->blackBgLabel()->textColor(), off);

    // Without a photo library the own picture only resets the items.
    services::PhotoLibrary::shared().setLibraryAvailable(false);
    // White was the chosen item until this tap, so the base colour on 8810 shows that the old mark
    // is cleared even though no picker can open.
    ASSERT_TRUE(uitest::tap(*page->customBgView()));
    EXPECT_EQ(item(8810), base);
    EXPECT_FALSE(board->presentedViewController());
    services::PhotoLibrary::shared().reset();
}

TEST(WhiteboardBackgroundTest, ChosenPicturesAreScaledToAShorterSideOf640)
{
    struct Case {
        double w, h, outW, outH;
    };
    // The factor is 640 divided by the shorter side. 1000 x 500 gives 640 / 500 = 1.28 and so 1280
    // x 640, an enlargement; 800 x 1200 gives 0.8 and so 640 x 960. The exemption goes by the
    // width alone, which is why 500 x 1000 stays but 1000 x 500 does not.
    const Case cases[] = {
        { 500, 1000, 500, 1000 }, // narrower than 640: as it is
        { 1000, 500, 1280, 640 },
        { 800, 1200, 640, 960 },
        { 640, 640, 640, 640 },
    };
    for (const auto& c : cases) {
        auto image = ui::Image::withColor(ui::Color::red(), { c.w, c.h });
        auto scaled = WhiteboardViewController::scaledBackground(image);
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled->size(), ui::Size(c.outW, c.outH)) << c.w << "x" << c.h;
        // At a scale of 1 a point is a pixel, so the size checked above is also the pixel size of
        // the picture.
        EXPECT_EQ(scaled->scale(), 1);
        if (c.w < 640) {
            // Compares the pointers: an exempt picture is handed back as the same object, not as
            // an equal copy.
            EXPECT_EQ(scaled, image);
        }
    }
    EXPECT_FALSE(WhiteboardViewController::scaledBackground(nullptr));
}

TEST_F(WhiteboardToolsTest, AnOwnPictureIsUploadedAndShownOnlyWhenTheUploadSucceeds)
{
    emulator::Emulator server;
    server.start();
    const std::string room = "8001";
    // The address, port and token for the upload come from the cloud object, so they are pointed
    // at the emulator before the board is made. The token is issued for room 8001, the room whose
    // background is read back below.
    auto info = std::make_shared<AcsInfo>();
    info->setAcsJsonWebToken(server.state().whiteboardToken(room));
    info->setInternalEdgeIp(server.host());
    cloud->setAcsInfo(info);
    cloud->setWhiteboardEdgePort(std::to_string(server.whiteboardPort()));

    const auto folder = sandboxRoot / "photos";
    std::filesystem::create_directories(folder);
    // At 1000 x 500 the picture is scaled before the upload, so the server is expected to hold
    // 1280 x 640 and not the file's own size.
    ASSERT_TRUE(ui::Image::withColor(ui::Color::blue(), { 1000, 500 })->writePNG(folder / "wide.png"));
    services::PhotoLibrary::shared().setFolder(folder);

    makeBoard(false);
    loadBoard();
    // Gives null both when nothing is presented and when the presented controller is no image
    // picker. It is asked anew each time because a choice closes the picker and the next tap
    // presents one again.
    auto picker = [&] {
        return std::dynamic_pointer_cast<ui::ImagePickerController>(
            board->presentedViewController() ? board->presentedViewController()->sharedController() : nullptr);
    };
    // Runs one whole choice, from the tap to the end of the upload, and leaves the page's scripts
    // in sent. The result is an out parameter because gtest's ASSERT macros need a function
    // returning void. A failed ASSERT leaves just the lambda, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    auto pick = [&](std::vector<std::string>& sent) {
        if (page->backgroundView()->isHidden())
            page->doBackground();
        ASSERT_TRUE(uitest::tap(*page->customBgView()));
        auto shown = picker();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->sourceType(), ui::ImagePickerController::SourceType::PhotoLibrary);
        EXPECT_EQ(shown->mediaTypes(), std::vector<std::string> { ui::ImagePickerController::imageType });
        EXPECT_EQ(shown->navigationBar().barTintColor(), ui::Color::rgb255(49, 49, 49));
        EXPECT_FALSE(shown->navigationBar().isTranslucent());
        EXPECT_EQ(ui::Application::shared().statusBarOrientation(), ui::InterfaceOrientation::LandscapeRight);
        const size_t from = content().evaluatedScripts().size();
        ASSERT_TRUE(shown->choose(services::PhotoLibrary::shared().assets().at(0)));
        // The outcome arrives later than the choice. The clock is moved, pending work is waited
        // for and the main loop pumped once more before the scripts are read; reading earlier
        // could miss the script, or let the refused case pass before its answer came.
        uitest::advance(1);
        ASSERT_TRUE(uitest::pumpUntil([&] { return foundation::globalPendingCount() == 0; }));
        uitest::pump();
        EXPECT_FALSE(board->presentedViewController());
        sent = scriptsSince(from);
    };
    std::vector<std::string> sent;
    ASSERT_NO_FATAL_FAILURE(pick(sent));
    EXPECT_EQ(sent, std::vector<std::string> { "window.changeBackground('img')" });
    auto uploaded = ui::Image::fromData(server.state().whiteboardBackground(room));
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->size(), ui::Size(1280, 640));

    // A refused upload tells the page nothing.
    server.script("POST", "/acs/upload", { 500, "", "application/json", {}, true });
    // pick assigns sent afresh, so the script of the first upload cannot linger in it and an empty
    // list really belongs to the refused one.
    ASSERT_NO_FATAL_FAILURE(pick(sent));
    EXPECT_TRUE(sent.empty());

    // Held with the home button on the right, the picker is turned over; cancelling closes it.
    ui::DeviceOrientationCenter::shared().turnDevice(ui::DeviceOrientation::LandscapeLeft);
    page->didSelectCustomBg();
    ASSERT_TRUE(picker());
    // The first matrix entry is the cosine of the angle, and -1 means a half turn. The tolerance
    // absorbs the rounding of pi.
    EXPECT_NEAR(picker()->view()->transform().a, -1, 1e-9);
    picker()->cancel();
    uitest::advance(1);
    EXPECT_FALSE(board->presentedViewController());
    // The orientation and the photo library are shared with other tests and are put back. The call
    // information is dropped before the server it points to stops.
    ui::DeviceOrientationCenter::shared().reset();
    services::PhotoLibrary::shared().reset();
    cloud->setAcsInfo(nullptr);
    server.stop();
}

TEST_F(WhiteboardToolsTest, SavingPutsThePageInTheAlbumAndSaysSoForASecondAndAHalf)
{
    services::PhotoAlbum::shared().reset();
    makeBoard(false);
    loadBoard();
    // Opens the pencil pop-up, so that finding it hidden after the tap shows that saving closes
    // it.
    page->doPencil();
    ASSERT_TRUE(uitest::tap(*page->funcViewAt(5)));
    EXPECT_TRUE(page->pencilView()->isHidden());
    uitest::pump();
    auto saved = services::PhotoAlbum::shared().savedImages();
    ASSERT_EQ(saved.size(), 1u);
    const ui::Size size = page->wbWebView()->bounds().size;
    // The picture is measured in pixels: 300 points at a screen scale of 2 would make 600. The
    // cast drops a fraction, as the expected count is whole.
    EXPECT_EQ(saved[0]->pixelWidth(), static_cast<int>(size.width * ui::Screen::main().scale()));
    EXPECT_EQ(saved[0]->pixelHeight(), static_cast<int>(size.height * ui::Screen::main().scale()));
    auto label = page->alertLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Saved to the photo album");
    EXPECT_FALSE(label->isHidden());
    const ui::Rect web = page->wbWebView()->frame();
    // The label is 200 wide and centred sideways. Its top lies 50 above the middle and it is 50
    // high, so its lower edge sits on the web view's middle line.
    EXPECT_EQ(label->frame(), ui::Rect(web.midX() - 100, web.midY() - 50, 200, 50));
    EXPECT_EQ(label->backgroundColor(), ui::Color::rgba(0, 0, 0, 0.3));
    // 1.4 seconds is just short of the limit; the further 0.1 reaches 1.5 and hides the label.
    uitest::advance(1.4);
    EXPECT_FALSE(label->isHidden());
    uitest::advance(0.1);
    EXPECT_TRUE(label->isHidden());

    services::PhotoAlbum::shared().failNextSave("disk full");
    // The label was hidden by now, so this also checks that a later message brings the same label
    // back with a new text.
    page->doSave();
    uitest::pump();
    EXPECT_EQ(page->alertLabel(), label); // made once
    EXPECT_EQ(label->text(), "save error");
    EXPECT_FALSE(label->isHidden());
    services::PhotoAlbum::shared().reset();
}

} // namespace
