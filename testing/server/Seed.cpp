// The seed document and the bulk generators.
//
// Keys of a seed document (every list optional; ids are integers):
//   "accounts":  {"id", "account", "password" (clear; kept as its SHA-1), "name",
//                 "passwordChangeRequired", "status": "active" | "disabled" | "expired",
//                 "terminalProfile": {the keys of the terminalProfile answer}}
//                An account without a user of its id in "users" gets one made from it;
//                one without a terminal profile gets the emulator's (SIP servers
//                127.0.0.1 over TCP inside, localhost over TLS outside).
//   "users":     {"id", and any of the keys of a user answer (Wire.h)}
//   "contacts":  {"id" (optional), "owner" (account id), "userId" (0 or absent: a number
//                 outside the directory), "name" (default: the user's), "callNumber"}
//   "groups":    {"id" (optional), "owner", "name", "contacts": [contact ids of the owner]}
//   "endpoints": {"id", "name", "type", "e164", "ip"}
//   "meetings":  {"id", "numericId" (optional), "name", "applicant" (user id), "startTime",
//                 "duration", "status", "confType", "confPassword", "remarks",
//                 "contacts": [contact ids of the applicant], "users": [user ids],
//                 "endpoints": [endpoint ids], "participants": [{"userId" | "name",
//                 "callNumber"}], "deleted", "lastModifiedTime" (default: stamped now)}
//   "systemInfo": {"drbVersion"}
//   "appVersions": {app type: {"version", "packageName", "downloadUrl", "publishTime",
//                  "description", "urgentUpgrade"}}
#include "server/Password.h"
#include "server/State.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace emulator {

namespace {

using json = nlohmann::json;

// Reads the fields of one record, naming the record in every complaint.
class Fields {
public:
    // Holds one record and its place in the document, such as "contacts[3]", for the messages.
    // Refusing anything but an object here lets the readers look up keys without checking that
    // again.
    Fields(const json& record, std::string where)
        : record_(record)
        , where_(std::move(where))
    {
        if (!record_.is_object())
            fail("is not an object");
    }

    // Ends the reading of the whole seed with an exception. As it cannot return, the readers use
    // the value right after their check.
    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::invalid_argument("seed: " + where_ + " " + what);
    }

    // A null counts as absent, so it gives the default. The readers ask this first because [] on a
    // constant JSON object is undefined for a missing key.
    bool has(const char* key) const { return record_.contains(key) && !record_[key].is_null(); }

    int64_t integer(const char* key) const
    {
        // Stricter than a request body: a decimal text such as "12" is refused here, and so is
        // 12.0.
        if (!has(key) || !record_[key].is_number_integer())
            fail(std::string("needs an integer \"") + key + "\"");
        return record_[key].get<int64_t>();
    }
    // The default covers only an absent key; a value of the wrong type still fails.
    int64_t integer(const char* key, int64_t otherwise) const { return has(key) ? integer(key) : otherwise; }

    std::string text(const char* key, const std::string& otherwise = "") const
    {
        if (!has(key))
            return otherwise;
        if (!record_[key].is_string())
            fail(std::string("has a \"") + key + "\" that is not text");
        return record_[key].get<std::string>();
    }
    std::string requiredText(const char* key) const
    {
        std::string value = text(key);
        // An empty text counts as missing, so a required name cannot be "".
        if (value.empty())
            fail(std::string("needs a \"") + key + "\"");
        return value;
    }

    bool boolean(const char* key, bool otherwise) const
    {
        if (!has(key))
            return otherwise;
        if (!record_[key].is_boolean())
            fail(std::string("has a \"") + key + "\" that is not true or false");
        return record_[key].get<bool>();
    }

    // An absent key gives an empty list. Order and repeated ids are kept; whether the ids exist is
    // for the caller to check.
    std::vector<int64_t> ids(const char* key) const
    {
        std::vector<int64_t> out;
        if (!has(key))
            return out;
        if (!record_[key].is_array())
            fail(std::string("has a \"") + key + "\" that is not a list");
        for (const auto& id : record_[key]) {
            if (!id.is_number_integer())
                fail(std::string("has a \"") + key + "\" entry that is not an integer id");
            out.push_back(id.get<int64_t>());
        }
        return out;
    }

    // Gives a reference into the document, for nested values. Callers ask has() first, as a
    // missing key would throw an error that does not name the record.
    const json& at(const char* key) const { return record_.at(key); }

private:
    // A reference, not a copy: the JSON must outlive this object.
    const json& record_;
    std::string where_;
};

const json& list(const json& document, const char* key)
{
    // Static because a reference to it is returned for an absent key and must stay valid after the
    // call.
    static const json empty = json::array();
    auto it = document.find(key);
    if (it == document.end())
        return empty;
    // A list key set to null lands here and is refused, unlike a null field inside a record.
    if (!it->is_array())
        throw std::invalid_argument(std::string("seed: \"") + key + "\" is not a list");
    return *it;
}

// The index counts from 0, so the third account is "accounts[2]".
std::string where(const char* key, size_t index)
{
    return std::string(key) + "[" + std::to_string(index) + "]";
}

