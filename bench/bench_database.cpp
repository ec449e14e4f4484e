// The database manager against a floor written here: one kept-open connection, one prepared
// statement, one transaction, and the same secrets written to a second SQLite file in one
// transaction. The manager opens a connection per operation and keeps secrets in the
// keychain stand-in; the goal is at most twice the floor.

#include "BenchSupport.h"

#include "components/ConferenceModel.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/User.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace bench;

// Ids run from 1 to this count, and the check after loading users expects the literal
// "password-5000", so the two have to change together.
constexpr int kRows = 5000;

// Each field that carries the row number makes its row distinct, so a value loaded back can be
// tied to the id it was saved under.
std::vector<std::shared_ptr<User>> makeUsers()
{
    std::vector<std::shared_ptr<User>> users;
    for (int i = 1; i <= kRows; ++i) {
        auto user = std::make_shared<User>();
        const std::string n = std::to_string(i);
        user->setUserId(i);
        user->setImageURL("/avatars/" + n + ".jpg");
        user->setCompany(3);
        user->setName("user" + n);
        user->setDisplayName("User Number " + n);
        user->setEmail("user" + n + "@example.com");
        user->setTelephone("+86 10 5555 " + n);
        user->setCellphone("+86 138 0000 " + n);
        user->setOrgId(12);
        user->setOrgName("Engineering");
        // Cycles through seven departments, 40 to 46: row 7 gets 40 and row 5000 gets 42, since
        // 5000 % 7 is 2.
        user->setDepartmentId(40 + i % 7);
        user->setDepName("Platform");
        user->setSipUserName("sip" + n);
        user->setSipAuthName("auth" + n);
        user->setSipPassword("sip-secret-" + n);
        user->setPassword("password-" + n);
        user->setVmr("9" + n);
        users.push_back(std::move(user));
    }
    return users;
}

std::vector<std::shared_ptr<ConferenceModel>> makeMeetings()
{
    std::vector<std::shared_ptr<ConferenceModel>> meetings;
    for (int i = 1; i <= kRows; ++i) {
        auto meeting = std::make_shared<ConferenceModel>();
        const std::string n = std::to_string(i);
        meeting->setConfId(i);
        meeting->setName("Weekly meeting " + n);
        // The product is computed as an int before it is widened. At 5000 rows it peaks at
        // 300,000,000, which fits; past about 35,700 rows it would overflow.
        meeting->setStartTime(1700000000000 + i * 60000);
        meeting->setDuration(3600000);
        meeting->setLastModifiedTime(1700000000000 + i);
        meeting->setApplicantId(8);
        meeting->setApplicantName("Organiser");
        // Every third meeting has a password, so row 3 gets "1234" while rows 1 and 2 store an
        // empty string.
        meeting->setConfPassword(i % 3 ? "" : "1234");
        meeting->setLayout("0X0");
        meeting->setStatus("APPROVED");
        meeting->setRemarks("Agenda " + n);
        meeting->setNumericId(820000 + i);
        meeting->setConfType("MERTA");
        meeting->setContactIds("7_21 9_0");
        meeting->setEndpointNames("Room 1、 Room 2");
        meetings.push_back(std::move(meeting));
    }
    return meetings;
}

// The floor: a kept-open connection to a copy of the table, and a second file shaped like
// the keychain's store.
class Floor {
public:
    // Both file names include the table name, so several floors can share one folder. The class is
    // kept by reference and has to outlive the floor.
    Floor(const fs::path& folder, const ModelClass& cls)
        : cls_(cls)
        , db_(openFloor(folder / ("floor-" + cls.getTableName() + ".db"), "open floor"))
        , secrets_(openSecretsFloor(folder / ("floor-secrets-" + cls.getTableName() + ".db")))
    {
        exec(db_, cls.getCreateTableSQL());
    }
    // sqlite3_close refuses to close a connection that still has an unfinalized statement, which
    // is why save and load finalize theirs before they return.
    ~Floor()
    {
        sqlite3_close(db_);
        sqlite3_close(secrets_);
    }

