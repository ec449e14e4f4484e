/*
 * Drives a date picker panel through its OK and Cancel keys and checks what reaches its delegate.
 * The panel is built in the fixture's window with a type that selects the wheels and a tag that
 * comes back with the result. Times are compared as exact text made by the app's own formatter, so
 * the tests rely on a clock that moves when they advance it.
 */
#include "controls/AppWindowFixture.h"

#include "components/DateFormatter.h"
#include "components/Helper.h"
#include "controls/CustomPickerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"

using ui::Rect;

namespace {

struct Choices : CustomPickerViewDelegate {
    std::vector<std::pair<std::string, int64_t>> chosen;
    int cancelled = 0;
    void didEndChoose(const std::string& result, int64_t tag) override { chosen.push_back({ result, tag }); }
    void didCancelChoose() override { ++cancelled; }
};

// Overrides nothing, so it compiles only because the delegate's methods have default bodies; the
// panel then has a delegate whose answers have no effect here.
struct Deaf : CustomPickerViewDelegate { };

class CustomPickerViewTest : public fenwa::test::AppWindowFixture {
protected:
    std::shared_ptr<CustomPickerView> panel(int64_t type, int tag = 7)
    {
        // The panel is 240 high; its wheels take 215 of that below a 25 point strip that holds the
        // keys, which is where Rect(0, 25, 375, 215) in the first test comes from.
        auto p = std::make_shared<CustomPickerView>(Rect(0, 400, 375, 240), type, tag);
        p->setDelegate(choices);
        window->addSubview(p);
        return p;
    }
    static ui::Button& keyWithTag(CustomPickerView& p, int tag)
    {
        // Searching from the panel rather than the window keeps the keys of two panels apart,
        // since both carry the same tags.
        return dynamic_cast<ui::Button&>(*uitest::findByTag(tag, &p));
    }
    std::string formatted(int64_t millis) { return Helper::getDateTimeFormatter().stringFromDate(double(millis)); }

    std::shared_ptr<Choices> choices = std::make_shared<Choices>();
};

TEST_F(CustomPickerViewTest, OkWithoutTouchingTheWheelsGivesTheTimeOfBuildingWithTheTag)
{
    // Read before the panel is built and later compared for equality, which holds because no time
    // passes between the two.
    const int64_t built = foundation::nowMillis();
    auto p = panel(2);
    EXPECT_EQ(p->datePicker()->frame(), Rect(0, 25, 375, 215));
    EXPECT_EQ(p->datePicker()->locale(), "zh_CN");
    EXPECT_EQ(p->datePicker()->datePickerMode(), ui::DatePickerMode::DateAndTime);
    EXPECT_EQ(p->datePicker()->date(), built); // the wheels start at now too
    auto& ok = keyWithTag(*p, CustomPickerView::kOkTag);
    auto& cancel = keyWithTag(*p, CustomPickerView::kCancelTag);
    EXPECT_EQ(ok.frame(), Rect(325, 5, 40, 20));
    EXPECT_EQ(cancel.frame(), Rect(10, 5, 40, 20));
    EXPECT_EQ(ok.currentTitle(), "OK");
    EXPECT_EQ(cancel.currentTitle(), "Cancel");
    EXPECT_EQ(ok.currentTitleColor(), ui::Color::black());

    uitest::advance(120); // OK later still gives the time the panel was built
    ASSERT_TRUE(uitest::tap(ok));
    ASSERT_EQ(choices->chosen.size(), 1u);
    EXPECT_EQ(choices->chosen[0].first, formatted(built));
    EXPECT_EQ(choices->chosen[0].second, 7);
    EXPECT_EQ(p->superview(), window.get()); // it never takes itself away

    ASSERT_TRUE(uitest::tap(cancel));
    EXPECT_EQ(choices->cancelled, 1);
}

TEST_F(CustomPickerViewTest, TheTypeChoosesTheWheels)
{
    // 0 to 3 each have a mode of their own; 7 and -1 stand for values outside that range, which
    // fall back to date and time.
    const std::vector<std::pair<int64_t, ui::DatePickerMode>> kinds = {
        { 0, ui::DatePickerMode::Date },
        { 1, ui::DatePickerMode::Time },
        { 2, ui::DatePickerMode::DateAndTime },
        { 3, ui::DatePickerMode::CountDownTimer },
        { 7, ui::DatePickerMode::DateAndTime },
        { -1, ui::DatePickerMode::DateAndTime },
    };
    const std::string now = formatted(foundation::nowMillis());
    for (auto& [type, mode] : kinds) {
        auto p = panel(type);
        EXPECT_EQ(p->datePicker()->datePickerMode(), mode) << type;
        // ret() is already filled before any wheel turns: the building time for the other types,
        // the fixed text "1:0" for type 3.
        EXPECT_EQ(p->ret(), type == 3 ? "1:0" : now) << type;
    }
}

TEST_F(CustomPickerViewTest, TheCountDownKindStartsAtOneHourAndTurningTheWheelsFormatsTheDate)
{
    auto p = panel(3, 12);
    // The wheels must agree with the text, so the expected date is "1:0" parsed with the same hour
    // and minute pattern.
    auto oneHour = DateFormatter("H:m").dateFromString("1:0");
    ASSERT_TRUE(oneHour);
    EXPECT_EQ(p->datePicker()->date(), static_cast<int64_t>(*oneHour));
    uitest::tap(keyWithTag(*p, CustomPickerView::kOkTag));
    EXPECT_EQ(choices->chosen.at(0), (std::pair<std::string, int64_t> { "1:0", 12 }));

    // The wheels turn (the picker sends value changed): from then on the formatted date.
    const int64_t picked = foundation::nowMillis() + 86'400'000;
    p->datePicker()->setDate(picked);
    // setDate alone is not the user's turn of the wheels; the action is sent by hand so that the
    // panel takes over the new date.
    p->datePicker()->sendActions(ui::ControlEvent::ValueChanged);
    EXPECT_EQ(p->ret(), formatted(picked));
    uitest::tap(keyWithTag(*p, CustomPickerView::kOkTag));
    EXPECT_EQ(choices->chosen.at(1).first, formatted(picked));
}

TEST_F(CustomPickerViewTest, WithoutADelegateThatAnswersTheKeysDoNothing)
{
    auto p = panel(0);
    auto deaf = std::make_shared<Deaf>();
    p->setDelegate(deaf);
    EXPECT_TRUE(uitest::tap(keyWithTag(*p, CustomPickerView::kOkTag)));
    EXPECT_TRUE(uitest::tap(keyWithTag(*p, CustomPickerView::kCancelTag)));
    // The cast names the pointer type for a bare null. OK must then still accept the tap, and the
    // fixture's own delegate, replaced earlier, must have heard nothing.
    p->setDelegate(static_cast<CustomPickerViewDelegate*>(nullptr));
    EXPECT_TRUE(uitest::tap(keyWithTag(*p, CustomPickerView::kOkTag)));
    EXPECT_TRUE(choices->chosen.empty());
    EXPECT_EQ(choices->cancelled, 0);
    // The empty slot answers one column of two rows.
    EXPECT_EQ(p->pickerView(), nullptr);
}

} // namespace
