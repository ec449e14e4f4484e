/*
 * Checks how ItemModel turns the server's contacts and groups into the rows of a picker. SetUp
 * signs in and scripts kContacts; getAllContacts fetches them, marks the rows already chosen and
 * completes avatar addresses, and for one type value also replaces the contact cache kept on
 * `cloud`. Tests find a row by contact id with row() or group the rows with sections(). The last
 * two tests look at MultiSelectItem alone, at its letter and its defaults.
 */
#include "DirectoryFixture.h"

#include "components/ItemModel.h"

#include <algorithm>
#include <utility>

using json = nlohmann::json;

namespace {

using Rows = std::vector<std::shared_ptr<MultiSelectItem>>;

// The account's contacts as the server will answer them: Chinese, Latin and digit names,
// a sign, no name, two people of one name, full and bare avatar addresses.
const json kContacts = json::array({
    { { "id", 1 }, { "userId", 11 }, { "name", "张伟" }, { "imageURL", "/userFiles/avatar/11.jpg" },
        { "callNumber", "1011" }, { "userName", "zhangwei" }, { "status", "online" } },
    { { "id", 2 }, { "userId", 12 }, { "name", "alice" }, { "imageURL", "https://cdn.example/a.png" } },
    { { "id", 3 }, { "userId", 13 }, { "name", "Bob" }, { "imageURL", "/user files/13.jpg" } },
    { { "id", 4 }, { "userId", 14 }, { "name", "8号会议室" }, { "callNumber", "" } },
    { { "id", 5 }, { "userId", 15 }, { "name", "王芳" } },
    { { "id", 6 }, { "userId", 16 }, { "name", "Bob" } },
    { { "id", 7 }, { "userId", 17 }, { "name", "#3 desk" } },
    { { "id", 8 }, { "userId", 18 }, { "name", "" } },
});

class ItemModelTest : public fenwa::test::DirectoryFixture {
protected:
    void SetUp() override
    {
        DirectoryFixture::SetUp();
        signIn(false);
        // A test may script the same path again, and the later reply then counts;
        // NoContactsGiveNoRows relies on that.
        server->script("GET", "/api/rest/v2.0/contacts", { 200, kContacts.dump() });
    }
    // Leaves both ids at 0, which counts as not given, so such an item can be told only by its
    // name.
    static std::shared_ptr<MultiSelectItem> chosen(const std::string& name, bool disabled)
    {
        auto item = std::make_shared<MultiSelectItem>();
        item->setName(name);
        item->setDisabled(disabled);
        return item;
    }
    // The reference points into an item owned by `rows`, which must outlive it. An id that is not
    // there throws, which fails the test instead of reading past the end.
    static const MultiSelectItem& row(const Rows& rows, int64_t itemId)
    {
        auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r->itemId() == itemId; });
        if (it == rows.end())
            throw std::runtime_error("no row " + std::to_string(itemId));
        return **it;
    }
    // The pickers' sections: the rows sorted by their letters as plain text, one section
    // per letter in that order.
    static std::vector<std::pair<std::string, std::vector<int64_t>>> sections(Rows rows)
    {
        // Stable, so rows of one letter keep the server's order: B gives 3, then 6. `rows` is a
        // copy, and the caller's order stays as it was.
        std::stable_sort(rows.begin(), rows.end(),
            [](const auto& a, const auto& b) { return a->getFirLetter() < b->getFirLetter(); });
        std::vector<std::pair<std::string, std::vector<int64_t>>> out;
        for (const auto& r : rows) {
            // Looks only at the last section, which is enough because equal letters are neighbours
            // after the sort.
            if (out.empty() || out.back().first != r->getFirLetter())
                out.push_back({ r->getFirLetter(), {} });
            out.back().second.push_back(r->itemId());
        }
        return out;
    }
};

TEST_F(ItemModelTest, ContactRowsFallIntoLetterSectionsDigitsLatinThenChinese)
{
    auto rows = ItemModel().getAllContacts(std::nullopt, std::nullopt);
    ASSERT_EQ(rows.size(), 8u) << "every contact, in the server's order";
    EXPECT_EQ(rows.front()->itemId(), 1);
    // The order is that of the characters' codes: "#", digits, upper case, lower case. Latin names
    // get an upper-case letter and Chinese ones a lower-case initial, 王 "w" and 张 "z", so the
    // Chinese sections come after the Latin ones.
    const std::vector<std::pair<std::string, std::vector<int64_t>>> expected = {
        { "#", { 7, 8 } }, // a sign, and no name
        { "8", { 4 } },
        { "A", { 2 } },
        { "B", { 3, 6 } },
        { "w", { 5 } },
        { "z", { 1 } },
    };
    EXPECT_EQ(sections(rows), expected);
}

