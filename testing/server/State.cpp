/*
 * Holds the emulator's accounts, sessions, directory, meetings and whiteboards in one data_ object
 * guarded by mutex_. The State methods that touch data_ take the lock for the whole access and
 * hand back copies, so callers never hold references into the maps. The Data helpers for time and
 * ids take no lock themselves and rely on the calling State method holding it. Lookups report a
 * missing entry as an empty optional, or as an empty string for a whiteboard background.
 */
#include "server/State.h"

#include "server/Password.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace emulator {

namespace {

std::string base64Url(const std::string& bytes)
{
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock also
    // writes a terminating NUL, hence the extra one. For 32 bytes the buffer is 45 long, 44
    // characters are kept, and dropping the single '=' leaves 43.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    while (!out.empty() && out.back() == '=')
        out.pop_back();
    for (char& c : out) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    return out;
}

// Shaped like a JSON web token (header.payload.signature) so that clients meet the
// characters a real one carries; the emulator checks it by lookup, not by signature.
std::string makeJwt(const std::string& room)
{
    // The random nonce makes two tokens for the same room differ. dump() throws on text that is
    // not valid UTF-8, so the room name has to be.
    nlohmann::json payload = { { "room", room }, { "nonce", State::randomHex(8) } };
    return base64Url(R"({"alg":"HS256","typ":"JWT"})") + "." + base64Url(payload.dump()) + "."
        + base64Url(State::randomHex(32));
}

} // namespace

