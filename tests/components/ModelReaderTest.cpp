/*
 * Holds the streaming ModelReader to the results of the older route, which parses the whole text
 * and passes each element to createModelFromDic. readBoth() sends one text through both routes and
 * turns the models into plain JSON by column name, so that a single comparison covers all columns.
 * Further tests feed broken, cut and deeply nested text and check the outcome that readArray()
 * reports. Results gathered in the callback count only once that outcome is Read.
 */
#include "components/ModelReader.h"

#include "components/BaseModel.h"
#include "components/ConfContact.h"
#include "components/ConfUser.h"
#include "components/Conference.h"
#include "components/ConferenceModel.h"
#include "components/Contact.h"
#include "components/Endpoint.h"
#include "components/OngoingConference.h"
#include "components/User.h"
#include "platform/foundation/JsonLimits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Passed to the column's value() as the way to turn a record held in a field into JSON, so nested
// models are compared by content.
json dictionaryOf(const BaseModel& record) { return record.classInfo().getDictionaryForModel(record); }

// Every field of the model as JSON (secrets with their own values), by column name; null
// for no model.
json fieldsOf(const ModelClass& cls, const std::shared_ptr<BaseModel>& model)
{
    // A null entry stands for an element that gave no model. It keeps its place in the list, so
    // the two forms must agree on position as well as content.
    if (!model)
        return nullptr;
    json out = json::object();
    for (const auto& column : cls.columns())
        out[column.name] = column.field->value(*model, dictionaryOf);
    return out;
}

// The list through both forms: the parsed document and createModelFromDic, and the reader.
struct BothForms {
    // Both members start as JSON null, which differs from an empty array: null means the text was
    // refused, [] means it was read and held nothing.
    json parsed; // the fields of each element's model, or null when the parser refused the text
    json read;
};

BothForms readBoth(const ModelClass& cls, const std::string& list)
{
    BothForms out;
    // The last argument turns exceptions off, so broken text yields a discarded value that can be
    // tested for.
    const json document = json::parse(list, nullptr, false);
    if (!document.is_discarded()) {
        // Set before the loop so that the text "[]" gives an empty array. Without it an accepted
        // empty list would look like a refused one.
        out.parsed = json::array();
        for (const json& element : document)
            out.parsed.push_back(fieldsOf(cls, cls.createModelFromDic(element)));
    }
    const ModelReader reader(cls);
    // The reader works on its own copy, so the caller's text stays as it was whatever reading does
    // to the buffer.
    std::string text = list;
    json read = json::array();
    const auto outcome = ModelReader::readArray(
        text, [&](ModelReader::Value value) { read.push_back(fieldsOf(cls, reader.read(value))); });
    // Elements are collected apart and handed over only here. A fault may come after elements that
    // were already delivered, and those must not pass for a result.
    if (outcome == ModelReader::Outcome::Read)
        out.read = std::move(read);
    return out;
}

