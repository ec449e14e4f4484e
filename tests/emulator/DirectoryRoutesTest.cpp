/*
 * Exercises the emulator's directory service over HTTP as a signed-in client: users, contacts,
 * groups, avatars, terminal settings and version facts, together with its SIP listener. The
 * fixture starts an emulator and signs in as user 1001, whose token goes into the query of the
 * requests. Tests change data through one route and read it back through another or straight from
 * the emulator's state. Within a test the steps build on each other, so counts and member lists
 * depend on the order of the calls. Refusals are checked by HTTP status, by the code in the
 * answer, or both.
 */
#include "Rest.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>

using namespace emulator;
using emulator::test::Answer;
using emulator::test::json;
using emulator::test::Rest;

namespace {

class DirectoryRoutes : public ::testing::Test {
protected:
    void SetUp() override
    {
        emu.start();
        token = rest.signIn("wangfang", "Fenwa#2024");
        // Without a token the requests that follow would fail for the wrong reason, so the test
        // stops here.
        ASSERT_FALSE(token.empty());
    }
    // Adds the token with a question mark, or with an ampersand when the path already has a query.
    std::string withToken(const std::string& path) const
    {
        return path + (path.find('?') == std::string::npos ? "?" : "&") + "token=" + token;
    }
    // Keeps the order of the answer, so comparing the result with a list checks the server's
    // ordering too.
    std::vector<int64_t> ids(const json& list) const
    {
        std::vector<int64_t> out;
        for (const auto& item : list)
            out.push_back(item["id"].get<int64_t>());
        return out;
    }

    Emulator emu;
    // Built from emu, so it has to be declared after it.
    Rest rest { emu };
    std::string token;
};

TEST_F(DirectoryRoutes, UsersListFirstEntriesAndSearchByDecodedName)
{
    auto all = rest.get(withToken("users"));
    ASSERT_EQ(all.status, 200);
    ASSERT_GE(all.body.size(), 130u);
    auto order = ids(all.body);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    size_t chinese = 0, latin = 0;
    for (const auto& user : all.body) {
        EXPECT_FALSE(user.contains("password") || user.contains("sipPassword")) << user;
        std::string name = user["displayName"];
        // A name counts as Latin when all its bytes are ASCII; one byte of 0x80 or above puts it
        // with the Chinese names.
        bool ascii = std::all_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x80; });
        (ascii ? latin : chinese) += 1;
        // rfind with position 0 can match at the start only, so this checks that the number begins
        // with a plus sign.
        EXPECT_EQ(user["cellphone"].get<std::string>().rfind('+', 0), 0u) << user;
    }
    EXPECT_GE(chinese, 50u);
    EXPECT_GE(latin, 30u);

    auto first = rest.get(withToken("users?topAscSize=20"));
    // The short list must be the first twenty of the full one, which was found to be sorted by id.
    EXPECT_EQ(ids(first.body), std::vector<int64_t>(order.begin(), order.begin() + 20));
    EXPECT_EQ(rest.get(withToken("users?topAscSize=many")).status, 400);

    struct Case {
        std::string filter;
        std::vector<int64_t> expected; // empty: only check that something is found
    } cases[] = {
        { "研发&测试", { 1006 } }, // "&" and Chinese characters, percent-encoded
        { "研发&测试中心", { 1006 } },
        { "LENA.BERG", { 1002 } }, // Latin letters in any case
        { "61001", { 1001 } }, // the SIP number
        { "王芳", {} },
        { "no such person", {} },
    };
    for (const auto& c : cases) {
        auto found = rest.get(withToken("users?userName=" + Rest::encode(c.filter)));
        ASSERT_EQ(found.status, 200) << c.filter;
        // An empty expectation normally means that some result is enough. For "no such person" it
        // is meant literally, so that row is compared with the empty list.
        if (!c.expected.empty() || c.filter == "no such person")
            EXPECT_EQ(ids(found.body), c.expected) << c.filter;
        else
            EXPECT_FALSE(found.body.empty()) << c.filter;
    }

    auto one = rest.get(withToken("users/1002"));
    EXPECT_EQ(one.body["name"], "lena.berg");
    EXPECT_EQ(one.body["systemManager"], true);
    // An unknown number is a user that was not found, with its own code; a word in place of the
    // number gives 404 as well.
    EXPECT_EQ(rest.get(withToken("users/424242")).code(), 4004);
    EXPECT_EQ(rest.get(withToken("users/lena")).status, 404);
}