    // Runs as untimed set-up, so that the save after it inserts into empty tables instead of
    // replacing rows.
    void clear()
    {
        exec(db_, "delete from " + cls_.getTableName());
        exec(secrets_, "delete from items");
    }

    // Writes the rows in one transaction and gathers their secrets on the way, then writes those
    // to the second file in a transaction of its own. Saving the same ids again replaces both.
    template <class M> void save(const std::vector<std::shared_ptr<M>>& rows)
    {
        // Without an explicit transaction SQLite would commit after each row, and the floor would
        // measure thousands of commits instead of one.
        exec(db_, "BEGIN");
        sqlite3_stmt* st = prepareReplace(db_, cls_, "prepare floor save");
        std::vector<std::pair<std::string, std::string>> secrets;
        for (const auto& row : rows) {
            replaceRow(st, cls_, *row);
            // The account is the column name, a slash and the row's key: column c of the row whose
            // key reads 12 is stored under "c/12". load builds the same string to find it again.
            const std::string key = cls_.primaryKeyColumn()->field->text(*row);
            for (const Column* column : cls_.secretColumns())
                secrets.emplace_back(column->name + "/" + key, column->field->text(*row));
        }
        sqlite3_finalize(st);
        exec(db_, "COMMIT");
        // A model with no secret columns never opens a transaction on the second file, so its
        // floor pays for one commit only.
        if (secrets.empty())
            return;
        exec(secrets_, "BEGIN");
        writeSecrets(secrets_, cls_.getTableName(), secrets);
        exec(secrets_, "COMMIT");
    }

    // Reads the rows first, then fetches the table's secrets in a single query and joins them to
    // the rows in memory.
    size_t load()
    {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "select * from " + cls_.getTableName() + " order by " + cls_.getPrimaryKey() + " desc";
        check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK, "prepare floor load");
        const int count = sqlite3_column_count(st);
        // Fields are looked up once per result column, not once per row. Each column of the table
        // must be known to the class, because the lookup's result is dereferenced directly.
        std::vector<const ModelField*> fields;
        for (int i = 0; i < count; ++i)
            fields.push_back(cls_.column(sqlite3_column_name(st, i))->field);
        std::vector<std::shared_ptr<BaseModel>> rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto model = cls_.newInstance();
            for (int i = 0; i < count; ++i) {
                // replaceRow binds values either as integers or as text, so these two branches
                // mirror what save wrote.
                if (sqlite3_column_type(st, i) == SQLITE_INTEGER)
                    fields[i]->setFromStored(*model, int64_t(sqlite3_column_int64(st, i)));
                else
                    fields[i]->setFromStored(*model,
                        std::string(
                            reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
            }
            rows.push_back(std::move(model));
        }
        sqlite3_finalize(st);
        if (!cls_.secretColumns().empty()) {
            // One scan into a map replaces a query per row and secret column.
            std::unordered_map<std::string, std::string> items;
            check(sqlite3_prepare_v2(secrets_, "SELECT account, data FROM items WHERE service = ?", -1, &st, nullptr)
                    == SQLITE_OK,
                "prepare floor secrets load");
            sqlite3_bind_text(st, 1, cls_.getTableName().c_str(), -1, SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW)
                items.emplace(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                    std::string(static_cast<const char*>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1)));
            sqlite3_finalize(st);
            for (auto& row : rows) {
                const std::string key = cls_.primaryKeyColumn()->field->text(*row);
                for (const Column* column : cls_.secretColumns()) {
                    // A secret that was not stored leaves the field as the new instance had it.
                    auto it = items.find(column->name + "/" + key);
                    if (it != items.end())
                        column->field->setFromStored(*row, it->second);
                }
            }
        }
        return rows.size();
    }

private:
    const ModelClass& cls_;
    sqlite3* db_;
    sqlite3* secrets_;
};

// A measured 30 ms over a floor of 20 ms gives 1.50, which meets a goal of 2.0; a ratio equal to
// the goal also counts as met.
void report(const char* what, double measured, double floor, double goal)
{
    const double ratio = measured / floor;
    std::printf("%-44s %9.2f ms   floor %9.2f ms   ratio %5.2f   goal <= %.1f  %s\n", what, measured, floor, ratio,
        goal, ratio <= goal ? "met" : "MISSED");
}

} // namespace

