#include "support/RuntimeFixture.h"

#include "contacts/LetterSections.h"

#include "components/Contact.h"
#include "components/Group.h"
#include "components/MultiSelectItem.h"

#include <gtest/gtest.h>

namespace {

// The four letter rules side by side, so that their differences show: the pickers file
// by the first letter after taking accents and spaces off; the contacts tab by the
// Latin or pinyin initial only; groups keep a digit or sign as their letter; the search
// sort keeps the case of the pinyin initial.
TEST(LetterRulesTest, EachRuleOverTheSameNames)
{
    struct Row {
        const char* name;
        const char* picker;
        const char* tab;
        const char* group;
        const char* searchSort;
    };
    const Row rows[] = {
        { "Bob", "B", "B", "B", "B" },
        { "anna", "A", "A", "A", "A" },
        { "Émile", "E", "#", "É", "É" },
        { " x", "X", "#", " ", " " },
        { "3rd floor", "#", "#", "3", "3" },
        { "张三", "Z", "Z", "Z", "z" },
        { "#ops", "#", "#", "#", "#" },
        { "", "#", "#", "#", "#" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LetterSections::firstLetterOfString(std::string(row.name)), row.picker);
        Contact contact;
        contact.setName(row.name);
        EXPECT_EQ(contact.getFirLetterKey(), row.tab);
        Group group;
        group.setName(row.name);
        EXPECT_EQ(group.getFirLetter(), row.group);
        MultiSelectItem item;
        item.setName(std::string(row.name));
        EXPECT_EQ(item.getFirLetter(), row.searchSort);
    }
    EXPECT_EQ(LetterSections::firstLetterOfString(std::nullopt), "#");
    EXPECT_EQ(LetterSections::firstLetterOfString(std::string("   ")), "#");
    EXPECT_EQ(LetterSections::firstLetterOfString(std::string("E\u0301lan")), "E") << "a decomposed accent";
}

TEST(LetterRulesTest, SectionsComeInKeyOrderEachSortedByTheLocale)
{
    const std::vector<std::string> names { "Bob", "alice", "张三", "123", "Émile", "Zoe", "bea", "Alice" };
    auto built = LetterSections::build<std::string>(
        names, [](const std::string& n) { Contact c; c.setName(n); return c.getFirLetterKey(); },
        [](const std::string& n) { return n; });
    EXPECT_EQ(built.keys, (std::vector<std::string> { "A", "B", "Z", "#" }));
    EXPECT_EQ(built.buckets["A"], (std::vector<std::string> { "alice", "Alice" }));
    EXPECT_EQ(built.buckets["B"], (std::vector<std::string> { "bea", "Bob" }));
    EXPECT_EQ(built.buckets["Z"], (std::vector<std::string> { "Zoe", "张三" }));
    EXPECT_EQ(built.buckets["#"], (std::vector<std::string> { "123", "Émile" }));
}

TEST(LetterRulesTest, SearchIgnoresCaseAndAccents)
{
    EXPECT_TRUE(LetterSections::containsIgnoringCaseAndDiacritics("Ánna", "anna"));
    EXPECT_TRUE(LetterSections::containsIgnoringCaseAndDiacritics("SUSANNA", "anna"));
    EXPECT_FALSE(LetterSections::containsIgnoringCaseAndDiacritics("Ann", "anna"));
    EXPECT_FALSE(LetterSections::containsIgnoringCaseAndDiacritics("Anna", ""));
}

} // namespace