TEST_F(ItemModelTest, AContactRowCarriesTheContactsFields)
{
    auto rows = ItemModel().getAllContacts(std::nullopt, std::nullopt);
    const auto& zhang = row(rows, 1);
    EXPECT_EQ(zhang.name(), std::optional<std::string>("张伟"));
    // Two ids per person: itemId is the contact's id, 1 here, and userId the directory user's, 11.
    EXPECT_EQ(zhang.userId(), 11);
    EXPECT_EQ(zhang.callNumber(), std::optional<std::string>("1011"));
    EXPECT_EQ(zhang.userName(), std::optional<std::string>("zhangwei"));
    EXPECT_EQ(zhang.status(), std::optional<std::string>("online"));
    EXPECT_FALSE(zhang.selected());
    EXPECT_FALSE(zhang.disabled());
    EXPECT_FALSE(zhang.contacts());
    // Bare avatar paths get the server root; full addresses stay; an address that is no
    // URL gives the row none.
    EXPECT_EQ(zhang.imageURL(), std::optional<std::string>(cloud->rootUrlBase() + "/userFiles/avatar/11.jpg"));
    EXPECT_EQ(row(rows, 2).imageURL(), std::optional<std::string>("https://cdn.example/a.png"));
    // Its path has a space, so even with the server root in front it is no URL. Contact 5 below
    // has no address at all and must not end up with the bare root.
    EXPECT_EQ(row(rows, 3).imageURL(), std::nullopt);
    EXPECT_EQ(row(rows, 5).imageURL(), std::nullopt);
}

TEST_F(ItemModelTest, ChosenItemsMarkTheRowsOfTheSamePersonNeverByName)
{
    // By contact id (3, one of the two Bobs: the other Bob stays free), by directory user
    // when no contact id is given (user 15), the last of two items of one person decides
    // the disabled flag (contact 1); a name alone, an item without ids, and a contact id
    // that matches no row choose nothing.
    auto person = [](int64_t contactId, int64_t userId, const std::string& name, bool disabled) {
        auto item = chosen(name, disabled);
        item->setItemId(contactId);
        item->setUserId(userId);
        return item;
    };
    // Contact 1 appears twice, first by contact id with disabled true, then as user 11 with
    // disabled false. The row ends up selected and enabled.
    Rows chosenItems { person(3, 0, "someone", true), person(0, 15, "", false), person(1, 0, "", true),
        person(0, 11, "", false), chosen("alice", false), std::make_shared<MultiSelectItem>(), person(99, 0, "", true) };
    auto rows = ItemModel().getAllContacts(chosenItems, std::nullopt);
    EXPECT_TRUE(row(rows, 3).selected());
    EXPECT_TRUE(row(rows, 3).disabled());
    EXPECT_FALSE(row(rows, 6).selected()) << "the other Bob";
    EXPECT_TRUE(row(rows, 5).selected());
    EXPECT_FALSE(row(rows, 5).disabled());
    EXPECT_TRUE(row(rows, 1).selected());
    EXPECT_FALSE(row(rows, 1).disabled());
    EXPECT_FALSE(row(rows, 2).selected()) << "alice is chosen by name only";
    // Contact 8 has an empty name, and so do several of the chosen items; equal names must not
    // select it.
    EXPECT_FALSE(row(rows, 8).selected());
}

TEST_F(ItemModelTest, AfterAddingAContactTheFreshListBecomesTheCacheWithCompletedAddresses)
{
    // An entry the server never sends. As long as the cache holds this one contact, nothing has
    // replaced it.
    auto sentinel = std::make_shared<Contact>();
    sentinel->setContactId(999);
    cloud->setCacheContacts(std::vector<std::shared_ptr<Contact>> { sentinel });

    ItemModel().getAllContacts(std::nullopt, std::string("reload"));
    ASSERT_TRUE(cloud->cacheContacts());
    EXPECT_EQ(cloud->cacheContacts()->size(), 1u) << "another type leaves the cache";

    ItemModel().getAllContacts(std::nullopt, std::string(ItemModel::kAddContactBackType));
    auto cache = cloud->cacheContacts();
    ASSERT_TRUE(cache);
    ASSERT_EQ(cache->size(), 8u);
    // The cached contact objects themselves took the completed address.
    EXPECT_EQ(cache->at(0)->imageURL(), cloud->rootUrlBase() + "/userFiles/avatar/11.jpg");
    EXPECT_EQ(cache->at(1)->imageURL(), "https://cdn.example/a.png");
    // Completed although it has a space: the cached contact keeps the joined text, while the row
    // made from it gets no address.
    EXPECT_EQ(cache->at(2)->imageURL(), cloud->rootUrlBase() + "/user files/13.jpg");
}

