/*
 * Runs text commands against a small live window and checks their effects and their error
 * messages. runLine executes one line and returns an empty string on success or the reason for
 * failure; run executes a whole script and stops at the first failing line. The fixture supplies a
 * button that counts taps, a text field and a label that shows up after three seconds. Waiting
 * commands move the manual clock, so these delays cost no real time and can be checked exactly.
 */
#include "support/UiFixture.h"

#include "platform/foundation/RunLoop.h"
#include "platform/testing/ScriptDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ui;

namespace {

class ScriptDriverTest : public fenwa::test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        window = std::make_shared<Window>();
        window->setRootViewController(std::make_shared<ViewController>());
        auto root = window->rootViewController()->view();
        button = std::make_shared<Button>(Rect{100, 100, 100, 44});
        button->setTitle("Sign in", ControlState::Normal);
        button->addAction(ControlEvent::TouchUpInside, [this](Control&, const Event*) { ++taps; });
        root->addSubview(button);
        field = std::make_shared<TextField>(Rect{20, 300, 300, 40});
        field->setAccessibilityIdentifier("account");
        root->addSubview(field);
        late = std::make_shared<Label>(Rect{20, 400, 300, 20});
        late->setText("Welcome");
        late->setHidden(true);
        root->addSubview(late);
        window->makeKeyAndVisible();
        // The clock starts at zero, so "Welcome" shows at t=3; the waiting tests rely on it being
        // hidden until then.
        foundation::RunLoop::main().postAfter(3, [this] { late->setHidden(false); });
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        out_dir = std::filesystem::temp_directory_path() / ("script-" + std::to_string(::getpid()));
        std::filesystem::remove_all(out_dir);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(out_dir);
        UiFixture::TearDown();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Button> button;
    std::shared_ptr<TextField> field;
    std::shared_ptr<Label> late;
    std::filesystem::path out_dir;
    int taps = 0;
};

TEST_F(ScriptDriverTest, EachLineDoesWhatItSays)
{
    std::ostringstream out;
    uitest::ScriptDriver driver(out);
    driver.setOutputDirectory(out_dir);
    std::vector<std::string> engine;
    // A custom command receives the words after its name, and like runLine it returns an empty
    // string for success.
    driver.addCommand("engine", [&](const std::vector<std::string>& a) {
        engine = a;
        return std::string();
    });

    EXPECT_EQ(driver.runLine("tap \"Sign in\""), "");
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(driver.runLine("  # a comment"), "");
    EXPECT_EQ(driver.runLine(""), "");
    // type and key name no target, so this tap must come first to put the focus on the field.
    EXPECT_EQ(driver.runLine("tap #account"), "");
    // The driver sees backslash-quote inside the quoted text and types a plain quote; the delete
    // below then removes the last one.
    EXPECT_EQ(driver.runLine("type \"li \\\"x\\\"\""), "");
    EXPECT_EQ(field->text(), "li \"x\"");
    EXPECT_EQ(driver.runLine("key delete"), "");
    EXPECT_EQ(field->text(), "li \"x");
    EXPECT_EQ(driver.runLine("wait 1.5"), "");
    // Exactly the 1.5 s of the wait: the commands before it took no time on the manual clock.
    EXPECT_EQ(clock->nowMicros(), 1'500'000);
    EXPECT_TRUE(late->isHidden());
    // The label shows at 3 s on the manual clock: wait-for moves time until it does.
    EXPECT_EQ(driver.runLine("wait-for \"Welcome\" 10"), "");
    EXPECT_FALSE(late->isHidden());
    // The wait ends within 0.1 s of the label showing at 3 s, well before its 10 s limit.
    EXPECT_LE(clock->nowMicros(), 3'100'000);
    EXPECT_EQ(driver.runLine("engine content 3 on"), "");
    EXPECT_EQ(engine, (std::vector<std::string>{"content", "3", "on"}));
    // The tree goes to the stream given to the constructor; the return value carries only errors.
    EXPECT_EQ(driver.runLine("tree"), "");
    EXPECT_NE(out.str().find("Sign in"), std::string::npos);
    EXPECT_EQ(driver.runLine("snapshot sign-in"), "");
    ASSERT_EQ(driver.snapshotsWritten().size(), 1u);
    // The name gets its .png ending from the driver. SetUp removed the folder, so the driver also
    // has to create it.
    EXPECT_EQ(driver.snapshotsWritten()[0], out_dir / "sign-in.png");
    EXPECT_GT(std::filesystem::file_size(out_dir / "sign-in.png"), 100u);
    EXPECT_EQ(driver.runLine("rotate left"), "");
    EXPECT_EQ(Screen::main().orientation(), InterfaceOrientation::LandscapeLeft);
}

