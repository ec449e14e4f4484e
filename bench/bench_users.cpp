// The full directory fetch of 5,000 users from the emulator (the request, the parsing, the
// User table replaced with its secrets in the keychain, and the contacts request that flags
// the account's contacts) against a floor written here: the same reply bytes parsed into
// User records and inserted, rows and secrets, in one transaction each on kept-open
// connections. The goal is at most twice the floor.

#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/User.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TrustStore.h"
#include "server/CloudManager.h"
#include "server/Emulator.h"
#include "server/Password.h"

#include <httplib.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr size_t kUsers = 5000;
constexpr size_t kContacts = 40;
constexpr int kRepeats = 7;
constexpr int64_t kAccountId = 1;

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < kRepeats; ++i)
        times.push_back(millisecondsOf(work));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "bench_users: %s failed\n", what);
        std::exit(1);
    }
}

void exec(sqlite3* db, const std::string& sql)
{
    check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, sql.c_str());
}

// The floor's store: a kept-open connection to a copy of the User table, and a second file
// shaped like the keychain's.
class Floor {
public:
    explicit Floor(const fs::path& folder)
        : cls_(User::modelClass())
    {
        check(sqlite3_open((folder / "floor-users.db").c_str(), &db_) == SQLITE_OK, "open floor");
        exec(db_, cls_.getCreateTableSQL());
        check(sqlite3_open((folder / "floor-secrets.db").c_str(), &secrets_) == SQLITE_OK, "open floor secrets");
        exec(secrets_,
            "CREATE TABLE IF NOT EXISTS items(service TEXT NOT NULL, account TEXT NOT NULL,"
            " generic TEXT NOT NULL DEFAULT '', data BLOB NOT NULL, PRIMARY KEY(service, account))");
    }
    ~Floor()
    {
        sqlite3_close(db_);
        sqlite3_close(secrets_);
    }

    // Parses the reply and replaces the table with its users, as one transaction per file.
    size_t store(const std::string& reply)
    {
        const json list = json::parse(reply);
        std::vector<std::shared_ptr<User>> users;
        users.reserve(list.size());
        for (const json& element : list)
            users.push_back(User::createModelFromDic(element));

        std::string names, marks;
        for (const auto& column : cls_.columns()) {
            names += (names.empty() ? "" : ",") + column.name;
            marks += marks.empty() ? "?" : ",?";
        }
        exec(db_, "BEGIN");
        exec(db_, "delete from " + cls_.getTableName());
        sqlite3_stmt* st = nullptr;
        const std::string sql = "replace into " + cls_.getTableName() + "(" + names + ") values (" + marks + ")";
        check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK, "prepare floor save");
        std::vector<std::pair<std::string, std::string>> secrets;
        for (const auto& row : users) {
            int index = 1;
            for (const auto& column : cls_.columns()) {
                const SqlValue value = column.field->storedValue(*row);
                if (value.kind() == SqlValue::Kind::Integer)
                    sqlite3_bind_int64(st, index++, value.integer());
                else
                    sqlite3_bind_text(st, index++, value.text().c_str(), int(value.text().size()), SQLITE_TRANSIENT);
            }
            check(sqlite3_step(st) == SQLITE_DONE, "floor step");
            sqlite3_reset(st);
            const std::string key = cls_.primaryKeyColumn()->field->text(*row);
            // An empty secret is no item: the directory's answer carries none of its users'.
            for (const Column* column : cls_.secretColumns()) {
                std::string value = column->field->text(*row);
                if (!value.empty())
                    secrets.emplace_back(column->name + "/" + key, std::move(value));
            }
        }
        sqlite3_finalize(st);
        exec(db_, "COMMIT");

