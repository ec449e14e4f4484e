/*
 * Checks the avatar frames that ContactImageModel computes for a group in three arrangements: the
 * mosaic (contactsGroupConf), the side-by-side row (contactsGroup) and the right-aligned row
 * (contactsNum). Each call takes a member count, an index and a parent whose size may set the
 * scale, and returns one image view or null. The arrangements differ in which counts and indexes
 * they refuse, so those limits are checked for each.
 */
#include "controls/AppWindowFixture.h"

#include "controls/ContactImageModel.h"
#include "platform/ui/ImageView.h"

#include <vector>

using ui::Rect;

namespace {

class ContactImageModelTest : public fenwa::test::AppWindowFixture {
protected:
    std::vector<Rect> mosaic(int count, double parentHeight)
    {
        ui::View parent(Rect(0, 0, 320, parentHeight));
        std::vector<Rect> frames;
        for (int i = 0; i < count; ++i) {
            auto v = model.contactsGroupConf(count, i, parent);
            // A missing view is reported and then skipped, so the returned list is shorter than
            // count and the caller's comparison fails as well.
            EXPECT_TRUE(v) << count << " " << i;
            if (v)
                frames.push_back(v->frame());
        }
        return frames;
    }
    ContactImageModel model;
};

TEST_F(ContactImageModelTest, MosaicPositionsForOneToNineMembers)
{
    // One to four members keep their places in a 42-point square whatever the parent; five
    // to nine follow the parent's height: c = 42 / 3 = 14, h = 7, 13-point avatars.
    const std::vector<std::vector<Rect>> want = {
        { Rect(0, 0, 42, 42) },
        { Rect(4, 11, 22, 22), Rect(20, 11, 22, 22) },
        { Rect(4, 4, 22, 22), Rect(20, 4, 22, 22), Rect(11, 19, 22, 22) },
        { Rect(4, 4, 22, 22), Rect(19, 4, 22, 22), Rect(4, 19, 22, 22), Rect(19, 19, 22, 22) },
        { Rect(9, 9, 13, 13), Rect(19, 9, 13, 13), Rect(4, 19, 13, 13), Rect(14, 19, 13, 13), Rect(24, 19, 13, 13) },
        { Rect(4, 9, 13, 13), Rect(14, 9, 13, 13), Rect(24, 9, 13, 13), Rect(4, 19, 13, 13), Rect(14, 19, 13, 13),
            Rect(24, 19, 13, 13) },
        { Rect(14, 4, 13, 13), Rect(4, 14, 13, 13), Rect(14, 14, 13, 13), Rect(24, 14, 13, 13), Rect(4, 24, 13, 13),
            Rect(14, 24, 13, 13), Rect(24, 24, 13, 13) },
        { Rect(9, 4, 13, 13), Rect(19, 4, 13, 13), Rect(4, 14, 13, 13), Rect(14, 14, 13, 13), Rect(24, 14, 13, 13),
            Rect(4, 24, 13, 13), Rect(14, 24, 13, 13), Rect(24, 24, 13, 13) },
        { Rect(4, 4, 13, 13), Rect(14.5, 4, 13, 13), Rect(24.5, 4, 13, 13), Rect(4, 14, 13, 13), Rect(14.5, 14, 13, 13),
            Rect(24.5, 14, 13, 13), Rect(4, 24, 13, 13), Rect(14.5, 24, 13, 13), Rect(24.5, 24, 13, 13) },
    };
    // The table starts at one member, hence count - 1. The height of 42 matters from five members
    // on, where an avatar is c - 1 = 13 points wide.
    for (int count = 1; count <= 9; ++count)
        EXPECT_EQ(mosaic(count, 42), want[count - 1]) << count << " members";
}

TEST_F(ContactImageModelTest, AShorterParentShrinksOnlyTheFiveToNineMosaics)
{
    // 33 high: c = 11, h = 5, 10-point avatars.
    EXPECT_EQ(mosaic(5, 33)[0], Rect(7, 7, 10, 10));
    // The last of nine: the parent's height alone moves it from (24.5, 24) to (18.5, 18), and its
    // size from 13 to 10.
    EXPECT_EQ(mosaic(9, 33)[8], Rect(18.5, 18, 10, 10));
    EXPECT_EQ(mosaic(4, 33)[3], Rect(19, 19, 22, 22));
    EXPECT_EQ(mosaic(1, 33)[0], Rect(0, 0, 42, 42));
}

TEST_F(ContactImageModelTest, MosaicAvatarsAreRoundAndOutOfRangeAsksGetNone)
{
    ui::View parent(Rect(0, 0, 42, 42));
    auto v = model.contactsGroupConf(4, 0, parent);
    ASSERT_TRUE(v);
    // Half of the 22-point side, which makes the square a circle.
    EXPECT_EQ(v->layer().cornerRadius(), 11);
    EXPECT_TRUE(v->clipsToBounds());
    EXPECT_EQ(v->contentMode(), ui::ContentMode::ScaleAspectFill);
    EXPECT_FALSE(v->image());

    // Refused are a count above nine, a count of zero, an index equal to the count and a negative
    // index.
    EXPECT_FALSE(model.contactsGroupConf(10, 0, parent));
    EXPECT_FALSE(model.contactsGroupConf(0, 0, parent));
    EXPECT_FALSE(model.contactsGroupConf(3, 3, parent));
    EXPECT_FALSE(model.contactsGroupConf(3, -1, parent));
    // With one member the index is ignored: 5 still yields the full square.
    auto whole = model.contactsGroupConf(1, 5, parent);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->frame(), Rect(0, 0, 42, 42));
}