TEST_F(DirectoryRoutes, ProfileChangeIsTheAccountsOwnAndAnswersTheUser)
{
    // The client sends each value as a string, even the company number and the role. Name, SIP
    // user name and role differ from the stored ones on purpose, to show below that they are left
    // alone.
    json profile = { { "name", "renamed" }, { "displayName", "王芳芳" }, { "sipUserName", "69999" },
        { "sipAuthName", "" }, { "sipPassword", "" }, { "cellphone", "+8613900000000" }, { "telephone", "" },
        { "email", "wf@fenwa.example" }, { "vmr", "8001001" }, { "company", "1" }, { "systemManager", "true" } };
    auto answer = rest.put(withToken("users/1001"), profile);
    ASSERT_EQ(answer.status, 200);
    // The answer is the changed user and not just a short result object.
    EXPECT_GT(answer.body.size(), 2u);
    EXPECT_EQ(answer.body["displayName"], "王芳芳");
    EXPECT_EQ(answer.body["cellphone"], "+8613900000000");
    EXPECT_EQ(answer.body["telephone"], "");
    // Account name, role and SIP account stay the administrator's.
    EXPECT_EQ(answer.body["name"], "wangfang");
    EXPECT_EQ(answer.body["systemManager"], false);
    EXPECT_EQ(answer.body["sipUserName"], "61001");
    EXPECT_EQ(emu.state().user(1001)->displayName, "王芳芳");

    // Wangfang's token does not allow a change to another account, even with a well-formed
    // profile.
    EXPECT_EQ(rest.put(withToken("users/1002"), profile).code(), 4003);
    // The same field as a JSON number instead of a string makes the whole profile invalid.
    profile["company"] = 1;
    EXPECT_EQ(rest.put(withToken("users/1001"), profile).status, 400);
}

TEST_F(DirectoryRoutes, ContactsAreAddedAndRemoved)
{
    auto list = rest.get(withToken("contacts"));
    ASSERT_EQ(list.status, 200);
    ASSERT_EQ(list.body.size(), 14u);
    // Points into list.body, which stays alive and unchanged until the last use of the pointer.
    const json* outside = nullptr;
    bool nullEmail = false;
    for (const auto& c : list.body) {
        // A userId of 0 marks a contact that is a bare number with no directory user behind it;
        // its status is null.
        if (c["userId"] == 0)
            outside = &c;
        nullEmail |= c["userId"] != 0 && c["email"].is_null();
    }
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ((*outside)["callNumber"], "8000");
    EXPECT_TRUE((*outside)["status"].is_null());
    EXPECT_TRUE(nullEmail); // a directory user without an e-mail address
    EXPECT_EQ(rest.get(withToken("contacts/5001")).body["userId"], 1002);

    // The rows run in order on the same account. The second repeats the first and gets 409 because
    // user 1030 is a contact by then. The id may be a string or a number. User 1001 is the caller,
    // who cannot be their own contact.
    struct Case {
        json body;
        int status;
        int code;
    } cases[] = {
        { { { "userId", "1030" } }, 201, 0 },
        { { { "userId", "1030" } }, 409, 4009 },
        { { { "userId", 1031 } }, 201, 0 },
        { { { "userId", "424242" } }, 404, 4004 },
        { { { "userId", "1001" } }, 400, 4000 },
        { { { "userId", "x" } }, 400, 4000 },
        { json::object(), 400, 4000 },
    };
    for (const auto& c : cases) {
        auto answer = rest.post(withToken("contacts"), c.body);
        EXPECT_EQ(answer.status, c.status) << c.body;
        EXPECT_EQ(answer.code(), c.code) << c.body;
        if (c.status == 201) {
            EXPECT_GT(answer.body["id"].get<int64_t>(), 0);
            // Both sides are turned into text, since the request may hold a string or a number
            // while the answer holds a number.
            EXPECT_EQ(std::to_string(answer.body["userId"].get<int64_t>()),
                c.body["userId"].is_string() ? c.body["userId"].get<std::string>() : c.body["userId"].dump());
        }
    }
    // The 14 contacts at the start plus the two rows answered with 201.
    EXPECT_EQ(rest.get(withToken("contacts")).body.size(), 16u);

    // 5003 is a member of group 301: deleting the contact takes it out of the group.
    EXPECT_EQ(rest.del(withToken("contacts/5003")).body, json({ { "result", "ok" } }));
    EXPECT_EQ(rest.get(withToken("contacts/5003")).status, 404);
    auto group = rest.get(withToken("groups/301"));
    EXPECT_EQ(ids(group.body["contacts"]), (std::vector<int64_t> { 5002, 5006, 5007 }));
    EXPECT_EQ(rest.del(withToken("contacts/5003")).code(), 4004);
    EXPECT_EQ(rest.del(withToken("contacts/5015")).code(), 4004); // Lena's
    // One successful deletion takes 16 down to 15; the repeated one and the one aimed at another
    // account's contact change nothing.
    EXPECT_EQ(rest.get(withToken("contacts")).body.size(), 15u);
}