TEST(ModelReaderTest, BothFormsGiveTheSameModels)
{
    struct Row {
        const char* label;
        const ModelClass& cls;
        std::string list;
    };
    const std::vector<Row> rows = {
        { "numbers as texts", User::modelClass(),
            R"([{"id":"42","company":" 7","orgId":"-3x","departmentId":"","systemManager":"yes"},
                {"id":"+5","company":"99999999999999999999","systemManager":"0","thisUserInContacts":"T"}])" },
        { "texts as numbers", User::modelClass(),
            R"([{"id":7,"name":12,"displayName":1.5,"email":-0,"telephone":1e3,"cellphone":true,
                 "orgName":false,"depName":18446744073709551615,"vmr":-9223372036854775808}])" },
        { "numbers of every kind", User::modelClass(),
            R"([{"id":1.9,"company":-2.7,"orgId":18446744073709551615,"departmentId":99999999999999999999,
                 "systemManager":0.5,"name":123456789012345678901234567890,"email":-1E-7}])" },
        { "nulls keep the fields as they were", User::modelClass(),
            R"([{"id":null,"name":null,"systemManager":null},null,{"id":3,"name":"N"}])" },
        { "unknown keys and values of every shape", User::modelClass(),
            R"([{"x":{"y":[1,{"z":null}],"w":"v"},"id":4,"list":[],"obj":{},"t":true,"n":null,"s":"\u00e9"}])" },
        { "the key comes from id, not its own name", User::modelClass(), R"([{"userId":9,"name":"A"},{"userId":9,"id":2}])" },
        { "keyless: every field under its own name", ConfUser::modelClass(), R"([{"id":3,"userId":9,"confId":"4"}])" },
        { "a key given twice counts with its last value", User::modelClass(),
            R"([{"name":"a","name":null,"id":1,"id":2},{"name":null,"name":"b","company":5,"company":"x"}])" },
        { "escapes in keys and texts", Contact::modelClass(),
            R"([{"na\u006de":"\"q\"\n\\\/\t","i\u0064":8,"email":"\ud83d\ude00 \u4e2d"}])" },
        { "objects and lists where a scalar belongs", Contact::modelClass(),
            R"([{"id":{"a":1},"name":[1,2],"email":{},"status":"ok"}])" },
        { "elements that are no dictionary", Endpoint::modelClass(), R"([5,"x",null,true,[],[{"id":1}],{"id":6}])" },
        { "whitespace everywhere", ConfContact::modelClass(), " \n[ { \"name\" : \"A\" ,\t\"userId\" : 1 } ,\r\n{ } ] \n" },
        { "an empty list", ConferenceModel::modelClass(), "[]" },
        { "a byte-order mark first", Contact::modelClass(), "\xEF\xBB\xBF[{\"id\":1,\"name\":\"A\"}]" },
        { "a meeting", ConferenceModel::modelClass(),
            R"([{"id":7001,"numericId":"8107001","name":"Weekly","startTime":1900000000000,"duration":"3600000",
                 "status":"APPROVED","autoRedialing":true,"contacts":[{"id":1}],"users":[],"applicant":{"id":1}}])" },
        { "lists, dictionaries and records as fields", Conference::modelClass(),
            R"([{"id":1,"endpoints":[{"id":2}],"contactIds":{"a":[1,2.5,"x"]},"contacts":[{"id":3},4,null],
                 "users":"none","endpointIds":null},{"contacts":[1],"contacts":[2]}])" },
        { "records", OngoingConference::modelClass(),
            R"([{"applicant":{"id":5,"name":"A","sipPassword":"s"},"lecturerParticipant":[1],"participants":[{"id":1}]},
                {"applicant":{"id":5},"applicant":7}])" },
        { "secrets are read like any text", User::modelClass(), R"([{"id":1,"sipPassword":"pw","password":123}])" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const BothForms both = readBoth(row.cls, row.list);
        // Without this check a mistyped fixture would leave both forms null, and the comparison
        // below would pass without testing anything.
        ASSERT_TRUE(both.parsed.is_array()) << "the fixture must be JSON";
        EXPECT_EQ(both.read, both.parsed);
    }

    // A few values stated outright, so that both forms cannot agree on a wrong reading.
    const BothForms user = readBoth(User::modelClass(),
        R"([{"id":"42","company":" 7","systemManager":"yes","name":12,"displayName":1.5,"email":-0,"name":null}])");
    ASSERT_EQ(user.read.size(), 1u);
    // "id" fills the column userId, and the text "42" becomes a number. In the next line the
    // leading space of " 7" is skipped.
    EXPECT_EQ(user.read[0]["userId"], 42);
    EXPECT_EQ(user.read[0]["company"], 7);
    EXPECT_EQ(user.read[0]["systemManager"], true);
    // name is given twice, first 12 and then null. The last one counts and null leaves the field
    // alone, so the result is the default empty text and not "12".
    EXPECT_EQ(user.read[0]["name"], "");
    EXPECT_EQ(user.read[0]["displayName"], "1.5");
    EXPECT_EQ(user.read[0]["email"], "0");
}

