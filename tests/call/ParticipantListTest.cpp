/*
 * Tests the participant list of a call at three levels. First the list stands alone in a window
 * and is filled through initWithConf() with made-up people, to check tabs, order, frames and
 * closing. Then a simulated call is connected, so the people come from polling a test server and
 * the count and list appear on the video screen. Last, a shown list is searched for traces of the
 * session token in the log and in the sandbox files.
 */
#include "ParticipantsFixture.h"

#include "call/VideoTopView.h"
#include "call/popPartListsViewController.h"
#include "contacts/MultiSelectSearchResultTableViewCell.h"
#include "controls/WebImageCache.h"
#include "support/LogCapture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using fenwa::test::ParticipantsFixture;

// Keeps the given order and sets only name and video flag. No picture address is set, which is why
// the first test expects the default picture.
std::vector<std::shared_ptr<ParticipantModel>> people(const std::vector<std::pair<std::string, bool>>& list)
{
    std::vector<std::shared_ptr<ParticipantModel>> out;
    for (const auto& [name, video] : list) {
        auto p = std::make_shared<ParticipantModel>();
        p->setName(name);
        p->setVideoMode(video);
        out.push_back(p);
    }
    return out;
}

// The names a table shows, row by row.
std::vector<std::string> names(ui::TableView& table)
{
    // Cells are only dependable after layout, so it is forced before rows are read.
    table.layoutIfNeeded();
    std::vector<std::string> out;
    for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
        auto cell = std::dynamic_pointer_cast<MultiSelectSearchResultTableViewCell>(
            table.cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        // A missing cell or one of another class becomes a visible "<no cell>" entry, so the
        // comparison fails readably instead of crashing on a null pointer.
        out.push_back(cell ? cell->contentLabel()->text() : "<no cell>");
    }
    return out;
}

class ParticipantListTest : public fenwa::test::SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        uitest::resetInterface();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        list = std::make_shared<popPartListsViewController>();
        // The list is placed in a visible window because the taps in these tests have to find it
        // there.
        list->view()->setFrame(window->bounds());
        window->rootViewController()->view()->addSubview(list->view());
    }
    void TearDown() override
    {
        list.reset();
        window.reset();
        // One test switches to a larger phone; the shared screen would carry that into the next
        // test.
        ui::Screen::main().reset();
        SandboxFixture::TearDown();
    }
    std::string title(ui::Button& tab) const { return tab.title(ui::ControlState::Normal).value_or(""); }
    // Selected means three marks at once: the underline picture, a bold title and the dark title
    // colour. A tab without a background picture counts as not selected, with no null access.
    bool looksSelected(ui::Button& tab) const
    {
        auto image = tab.backgroundImage(ui::ControlState::Normal);
        return image && image->name() == "line_video_bg.png" && tab.titleLabel().font().isBold()
            && tab.titleColor(ui::ControlState::Normal) == ui::Color::white(31.0 / 255);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<popPartListsViewController> list;
};

TEST_F(ParticipantListTest, TabsCountEachKindAndKeepTheServerOrder)
{
    // The names are out of alphabetical order on purpose. Splitting by the video flag must give A,
    // B and E, D, C; a sorted audio list would read C, D, E.
    list->initWithConf(nullptr, people({ { "E", false }, { "A", true }, { "D", false }, { "B", true }, { "C", false } }), false);
    uitest::pump();
    EXPECT_EQ(title(list->videoTabBtn()), "Video(2)");
    EXPECT_EQ(title(list->audioTabBtn()), "Audio(3)");
    EXPECT_EQ(names(list->videoTableView()), (std::vector<std::string> { "A", "B" }));
    EXPECT_EQ(names(list->audioTableView()), (std::vector<std::string> { "E", "D", "C" }));
    EXPECT_FALSE(list->videoTableView().isHidden());
    EXPECT_TRUE(list->audioTableView().isHidden());
    EXPECT_TRUE(looksSelected(list->videoTabBtn()));
    EXPECT_FALSE(looksSelected(list->audioTabBtn()));
    auto cell = std::dynamic_pointer_cast<MultiSelectSearchResultTableViewCell>(
        list->videoTableView().cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->cellImageView()->image()->name(), "img_default.png");
    EXPECT_DOUBLE_EQ(cell->cellImageView()->layer().cornerRadius(), 19);
    EXPECT_TRUE(cell->lineView()->isHidden());
    EXPECT_EQ(list->videoTableView().rectForRowAtIndexPath(ui::IndexPath::forRow(1, 0)).height(), 65);

    // An empty list reads 0 on both tabs.
    list->initWithConf(nullptr, {}, false);
    EXPECT_EQ(title(list->videoTabBtn()), "Video(0)");
    EXPECT_EQ(title(list->audioTabBtn()), "Audio(0)");
    // The counts alone would not show rows left over from the first filling, so the table is read
    // as well.
    EXPECT_TRUE(names(list->videoTableView()).empty());
}

