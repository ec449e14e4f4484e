// The meetings synchronisation against the emulator: one full sync of 5,000 meetings (5
// contacts and 5 users each; merge, invitees and stored rows included, calendar off), and
// then an incremental fetch of 50 changed meetings. The floor parses the same answer with
// simdjson, makes its rows and inserts them in one transaction on a kept-open connection.
// Goals: the full sync at most 2x its floor; the incremental fetch at most 2x the floor of
// its 50 meetings. The first floor, which parsed with nlohmann-json, and its goals (3x; the
// incremental fetch against that floor plus one round trip, and a few percent of the full
// sync) are measured too, so the gain shows.

#include "BenchSupport.h"

#include "app/RootNavigationViewController.h"
#include "components/ConfContact.h"
#include "components/ConfUser.h"
#include "components/ConferenceModel.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TrustStore.h"
#include "server/CloudManager.h"
#include "server/Emulator.h"
#include "server/HttpUtil.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

using namespace bench;

// With 5 contacts and 5 users per meeting, the full answer makes 5,000 + 25,000 + 25,000 = 55,000
// rows.
constexpr size_t kMeetings = 5000;
constexpr size_t kChanged = 50;
constexpr int64_t kAccount = 1001;

// The floor: the three tables on one kept-open connection, one prepared statement each.
class Floor {
public:
    using Rows = std::vector<std::shared_ptr<BaseModel>>;

    // The tables are made from the model classes' own SQL, so the floor writes the same columns as
    // the models describe. The connection stays open until the destructor, so opening is never
    // part of a run.
    explicit Floor(const fs::path& file)
        : db_(openFloor(file, "open floor"))
    {
        for (const ModelClass* cls : classes())
            exec(db_, cls->getCreateTableSQL());
    }
    ~Floor() { sqlite3_close(db_); }

    // Empties the tables but keeps them. It is the set-up step of the full floor runs; the
    // incremental floors leave it out on purpose.
    void clear()
    {
        for (const ModelClass* cls : classes())
            exec(db_, "delete from " + cls->getTableName());
    }

    // Parses the answer with simdjson, makes its rows and inserts them in one transaction.
    size_t runRead(const simdjson::padded_string& answer)
    {
        // The on-demand parser reads the text lazily and its values point into the parser and the
        // answer, so both must outlive the loop.
        simdjson::ondemand::parser parser;
        simdjson::ondemand::document document = parser.iterate(answer);
        Rows meetings, contacts, users;
        for (auto element : document.get_array()) {
            auto row = std::make_shared<ConferenceModel>();
            // Marks where this meeting's invitees begin in the shared lists. For the second
            // meeting, after one with 5 contacts, firstContact is 5 and its own contacts become
            // entries 5 to 9.
            const size_t firstContact = contacts.size(), firstUser = users.size();
            // The invitees of a list, each with its "id".
            auto invitees = [](simdjson::ondemand::value list, auto make, auto setId, Rows& out) {
                // One body serves both invitee classes: make creates the row and setId is the
                // member function that takes its "id", since the two classes name that setter
                // differently.
                for (auto element : list.get_array()) {
                    auto invitee = make();
                    fillFromSimdjson(invitee->modelClass(), *invitee, element.get_object(),
                        [&](std::string_view key, simdjson::ondemand::value value) {
                            if (key == "id")
                                ((*invitee).*setId)(value.get_int64());
                        });
                    out.push_back(std::move(invitee));
                }
            };
            // The lists must be walked inside the callback, while the parser stands on them:
            // on-demand parsing goes forward through the text and does not keep a passed value for
            // later.
            fillFromSimdjson(ConferenceModel::modelClass(), *row, element.get_object(),
                [&](std::string_view key, simdjson::ondemand::value value) {
                    if (key == "contacts")
                        invitees(value, [] { return std::make_shared<ConfContact>(); }, &ConfContact::setContactId,
                            contacts);
                    else if (key == "users")
                        invitees(value, [] { return std::make_shared<ConfUser>(); }, &ConfUser::setUserId, users);
                });
            // The meeting's id may come after its invitees in the text, so they get it only now
            // that the whole object is read. The static casts hold because contacts receives
            // ConfContact rows only, and users ConfUser rows only.
            for (size_t i = firstContact; i < contacts.size(); ++i)
                std::static_pointer_cast<ConfContact>(contacts[i])->setConfId(row->confId());
            for (size_t i = firstUser; i < users.size(); ++i)
                std::static_pointer_cast<ConfUser>(users[i])->setConfId(row->confId());
            meetings.push_back(std::move(row));
        }
        insertAll(meetings, contacts, users);
        return meetings.size();
    }