TEST_F(DirectoryRoutes, GroupsAreRenamedDissolvedAndTheirMembersChanged)
{
    auto list = rest.get(withToken("groups"));
    ASSERT_EQ(ids(list.body), (std::vector<int64_t> { 301, 302, 303 }));
    EXPECT_EQ(list.body[0]["name"], "产品组");
    EXPECT_EQ(list.body[0]["ownerId"], 1001);
    EXPECT_EQ(ids(list.body[2]["contacts"]), (std::vector<int64_t> { 5004, 5014 }));
    EXPECT_EQ(list.body[2]["contacts"][1]["userId"], 0); // the outside number

    EXPECT_EQ(rest.put(withToken("groups/302"), { { "name", "Design & UX 设计" } }).body, json({ { "result", "ok" } }));
    EXPECT_EQ(rest.get(withToken("groups/302")).body["name"], "Design & UX 设计");
    // A name of nothing but a space is refused.
    EXPECT_EQ(rest.put(withToken("groups/302"), { { "name", " " } }).code(), 4000);

    // Strings and numbers may be mixed in the list. Contact 5001 is asked for last yet comes first
    // in the result, and just once: it was a member already and keeps its place, while 5008 and
    // 5009 are appended in the order given.
    EXPECT_EQ(rest.post(withToken("groups/302/contacts"), { { "contactIds", { "5008", 5009, "5001" } } }).status, 200);
    EXPECT_EQ(ids(rest.get(withToken("groups/302")).body["contacts"]),
        (std::vector<int64_t> { 5001, 5005, 5010, 5008, 5009 }));
    // A contact of another account: refused, nothing added.
    EXPECT_EQ(rest.post(withToken("groups/302/contacts"), { { "contactIds", { "5011", "5015" } } }).code(), 4000);
    // An empty list is an error and not a request that does nothing. The count of five below
    // confirms that neither refused request added a member.
    EXPECT_EQ(rest.post(withToken("groups/302/contacts"), { { "contactIds", json::array() } }).code(), 4000);
    EXPECT_EQ(rest.get(withToken("groups/302")).body["contacts"].size(), 5u);

    EXPECT_EQ(rest.del(withToken("groups/302/contacts/5005")).status, 200);
    // Removing the same member again finds nothing, as a deletion is not silently repeatable.
    EXPECT_EQ(rest.del(withToken("groups/302/contacts/5005")).code(), 4004);
    EXPECT_EQ(
        ids(rest.get(withToken("groups/302")).body["contacts"]), (std::vector<int64_t> { 5001, 5010, 5008, 5009 }));

    EXPECT_EQ(rest.del(withToken("groups/303")).status, 200);
    EXPECT_EQ(ids(rest.get(withToken("groups")).body), (std::vector<int64_t> { 301, 302 }));
    EXPECT_EQ(rest.get(withToken("groups/303")).code(), 4004);

    // Another account's group is not there for wangfang.
    for (auto answer : { rest.get(withToken("groups/304")), rest.put(withToken("groups/304"), { { "name", "x" } }),
             rest.del(withToken("groups/304")), rest.del(withToken("groups/304/contacts/5017")) })
        EXPECT_EQ(answer.code(), 4004);
    // The four requests above are all sent before the first answer is checked. The owner's group
    // still has its three members, so neither deletion had an effect.
    EXPECT_EQ(emu.state().groupsOf(1002).at(0).contactIds.size(), 3u);
}