// The user passed in supplies the defaults and the record overrides the keys it has. The id is not
// read here; the caller sets it beforehand. Both the seed document and seedUsers() fill their
// users this way.
User readUser(const Fields& f, User u)
{
    u.name = f.text("name", u.name);
    u.displayName = f.text("displayName", u.displayName);
    u.email = f.text("email", u.email);
    u.telephone = f.text("telephone", u.telephone);
    u.cellphone = f.text("cellphone", u.cellphone);
    u.imageURL = f.text("imageURL", u.imageURL);
    u.company = f.integer("company", u.company);
    u.systemManager = f.boolean("systemManager", u.systemManager);
    u.orgId = f.integer("orgId", u.orgId);
    u.orgName = f.text("orgName", u.orgName);
    u.departmentId = f.integer("departmentId", u.departmentId);
    u.depName = f.text("depName", u.depName);
    u.sipUserName = f.text("sipUserName", u.sipUserName);
    u.sipAuthName = f.text("sipAuthName", u.sipAuthName);
    u.vmr = f.text("vmr", u.vmr);
    u.callNumber = f.text("callNumber", u.callNumber);
    return u;
}

// The SIP name falls back to the user's id, and the authorization name to the SIP name just
// chosen, so a user with id 42 and neither name gets "42" for both. The password is random, so
// each call gives a profile of its own.
TerminalProfile defaultProfile(const User& user)
{
    TerminalProfile p;
    p.sipUserName = user.sipUserName.empty() ? std::to_string(user.id) : user.sipUserName;
    p.sipAuthorizationName = user.sipAuthName.empty() ? p.sipUserName : user.sipAuthName;
    p.sipPassword = State::randomHex(8);
    p.internalSipServer = "127.0.0.1";
    p.internalSipProtocol = "TCP";
    p.externalSipServer = "localhost";
    p.externalSipProtocol = "TLS";
    return p;
}

// Overrides only the keys present, so a record naming just "sipPassword" keeps the servers and
// protocols of the profile passed in.
TerminalProfile readProfile(const Fields& f, TerminalProfile p)
{
    p.sipUserName = f.text("sipUserName", p.sipUserName);
    p.sipAuthorizationName = f.text("sipAuthorizationName", p.sipAuthorizationName);
    p.sipPassword = f.text("sipPassword", p.sipPassword);
    p.internalSipServer = f.text("internalSipServer", p.internalSipServer);
    p.internalSipProtocol = f.text("internalSipProtocol", p.internalSipProtocol);
    p.externalSipServer = f.text("externalSipServer", p.externalSipServer);
    p.externalSipProtocol = f.text("externalSipProtocol", p.externalSipProtocol);
    return p;
}