TEST_F(ItemModelTest, NoContactsGiveNoRows)
{
    server->script("GET", "/api/rest/v2.0/contacts", { 200, "[]" });
    // The chosen item only marks existing rows and never adds one, so the result stays empty.
    EXPECT_TRUE(ItemModel().getAllContacts(Rows { chosen("Bob", true) }, std::nullopt).empty());
}

TEST_F(ItemModelTest, GroupRowsCarryNameIdAndMembers)
{
    auto rows = ItemModel().getAllGroups();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->name(), std::optional<std::string>("产品组"));
    EXPECT_EQ(rows[0]->itemId(), 301);
    ASSERT_TRUE(rows[0]->contacts());
    EXPECT_EQ(rows[0]->contacts()->size(), 4u);
    EXPECT_EQ(rows[0]->contacts()->at(0)->contactId(), 5002);
    EXPECT_EQ(rows[1]->name(), std::optional<std::string>("Design team"));
    EXPECT_EQ(rows[2]->contacts()->size(), 1u);
    // A group is no person: its id is in itemId and userId stays 0.
    EXPECT_EQ(rows[0]->userId(), 0);
    EXPECT_FALSE(rows[0]->selected());

    server->script("GET", "/api/rest/v2.0/groups",
        { 200, json::array({ { { "id", 7 }, { "name", "Empty" }, { "contacts", json::array() } } }).dump() });
    rows = ItemModel().getAllGroups();
    ASSERT_EQ(rows.size(), 1u);
    // Either form will do for a group without members, no list or an empty one, so users of a row
    // have to cope with both.
    EXPECT_TRUE(!rows[0]->contacts() || rows[0]->contacts()->empty());

    // A failed request gives an empty list, not the rows of the call before.
    server->script("GET", "/api/rest/v2.0/groups", { 500, "{}" });
    EXPECT_TRUE(ItemModel().getAllGroups().empty());
}

TEST_F(ItemModelTest, TheRowLetterFollowsTheFirstCharacter)
{
    struct Row {
        std::optional<std::string> name;
        std::string letter;
    };
    // Besides the Chinese and Latin cases this covers a digit, which stands for itself, and an
    // empty or unset name, which both give "#".
    const std::vector<Row> rows = {
        { "张伟", "z" }, { "李娜", "l" }, { "alice", "A" }, { "Zoe", "Z" }, { "8号", "8" }, { "", "#" },
        { std::nullopt, "#" }, { "一", "Y" }, // U+4E00 lies outside the lower-case range
    };
    for (const auto& r : rows) {
        MultiSelectItem item;
        item.setName(r.name);
        EXPECT_EQ(item.getFirLetter(), r.letter) << r.name.value_or("<none>");
    }
    EXPECT_EQ(MultiSelectItem::lowerStr(std::nullopt), "#");
    // Lower-cases letters outside ASCII too; a conversion byte by byte would leave the À as it is.
    EXPECT_EQ(MultiSelectItem::lowerStr(std::string("ÀB")), "àb");
}

// A plain TEST, since a row on its own needs neither server nor sign-in. The zero ids matter:
// matching chosen items treats 0 as no id.
TEST(MultiSelectItemTest, ANewRowHasNothingSet)
{
    MultiSelectItem item;
    EXPECT_EQ(item.itemId(), 0);
    EXPECT_EQ(item.userId(), 0);
    EXPECT_EQ(item.callSpeed(), 0);
    // One expectation for ten optional fields: it fails if a single one of them holds a value.
    EXPECT_FALSE(item.name() || item.imageURL() || item.userName() || item.callNumber() || item.contacts()
        || item.deviceType() || item.status() || item.unitName() || item.ip() || item.sipUrl());
    EXPECT_FALSE(item.disabled());
    EXPECT_FALSE(item.selected());
}

} // namespace