int main()
{
    spdlog::set_level(spdlog::level::warn);
    // The floors put their files in this folder too, so removing it at the end clears them as
    // well.
    const fs::path root = setUpSandbox("/tmp/fenwa-bench-XXXXXX");

    DBManager db;
    LoginInfo account;
    account.setAccountId(8);
    account.setToken("token");
    check(db.cleanTableData<LoginInfo>() && db.saveData(account), "sign-in");

    const auto users = makeUsers();
    const auto meetings = makeMeetings();
    Floor userFloor(root, User::modelClass());
    Floor meetingFloor(root, ConferenceModel::modelClass());

    std::printf("%d rows, median of %d runs\n", kRows, kRepeats);

    // Cleaning is the untimed set-up, so each run times a save into an empty table.
    const double saveUsers = median(
        [&] { check(db.cleanTableData<User>(), "clean users"); }, [&] { check(db.saveData(users), "save users"); });
    const double saveUsersFloor = median([&] { userFloor.clear(); }, [&] { userFloor.save(users); });
    report("saveData:modelClass: User (with secrets)", saveUsers, saveUsersFloor, 2.0);

    // There is no cleaning here: the rows left by the save above make every run overwrite 5000
    // existing ids. Moving this ahead of that save would change what it measures.
    const double replaceUsers = median([] {}, [&] { check(db.saveData(users), "replace users"); });
    const double replaceUsersFloor = median([] {}, [&] { userFloor.save(users); });
    report("saveData:modelClass: User, replacing", replaceUsers, replaceUsersFloor, 2.0);

    const double saveMeetings = median([&] { check(db.cleanTableData<ConferenceModel>(), "clean meetings"); },
        [&] { check(db.saveData(meetings), "save meetings"); });
    const double saveMeetingsFloor = median([&] { meetingFloor.clear(); }, [&] { meetingFloor.save(meetings); });
    report("saveData:modelClass: ConferenceModel", saveMeetings, saveMeetingsFloor, 2.0);

    size_t loaded = 0;
    // Reads what the replacing runs left. The front row is expected to be id 5000, and its
    // password shows that secrets were joined back and not just that rows were counted.
    const double loadUsers = median([] {},
        [&] {
            auto rows = db.loadTableData<User>();
            check(rows && rows->size() == size_t(kRows) && rows->front()->password() == "password-5000", "load users");
            loaded = rows->size();
        });
    const double loadUsersFloor = median([] {}, [&] { check(userFloor.load() == size_t(kRows), "floor load"); });
    report("loadTableData: User (with secrets)", loadUsers, loadUsersFloor, 2.0);

    const double loadMeetings = median([] {},
        [&] {
            auto rows = db.loadTableData<ConferenceModel>();
            check(rows && rows->size() == size_t(kRows), "load meetings");
        });
    const double loadMeetingsFloor = median([] {}, [&] { check(meetingFloor.load() == size_t(kRows), "floor load"); });
    report("loadTableData: ConferenceModel", loadMeetings, loadMeetingsFloor, 2.0);

    db.saveInformationItem("CALL_SPEED_WIFI", "1024");
    constexpr int kItems = 2000;
    // Timed once over 2000 calls and averaged, not taken as a median. A total of 400 ms gives 0.2
    // ms per call; 600 ms gives 0.3 and misses, as the comparison is strict.
    const double items = millisecondsOf([&] {
        for (int i = 0; i < kItems; ++i)
            check(db.getInformationItem("CALL_SPEED_WIFI") == "1024", "settings item");
    });
    const double perItem = items / kItems;
    std::printf("%-44s %9.3f ms per call   goal < 0.3 ms  %s\n", "getInformationItem: (one connection each)", perItem,
        perItem < 0.3 ? "met" : "MISSED");

    // Reached only when every check passed, since a failed one exits at once and leaves the folder
    // behind. The floors' connections are still open here and close when main returns.
    removeSandbox(root);
    (void)loaded;
    // A missed goal is only printed; the exit status stays zero.
    return 0;
}