TEST_F(ScriptDriverTest, BadLinesSayWhatIsWrong)
{
    std::ostringstream out;
    uitest::ScriptDriver driver(out);
    driver.setFindTimeout(1);
    // The exact texts matter, as script authors read them. A negative wait is refused like a word
    // that is no number, and "engine" is unknown here because added commands belong to one driver,
    // not to all.
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"tap \"Nowhere\"", "nothing shows \"Nowhere\""},
        {"tap #nobody", "nothing shows #nobody"},
        {"tap \"Sign in", "unclosed quote"},
        {"wait soon", "wait takes seconds"},
        {"wait -1", "wait takes seconds"},
        {"wait-for \"Nobody\" 0.5", "\"Nobody\" did not show within 0.5 s"},
        {"rotate sideways", "rotate takes portrait, left, right or upside-down"},
        {"key escape", "no key \"escape\""},
        {"fly away", "no command \"fly\""},
        {"engine ring", "no command \"engine\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(driver.runLine(c.line), c.error) << c.line;
    // The line with the unclosed quote names a real button, yet it must fail before touching
    // anything.
    EXPECT_EQ(taps, 0);
}

TEST_F(ScriptDriverTest, ATapGoesWhereAPersonsFingerWould)
{
    std::ostringstream out;
    uitest::ScriptDriver driver(out);
    driver.setFindTimeout(0.5);
    auto root = window->rootViewController()->view();
    // A picture under a clear button, as a back arrow is.
    auto arrow = std::make_shared<ImageView>(Rect{20, 20, 30, 30});
    arrow->setImage(Image::named("icon_back"));
    root->addSubview(arrow);
    int backs = 0;
    // Added after the arrow with the same frame, so it lies in front. The tap finds the picture by
    // name, but the touch goes to this button.
    auto clear = std::make_shared<Button>(Rect{20, 20, 30, 30});
    clear->addAction(ControlEvent::TouchUpInside, [&](Control&, const Event*) { ++backs; });
    root->addSubview(clear);
    // Quick taps count up, as a quadruple tap needs.
    int quadruple = 0;
    auto signal = std::make_shared<Label>(Rect{200, 20, 40, 20});
    signal->setAccessibilityIdentifier("signal");
    signal->setUserInteractionEnabled(true);
    auto four = std::make_shared<TapGestureRecognizer>();
    four->setNumberOfTapsRequired(4);
    four->addTarget([&](GestureRecognizer&) { ++quadruple; });
    signal->addGestureRecognizer(four);
    root->addSubview(signal);

    EXPECT_EQ(driver.runLine("tap @icon_back"), "");
    EXPECT_EQ(backs, 1);
    // The number asks for that many quick taps in a row: three leave the recognizer one short,
    // four fire it once.
    EXPECT_EQ(driver.runLine("tap #signal 3"), "");
    EXPECT_EQ(quadruple, 0);
    EXPECT_EQ(driver.runLine("tap #signal 4"), "");
    EXPECT_EQ(quadruple, 1);
    EXPECT_EQ(driver.runLine("tap #signal 6"), "tap takes one text, #identifier or @picture, and a count of taps up to 5");

    // A second "Sign in" in front, on a sheet over the first: the tap reaches the front one.
    auto sheet = std::make_shared<View>(Rect{0, 0, 375, 667});
    sheet->setBackgroundColor(Color::whiteColor());
    auto front = std::make_shared<Button>(Rect{100, 500, 100, 44});
    front->setTitle("Sign in", ControlState::Normal);
    int fronts = 0;
    front->addAction(ControlEvent::TouchUpInside, [&](Control&, const Event*) { ++fronts; });
    sheet->addSubview(front);
    root->addSubview(sheet);
    EXPECT_EQ(driver.runLine("tap \"Sign in\""), "");
    EXPECT_EQ(fronts, 1);
    // taps belongs to the fixture's button behind the sheet, which must stay untouched.
    EXPECT_EQ(taps, 0);
    // A cover over the only one takes the touch: the tap says so.
    front->removeFromSuperview();
    EXPECT_EQ(driver.runLine("tap \"Sign in\""), "\"Sign in\" does not take the touch");
    EXPECT_EQ(taps, 0);

    // The label is still hidden, so this succeeds; once it is shown by hand, the next wait runs
    // out.
    EXPECT_EQ(driver.runLine("wait-gone \"Welcome\" 1"), "");
    late->setHidden(false);
    EXPECT_EQ(driver.runLine("wait-gone \"Welcome\" 0.5"), "\"Welcome\" still shows after 0.5 s");
    EXPECT_EQ(driver.runLine("memory start"), "");
    EXPECT_NE(out.str().find("memory start "), std::string::npos);
    EXPECT_NE(out.str().find(" KiB\n"), std::string::npos);
}

TEST_F(ScriptDriverTest, AFailingLineStopsTheScriptWithItsNumber)
{
    std::ostringstream out;
    uitest::ScriptDriver driver(out);
    driver.setFindTimeout(0.5);
    auto result = driver.run("tap \"Sign in\"\n\nwait 1\ntap \"Missing\"\ntap \"Sign in\"\n");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, 4);
    EXPECT_EQ(result.message, "nothing shows \"Missing\"");
    EXPECT_EQ(taps, 1);

    // A failed script does not spoil the driver for the next one.
    EXPECT_TRUE(driver.run("tap \"Sign in\"\n").ok);
    auto missing = driver.runFile(out_dir / "none.txt");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.line, 0);
}

} // namespace
