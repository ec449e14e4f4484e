// The full directory fetch of 5,000 users from the emulator (the request, the parsing, the
// User table replaced with its secrets in the keychain, and the contacts request that flags
// the account's contacts) against floors written here: the same reply bytes parsed into
// User records and inserted, rows and secrets, in one transaction each on kept-open
// connections. The floor parses with simdjson; the goal is at most twice it. The first
// floor, which parsed with nlohmann-json, is measured too, so the gain shows.

#include "BenchSupport.h"

#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/User.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TrustStore.h"
#include "server/CloudManager.h"
#include "server/Emulator.h"
#include "server/Password.h"

#include <httplib.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

using namespace bench;

constexpr size_t kUsers = 5000;
constexpr size_t kContacts = 40;
constexpr int64_t kAccountId = 1;

// The floor's store: a kept-open connection to a copy of the User table, and a second file
// shaped like the keychain's.
class Floor {
public:
    explicit Floor(const fs::path& folder)
        : cls_(User::modelClass())
        , db_(openFloor(folder / "floor-users.db", "open floor"))
        , secrets_(openSecretsFloor(folder / "floor-secrets.db"))
    {
        exec(db_, cls_.getCreateTableSQL());
    }
    ~Floor()
    {
        sqlite3_close(db_);
        sqlite3_close(secrets_);
    }

    // Parses the reply with nlohmann-json and replaces the table with its users.
    size_t storeParsed(const std::string& reply)
    {
        const json list = json::parse(reply);
        std::vector<std::shared_ptr<User>> users;
        users.reserve(list.size());
        for (const json& element : list)
            users.push_back(User::createModelFromDic(element));
        return store(users);
    }

    // Parses the reply with simdjson and replaces the table with its users.
    size_t storeRead(const simdjson::padded_string& reply)
    {
        simdjson::ondemand::parser parser;
        simdjson::ondemand::document document = parser.iterate(reply);
        std::vector<std::shared_ptr<User>> users;
        users.reserve(kUsers);
        for (auto element : document.get_array()) {
            auto user = std::make_shared<User>();
            fillFromSimdjson(cls_, *user, element.get_object());
            users.push_back(std::move(user));
        }
        return store(users);
    }

private:
    // Replaces the table with the users, as one transaction per file.
    size_t store(const std::vector<std::shared_ptr<User>>& users)
    {
        exec(db_, "BEGIN");
        exec(db_, "delete from " + cls_.getTableName());
        sqlite3_stmt* st = prepareReplace(db_, cls_, "prepare floor save");
        std::vector<std::pair<std::string, std::string>> secrets;
        for (const auto& row : users) {
            replaceRow(st, cls_, *row);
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
        writeSecrets(secrets_, cls_.getTableName(), secrets);
        exec(secrets_, "COMMIT");
        return users.size();
    }

    const ModelClass& cls_;
    sqlite3* db_;
    sqlite3* secrets_;
};

} // namespace

int main()
{
    foundation::RunLoop::bindMainThread();
    spdlog::set_level(spdlog::level::warn);
    const fs::path root = setUpSandbox("/tmp/fenwa-bench-users-XXXXXX");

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
    const simdjson::padded_string padded = bench::padded(bytes);
    floor.storeRead(padded);
    const double floorTime = median([&] { check(floor.storeRead(padded) == kUsers, "floor store"); });
    const double parsedFloorTime = median([&] { check(floor.storeParsed(bytes) == kUsers, "first floor store"); });

    std::printf("%zu users (%zu bytes), %zu contacts, median of %d runs\n", fetched, bytes.size(), kContacts, kRepeats);
    const double ratio = measured / floorTime;
    std::printf("%-44s %9.2f ms   floor %9.2f ms   ratio %5.2f   goal <= 2.0  %s\n",
        "getUsers: full fetch, parse, store", measured, floorTime, ratio, ratio <= 2.0 ? "met" : "MISSED");
    const double parsedRatio = measured / parsedFloorTime;
    std::printf("%-44s %9.2f ms   floor %9.2f ms   ratio %5.2f   (first floor: nlohmann-json parse)\n",
        "getUsers against the first floor", measured, parsedFloorTime, parsedRatio);

    server.stop();
    removeSandbox(root);
    std::fflush(stdout);
    std::_Exit(0);
}
