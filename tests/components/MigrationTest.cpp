/*
 * Checks what becomes of stored rows and their secrets when a database file written under one set
 * of class declarations is opened under another. The small model classes come in sets that share
 * one SQLite table: a later class points at the earlier one's table through table() and declares
 * its columns differently. A test saves rows through one manager, makes a second manager over the
 * same files, and loads through that one before it looks at the outcome. RawDb reads the file
 * directly, which shows leftover tables, column types and indexes that the models would not
 * reveal.
 */
#include "DatabaseFixture.h"

#include "support/LogCapture.h"

#include "components/Contact.h"

using namespace fenwa::test;

namespace {

// Versions of one stored class, as successive releases would declare it.
class ThingV1 : public Model<ThingV1> {
public:
    // The description is a function-local static, built on first use and kept until the program
    // ends. release() passes its address on to a manager, so it has to outlive the managers that
    // are given it.
    static const ModelClass& modelClass()
    {
        static const ModelClass cls(ModelDescription("Thing").key("id"),
            { field("id", &ThingV1::id), field("a", &ThingV1::a), field("b", &ThingV1::b) }, &make<ThingV1>);
        return cls;
    }
    int64_t id = 0;
    std::string a, b;
};

// The class name differs from ThingV1 because both types live in one program; table("Thing") is
// what makes them meet on the same stored table. Without it this class would describe a table of
// its own and nothing would be migrated.
class ThingAdded : public Model<ThingAdded> { // gains c
public:
    static const ModelClass& modelClass()
    {
        static const ModelClass cls(ModelDescription("ThingAdded").table("Thing").key("id"),
            { field("id", &ThingAdded::id), field("a", &ThingAdded::a), field("b", &ThingAdded::b),
                field("c", &ThingAdded::c) },
            &make<ThingAdded>);
        return cls;
    }
    int64_t id = 0;
    std::string a, b;
    int64_t c = 0;
};

// The column keeps its name and changes only its type, from text to integer. A column cannot
// simply be added in that case, so this declaration leads to the rebuild path.
class ThingRetyped : public Model<ThingRetyped> { // b becomes an integer
public:
    static const ModelClass& modelClass()
    {
        static const ModelClass cls(ModelDescription("ThingRetyped").table("Thing").key("id"),
            { field("id", &ThingRetyped::id), field("a", &ThingRetyped::a), field("b", &ThingRetyped::b) },
            &make<ThingRetyped>);
        return cls;
    }
    int64_t id = 0;
    std::string a;
    int64_t b = 0;
};

class ThingUncopyable : public Model<ThingUncopyable> { // b retyped and NOT NULL: the copy fails
public:
    static const ModelClass& modelClass()
    {
        // The callback sets notNull on b alone. Since a retyped column starts empty in the rebuilt
        // table, old rows have no value to put into b and break the constraint.
        static const ModelClass cls(ModelDescription("ThingUncopyable")
                                        .table("Thing")
                                        .key("id")
                                        .attributes([](Column& column) { column.attributes.notNull = column.name == "b"; }),
            { field("id", &ThingUncopyable::id), field("a", &ThingUncopyable::a), field("b", &ThingUncopyable::b) },
            &make<ThingUncopyable>);
        return cls;
    }
    int64_t id = 0;
    std::string a;
    int64_t b = 0;
};

// No key is given and v is the only column, so equal rows can be stored side by side.
class OnlyText : public Model<OnlyText> {
public:
    static const ModelClass& modelClass()
    {
        static const ModelClass cls(ModelDescription("Only"), { field("v", &OnlyText::v) }, &make<OnlyText>);
        return cls;
    }
    std::string v;
};

class OnlyNumber : public Model<OnlyNumber> {
public:
    static const ModelClass& modelClass()
    {
        static const ModelClass cls(ModelDescription("OnlyNumber").table("Only"), { field("v", &OnlyNumber::v) },
            &make<OnlyNumber>);
        return cls;
    }
    int64_t v = 0;
};

// A keyless table with a secret, like the meeting invitees.
class InviteeV1 : public Model<InviteeV1> {
public:
    static const ModelClass& modelClass()
    {
        // The key inviteeId is not among the listed fields, which is what makes the table keyless:
        // no member of the model holds the row's identity.
        static const ModelClass cls(ModelDescription("Invitee").key("inviteeId"),
            { field("confId", &InviteeV1::confId), field("name", &InviteeV1::name),
                secretField("password", &InviteeV1::password) },
            &make<InviteeV1>);
        return cls;
    }
    int64_t confId = 0;
    std::string name, password;
};

class InviteeV2 : public Model<InviteeV2> { // confId becomes text
public:
    static const ModelClass& modelClass()
    {
        static const ModelClass cls(ModelDescription("InviteeV2").table("Invitee").key("inviteeId"),
            { field("confId", &InviteeV2::confId), field("name", &InviteeV2::name),
                secretField("password", &InviteeV2::password) },
            &make<InviteeV2>);
        return cls;
    }
    std::string confId, name, password;
};

// A keyed table with a secret whose key column is retyped: the rows get new keys.
class MemberV1 : public Model<MemberV1> {
public:
    static const ModelClass& modelClass()
    {
        // Here memberId is both the key and a listed field, unlike inviteeId in InviteeV1, so
        // retyping that column changes the identity of the rows.
        static const ModelClass cls(ModelDescription("Member").key("memberId"),
            { field("memberId", &MemberV1::memberId), field("name", &MemberV1::name),
                secretField("password", &MemberV1::password) },
            &make<MemberV1>);
        return cls;
    }
    int64_t memberId = 0;
    std::string name, password;
};

class MemberV2 : public Model<MemberV2> {
public:
    static const ModelClass& modelClass()
    {
        static const ModelClass cls(ModelDescription("MemberV2").table("Member").key("memberId"),
            { field("memberId", &MemberV2::memberId), field("name", &MemberV2::name),
                secretField("password", &MemberV2::password) },
            &make<MemberV2>);
        return cls;
    }
    std::string memberId;
    std::string name, password;
};

DBManager::DBDefine define(std::vector<const ModelClass*> classes)
{
    // LoginInfo goes into the system database and the classes under test into the user database,
    // so a test changes only the user's tables while the sign-in record keeps its form across
    // releases.
    return { { DBManager::kSystemDBKey, { &LoginInfo::modelClass() } }, { DBManager::kUserDBKey, std::move(classes) } };
}

// Works for a model with members id and a. Other members keep their defaults, so a test sets b or
// c itself where the value matters.
template <class M>
std::shared_ptr<M> thing(int64_t id, std::string a)
{
    auto model = std::make_shared<M>();
    model->id = id;
    model->a = std::move(a);
    return model;
}

} // namespace