// Returns two lowercase hex digits per random byte, so 16 bytes give 32 characters. It touches no
// shared data and can be called with or without the lock held.
std::string State::randomHex(size_t bytes)
{
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("emulator: no random bytes");
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    // Read as unsigned char so that bytes above 127 don't become negative indexes. The byte 0xA7
    // gives digits[10] and digits[7], which is "a7".
    for (unsigned char c : raw) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::string State::issueToken(int64_t accountId)
{
    std::string token = randomHex(16);
    std::lock_guard lock(mutex_);
    data_.tokens[token] = accountId;
    return token;
}

void State::revokeToken(const std::string& token)
{
    std::lock_guard lock(mutex_);
    data_.tokens.erase(token);
}

std::optional<int64_t> State::accountForToken(const std::string& token) const
{
    std::lock_guard lock(mutex_);
    auto it = data_.tokens.find(token);
    // A token counts only while its account exists. The account's status is not looked at here,
    // because setAccountStatus() drops the tokens when an account stops being active.
    if (it == data_.tokens.end() || !data_.accounts.count(it->second))
        return std::nullopt;
    return it->second;
}

// Creates the room on first use and returns the same token on later calls, so clients asking for
// one room share it.
std::string State::whiteboardToken(const std::string& room)
{
    std::lock_guard lock(mutex_);
    WhiteboardRoom& entry = data_.whiteboards[room];
    if (entry.jwt.empty())
        entry.jwt = makeJwt(room);
    return entry.jwt;
}

void State::setWhiteboardStarted(const std::string& room, bool started)
{
    std::lock_guard lock(mutex_);
    // A room can be started before anyone asks for its token, so the token is made here too; later
    // calls to whiteboardToken() return this one.
    WhiteboardRoom& entry = data_.whiteboards[room];
    if (entry.jwt.empty())
        entry.jwt = makeJwt(room);
    entry.started = started;
}

// An empty result means the room is unknown or the token doesn't belong to it, which callers must
// tell apart from false, a known room that is not started.
std::optional<bool> State::whiteboardStarted(const std::string& room, const std::string& jwt) const
{
    std::lock_guard lock(mutex_);
    auto it = data_.whiteboards.find(room);
    if (jwt.empty() || it == data_.whiteboards.end() || !password::sameText(it->second.jwt, jwt))
        return std::nullopt;
    return it->second.started;
}

bool State::setWhiteboardBackground(const std::string& jwt, std::string picture)
{
    // The lookup takes the mutex itself, so it has to finish before the lock is taken below.
    auto room = whiteboardRoomOf(jwt);
    if (!room)
        return false;
    std::lock_guard lock(mutex_);
    data_.whiteboards[*room].background = std::move(picture);
    return true;
}

std::optional<std::string> State::whiteboardRoomOf(const std::string& jwt) const
{
    std::lock_guard lock(mutex_);
    // The token alone identifies the room, so the stored tokens are compared one by one. An empty
    // token is turned away first so that it cannot match an entry that has none.
    if (!jwt.empty())
        for (const auto& [room, entry] : data_.whiteboards)
            if (password::sameText(entry.jwt, jwt))
                return room;
    return std::nullopt;
}

std::string State::whiteboardBackground(const std::string& room) const
{
    std::lock_guard lock(mutex_);
    auto it = data_.whiteboards.find(room);
    return it == data_.whiteboards.end() ? std::string() : it->second.background;
}

// ---- Clock ----

int64_t State::Data::now() const
{
    // Zero means the clock is not fixed, so setNow(0) goes back to the system time.
    if (fixedNow != 0)
        return fixedNow;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t State::Data::stamp()
{
    if (fixedNow != 0)
        return lastStamp = fixedNow;
    // On the running clock stamps strictly increase, even within one millisecond or if the system
    // time steps back: with lastStamp 1000 and now() 1000 the result is 1001. A fixed clock
    // returns the same stamp each time instead.
    lastStamp = std::max(now(), lastStamp + 1);
    return lastStamp;
}

int64_t State::Data::nextUserId() const
{
    // Users and accounts share one range of ids, since addAccount() files a user under the
    // account's id. The maps are ordered, so the last key is the highest: users up to 7 and
    // accounts up to 9 give 10.
    int64_t last = users.empty() ? 0 : users.rbegin()->first;
    if (!accounts.empty())
        last = std::max(last, accounts.rbegin()->first);
    return last + 1;
}

int64_t State::Data::takeNumericId()
{
    for (;;) {
        int64_t number = nextNumericId++;
        // Numbers can also be set by the caller of addMeeting(), so the counter may run into one
        // in use. Deleted meetings count as well, so their numbers are not handed out again. If
        // 100 and 101 are taken, a counter at 100 yields 102 and stays at 103.
        bool used = std::any_of(
            meetings.begin(), meetings.end(), [number](const auto& entry) { return entry.second.numericId == number; });
        if (!used)
            return number;
    }
}

void State::setNow(int64_t ms)
{
    std::lock_guard lock(mutex_);
    data_.fixedNow = ms;
}

int64_t State::now() const
{
    std::lock_guard lock(mutex_);
    return data_.now();
}

// ---- Accounts ----

std::string State::passwordDigest(const std::string& clearPassword)
{
    return password::sha1Hex(clearPassword);
}

std::optional<Account> State::findAccount(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    for (const auto& [id, account] : data_.accounts) {
        if (account.account == name)
            return account;
    }
    return std::nullopt;
}

std::optional<Account> State::account(int64_t id) const
{
    std::lock_guard lock(mutex_);
    auto it = data_.accounts.find(id);
    return it == data_.accounts.end() ? std::nullopt : std::optional<Account>(it->second);
}

void State::addAccount(const Account& account)
{
    std::lock_guard lock(mutex_);
    data_.accounts[account.id] = account;
    // An existing directory entry is kept as it is, even when the account itself is replaced; only
    // a missing one is filled in from the account.
    if (!data_.users.count(account.id)) {
        User user;
        user.id = account.id;
        user.name = account.account;
        user.displayName = account.name;
        data_.users[account.id] = user;
    }
}

void State::setAccountStatus(int64_t id, AccountStatus status)
{
    std::lock_guard lock(mutex_);
    auto it = data_.accounts.find(id);
    if (it == data_.accounts.end())
        return;
    it->second.status = status;
    // Leaving the active state ends every session of the account under the same lock. Making it
    // active again does not bring the tokens back, so clients have to log in anew.
    if (status != AccountStatus::Active)
        std::erase_if(data_.tokens, [id](const auto& entry) { return entry.second == id; });
}

// ---- Directory and contacts ----

std::optional<User> State::user(int64_t id) const
{
    std::lock_guard lock(mutex_);
    auto it = data_.users.find(id);
    return it == data_.users.end() ? std::nullopt : std::optional<User>(it->second);
}

int64_t State::addUser(User user)
{
    std::lock_guard lock(mutex_);
    // Id 0 asks for a new one; any other id is used as given and replaces a user already stored
    // under it.
    if (user.id == 0)
        user.id = data_.nextUserId();
    int64_t id = user.id;
    data_.users[id] = std::move(user);
    return id;
}

std::vector<Contact> State::contactsOf(int64_t accountId) const
{
    std::lock_guard lock(mutex_);
    std::vector<Contact> out;
    for (const auto& [id, contact] : data_.contacts) {
        if (contact.ownerId == accountId)
            out.push_back(contact);
    }
    return out;
}

int64_t State::addContact(int64_t accountId, int64_t userId)
{
    std::lock_guard lock(mutex_);
    Contact contact;
    contact.id = data_.nextContactId++;
    contact.ownerId = accountId;
    contact.userId = userId;
    // The name is copied when the contact is made, so later changes to the user don't reach it. An
    // unknown user still gets a contact, but without a name taken from the directory.
    if (auto it = data_.users.find(userId); it != data_.users.end())
        contact.name = it->second.displayName.empty() ? it->second.name : it->second.displayName;
    data_.contacts[contact.id] = contact;
    return contact.id;
}

std::vector<Group> State::groupsOf(int64_t accountId) const
{
    std::lock_guard lock(mutex_);
    std::vector<Group> out;
    for (const auto& [id, group] : data_.groups) {
        if (group.ownerId == accountId)
            out.push_back(group);
    }
    return out;
}

int64_t State::addGroup(int64_t accountId, const std::string& name, std::vector<int64_t> contactIds)
{
    std::lock_guard lock(mutex_);
    Group group { data_.nextGroupId++, accountId, name, std::move(contactIds) };
    data_.groups[group.id] = group;
    return group.id;
}

std::optional<std::string> State::avatar(int64_t userId) const
{
    std::lock_guard lock(mutex_);
    auto it = data_.avatars.find(userId);
    return it == data_.avatars.end() ? std::nullopt : std::optional<std::string>(it->second);
}

// ---- Meetings ----

std::optional<Meeting> State::meeting(int64_t id) const
{
    std::lock_guard lock(mutex_);
    auto it = data_.meetings.find(id);
    return it == data_.meetings.end() ? std::nullopt : std::optional<Meeting>(it->second);
}

// Skips deleted meetings, unlike meeting(), which still returns them by id.
std::optional<Meeting> State::meetingByNumber(int64_t numericId) const
{
    std::lock_guard lock(mutex_);
    for (const auto& [id, meeting] : data_.meetings) {
        if (meeting.numericId == numericId && !meeting.deleted)
            return meeting;
    }
    return std::nullopt;
}

int64_t State::addMeeting(Meeting meeting)
{
    std::lock_guard lock(mutex_);
    if (meeting.id == 0)
        meeting.id = data_.nextMeetingId++;
    else
        data_.nextMeetingId = std::max(data_.nextMeetingId, meeting.id + 1);
    if (meeting.numericId == 0)
        meeting.numericId = data_.takeNumericId();
    if (meeting.lastModifiedTime == 0)
        meeting.lastModifiedTime = data_.stamp();
    // A known applicant's company replaces whatever the caller set; with an unknown applicant the
    // caller's value stays.
    if (auto it = data_.users.find(meeting.applicantId); it != data_.users.end())
        meeting.company = it->second.company;
    int64_t id = meeting.id;
    data_.meetings[id] = std::move(meeting);
    return id;
}

bool State::finishMeeting(int64_t id)
{
    return updateMeeting(id, [](Meeting& m) {
        m.status = "FINISHED";
        m.participants.clear();
    });
}

bool State::deleteMeeting(int64_t id)
{
    // Only marks the meeting, so the record stays readable by id and keeps its number reserved.
    return updateMeeting(id, [](Meeting& m) {
        m.deleted = true;
        m.participants.clear();
    });
}

// ---- Terminal profile, server facts, what clients sent ----

std::optional<TerminalProfile> State::terminalProfile(int64_t accountId) const
{
    std::lock_guard lock(mutex_);
    auto it = data_.terminalProfiles.find(accountId);
    return it == data_.terminalProfiles.end() ? std::nullopt : std::optional<TerminalProfile>(it->second);
}

void State::setTerminalProfile(int64_t accountId, const TerminalProfile& profile)
{
    std::lock_guard lock(mutex_);
    data_.terminalProfiles[accountId] = profile;
}

void State::setCapabilities(const Capabilities& capabilities)
{
    std::lock_guard lock(mutex_);
    data_.capabilities = capabilities;
}

Capabilities State::capabilities() const
{
    std::lock_guard lock(mutex_);
    return data_.capabilities;
}

// Returns a copy made under the lock, so entries recorded afterwards don't show up in it; pushes()
// and feedbacks() work the same way.
std::vector<Received> State::terminals() const
{
    std::lock_guard lock(mutex_);
    return data_.terminals;
}

std::vector<Received> State::pushes() const
{
    std::lock_guard lock(mutex_);
    return data_.pushes;
}

std::vector<Received> State::feedbacks() const
{
    std::lock_guard lock(mutex_);
    return data_.feedbacks;
}

} // namespace emulator