TEST_F(ParticipantListTest, RefreshKeepsTheChosenTab)
{
    list->initWithConf(nullptr, people({ { "A", true }, { "B", false } }), false);
    ASSERT_TRUE(uitest::tap(list->audioTabBtn()));
    EXPECT_TRUE(looksSelected(list->audioTabBtn()));
    EXPECT_FALSE(looksSelected(list->videoTabBtn()));
    // Calling initWithConf() again on the same list is how a refresh arrives. It must not jump
    // back to the video tab that a new list starts with.
    list->initWithConf(nullptr, people({ { "C", false }, { "D", false } }), false);
    uitest::pump();
    EXPECT_FALSE(list->audioTableView().isHidden());
    EXPECT_TRUE(list->videoTableView().isHidden());
    EXPECT_EQ(names(list->audioTableView()), (std::vector<std::string> { "C", "D" }));
    uitest::tap(list->videoTabBtn());
    EXPECT_FALSE(list->videoTableView().isHidden());
}

TEST_F(ParticipantListTest, FrameFollowsTheCallerAndTheCardIsCentred)
{
    ui::Screen::main().configure(ui::Screen::phoneXSize, 3);
    struct Case {
        bool inConfControl;
        ui::Rect frame;
    };
    // The screen itself stays upright; the flag alone picks the landscape frame of 812 x 375.
    for (const auto& c : { Case { true, ui::Rect(0, 0, 812, 375) }, Case { false, ui::Rect(0, 0, 375, 812) } }) {
        SCOPED_TRACE(c.inConfControl);
        list->initWithConf(nullptr, people({ { "A", true } }), c.inConfControl);
        uitest::pump();
        EXPECT_EQ(list->view()->frame(), c.frame);
        // The card is 270 x 295 in either frame. In 812 x 375 its corner is at (271, 40), in 375 x
        // 812 at (52.5, 258.5).
        EXPECT_EQ(list->contentView().frame(),
            ui::Rect((c.frame.width() - 270) / 2, (c.frame.height() - 295) / 2, 270, 295));
    }
    // These frames are relative to the card, so they do not depend on the flag. The tabs leave
    // 17.5 points at both sides, the close button ends at 226 + 44 = 270, and the table fills the
    // rest: 85 + 210 = 295.
    EXPECT_EQ(list->titleLabel().frame(), ui::Rect(0, 2, 270, 50));
    EXPECT_EQ(list->videoTabBtn().frame(), ui::Rect(17.5, 52, 100, 33));
    EXPECT_EQ(list->audioTabBtn().frame(), ui::Rect(152.5, 52, 100, 33));
    EXPECT_EQ(list->closeBtn().frame(), ui::Rect(226, 0, 44, 44));
    EXPECT_EQ(list->audioTableView().frame(), ui::Rect(0, 85, 270, 210));
}

TEST_F(ParticipantListTest, OnlyTheCloseButtonClosesIt)
{
    list->initWithConf(nullptr, people({ { "A", true } }), false);
    uitest::pump();
    // This point is inside the list's view but outside the centred card, so a tap beside the card
    // must not close it.
    ASSERT_TRUE(uitest::tapAt(ui::Point { 20, 40 }));
    EXPECT_FALSE(list->view()->isHidden());
    ASSERT_TRUE(uitest::tap(list->closeBtn()));
    EXPECT_TRUE(list->view()->isHidden());
}

// A connected video call of meeting 7001 on an 812 x 375 landscape phone.
class VideoParticipantsTest : public ParticipantsFixture {
protected:
    void SetUp() override
    {
        ParticipantsFixture::SetUp();
        // People are seated before the call so that the first poll finds them: one with video, two
        // without.
        seat({ { "王芳", true }, { "Lena", false }, { "前台", false } });
        ui::Screen::main().configure(ui::Screen::phoneXSize, 3);
        ui::Screen::main().setOrientation(ui::InterfaceOrientation::LandscapeRight);
    }
    void TearDown() override
    {
        ParticipantsFixture::TearDown();
        ui::Screen::main().reset();
    }
    // Joins, waits, then lets the engine report the call as connected. The dialled text may carry
    // "*" and a password while the engine reports the plain number. The visitor flag is set before
    // the connected event, so it already holds when polling begins.
    std::shared_ptr<BaseVideoVC> connect(const std::string& dialled, bool visitor = false)
    {
        manager->joinMeetingWithUserName(dialled, "8001", true);
        settle();
        manager->setIsVistorMeeting(visitor);
        engine->script().onCallConnected(ZRCallInfo::make(number, "", false));
        settle();
        auto screen = manager->baseVideoVC();
        // No pending work alone would also be true before the first query starts, so a recorded
        // query is required too. The settle() after it lets the answer reach the screen.
        pumpUntil([&] { return foundation::globalPendingCount() == 0 && !participantQueries().empty(); });
        settle();
        return screen;
    }
};