TEST_F(DirectoryRoutes, AvatarUploadTakesTheClientsMultipartForm)
{
    // The length of 11 is given because the header holds zero bytes, at which a plain C string
    // would end.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11) + std::string(300, '\x7f') + "\xFF\xD9";
    // Builds the form with no space after the colon or the semicolons, in the way the client
    // writes it.
    auto form = [](const std::string& field, const std::string& bytes) {
        return "--Tolvar\r\nContent-Disposition:form-data;name=\"" + field + "\";filename=\"UserPicture\"\r\n\r\n"
            + bytes + "\r\n--Tolvar--\r\n";
    };
    const std::string type = "multipart/form-data;boundary=Tolvar";
    const std::string path = "/fileServlet?action=avatar&userToken=" + token;

    auto answer = rest.raw("POST", path, form("file", jpeg), type);
    ASSERT_EQ(answer.status, 200) << answer.raw;
    EXPECT_EQ(answer.body["imageURL"], "/userFiles/avatar/1001.jpg");
    EXPECT_EQ(emu.state().avatar(1001), jpeg);
    EXPECT_EQ(rest.get(withToken("users/1001")).body["imageURL"], "/userFiles/avatar/1001.jpg");
    std::string lena = rest.signIn("lena.berg", "Fenwa#2024");
    // Contact 5015 in Lena's list stands for user 1001, so the new picture shows up there without
    // any change to the contact.
    EXPECT_EQ(rest.get("contacts/5015?token=" + lena).body["imageURL"], "/userFiles/avatar/1001.jpg");
    auto picture = rest.get("/userFiles/avatar/1001.jpg?v=" + token);
    EXPECT_EQ(picture.status, 200);
    EXPECT_EQ(picture.raw, jpeg);
    EXPECT_EQ(rest.get("/userFiles/avatar/1002.jpg").status, 404);
    // Without a picture the address is "", which a client completes to the server's root:
    // a page, not a missing resource.
    EXPECT_EQ(rest.get(withToken("users/1002")).body["imageURL"], "");
    auto root = rest.get("/");
    EXPECT_EQ(root.status, 200);
    EXPECT_NE(root.raw.find("<html>"), std::string::npos);

    // cpp-httplib's own form (a space after ";", its own boundary) is read the same way.
    httplib::SSLClient client("127.0.0.1", emu.port());
    client.set_ca_cert_path(emu.caFile().c_str());
    client.enable_server_certificate_verification(true);
    // The extra byte tells this upload from the first one, so the check of the state proves that
    // the picture was replaced.
    auto second = client.Post(path, httplib::MultipartFormDataItems { { "file", jpeg + "2", "UserPicture", "" } });
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 200);
    EXPECT_EQ(emu.state().avatar(1001), jpeg + "2");

    // Each row departs from the accepted upload in one respect. The cut-short form lacks its
    // closing boundary. The too-large one starts like a JPEG and has 6 MiB after its first three
    // bytes, so its size is what gets it refused. The last passes a good token under the name
    // token, where this route expects userToken.
    struct Case {
        std::string what, path, body, type;
        int status, code;
    } cases[] = {
        { "not a JPEG", path, form("file", "GIF89a....."), type, 400, 4000 },
        { "no part named file", path, form("picture", jpeg), type, 400, 4000 },
        { "not a form", path, jpeg, "image/jpeg", 400, 4000 },
        { "cut short", path, "--Tolvar\r\nContent-Disposition:form-data;name=\"file\"\r\n\r\n" + jpeg, type, 400,
            4000 },
        { "another action", "/fileServlet?action=other&userToken=" + token, form("file", jpeg), type, 400, 4000 },
        { "too large", path, form("file", "\xFF\xD8\xFF" + std::string(6 * 1024 * 1024, 'x')), type, 413, 4013 },
        { "token in the wrong parameter", "/fileServlet?action=avatar&token=" + token, form("file", jpeg), type, 401,
            1010 },
    };
    for (const auto& c : cases) {
        auto refused = rest.raw("POST", c.path, c.body, c.type);
        EXPECT_EQ(refused.status, c.status) << c.what;
        EXPECT_EQ(refused.code(), c.code) << c.what;
    }
    // None of the refused uploads may touch the stored picture.
    EXPECT_EQ(emu.state().avatar(1001), jpeg + "2");
}