TEST(ModelReaderTest, TextThatIsNoJsonAnywhereIsRefusedLikeTheParsedForm)
{
    // The entries go from unfinished lists and bad literals to faults in values that the model
    // does not use. Skipping an unknown key must still check its value; 1e400, for instance, is
    // well formed but too large for a double, and the parser refuses it.
    const std::vector<std::string> malformed = {
        "",
        "   ",
        "[",
        "[{\"id\":1}",
        "[{\"id\":1},]",
        "[1] x",
        "[1]]",
        "[{\"id\" 1}]",
        "[{\"id\":tru}]",
        "[{\"id\":nul}]",
        "[{\"id\":01}]",
        "[{\"id\":1.}]",
        "[{\"id\":-}]",
        "[{\"id\":1e400}]",
        // Faults inside values that no field takes.
        "[{\"x\":{\"y\":[1,]}}]",
        "[{\"x\":[tru]}]",
        "[{\"x\":\"\\ud800\"}]",
        "[{\"x\":\"\\q\"}]",
        "[{\"x\":\"a\x01\"}]",
        "[{\"x\":\"\xff\"}]",
        "[{\"x\":{\"k\\q\":1}}]",
        "[{\"x\":1e999999}]",
        // Faults inside the values of list and record fields.
        "[{\"contacts\":[1,}]",
        // Faults between the list's elements, and brackets that do not pair.
        "[1 2]",
        "[{} {}]",
        "[\"a\" \"b\"]",
        "[,1]",
        "[1,,2]",
        "[{\"x\":[1}]]",
        "[{\"x\":{]}]",
        "[\"a]",
    };
    for (const std::string& text : malformed) {
        SCOPED_TRACE(text);
        // Confirms that the parser refuses the text as well, so the list cannot ask more of the
        // reader than of the form it is compared with.
        ASSERT_TRUE(json::parse(text, nullptr, false).is_discarded()) << "the fixture must be refused";
        std::string bytes = text;
        EXPECT_EQ(ModelReader::readArray(bytes, [&](ModelReader::Value value) {
            // Conference is used because it has list and record fields such as contacts, so faults
            // inside values that are really taken get covered too.
            ModelReader(Conference::modelClass()).read(value);
        }),
            ModelReader::Outcome::Malformed);
    }

    // Every cut of a good answer short of its end is refused; the whole is read.
    const std::string answer
        = R"([{"id":1,"name":"A\u00e9","company":"3","x":{"y":[true,false,null,-1.5e3]}},{"id":2,"email":null}])";
    // The loop stops one short of the full size. The answer ends with its closing bracket, so even
    // the longest cut leaves the list open.
    for (size_t length = 0; length < answer.size(); ++length) {
        SCOPED_TRACE(answer.substr(0, length));
        std::string bytes = answer.substr(0, length);
        size_t elements = 0;
        const ModelReader reader(User::modelClass());
        EXPECT_EQ(ModelReader::readArray(bytes, [&](ModelReader::Value value) { reader.read(value), ++elements; }),
            ModelReader::Outcome::Malformed);
    }
    EXPECT_EQ(readBoth(User::modelClass(), answer).read.size(), 2u);

    // Brackets, commas and escaped quotes inside texts belong to the texts.
    const auto quoted = readBoth(User::modelClass(),
        R"( [ {"name":"a],[{\"b","email":"}{"} , "x,]" ,{"name":"\\"}, 7 ] )");
    // The four elements are two dictionaries, the text "x,]" and the number 7. The last two give
    // no model but are still counted, so the second dictionary is at index 2.
    ASSERT_EQ(quoted.read.size(), 4u);
    EXPECT_EQ(quoted.read[0]["name"], "a],[{\"b");
    EXPECT_EQ(quoted.read[0]["email"], "}{");
    EXPECT_EQ(quoted.read[2]["name"], "\\");

    // JSON whose top level is no list is left to the caller.
    for (std::string text : { "{\"a\":[1]}", "5", "\"x\"", "null" }) {
        // The callback fails the test if it is called at all: for a top level that is no list, the
        // outcome must be the only effect.
        EXPECT_EQ(ModelReader::readArray(text, [](ModelReader::Value) { FAIL(); }), ModelReader::Outcome::NotAnArray)
            << text;
    }
}

TEST(ModelReaderTest, TextNestedDeeperThanTheDictionaryFormTakesIsRefusedBeforeItIsRead)
{
    // The list, its dictionary, then arrays in a value no field takes: depth levels in all.
    auto nested = [](size_t depth) {
        // The list and the dictionary take two levels, so a depth of 256 puts 254 arrays inside x.
        // The depth must be at least 3: with 2 no value would follow the key, and below that the
        // unsigned subtraction wraps.
        return "[{\"x\":" + std::string(depth - 2, '[') + std::string(depth - 2, ']') + "}]";
    };
    const ModelReader reader(User::modelClass());
    // 256 levels are the last that pass and 257 the first that fail, so the pair pins the limit
    // exactly. 30000 shows that far deeper text is turned away in the same manner.
    for (const auto& [depth, outcome] : std::vector<std::pair<size_t, ModelReader::Outcome>> {
             { 256, ModelReader::Outcome::Read },
             { 257, ModelReader::Outcome::Malformed },
             { 30000, ModelReader::Outcome::Malformed },
         }) {
        SCOPED_TRACE(depth);
        std::string text = nested(depth);
        // parseJson() has to draw the line at the same depth; otherwise a text could be read by
        // one route and refused by the other.
        EXPECT_EQ(foundation::parseJson(text).is_discarded(), outcome == ModelReader::Outcome::Malformed);
        size_t elements = 0;
        EXPECT_EQ(ModelReader::readArray(text, [&](ModelReader::Value value) { reader.read(value), ++elements; }),
            outcome);
        // Zero elements for a refused text proves that the depth is judged before the callback
        // runs, not on the way through the element.
        EXPECT_EQ(elements, outcome == ModelReader::Outcome::Read ? 1u : 0u);
    }
}

} // namespace