// Adds a document to data that may already hold records; a record with a known id replaces the old
// one. The order of the sections matters, as each checks its references against what is there by
// then: users, accounts, contacts, groups, endpoints, meetings. An error leaves the data half
// filled, so seed() passes a copy.
void applySeed(State::Data& data, const json& document)
{
    if (!document.is_object())
        throw std::invalid_argument("seed: not a JSON object");

    const json& users = list(document, "users");
    for (size_t i = 0; i < users.size(); ++i) {
        Fields f(users[i], where("users", i));
        User u;
        u.id = f.integer("id");
        if (u.id <= 0)
            f.fail("has an id that is not positive");
        // Starts from a fresh User, so seeding a known id again resets the keys left out. When a
        // document repeats a user id the last record stands, whereas a repeated account id is an
        // error.
        data.users[u.id] = readUser(f, u);
    }

    const json& accounts = list(document, "accounts");
    // Catches repeats within this document only; an account from an earlier seed may be replaced.
    std::set<int64_t> seen;
    // Profiles wait here until the defaults exist, as they are laid over those. The pointers lead
    // into the document, which does not change during this call.
    std::vector<std::pair<int64_t, const json*>> profiles;
    for (size_t i = 0; i < accounts.size(); ++i) {
        Fields f(accounts[i], where("accounts", i));
        Account a;
        a.id = f.integer("id");
        a.account = f.requiredText("account");
        if (a.id <= 0)
            f.fail("has an id that is not positive");
        if (!seen.insert(a.id).second)
            f.fail("repeats id " + std::to_string(a.id));
        a.passwordSha1 = password::sha1Hex(f.text("password"));
        a.name = f.text("name", a.account);
        a.passwordChangeRequired = f.boolean("passwordChangeRequired", false);
        std::string status = f.text("status", "active");
        if (status == "active")
            a.status = AccountStatus::Active;
        else if (status == "disabled")
            a.status = AccountStatus::Disabled;
        else if (status == "expired")
            a.status = AccountStatus::Expired;
        else
            f.fail("has a \"status\" that is not active, disabled or expired");
        // Users were read first, so a listed user, or one already in the data, wins over one made
        // from the account.
        if (!data.users.count(a.id)) {
            User u;
            u.id = a.id;
            u.name = a.account;
            u.displayName = a.name;
            data.users[a.id] = u;
        }
        if (f.has("terminalProfile"))
            profiles.emplace_back(a.id, &f.at("terminalProfile"));
        data.accounts[a.id] = a;
    }
    // Covers accounts from earlier seeds as well. One that has a profile keeps it, and with it its
    // random password.
    for (const auto& [id, account] : data.accounts) {
        if (!data.terminalProfiles.count(id))
            data.terminalProfiles[id] = defaultProfile(data.users[id]);
    }
    // Starts from the profile the account has by now, so a partial record changes only the keys it
    // names.
    for (const auto& [id, profile] : profiles)
        data.terminalProfiles[id] = readProfile(
            Fields(*profile, "terminalProfile of account " + std::to_string(id)), data.terminalProfiles[id]);

    const json& contacts = list(document, "contacts");
    for (size_t i = 0; i < contacts.size(); ++i) {
        Fields f(contacts[i], where("contacts", i));
        Contact c;
        // Only reads the counter; it moves on below, once the contact is stored.
        c.id = f.integer("id", data.nextContactId);
        c.ownerId = f.integer("owner");
        c.userId = f.integer("userId", 0);
        if (!data.accounts.count(c.ownerId))
            f.fail("names an owner that is no account");
        // A userId of 0 or less means no directory user, and then the record itself must bring the
        // name.
        if (c.userId > 0 && !data.users.count(c.userId))
            f.fail("names a user that is not in the directory");
        // The check above has made sure the user exists, so [] adds no empty user.
        const User* u = c.userId > 0 ? &data.users[c.userId] : nullptr;
        // The record's name comes first, then the user's display name, then the sign-in name. The
        // contact for user 1007 of the default seed, who has no display name, is thus called "li".
        c.name = f.text("name", u ? (u->displayName.empty() ? u->name : u->displayName) : "");
        c.callNumber = f.text("callNumber", u ? u->callNumber : "");
        if (c.name.empty())
            f.fail("needs a \"name\"");
        data.contacts[c.id] = c;
        // Keeps the counter above the ids in use: a given id of 5027 moves it to at least 5028,
        // and a lower id does not pull it back.
        data.nextContactId = std::max(data.nextContactId, c.id + 1);
    }

    const json& groups = list(document, "groups");
    for (size_t i = 0; i < groups.size(); ++i) {
        Fields f(groups[i], where("groups", i));
        Group g;
        g.id = f.integer("id", data.nextGroupId);
        g.ownerId = f.integer("owner");
        g.name = f.requiredText("name");
        g.contactIds = f.ids("contacts");
        if (!data.accounts.count(g.ownerId))
            f.fail("names an owner that is no account");
        for (int64_t id : g.contactIds) {
            auto it = data.contacts.find(id);
            // A group may hold only contacts of its own owner. Contacts from earlier seeds count
            // too, as the lookup is in the whole data.
            if (it == data.contacts.end() || it->second.ownerId != g.ownerId)
                f.fail("names contact " + std::to_string(id) + ", which is not the owner's");
        }
        data.groups[g.id] = g;
        data.nextGroupId = std::max(data.nextGroupId, g.id + 1);
    }

    const json& endpoints = list(document, "endpoints");
    for (size_t i = 0; i < endpoints.size(); ++i) {
        Fields f(endpoints[i], where("endpoints", i));
        Endpoint e;
        // Endpoints have no counter, so their id is required. A repeated id replaces the earlier
        // endpoint.
        e.id = f.integer("id");
        e.name = f.requiredText("name");
        e.type = f.text("type", e.type);
        e.e164 = f.text("e164");
        e.ip = f.text("ip");
        data.endpoints[e.id] = e;
    }

    const json& meetings = list(document, "meetings");
    for (size_t i = 0; i < meetings.size(); ++i) {
        Fields f(meetings[i], where("meetings", i));
        Meeting m;
        m.id = f.integer("id", data.nextMeetingId);
        // Here 0 stands for not given; a number is taken further down, after the checks.
        m.numericId = f.integer("numericId", 0);
        m.name = f.requiredText("name");
        m.applicantId = f.integer("applicant");
        m.startTime = f.integer("startTime");
        m.duration = f.integer("duration");
        m.status = f.text("status", m.status);
        m.confType = f.text("confType", m.confType);
        m.confPassword = f.text("confPassword");
        m.remarks = f.text("remarks");
        m.deleted = f.boolean("deleted", false);
        m.lastModifiedTime = f.integer("lastModifiedTime", 0);
        // The applicant has to be a directory user but needs no account. The meeting's company is
        // that user's, not a key of the document.
        auto applicant = data.users.find(m.applicantId);
        if (applicant == data.users.end())
            f.fail("names an applicant that is not in the directory");
        m.company = applicant->second.company;
        for (int64_t id : f.ids("contacts")) {
            auto it = data.contacts.find(id);
            if (it == data.contacts.end() || it->second.ownerId != m.applicantId)
                f.fail("names contact " + std::to_string(id) + ", which is not the applicant's");
            // The contact record itself goes into the meeting, while users and endpoints are held
            // by id.
            m.contacts.push_back(it->second);
        }
        m.userIds = f.ids("users");
        for (int64_t id : m.userIds) {
            if (!data.users.count(id))
                f.fail("names user " + std::to_string(id) + ", who is not in the directory");
        }
        m.endpointIds = f.ids("endpoints");
        for (int64_t id : m.endpointIds) {
            if (!data.endpoints.count(id))
                f.fail("names endpoint " + std::to_string(id) + ", which does not exist");
        }
        // Has to come before the participants, whose ids begin with this number.
        if (m.numericId == 0)
            m.numericId = data.takeNumericId();
        if (f.has("participants")) {
            const json& people = f.at("participants");
            if (!people.is_array())
                f.fail("has \"participants\" that are not a list");
            for (size_t j = 0; j < people.size(); ++j) {
                Fields p(people[j], where("meetings", i) + ".participants[" + std::to_string(j) + "]");
                Participant part;
                // The counter runs on over all meetings, so two participants do not share an id.
                // With number 8201234 and the counter at 5 the id is "8201234-5".
                part.id = std::to_string(m.numericId) + "-" + std::to_string(data.nextParticipant++);
                part.userId = p.integer("userId", 0);
                // end() stands for a participant outside the directory; the lookups of name and
                // number below test for it before they use the user.
                auto u = part.userId > 0 ? data.users.find(part.userId) : data.users.end();
                if (part.userId > 0 && u == data.users.end())
                    p.fail("names a user that is not in the directory");
                part.name = p.text("name",
                    u != data.users.end() ? (u->second.displayName.empty() ? u->second.name : u->second.displayName)
                                          : "");
                part.callNumber = p.text("callNumber", u != data.users.end() ? u->second.callNumber : "");
                part.videoMode = p.boolean("videoMode", true);
                m.participants.push_back(part);
            }
        }
        // A time given in the document is kept as it is; only a missing one, or 0, is stamped.
        if (m.lastModifiedTime == 0)
            m.lastModifiedTime = data.stamp();
        data.meetings[m.id] = m;
        data.nextMeetingId = std::max(data.nextMeetingId, m.id + 1);
    }

    // The version already in the data is the default, so a "systemInfo" without the key changes
    // nothing.
    if (auto it = document.find("systemInfo"); it != document.end())
        data.drbVersion = Fields(*it, "systemInfo").text("drbVersion", data.drbVersion);
    if (auto it = document.find("appVersions"); it != document.end()) {
        if (!it->is_object())
            throw std::invalid_argument("seed: \"appVersions\" is not an object");
        for (const auto& [type, answer] : it->items()) {
            if (!answer.is_object())
                throw std::invalid_argument("seed: appVersions." + type + " is not an object");
            // Kept under the lower-case type, so "iPhone" and "iphone" are one entry and the later
            // one read stands. The answer is stored as it came; its keys are not checked.
            std::string key = type;
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
            data.appVersions[key] = answer;
        }
    }
}