class MigrationTest : public DatabaseFixture {
protected:
    // The next release: a new manager over the same files with other class declarations.
    std::shared_ptr<DBManager> release(std::vector<const ModelClass*> classes)
    {
        return std::make_shared<DBManager>(define(std::move(classes)));
    }
    std::vector<std::string> tables()
    {
        // Temporary names left by a rebuild would be listed here too, which is why a test can
        // compare the whole list with the expected tables.
        std::vector<std::string> out;
        for (auto& row : RawDb(userFile(57)).rows("select name from sqlite_master where type = 'table' order by name"))
            out.push_back(row[0]);
        return out;
    }
};

TEST_F(MigrationTest, AnAddedColumnIsAddedAndReadsAsEmpty)
{
    auto v1 = release({ &ThingV1::modelClass() });
    ASSERT_TRUE(signIn(*v1, 57));
    auto old = thing<ThingV1>(1, "kept");
    old->b = "bee";
    ASSERT_TRUE(v1->saveData(*old));

    // The second manager is not signed in again: it is expected to find user 57 from what v1
    // stored. The same holds for the later releases in these tests.
    auto v2 = release({ &ThingAdded::modelClass() });
    auto rows = v2->loadTableData<ThingAdded>();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->at(0)->a, "kept");
    EXPECT_EQ(rows->at(0)->b, "bee");
    // The stored row had no c when it was written, so the new column holds nothing for it and the
    // model's 0 is read.
    EXPECT_EQ(rows->at(0)->c, 0);
    // Saving id 1 again must replace the row, so the count stays at 1. Two rows here would mean
    // that the key was lost when the column was added.
    auto next = thing<ThingAdded>(1, "again");
    next->c = 5;
    ASSERT_TRUE(v2->saveData(*next));
    EXPECT_EQ(v2->loadTableData<ThingAdded>()->size(), 1u);
}

