/*
 * Checks the index letter of a contact list entry at two levels: the table that maps one UTF-16
 * unit to a pinyin initial, and the classes that apply it to names. The classes differ in letter
 * case and in the sign used when no letter fits, so each is checked with its own expectations.
 */
#include "components/ConfContact.h"
#include "components/ConfUser.h"
#include "components/Contact.h"
#include "components/Endpoint.h"
#include "components/Group.h"
#include "components/IndexLetter.h"
#include "components/User.h"

#include <gtest/gtest.h>

TEST(IndexLetterTest, TableGivesThePinyinInitial)
{
    // The table covers U+4E00 to U+9FA5 inclusive; the units just outside, 0x4DFF and 0x9FA6, give
    // '#'.
    const std::pair<char16_t, char> rows[] = {
        { 0x4E00, 'y' }, { 0x4E2D, 'z' }, { 0x5F20, 'z' }, { 0x674E, 'l' }, { 0x738B, 'w' },
        { 0x884C, 'x' }, { 0x957F, 'z' }, { 0x91CD, 'z' }, { 0x66FE, 'c' }, { 0x9FA5, 'y' },
        { 0x5159, 's' }, { 0x55E7, 'j' }, // set by hand
        { 0x4DFF, '#' }, { 0x9FA6, '#' }, { u'A', '#' }, { 0, '#' },
    };
    for (const auto& [unit, letter] : rows)
        EXPECT_EQ(IndexLetter::initialLetterForCharacter(unit), letter) << std::hex << int(unit);
    // Counts results by character code, so 128 slots hold any ASCII letter. No pinyin syllable
    // starts with i, u or v, and '#' inside the range would mean a gap in the table.
    int seen[128] = {};
    for (char16_t c = 0x4E00; c <= 0x9FA5; ++c)
        ++seen[int(IndexLetter::initialLetterForCharacter(c))];
    EXPECT_EQ(seen[int('i')] + seen[int('u')] + seen[int('v')] + seen[int('#')], 0);
}

TEST(IndexLetterTest, LettersOfNames)
{
    struct Case {
        std::string displayName, name, letter, key;
    };
    // The letter may be any character, but the key is A to Z or "#": "8848" has letter "8" and key
    // "#", and "É" is not reduced to E.
    const Case cases[] = {
        { "alice", "bob", "A", "A" },          // the display name first
        { "", "Bob", "B", "B" },               // then the name
        { "", "张伟", "z", "Z" },              // Chinese: lower-case letter, upper-case key
        { "", "8848", "8", "#" },              // a digit
        { "", "", "#", "#" },                  // nothing
        { "", "一", "Y", "Y" },                // U+4E00 lies outside the lower-case range
        { "", "\xE9\xBE\xA6x", "\xE9\xBE\xA6", "#" }, // U+9FA6: beyond the table, itself
        { "", "Émile", "É", "#" },
        { "", "#tag", "#", "#" },
    };
    for (const auto& c : cases) {
        User user;
        user.setDisplayName(c.displayName);
        user.setName(c.name);
        EXPECT_EQ(user.getFirLetter(), c.letter) << c.name;
        EXPECT_EQ(user.getFirLetterKey(), c.key) << c.name;
    }

    Contact contact;
    contact.setName("张伟");
    EXPECT_EQ(contact.getFirLetter(), "z");
    EXPECT_EQ(contact.getFirLetterKey(), "Z");
    ConfContact invited;
    invited.setName("wang");
    EXPECT_EQ(invited.getFirLetter(), "W");
    EXPECT_EQ(invited.getFirLetterKey(), "W");

    // ConfUser answers the key form, with "~" for "#"; Group and Endpoint always upper case.
    ConfUser confUser;
    // No name is set yet, so this is the fallback; "~" comes after the letters in ASCII, whereas
    // "#" comes before them.
    EXPECT_EQ(confUser.getFirLetter(), "~");
    confUser.setName("李四");
    // The table gives 'l' for this surname, and the key form raises it to upper case.
    EXPECT_EQ(confUser.getFirLetter(), "L");
    Group group;
    group.setName("王");
    EXPECT_EQ(group.getFirLetter(), "W");
    Endpoint endpoint;
    endpoint.setName("room");
    EXPECT_EQ(endpoint.getFirLetter(), "R");

    EXPECT_EQ(User::lowerStr(std::nullopt), "#");
    // Lower-casing reaches beyond ASCII, as À becomes à.
    EXPECT_EQ(Contact::lowerStr(std::string("ÀB")), "àb");
}