// ---- Generated people ----

struct Hanzi {
    // The display name is built from this text, the sign-in name from the pinyin below.
    const char* text;
    const char* pinyin;
};

// 曾 files under "c" in the index-letter table though the surname reads "zeng".
constexpr std::array<Hanzi, 26> kFamilies { { { "张", "zhang" }, { "王", "wang" }, { "李", "li" }, { "赵", "zhao" },
    { "刘", "liu" }, { "陈", "chen" }, { "杨", "yang" }, { "黄", "huang" }, { "周", "zhou" }, { "吴", "wu" },
    { "徐", "xu" }, { "孙", "sun" }, { "马", "ma" }, { "朱", "zhu" }, { "胡", "hu" }, { "郭", "guo" }, { "何", "he" },
    { "林", "lin" }, { "高", "gao" }, { "罗", "luo" }, { "郑", "zheng" }, { "梁", "liang" }, { "谢", "xie" },
    { "宋", "song" }, { "唐", "tang" }, { "曾", "zeng" } } };

// Names are picked by index modulo the size of the table, so adding, removing or moving an entry
// here or in the other name tables changes which people are generated.
constexpr std::array<Hanzi, 30> kGivenNames { { { "伟", "wei" }, { "娜", "na" }, { "芳", "fang" }, { "敏", "min" },
    { "静", "jing" }, { "丽", "li" }, { "强", "qiang" }, { "磊", "lei" }, { "军", "jun" }, { "洋", "yang" },
    { "勇", "yong" }, { "艳", "yan" }, { "杰", "jie" }, { "娟", "juan" }, { "涛", "tao" }, { "明", "ming" },
    { "超", "chao" }, { "秀英", "xiuying" }, { "霞", "xia" }, { "平", "ping" }, { "刚", "gang" }, { "桂英", "guiying" },
    { "晓东", "xiaodong" }, { "海燕", "haiyan" }, { "建华", "jianhua" }, { "志强", "zhiqiang" }, { "欣怡", "xinyi" },
    { "子涵", "zihan" }, { "浩然", "haoran" }, { "思远", "siyuan" } } };

constexpr std::array<const char*, 26> kFirstNames { "Anna", "Ben", "Clara", "David", "Elena", "Felix", "Grace",
    "Hannah", "Ivan", "Julia", "Karl", "Laura", "Marco", "Nina", "Oscar", "Paula", "Quentin", "Rosa", "Samuel", "Tina",
    "Ulrich", "Vera", "William", "Xavier", "Yara", "Zoe" };

constexpr std::array<const char*, 13> kLastNames { "Schmidt", "Müller", "Rossi", "Dubois", "Novak", "Hansen", "Berg",
    "Fischer", "Weber", "Costa", "Lindqvist", "O'Brien", "García" };

struct Department {
    int64_t orgId;
    const char* orgName;
    int64_t id;
    const char* name;
};