    // Parses the answer with nlohmann-json, makes its rows and inserts them in one
    // transaction: the first floor.
    size_t runParsed(const std::string& answer)
    {
        // Builds the whole document in memory before the first row is made; that is the extra work
        // which sets this floor apart from runRead().
        const json list = json::parse(answer);
        std::vector<std::shared_ptr<BaseModel>> meetings, contacts, users;
        for (const json& object : list) {
            auto row = ConferenceModel::createModelFromDic(object);
            // The parsed tree can be read in any order, so the id is known before the invitees and
            // no second pass is needed. Each object must carry both lists, because operator[] on a
            // const json cannot add a missing key.
            const int64_t id = row->confId();
            meetings.push_back(row);
            for (const json& c : object["contacts"]) {
                auto contact = ConfContact::createModelFromDic(c);
                contact->setConfId(id);
                contact->setContactId(c["id"].get<int64_t>());
                contacts.push_back(contact);
            }
            for (const json& u : object["users"]) {
                auto user = ConfUser::createModelFromDic(u);
                user->setConfId(id);
                user->setUserId(u["id"].get<int64_t>());
                users.push_back(user);
            }
        }
        insertAll(meetings, contacts, users);
        return meetings.size();
    }

private:
    // All three tables share one commit. Without the explicit BEGIN, SQLite would commit after
    // each row and the floor would measure mostly commits.
    void insertAll(const Rows& meetings, const Rows& contacts, const Rows& users)
    {
        exec(db_, "BEGIN");
        insert(ConferenceModel::modelClass(), meetings);
        insert(ConfContact::modelClass(), contacts);
        insert(ConfUser::modelClass(), users);
        exec(db_, "COMMIT");
    }

    static std::vector<const ModelClass*> classes()
    {
        return { &ConferenceModel::modelClass(), &ConfContact::modelClass(), &ConfUser::modelClass() };
    }

    // Prepares one statement per table and reuses it for every row, so the SQL is compiled once
    // per call. It is finalised before insertAll() commits.
    void insert(const ModelClass& cls, const std::vector<std::shared_ptr<BaseModel>>& rows)
    {
        sqlite3_stmt* st = prepareReplace(db_, cls, "prepare floor insert");
        for (const auto& row : rows)
            replaceRow(st, cls, *row);
        sqlite3_finalize(st);
    }

    sqlite3* db_;
};

// Returns the meetings changed since the cursor as text; 0 asks for them all. The text is the
// parsed body written out again, so it is compact and has its keys in alphabetical order, whatever
// the server sent. It leaves the application's own cursor and store alone.
std::string fetchAnswer(CloudManager& cloud, int64_t cursor)
{
    int32_t status = 0;
    json body = HttpUtil::httpsGet(cloud.urlBaseV2() + "meetings?token=" + cloud.token()
            + "&lastModifiedTime=" + std::to_string(cursor) + "&joinMode=MERTA",
        {}, nullptr, status);
    check(status == 200 && body.is_array(), "fetching the answer");
    return body.dump();
}

// A failed load counts as 0 meetings, so the comparisons with kMeetings fail on it too.
size_t storedMeetings()
{
    return DBManager::sharedInstance()
        ->loadTableData<ConferenceModel>()
        .value_or(std::vector<std::shared_ptr<ConferenceModel>> {})
        .size();
}

} // namespace