TEST_F(VideoParticipantsTest, CountShowsForMembersAndTheListOpensInLandscape)
{
    auto screen = connect(number + "*1234");
    auto& top = *screen->videoTopView();
    EXPECT_EQ(top.numLbl()->text(), "3");
    EXPECT_FALSE(top.numLbl()->isHidden());
    EXPECT_FALSE(top.numBtn()->isHidden());
    // Exactly one query is expected, with the plain number in its path; the dialled password must
    // not show up there.
    EXPECT_EQ(participantQueries(), (std::vector<std::string> { "/api/rest/v2.0/meetings/" + number + "/simpleparticipants" }));

    screen->showNumPeople();
    // The list appears some time after the call. isViewLoaded() is asked first, so that merely
    // waiting does not create the view.
    ASSERT_TRUE(pumpUntil([&] { return screen->popPartController()->isViewLoaded()
                                    && screen->popPartController()->view()->superview() == screen->view().get(); }));
    uitest::pump();
    auto list = screen->popPartController();
    EXPECT_EQ(list->view()->frame(), ui::Rect(0, 0, 812, 375));
    EXPECT_EQ(list->videoTabBtn().title(ui::ControlState::Normal), "Video(1)");
    EXPECT_EQ(screen->view()->subviews().back(), list->view());

    // The meeting empties: the count goes and the button opens nothing.
    list->hideView();
    seat({});
    // Five seconds on, the next poll is due and returns the emptied meeting.
    uitest::advance(5);
    settle();
    ASSERT_TRUE(pumpUntil([&] { return top.numLbl()->isHidden(); }));
    EXPECT_EQ(top.numLbl()->text(), "");
    EXPECT_TRUE(top.numBtn()->isHidden());
    // Called directly because the button is hidden by now. With nobody in the meeting, the list
    // closed above must stay closed.
    screen->showNumPeople();
    settle();
    EXPECT_TRUE(list->view()->isHidden());
}

TEST_F(VideoParticipantsTest, VisitorsPollButSeeNoCount)
{
    auto screen = connect(number, true);
    // The query still goes out for a visitor; only the count and its button are held back.
    EXPECT_EQ(participantQueries().size(), 1u);
    EXPECT_TRUE(screen->videoTopView()->numLbl()->isHidden());
    EXPECT_TRUE(screen->videoTopView()->numBtn()->isHidden());
}

// The avatar addresses carry the session token: shown, they stay in memory only.
class ParticipantTokenTest : public ParticipantsFixture {};

TEST_F(ParticipantTokenTest, AShownListLeavesTheTokenInNoLogAndNoFile)
{
    // Capturing starts before the call is joined, so lines written while connecting are searched
    // as well.
    fenwa::test::LogCapture log;
    seat({ { "王芳", true }, { "Lena", false } });
    ui::Screen::main().configure(ui::Screen::phoneXSize, 3);
    ui::Screen::main().setOrientation(ui::InterfaceOrientation::LandscapeRight);
    manager->joinMeetingWithUserName(number, "8001", true);
    settle();
    engine->script().onCallConnected(ZRCallInfo::make(number, "", false));
    settle();
    auto screen = manager->baseVideoVC();
    screen->showNumPeople();
    ASSERT_TRUE(pumpUntil([&] { return screen->popPartController()->isViewLoaded()
                                    && screen->popPartController()->view()->superview() == screen->view().get(); }));
    auto list = screen->popPartController();
    uitest::pump();
    ASSERT_EQ(names(list->videoTableView()), (std::vector<std::string> { "王芳" }));
    // The avatars were asked for with the token, and answered from memory afterwards.
    const std::string avatar = list->videoDataLists().front()->imageURL();
    // Proves first that the token really is in the avatar address; otherwise its absence further
    // down would say nothing.
    EXPECT_NE(avatar.find("?v=" + session), std::string::npos);
    // Waits until the picture was requested and nothing is pending, so that anything a finished
    // download might store is in place before the search.
    ASSERT_TRUE(pumpUntil([&] { return !server->requests("/userFiles/avatar/{file}").empty()
                                    && foundation::globalPendingCount() == 0; }));
    settle();
    // Log lines still held in a buffer would escape the search below, so they are written out
    // first.
    QNLogWrapper::flush();

    EXPECT_FALSE(log.contains(session));
    // Walks the whole sandbox, subdirectories included, and reads regular files as raw bytes, so
    // the kind of file makes no difference.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sandboxRoot)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str().find(session), std::string::npos) << entry.path();
    }
    // This fixture adds no TearDown of its own, so the test puts the screen back itself.
    ui::Screen::main().reset();
}

} // namespace