// The position counts: generatedUser() gives rows 0 to 4 to Chinese names and rows 5 and 6 to
// Latin ones, and defaultSeed() passes row numbers to person(). A new row must not shift these
// without changing both.
constexpr std::array<Department, 7> kDepartments { { { 1, "Fenwa 总部", 11, "研发部" },
    { 1, "Fenwa 总部", 12, "市场部" }, { 1, "Fenwa 总部", 13, "财务部" }, { 2, "上海分公司", 21, "销售部" },
    { 2, "上海分公司", 22, "客户服务部" }, { 3, "Berlin Office", 31, "Engineering" },
    { 3, "Berlin Office", 32, "Sales" } } };

// Pads with zeros but does not cut: digits(7, 4) is "0007" and digits(12345, 4) is "12345".
// Callers that need a fixed length reduce the value first.
std::string digits(int64_t value, int width)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*lld", width, static_cast<long long>(value));
    return buffer;
}

// Turns a name into the plain letters of a sign-in name: "Müller" gives "mueller", "García" gives
// "garcia" and "O'Brien" gives "obrien". A name with another accented letter needs a case of its
// own here, or the letter is dropped.
std::string asciiName(std::string text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0xC3 && i + 1 < text.size()) { // the Latin-1 letters of the name tables
            // Takes the second byte of the UTF-8 letter together with the first, so the loop does
            // not see it again.
            unsigned char next = static_cast<unsigned char>(text[++i]);
            out += next == 0xBC ? "ue" : next == 0xAD ? "i" : "";
        } else if (std::isalnum(c)) {
            out.push_back(static_cast<char>(std::tolower(c)));
        }
    }
    return out;
}

// The n-th generated person (Chinese and Latin names in turn, two of three Chinese), with
// a department, numbers and an e-mail address; every seventh has no e-mail address.
json generatedUser(int64_t id, size_t n, std::set<std::string>& names)
{
    bool chinese = n % 3 != 2;
    std::string display, account;
    if (chinese) {
        const Hanzi& family = kFamilies[n % kFamilies.size()];
        // The quotient shifts the given name each time the families start over, so one family
        // meets different given names. n = 1 gives family 1 and given name 7, "wang.lei"; n = 27
        // gives family 1 again but given name (189 + 1) % 30 = 10, "wang.yong".
        const Hanzi& given = kGivenNames[(n * 7 + n / kFamilies.size()) % kGivenNames.size()];
        display = std::string(family.text) + given.text;
        account = std::string(family.pinyin) + "." + given.pinyin;
    } else {
        const char* first = kFirstNames[n % kFirstNames.size()];
        // Same scheme as above: n = 5 gives first name 5 and last name 25 % 13 = 12, which makes
        // "felix.garcia".
        const char* last = kLastNames[(n * 5 + n / kFirstNames.size()) % kLastNames.size()];
        display = std::string(first) + " " + last;
        account = asciiName(first) + "." + asciiName(last);
    }
    std::string base = account;
    // insert() both tests and reserves the name. If "wang.lei" is taken, id 1010 tries
    // "wang.lei1010", then "wang.lei1011", until one is free. The caller must keep passing the
    // same set for names to stay unique.
    for (int64_t k = id; !names.insert(account).second; ++k)
        account = base + std::to_string(k);
    const Department& dep = chinese ? kDepartments[n % 5] : kDepartments[5 + n % 2];
    bool berlin = dep.orgId == 3;
    // Id 1009 gives extension "61009", which also serves as SIP name and call number.
    std::string extension = "6" + digits(id, 4);
    // The mobile number spreads the ids out: 1009 * 7919 = 7990271, padded to "07990271". As 7919
    // has no factor in common with 100000000, ids differ in these digits until they are 100000000
    // apart. The e-mail address uses the final account name, so it is as unique as that name.
    json user = {
        { "id", id },
        { "name", account },
        { "displayName", display },
        { "email", n % 7 == 3 ? "" : account + "@fenwa.example" },
        { "telephone", berlin ? "+4930555" + digits(id % 10000, 4) : "+86215555" + digits(id % 10000, 4) },
        { "cellphone",
            berlin ? "+49151" + digits((id * 7919) % 100000000, 8) : "+86138" + digits((id * 7919) % 100000000, 8) },
        { "orgId", dep.orgId },
        { "orgName", dep.orgName },
        { "departmentId", dep.id },
        { "depName", dep.name },
        { "sipUserName", extension },
        { "sipAuthName", extension },
        { "vmr", "800" + digits(id, 4) },
        { "callNumber", extension },
    };
    return user;
}

// The hand-written counterpart of generatedUser(), with the same numbering of extensions. The
// department is a row of kDepartments and must be below its size. The sign-in name is taken as
// given, so the caller sees to it that it is not repeated.
json person(int64_t id, const std::string& account, const std::string& display, size_t department,
    const std::string& cellphone, const std::string& email)
{
    const Department& dep = kDepartments[department];
    std::string extension = "6" + digits(id, 4);
    return {
        { "id", id },
        { "name", account },
        { "displayName", display },
        { "email", email },
        { "telephone", (dep.orgId == 3 ? "+4930555" : "+86215555") + digits(id % 10000, 4) },
        { "cellphone", cellphone },
        { "orgId", dep.orgId },
        { "orgName", dep.orgName },
        { "departmentId", dep.id },
        { "depName", dep.name },
        { "sipUserName", extension },
        { "sipAuthName", extension },
        { "vmr", "800" + digits(id, 4) },
        { "callNumber", extension },
    };
}

} // namespace