int main()
{
    spdlog::set_level(spdlog::level::warn);
    foundation::RunLoop::bindMainThread();
    const fs::path root = setUpSandbox("/tmp/fenwa-bench-XXXXXX");

    // One account, a directory to invite, and its 5,000 meetings.
    emulator::Options options;
    options.seedData = { { "accounts",
        json::array(
            { { { "id", kAccount }, { "account", "bench" }, { "password", "Bench#2024" }, { "name", "Bench" } } }) } };
    emulator::Emulator server(options);
    server.start();
    server.state().seedUsers(200);
    server.state().seedMeetings(kMeetings, 5, 5, kAccount);
    // The emulator's authority has to be known before the first HTTPS request, which is
    // fetchAnswer() below.
    foundation::TrustStore::setCAFile(server.caFile());
    HttpUtil::setWait(60);

    auto db = DBManager::sharedInstance();
    LoginInfo account;
    account.setAccountId(kAccount);
    account.setServer(server.address());
    check(db->saveData(account), "sign-in");
    // Keeps calendar work out of the timed syncs.
    db->saveInformationItem("AUTO_JOIN_CALENDAR", "NO");
    auto cloud = CloudManager::sharedInstance();
    cloud->setServerAddress(server.address());
    cloud->setToken(server.state().issueToken(kAccount));
    // This controller holds the time from which fetchConferences() asks for changes. Setting it to
    // 0 forces a full sync, and a sync moves it forward.
    auto cursor = RootNavigationViewController::sharedInstance();

    const std::string fullAnswer = fetchAnswer(*cloud, 0);
    Floor floor(root / "floor.db");
    std::printf("%zu meetings (5 contacts, 5 users each), answer %.1f MB, median of %d runs\n", kMeetings,
        fullAnswer.size() / 1e6, kRepeats);

    // The cursor must go back together with the rows. Were it kept, the next sync would ask only
    // for later changes and leave the store nearly empty.
    auto emptyStore = [&] {
        check(db->cleanTableData<ConferenceModel>() && db->cleanTableData<ConfContact>()
                && db->cleanTableData<ConfUser>(),
            "emptying the store");
        cursor->setLastModifiedTime(0);
    };
    const double fullIntoEmpty = median(emptyStore, [&] { cloud->fetchConferences(); });
    check(storedMeetings() == kMeetings && cursor->lastModifiedTime() > 0, "the full sync");
    // Only the cursor is reset, so each run merges all the meetings over rows already stored. The
    // count checked afterwards must still be 5,000, which shows that none was stored twice.
    const double fullReplacing = median([&] { cursor->setLastModifiedTime(0); }, [&] { cloud->fetchConferences(); });
    check(storedMeetings() == kMeetings, "the full sync over the stored copy");
    // simdjson may read a little past the end of its input, so it needs a padded copy. It is made
    // once, outside the timed runs.
    const simdjson::padded_string paddedFull = padded(fullAnswer);
    const double fullFloor
        = median([&] { floor.clear(); }, [&] { check(floor.runRead(paddedFull) == kMeetings, "floor"); });
    const double firstFullFloor
        = median([&] { floor.clear(); }, [&] { check(floor.runParsed(fullAnswer) == kMeetings, "first floor"); });

    // Sets one measured time against both full floors. A sync of 900 ms over a floor of 500 ms
    // gives 1.80 and "met"; a missed goal is only printed and does not change the exit status.
    auto report = [&](const char* what, double measured) {
        const double ratio = measured / fullFloor;
        std::printf("%-46s %9.1f ms   floor %8.1f ms   ratio %5.2f   goal <= 2.0  %s\n", what, measured, fullFloor,
            ratio, ratio <= 2.0 ? "met" : "MISSED");
        const double firstRatio = measured / firstFullFloor;
        std::printf("%-46s %9.1f ms   floor %8.1f ms   ratio %5.2f   goal <= 3.0  %s\n", "  against the first floor",
            measured, firstFullFloor, firstRatio, firstRatio <= 3.0 ? "met" : "MISSED");
    };
    report("full sync into an empty store", fullIntoEmpty);
    report("full sync replacing the stored copy", fullReplacing);

    // 50 changed meetings, a different 50 each run. The sync's own costs beside its
    // meetings are one round trip and one commit; the answer's round trip alone is measured
    // (untimed for the sync) when the changes are made.
    std::vector<int64_t> ids = server.state().locked([](const emulator::State::Data& data) {
        std::vector<int64_t> out;
        for (const auto& [id, m] : data.meetings)
            out.push_back(id);
        return out;
    });
    int round = 0;
    std::string changedAnswer;
    std::vector<double> roundTrips;
    // Prepares one incremental run. The cursor is read before the changes, and fetching the answer
    // does not move it, so the timed sync that follows asks for the same 50 meetings.
    auto changeFifty = [&] {
        const int64_t before = cursor->lastModifiedTime();
        for (size_t i = 0; i < kChanged; ++i)
            server.state().updateMeeting(ids[(round * 997 + i * 89) % ids.size()],
                [round](emulator::Meeting& m) { m.name = "Changed " + std::to_string(round); });
        ++round;
        roundTrips.push_back(millisecondsOf([&] { changedAnswer = fetchAnswer(*cloud, before); }));
        // Exactly 50 must come back: fewer would mean a change the cursor misses, more would mean
        // that older meetings are fetched again.
        check(json::parse(changedAnswer).size() == kChanged, "the changes");
    };
    const double incremental = median(changeFifty, [&] { cloud->fetchConferences(); });
    check(storedMeetings() == kMeetings, "the incremental fetch");
    std::sort(roundTrips.begin(), roundTrips.end());
    const double roundTrip = roundTrips[roundTrips.size() / 2];
    // Holds the answer of the last round, as each round overwrites changedAnswer.
    const simdjson::padded_string paddedChanged = padded(changedAnswer);
    // Runs without clear(), so the 50 meetings go into tables still filled by the last full floor
    // run, much as the sync writes into a full store. These floors must therefore come after the
    // full ones.
    const double incrementalFloor = median([] {}, [&] { floor.runRead(paddedChanged); });
    const double incrementalRatio = incremental / incrementalFloor;
    std::printf("%-46s %9.1f ms   floor %8.1f ms   ratio %5.2f   goal <= 2.0  %s\n",
        "incremental fetch of 50 changed meetings", incremental, incrementalFloor, incrementalRatio,
        incrementalRatio <= 2.0 ? "met" : "MISSED");
    const double firstIncrementalFloor = median([] {}, [&] { floor.runParsed(changedAnswer); });
    const double share = incremental / fullIntoEmpty;
    // Both conditions must hold. With a floor of 2 ms and a round trip of 3 ms the limit is 15 ms,
    // and with a full sync of 1,000 ms the share allows 50 ms, so the first decides.
    const bool met = incremental <= 3.0 * (firstIncrementalFloor + roundTrip) && share <= 0.05;
    std::printf(
        "%-46s %9.1f ms   floor %8.1f ms + round trip %.1f ms   %.1f%% of the full sync   goal <= 3x, <= 5%%  %s\n",
        "  against the first floor", incremental, firstIncrementalFloor, roundTrip, share * 100, met ? "met" : "MISSED");

    server.stop();
    removeSandbox(root);
    return 0;
}