TEST_F(MigrationTest, ARetypedColumnRebuildsTheTableKeepingItsKey)
{
    auto v1 = release({ &ThingV1::modelClass() });
    ASSERT_TRUE(signIn(*v1, 57));
    std::vector rows { thing<ThingV1>(1, "one"), thing<ThingV1>(2, "two") };
    // "12" would convert cleanly to an integer, yet the load below expects 0. That fixes the rule
    // that a retyped column is emptied, not converted, even where conversion would work.
    rows[0]->b = "12";
    ASSERT_TRUE(v1->saveData(rows));

    auto v2 = release({ &ThingRetyped::modelClass() });
    auto loaded = v2->loadTableData<ThingRetyped>();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), 2u);
    // Rows come back with the highest key first, so id 1 with "one" is at index 1 and id 2 at
    // index 0.
    EXPECT_EQ(loaded->at(1)->a, "one");
    EXPECT_EQ(loaded->at(1)->b, 0) << "a retyped column starts empty";
    EXPECT_EQ(tables(), std::vector<std::string> { "Thing" });
    EXPECT_NE(RawDb(userFile(57)).value("select sql from sqlite_master where name = 'Thing'").find("PRIMARY KEY"),
        std::string::npos);

    // The key still replaces rows.
    auto again = thing<ThingRetyped>(1, "replaced");
    ASSERT_TRUE(v2->saveData(*again));
    EXPECT_EQ(v2->loadTableData<ThingRetyped>()->size(), 2u);
}

TEST_F(MigrationTest, RetypingTheOnlyColumnStartsTheTableEmpty)
{
    auto v1 = release({ &OnlyText::modelClass() });
    ASSERT_TRUE(signIn(*v1, 57));
    OnlyText row;
    row.v = "x";
    ASSERT_TRUE(v1->saveData(row));
    // Without a key the second save adds a second row instead of replacing the first. Both have to
    // be gone afterwards, because no column survives from which a row could be copied.
    ASSERT_TRUE(v1->saveData(row));

    auto v2 = release({ &OnlyNumber::modelClass() });
    auto rows = v2->loadTableDataBySql<OnlyNumber>("select * from Only");
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->empty());
    EXPECT_EQ(RawDb(userFile(57)).value("select count(*) from sqlite_master where name = 'Only_temp'"), "0");
}

TEST_F(MigrationTest, AKeylessTableWithGapsKeepsEverySecretOnItsOwnRow)
{
    auto v1 = release({ &InviteeV1::modelClass() });
    ASSERT_TRUE(signIn(*v1, 57));
    for (int i = 1; i <= 6; ++i) {
        InviteeV1 invitee;
        invitee.confId = i;
        invitee.name = "n" + std::to_string(i);
        invitee.password = "p" + std::to_string(i);
        ASSERT_TRUE(v1->saveData(invitee));
    }
    // Rows 1, 3, 5 and 6 remain. The gaps matter: a copy that numbered the rows afresh would make
    // them 1 to 4, and a secret tied to the old number would then land on another person's row.
    ASSERT_TRUE(v1->cleanTableData<InviteeV1>("where confId in (?, ?)", { 2, 4 }));
    EXPECT_EQ(secrets("dravik_user_8_57.db", "Invitee").size(), 4u);

    foundation::Keychain::shared().reset();
    auto v2 = release({ &InviteeV2::modelClass() });
    auto rows = v2->loadTableData<InviteeV2>("order by name");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 4u);
    for (const auto& row : *rows) {
        // confId was retyped and is therefore empty, so the name is what identifies a row. Row
        // "n3" must still carry "p3", which the next check derives from the digit in the name.
        EXPECT_EQ(row->confId, "");
        EXPECT_EQ(row->password, "p" + row->name.substr(1)) << row->name;
    }
    // New rows after the migration do not pick up anyone else's secret.
    InviteeV2 fresh;
    fresh.name = "n7";
    ASSERT_TRUE(v2->saveData(fresh));
    EXPECT_EQ(v2->loadTableFirstData<InviteeV2>("where name = ?", { "n7" })->password, "");
}

TEST_F(MigrationTest, SecretsOfRowsThatGetNewKeysAreDropped)
{
    auto v1 = release({ &MemberV1::modelClass() });
    ASSERT_TRUE(signIn(*v1, 57));
    MemberV1 member;
    member.memberId = 5;
    member.name = "five";
    member.password = "secret-five";
    ASSERT_TRUE(v1->saveData(member));

    auto v2 = release({ &MemberV2::modelClass() });
    // The row survives with its name, but its key column was emptied by the retyping, so the old
    // key 5 no longer leads to it. Its secret has to be removed from the store as well, not just
    // left unread.
    auto rows = v2->loadTableDataBySql<MemberV2>("select * from Member");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->at(0)->name, "five");
    EXPECT_EQ(rows->at(0)->password, "");
    EXPECT_TRUE(secrets("dravik_user_8_57.db", "Member").empty());
}