void State::seed(const nlohmann::json& document)
{
    std::lock_guard lock(mutex_);
    // Works on a copy and puts it in place only at the end, so a document that fails halfway
    // changes nothing. The lock is held throughout, so others who take it see the data before or
    // after, not between.
    Data next = data_;
    applySeed(next, document);
    data_ = std::move(next);
}

// Builds a document in the form applySeed() reads and stores nothing itself. Meeting times are set
// relative to the current time, so the meetings are running, past or upcoming whenever it is
// built. Records refer to each other by fixed ids, which have to pass the checks of applySeed().
nlohmann::json State::defaultSeed()
{
    using namespace std::chrono;
    const int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const int64_t minute = 60 * 1000, hour = 60 * minute, day = 24 * hour;
    // Works because the epoch began at midnight UTC and a day here is 86400000 ms: 90000000 -
    // 90000000 % 86400000 is 86400000, the start of the second day.
    const int64_t today = now - now % day; // midnight UTC

    json users = json::array();
    users.push_back(person(1001, "wangfang", "王芳", 0, "+8613800001001", "wangfang@fenwa.example"));
    users.push_back(person(1002, "lena.berg", "Lena Berg", 5, "+4915100001002", "lena.berg@fenwa.example"));
    // Applies to the user pushed just before, so it must stay right after that line.
    users.back()["systemManager"] = true;
    users.push_back(person(1003, "zhangwei", "张伟", 3, "+8613800001003", "zhangwei@fenwa.example"));
    users.push_back(person(1004, "liuyang", "刘洋", 1, "+8613800001004", "liuyang@fenwa.example"));
    users.push_back(person(1005, "olaf.kern", "Olaf Kern", 6, "+4915100001005", ""));
    // Names that lists and searches must cope with: "&", no display name, a leading digit.
    users.push_back(person(1006, "rd.qa", "研发&测试中心", 0, "+8613800001006", "rd.qa@fenwa.example"));
    users.push_back(person(1007, "li", "", 2, "+8613800001007", "li@fenwa.example"));
    users.push_back(person(1008, "3m.liaison", "3M Liaison", 6, "+4915100001008", ""));
    std::set<std::string> names;
    // The hand-written names go in first, so that a generated person cannot get one of them.
    for (const auto& u : users)
        names.insert(u["name"].get<std::string>());
    // Gives ids 1009 to 1130, which makes 130 users with the eight above. Contacts and meetings
    // below refer to some of these ids, so fewer users could break the seed.
    for (size_t n = 0; n < 122; ++n)
        users.push_back(generatedUser(1009 + static_cast<int64_t>(n), n, names));

    // Each id is also in the user list, so applySeed() makes no user from these. Between them they
    // cover an active account, a required password change, a disabled account and an expired one.
    json accounts = json::array({
        { { "id", 1001 }, { "account", "wangfang" }, { "password", "Fenwa#2024" }, { "name", "王芳" } },
        { { "id", 1002 }, { "account", "lena.berg" }, { "password", "Fenwa#2024" }, { "name", "Lena Berg" } },
        { { "id", 1003 }, { "account", "zhangwei" }, { "password", "Welcome#1" }, { "name", "张伟" },
            { "passwordChangeRequired", true } },
        { { "id", 1004 }, { "account", "liuyang" }, { "password", "Fenwa#2024" }, { "name", "刘洋" },
            { "status", "disabled" } },
        { { "id", 1005 }, { "account", "olaf.kern" }, { "password", "Fenwa#2024" }, { "name", "Olaf Kern" },
            { "status", "expired" } },
    });

    // Contacts 5001 to 5014 are wangfang's, 5015 to 5023 Lena's, 5024 to 5027 Zhang Wei's.
    json contacts = json::array();
    // Ids follow from the order of the calls below, while groups and meetings name them as plain
    // numbers. Inserting a contact in the middle shifts all later ids, so those numbers would
    // point at other people or at another owner's contacts.
    int64_t contactId = 5001;
    auto contact = [&](int64_t owner, int64_t userId) {
        // No name is given, so applySeed() takes it and the call number from the user.
        contacts.push_back({ { "id", contactId }, { "owner", owner }, { "userId", userId } });
        return contactId++;
    };
    for (int64_t userId : { 1002, 1003, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1015, 1017, 1020 })
        contact(1001, userId);
    // Has no userId, so it stands for a number outside the directory and must bring its own name.
    // It gets id 5014, the last one of this owner.
    contacts.push_back({ { "id", contactId++ }, { "owner", 1001 }, { "name", "前台" }, { "callNumber", "8000" } });
    for (int64_t userId : { 1001, 1003, 1011, 1014, 1017, 1020, 1023, 1009, 1010 })
        contact(1002, userId);
    for (int64_t userId : { 1001, 1002, 1012, 1018 })
        contact(1003, userId);

    // The contacts of a group must be its owner's, or applySeed() refuses the document: 301 to 303
    // draw on 5001 to 5014, and 304 on 5015 to 5023.
    json groups = json::array({
        { { "id", 301 }, { "owner", 1001 }, { "name", "产品组" }, { "contacts", { 5002, 5003, 5006, 5007 } } },
        { { "id", 302 }, { "owner", 1001 }, { "name", "Design team" }, { "contacts", { 5001, 5005, 5010 } } },
        { { "id", 303 }, { "owner", 1001 }, { "name", "项目A" }, { "contacts", { 5004, 5014 } } },
        { { "id", 304 }, { "owner", 1002 }, { "name", "Berlin crew" }, { "contacts", { 5017, 5018, 5019 } } },
    });

    json endpoints = json::array({
        { { "id", 1 }, { "name", "Room 1" }, { "e164", "+862155550001" }, { "ip", "10.0.1.21" } },
        { { "id", 2 }, { "name", "Room 2" }, { "e164", "+862155550002" }, { "ip", "10.0.1.22" } },
        { { "id", 3 }, { "name", "董事会议室" }, { "ip", "10.0.1.23" } },
    });

    // Fills in only the keys that all the meetings share. The optional ones are added through
    // back() right after the push, and a meeting without "numericId" gets a number when the seed
    // is applied.
    auto meeting = [&](int64_t id, const char* name, int64_t applicant, int64_t start, int64_t duration,
                       const char* status, const char* type) {
        return json { { "id", id }, { "name", name }, { "applicant", applicant }, { "startTime", start },
            { "duration", duration }, { "status", status }, { "confType", type } };
    };
    json meetings = json::array();
    // wangfang's own, running, with people in it.
    meetings.push_back(meeting(7001, "周例会", 1001, now - 15 * minute, hour, "ONGOING", "MERTA"));
    meetings.back()["contacts"] = { 5001, 5002, 5003, 5006 };
    meetings.back()["confPassword"] = "1234";
    // The last person has no userId and so brings a name and number; the others take theirs from
    // the directory.
    meetings.back()["participants"] = json::array({ { { "userId", 1001 } }, { { "userId", 1002 } },
        { { "userId", 1009 } }, { { "name", "前台" }, { "callNumber", "8000" } } });
    // Lena's, inviting wangfang among her contacts, in two rooms.
    meetings.push_back(meeting(7002, "Design review", 1002, today + day + 10 * hour, 90 * minute, "APPROVED", "MERTA"));
    // Contact 5015 is the applicant's entry for user 1001, which is what makes this an invitation
    // to that user.
    meetings.back()["contacts"] = { 5015, 5017, 5018 };
    meetings.back()["endpoints"] = { 1, 2 };
    meetings.back()["remarks"] = "Bring the prototypes.";
    meetings.push_back(meeting(7003, "季度总结会", 1001, today - 2 * day + 9 * hour, 2 * hour, "FINISHED", "MERTA"));
    meetings.back()["contacts"] = { 5002, 5004 };
    // Traditional meetings invite directory users: wangfang is among the first one's users,
    // only among the second one's contacts, which a traditional meeting does not go by.
    meetings.push_back(
        meeting(7004, "Board meeting", 1002, today + 2 * day + 14 * hour, hour, "APPROVED", "TRADITIONAL"));
    meetings.back()["users"] = { 1001, 1003, 1010 };
    meetings.back()["endpoints"] = { 3 };
    meetings.push_back(meeting(7005, "客户交流会", 1003, today + 3 * day + 15 * hour, hour, "APPROVED", "TRADITIONAL"));
    meetings.back()["users"] = { 1002, 1012 };
    // 5024 belongs to the applicant, user 1003, and stands for user 1001.
    meetings.back()["contacts"] = { 5024 };
    // Lena's, not inviting wangfang.
    meetings.push_back(meeting(7006, "Sales sync", 1002, today + day + 16 * hour, 30 * minute, "APPROVED", "MERTA"));
    // These stand for users 1003 and 1017.
    meetings.back()["contacts"] = { 5016, 5019 };
    // A number beginning with 820.
    meetings.push_back(meeting(7007, "临时讨论", 1001, today + day + 11 * hour, 30 * minute, "APPROVED", "MERTA"));
    // Given here, so applySeed() takes no number for this meeting.
    meetings.back()["numericId"] = 8201234;
    meetings.back()["contacts"] = { 5005 };
    // Lena's, running, inviting wangfang: she may control it, wangfang may not.
    meetings.push_back(meeting(7008, "All hands", 1002, now - 5 * minute, 2 * hour, "ONGOING", "MERTA"));
    meetings.back()["contacts"] = { 5015, 5016 };
    meetings.back()["participants"]
        = json::array({ { { "userId", 1002 } }, { { "userId", 1003 }, { "videoMode", false } } });
    meetings.push_back(meeting(7009, "Budget 2025", 1003, today + 4 * day + 9 * hour, hour, "APPROVED", "MERTA"));
    meetings.back()["contacts"] = { 5024, 5025 };
    meetings.back()["confPassword"] = "";
    // Scheduled by a user without a display name.
    meetings.push_back(meeting(7010, "预算评审", 1007, today + 5 * day + 10 * hour, hour, "APPROVED", "TRADITIONAL"));
    meetings.back()["users"] = { 1001, 1006 };

    // The double braces matter for objects with a single key: one pair in its own braces makes an
    // object, while the bare pair would become a list of two values. The order of the keys does
    // not, as applySeed() looks each section up by name.
    return {
        { "accounts", accounts },
        { "users", users },
        { "contacts", contacts },
        { "groups", groups },
        { "endpoints", endpoints },
        { "meetings", meetings },
        { "systemInfo", { { "drbVersion", "3.2.1.4512" } } },
        { "appVersions",
            { { "iphone",
                { { "version", "1.0.1" }, { "packageName", "1.0.1.2" },
                    { "downloadUrl", "https://apps.fenwa.example/ios/fenwa" }, { "publishTime", today - 3 * day },
                    { "description", "Better video in large meetings." }, { "urgentUpgrade", false } } } } },
    };
}