        exec(secrets_, "BEGIN");
        exec(secrets_, "delete from items");
        check(sqlite3_prepare_v2(secrets_,
                  "INSERT INTO items(service, account, generic, data) VALUES(?, ?, '', ?)"
                  " ON CONFLICT(service, account) DO UPDATE SET data = excluded.data",
                  -1, &st, nullptr)
                == SQLITE_OK,
            "prepare floor secrets");
        for (const auto& [account, data] : secrets) {
            sqlite3_bind_text(st, 1, cls_.getTableName().c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, account.c_str(), int(account.size()), SQLITE_STATIC);
            sqlite3_bind_blob(st, 3, data.data(), int(data.size()), SQLITE_STATIC);
            check(sqlite3_step(st) == SQLITE_DONE, "floor secret step");
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        exec(secrets_, "COMMIT");
        return users.size();
    }

private:
    const ModelClass& cls_;
    sqlite3* db_ = nullptr;
    sqlite3* secrets_ = nullptr;
};

} // namespace

int main()
{
    foundation::RunLoop::bindMainThread();
    spdlog::set_level(spdlog::level::warn);
    char pattern[] = "/tmp/fenwa-bench-users-XXXXXX";
    check(::mkdtemp(pattern) != nullptr, "mkdtemp");
    const fs::path root = pattern;
    foundation::Sandbox::setUp(root);
    foundation::Keychain::shared().reset();

    // The emulator with one account, 5,000 directory users and some of them as contacts.
    emulator::Options options;
    options.seed = false;
    options.sipListener = false;
    emulator::Emulator server(options);
    server.start();
    emulator::Account account;
    account.id = kAccountId;
    account.account = "bench";
    account.passwordSha1 = emulator::password::sha1Hex("bench-password");
    server.state().addAccount(account);
    const auto ids = server.state().seedUsers(kUsers - 1); // the account's own user is the first
    for (size_t i = 0; i < kContacts; ++i)
        server.state().addContact(kAccountId, ids[i * (ids.size() / kContacts)]);
    const std::string token = server.state().issueToken(kAccountId);
    foundation::TrustStore::setCAFile(server.caFile());

    auto cloud = CloudManager::sharedInstance();
    cloud->setServerAddress(server.address());
    cloud->setToken(token);
    LoginInfo info;
    info.setAccountId(kAccountId);
    info.setAccount("bench");
    info.setServer(server.address());
    info.setToken(token);
    auto db = DBManager::sharedInstance();
    check(db->cleanTableData<LoginInfo>() && db->saveData(info), "sign-in record");

    // The reply's bytes, once, for the floor.
    httplib::SSLClient client(server.host(), server.port());
    client.set_ca_cert_path(server.caFile().c_str());
    client.enable_server_certificate_verification(true);
    auto reply = client.Get("/api/rest/v2.0/users?token=" + CloudManager::percentEncoded(token));
    check(reply && reply->status == 200, "fetch the reply bytes");
    const std::string bytes = reply->body;

    size_t fetched = 0;
    check(cloud->getUsers(0).has_value(), "warm-up fetch");
    const double measured = median([&] {
        auto users = cloud->getUsers(0);
        check(users && users->size() == kUsers, "users fetch");
        fetched = users->size();
    });
    auto stored = db->loadTableData<User>();
    check(stored && stored->size() == kUsers, "stored users");

    Floor floor(root);
    floor.store(bytes);
    const double floorTime = median([&] { check(floor.store(bytes) == kUsers, "floor store"); });

    const double ratio = measured / floorTime;
    std::printf("%zu users (%zu bytes), %zu contacts, median of %d runs\n", fetched, bytes.size(), kContacts, kRepeats);
    std::printf("%-44s %9.2f ms   floor %9.2f ms   ratio %5.2f   goal <= 2.0  %s\n",
        "getUsers: full fetch, parse, store", measured, floorTime, ratio, ratio <= 2.0 ? "met" : "MISSED");

    server.stop();
    std::error_code ec;
    fs::remove_all(root, ec);
    std::fflush(stdout);
    std::_Exit(0);
}