TEST_F(MigrationTest, AFailedRebuildLeavesTheTableAsItWas)
{
    auto v1 = release({ &ThingV1::modelClass() });
    ASSERT_TRUE(signIn(*v1, 57));
    ASSERT_TRUE(v1->saveData(*thing<ThingV1>(1, "safe")));

    // Capturing starts before the new manager exists, so the failure message is caught whether the
    // update runs on construction or on the first load.
    LogCapture log;
    auto v2 = release({ &ThingUncopyable::modelClass() });
    EXPECT_EQ(v2->loadTableData<ThingUncopyable>()->size(), 1u); // the old table still answers
    EXPECT_TRUE(log.contains("updateTable fail"));
    RawDb raw(userFile(57));
    EXPECT_EQ(raw.value("select a from Thing where id = 1"), "safe");
    // A failed rebuild must undo its half-made copy too. Together with the type check below, this
    // shows that the table is the old one and not a partly changed one.
    EXPECT_EQ(raw.value("select count(*) from sqlite_master where name = 'Thing_temp'"), "0");
    EXPECT_EQ(raw.value("select lower(type) from pragma_table_info('Thing') where name = 'b'"), "text");
}

TEST_F(MigrationTest, DuplicateKeysOfAnOldKeylessRebuildCollapseToTheLatest)
{
    auto v1 = release({ &ThingV1::modelClass() });
    ASSERT_TRUE(signIn(*v1, 57));
    ASSERT_TRUE(v1->saveData(*thing<ThingV1>(9, "unused"))); // makes the file
    {
        // A table rebuilt without its key by an earlier release, holding duplicates.
        RawDb raw(userFile(57));
        // Row 1 is inserted twice, as 'old' and later as 'new'. Column b is text here and an
        // integer in ThingRetyped, so loading rebuilds the table, now with its key, and the copy
        // meets the same key twice.
        ASSERT_TRUE(raw.exec("drop table Thing; create table Thing (id integer, a text, b text);"
                             "insert into Thing values (1, 'old', ''), (2, 'two', ''), (1, 'new', '')"));
    }
    auto v2 = release({ &ThingRetyped::modelClass() });
    auto rows = v2->loadTableData<ThingRetyped>();
    ASSERT_TRUE(rows);
    // Three stored rows become two: the later insert wins for id 1, and with the highest key first
    // that row is at index 1.
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->at(1)->id, 1);
    EXPECT_EQ(rows->at(1)->a, "new");
}

namespace {

// Indexed on name, like the invitees on their meeting; V2 retypes confId, which rebuilds.
void indexName(Column& column)
{
    // Runs for a column at a time and assigns the flag either way, so columns other than name are
    // explicitly left without an index.
    column.attributes.indexed = column.name == "name";
}

class IndexedV1 : public Model<IndexedV1> {
public:
    static const ModelClass& modelClass()
    {
        static const ModelClass cls(ModelDescription("Indexed").key("indexedId").attributes(indexName),
            { field("confId", &IndexedV1::confId), field("name", &IndexedV1::name) }, &make<IndexedV1>);
        return cls;
    }
    int64_t confId = 0;
    std::string name;
};

class IndexedV2 : public Model<IndexedV2> {
public:
    static const ModelClass& modelClass()
    {
        static const ModelClass cls(ModelDescription("IndexedV2").table("Indexed").key("indexedId").attributes(indexName),
            { field("confId", &IndexedV2::confId), field("name", &IndexedV2::name) }, &make<IndexedV2>);
        return cls;
    }
    std::string confId, name;
};

} // namespace

TEST_F(MigrationTest, IndexedColumnsHaveTheirIndexAlsoAfterARebuild)
{
    auto indexes = [] {
        std::vector<std::string> out;
        // Names beginning with sqlite_ belong to SQLite itself, such as the indexes it makes for
        // keys, and are filtered out so that only declared indexes are compared.
        for (auto& row : RawDb(userFile(57)).rows("select name from sqlite_master where type = 'index' and name not like 'sqlite_%' order by name"))
            out.push_back(row[0]);
        return out;
    };
    ASSERT_TRUE(signIn(57));
    // Loading Contact alone is enough to have the indexes of ConfContact and ConfUser in place, so
    // they do not wait for a load of their own class.
    ASSERT_TRUE(db->loadTableData<Contact>());
    EXPECT_EQ(indexes(), (std::vector<std::string> { "ConfContact_confId_index", "ConfUser_confId_index" }));

    auto v1 = release({ &IndexedV1::modelClass() });
    IndexedV1 row;
    row.confId = 3;
    row.name = "kept";
    ASSERT_TRUE(v1->saveData(row));
    auto v2 = release({ &IndexedV2::modelClass() });
    auto rows = v2->loadTableData<IndexedV2>("");
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ(rows->at(0)->name, "kept");
    auto after = indexes();
    // Searches the list instead of comparing it whole, because the indexes seen at the start of
    // the test share this file. A rebuild replaces the table, and an index goes with its table in
    // SQLite, so it has to be made again.
    EXPECT_NE(std::find(after.begin(), after.end(), "Indexed_name_index"), after.end());
}