// Adds generated people to the directory, without accounts, and returns their ids in order. The
// ids run on from the next free one.
std::vector<int64_t> State::seedUsers(size_t count)
{
    std::lock_guard lock(mutex_);
    std::vector<int64_t> ids;
    ids.reserve(count);
    std::set<std::string> names;
    // Names already in the directory are taken. As n starts from 0 in each call, a second call
    // meets the same names again and tells them apart by the id added at the end.
    for (const auto& [id, user] : data_.users)
        names.insert(user.name);
    int64_t first = data_.nextUserId();
    for (size_t n = 0; n < count; ++n) {
        int64_t id = first + static_cast<int64_t>(n);
        json record = generatedUser(id, n, names);
        User user;
        user.id = id;
        // Goes through the same reader as a seed document; keys the record lacks, such as
        // "company", keep the defaults of User.
        data_.users[id] = readUser(Fields(record, "generated user"), user);
        ids.push_back(id);
    }
    return ids;
}

// Makes meetings for one applicant from two pools, the applicant's contacts and the other
// directory users, and returns their ids in order. With accountId 0 the first account is used. An
// applicant who is not in the directory is refused before anything is changed.
std::vector<int64_t> State::seedMeetings(size_t count, size_t contactsEach, size_t usersEach, int64_t accountId)
{
    std::lock_guard lock(mutex_);
    if (accountId == 0 && !data_.accounts.empty())
        accountId = data_.accounts.begin()->first;
    if (!data_.users.count(accountId))
        throw std::invalid_argument("seedMeetings: no such account");
    // These point into the user map, so no user may be removed while they are in use.
    std::vector<const User*> directory;
    for (const auto& [id, user] : data_.users) {
        if (id != accountId)
            directory.push_back(&user);
    }
    std::vector<Contact> contacts;
    for (const auto& [id, contact] : data_.contacts) {
        // Contacts outside the directory are left out, so each one in the pool stands for a user.
        if (contact.ownerId == accountId && contact.userId > 0)
            contacts.push_back(contact);
    }
    // When the applicant has too few contacts, makes new ones from users not yet among them, until
    // there are contactsEach or the directory is used up.
    for (size_t i = 0; contacts.size() < contactsEach && i < directory.size(); ++i) {
        const User* u = directory[i];
        bool known = std::any_of(contacts.begin(), contacts.end(), [u](const Contact& c) { return c.userId == u->id; });
        if (known)
            continue;
        Contact c { data_.nextContactId++, accountId, u->id, u->displayName.empty() ? u->name : u->displayName, "" };
        // Stored as well as pooled, so the applicant's own contact list grows and a second call
        // finds these instead of making them again.
        data_.contacts[c.id] = c;
        contacts.push_back(c);
    }
    // The first meeting starts in 24 hours and the others follow 15 minutes apart. As each lasts
    // an hour, up to four run at once: the fifth starts when the first ends.
    const int64_t start = data_.now() + 24 * 3600 * 1000;
    std::vector<int64_t> ids;
    ids.reserve(count);
    for (size_t n = 0; n < count; ++n) {
        Meeting m;
        m.id = data_.nextMeetingId++;
        m.numericId = data_.takeNumericId();
        m.name = (n % 2 ? "Review " : "评审会 ") + std::to_string(n + 1);
        m.applicantId = accountId;
        m.company = data_.users[accountId].company;
        m.startTime = start + static_cast<int64_t>(n) * 15 * 60 * 1000;
        m.duration = 3600 * 1000;
        // The window moves on by one contact per meeting: with 5 contacts and 3 each, meeting n =
        // 4 gets contacts 4, 0 and 1. The check for an empty pool also prevents a division by
        // zero.
        for (size_t i = 0; i < contactsEach && !contacts.empty(); ++i)
            m.contacts.push_back(contacts[(n + i) % contacts.size()]);
        // Here the window moves by its full width, so meetings share users only after the
        // directory is used up: with 10 users and 4 each, n = 0 gets 0 to 3, n = 1 gets 4 to 7,
        // and n = 2 gets 8, 9, 0 and 1.
        for (size_t i = 0; i < usersEach && !directory.empty(); ++i)
            m.userIds.push_back(directory[(n * usersEach + i) % directory.size()]->id);
        // Each meeting gets a stamp of its own, taken in the order they are made.
        m.lastModifiedTime = data_.stamp();
        ids.push_back(m.id);
        data_.meetings[m.id] = std::move(m);
    }
    return ids;
}

} // namespace emulator