// Tries one TCP connection to the loopback address and closes it at once. With nothing listening
// on the port, connect is refused and the result is false.
bool connects(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

TEST_F(DirectoryRoutes, TerminalProfileServerFactsAndTheSipListener)
{
    auto profile = rest.get(withToken("terminalProfile"));
    ASSERT_EQ(profile.status, 200);
    EXPECT_EQ(profile.body["sipUserName"], "61001");
    EXPECT_EQ(profile.body["sipAuthorizationName"], "61001");
    EXPECT_EQ(profile.body["sipPassword"], emu.state().terminalProfile(1001)->sipPassword);
    EXPECT_FALSE(profile.body["sipPassword"].get<std::string>().empty());
    EXPECT_EQ(profile.body["internalSipServer"], "127.0.0.1");
    EXPECT_EQ(profile.body["internalSipProtocol"], "TCP");
    EXPECT_EQ(profile.body["externalSipServer"], "localhost");
    EXPECT_EQ(profile.body["externalSipProtocol"], "TLS");

    // Works on a copy of the stored profile; nothing changes for the client until the copy is set
    // below.
    TerminalProfile externalOnly = *emu.state().terminalProfile(1001);
    externalOnly.internalSipServer.clear();
    emu.state().setTerminalProfile(1001, externalOnly);
    profile = rest.get(withToken("terminalProfile"));
    // Clearing the server removes both internal keys from the answer, rather than sending the
    // server as an empty string. The external pair stays.
    EXPECT_FALSE(profile.body.contains("internalSipServer") || profile.body.contains("internalSipProtocol"));
    EXPECT_EQ(profile.body["externalSipServer"], "localhost");

    // The SIP listener accepts, then refuses when switched off, then accepts on the same port.
    int port = emu.sipPort();
    ASSERT_GT(port, 0);
    EXPECT_TRUE(connects(port));
    EXPECT_TRUE(emu.setSipReachable(false));
    EXPECT_FALSE(connects(port));
    EXPECT_TRUE(emu.setSipReachable(true));
    EXPECT_EQ(emu.sipPort(), port);
    for (int i = 0; i < 200; ++i) // accepted and closed, so the backlog never fills
        ASSERT_TRUE(connects(port)) << i;

    auto info = rest.get(withToken("systemInfo"));
    EXPECT_EQ(info.body["drbVersion"], "3.2.1.4512");
    EXPECT_GT(info.body["serverTime"].get<int64_t>(), 0);

    // The type is matched in any case, and the request carries no token: the version can be asked
    // for before signing in.
    for (const char* type : { "iPhone", "iphone" }) {
        auto version = rest.get(std::string("latestAppVersion?appType=") + type + "&appLanguage=zh-Hans-CN");
        ASSERT_EQ(version.status, 200) << type;
        EXPECT_EQ(version.body["packageName"], "1.0.1.2");
        for (const char* key : { "version", "downloadUrl", "publishTime", "description", "urgentUpgrade" })
            EXPECT_TRUE(version.body.contains(key)) << key;
    }
    // An app type that is not served is something not found, while leaving the parameter out is a
    // bad request.
    EXPECT_EQ(rest.get("latestAppVersion?appType=android").code(), 4004);
    EXPECT_EQ(rest.get("latestAppVersion").code(), 4000);
}

TEST(EmulatorSipListener, OffByOptionAndABusyPortIsAnError)
{
    Options off;
    off.sipListener = false;
    Emulator quiet(off);
    quiet.start();
    EXPECT_EQ(quiet.sipPort(), 0);
    // With the listener turned off by option there is nothing to switch on, so the call reports
    // failure.
    EXPECT_FALSE(quiet.setSipReachable(true));

    Emulator first;
    first.start();
    Options same;
    // The first emulator is still running and holds this port. The second can be constructed with
    // it all the same; the conflict shows when it starts.
    same.sipPort = first.sipPort();
    Emulator second(same);
    EXPECT_THROW(second.start(), std::runtime_error);
}

} // namespace