TEST_F(ContactImageModelTest, SideBySideRowCapsItsAvatarsAt32Points)
{
    ui::View parent(Rect(0, 0, 320, 50));
    auto first = model.contactsGroup(8, 0, parent);
    auto third = model.contactsGroup(8, 2, parent);
    ASSERT_TRUE(first && third);
    // (320 - 42) / 8 = 34.75 is capped at 32, and y = (50 - 32) / 2 = 9. The step is 32 + 6 = 38,
    // so index 2 lands at 76.
    EXPECT_EQ(first->frame(), Rect(0, 9, 32, 32));
    EXPECT_EQ(third->frame(), Rect(76, 9, 32, 32));
    EXPECT_EQ(third->layer().cornerRadius(), 0);
    // Not checked against the count.
    auto beyond = model.contactsGroup(8, 12, parent);
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->frame().x(), 12 * 38);
    EXPECT_FALSE(model.contactsGroup(9, 0, parent));

    // A narrow parent: (200 - 42) / 8 = 19.75, cut to 19; y = (50 - 19) / 2 cut to 15.
    ui::View narrow(Rect(0, 0, 200, 50));
    // The divisor stays 8 although the count is 3, so the avatar size does not depend on the
    // count. Here x = 19 + 6 = 25.
    EXPECT_EQ(model.contactsGroup(3, 1, narrow)->frame(), Rect(25, 15, 19, 19));
}

TEST_F(ContactImageModelTest, RightAlignedRowEndsAt111AndFromFiveMembersIsTheMosaic)
{
    ui::View parent(Rect(0, 0, 150, 42));
    auto xs = [&](int count) {
        std::vector<double> out;
        for (int i = 0; i < count; ++i)
            if (auto v = model.contactsNum(count, i, parent))
                out.push_back(v->frame().x());
        return out;
    };
    // The last avatar stays at 111 and earlier ones step back by 37, so the first of four starts
    // at 111 - 3 * 37 = 0.
    EXPECT_EQ(xs(1), (std::vector<double> { 111 }));
    EXPECT_EQ(xs(2), (std::vector<double> { 74, 111 }));
    EXPECT_EQ(xs(3), (std::vector<double> { 37, 74, 111 }));
    EXPECT_EQ(xs(4), (std::vector<double> { 0, 37, 74, 111 }));
    EXPECT_EQ(model.contactsNum(3, 2, parent)->frame(), Rect(111, 0, 32, 32));
    // As in the mosaic, a single member ignores the index.
    EXPECT_EQ(model.contactsNum(1, 7, parent)->frame(), Rect(111, 0, 32, 32));
    EXPECT_FALSE(model.contactsNum(3, 3, parent));
    EXPECT_FALSE(model.contactsNum(0, 0, parent));

    // Six members get the frames of the five-member mosaic: index 0 is at (9, 9), where the
    // six-member one starts at (4, 9), and index 5 gets no view.
    EXPECT_EQ(model.contactsNum(6, 0, parent)->frame(), Rect(9, 9, 13, 13));
    EXPECT_EQ(model.contactsNum(6, 4, parent)->frame(), Rect(24, 19, 13, 13));
    EXPECT_FALSE(model.contactsNum(6, 5, parent));
}

} // namespace
