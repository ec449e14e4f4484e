#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace emulator {

// A person of the organisation's directory. Texts left empty are sent as "" (or as null
// where the server leaves a field out, see Wire.h).
struct User {
    int64_t id = 0;
    std::string name; // account name
    std::string displayName;
    std::string email;
    std::string telephone;
    std::string cellphone;
    std::string imageURL; // "" until an avatar is uploaded
    int64_t company = 1;
    bool systemManager = false;
    int64_t orgId = 0;
    std::string orgName;
    int64_t departmentId = 0;
    std::string depName;
    std::string sipUserName;
    std::string sipAuthName;
    std::string vmr;
    std::string callNumber;
};

enum class AccountStatus { Active, Disabled, Expired };

// A sign-in account. Its id is also the id of its user in the directory.
struct Account {
    int64_t id = 0;
    std::string account; // the sign-in name
    // The password as the server keeps it: the lower-case hexadecimal SHA-1 of its UTF-8
    // bytes (State::passwordDigest). The clear password is never kept.
    std::string passwordSha1;
    std::string name; // display name
    bool passwordChangeRequired = false;
    AccountStatus status = AccountStatus::Active;
};

// One of an account's personal contacts: a directory user, or (userId 0) a number
// outside the directory.
struct Contact {
    int64_t id = 0;
    int64_t ownerId = 0;
    int64_t userId = 0;
    std::string name; // as shown; the user's display name when it was added
    std::string callNumber; // of a number outside the directory; a user's own otherwise
};

struct Group {
    int64_t id = 0;
    int64_t ownerId = 0;
    std::string name;
    std::vector<int64_t> contactIds; // contacts of the owner, in the order they were added
};

// A meeting room or other terminal that meetings can invite.
struct Endpoint {
    int64_t id = 0;
    std::string name;
    std::string type = "ROOM";
    std::string e164;
    std::string ip;
    int64_t callSpeed = 2048;
};

// Someone in a running meeting.
struct Participant {
    std::string id; // the participant id of the control paths
    int64_t userId = 0; // 0 for a number outside the directory
    std::string name;
    std::string callNumber;
    bool videoMode = true;
    bool muted = false;
};

struct Meeting {
    int64_t id = 0;
    int64_t numericId = 0; // the number dialled to join
    std::string name;
    int64_t startTime = 0; // ms since 1970
    int64_t duration = 0; // ms
    int64_t lastModifiedTime = 0; // ms since 1970; stamped by every change
    int64_t applicantId = 0;
    int64_t company = 1; // the applicant's; the meetings list answers a company's meetings
    std::string status = "APPROVED"; // "APPROVED", "ONGOING", "FINISHED"
    std::string confType = "MERTA"; // or "TRADITIONAL"
    std::string confPassword;
    std::string remarks;
    std::string layout = "0X0";
    int64_t groupId = 0;
    std::vector<Contact> contacts; // invited contacts of the applicant, as they were when invited
    std::vector<int64_t> userIds; // invited directory users
    std::vector<int64_t> endpointIds;
    std::vector<Participant> participants; // of a running meeting
    bool locked = false;
    bool deleted = false; // cancelled: kept so that incremental fetches report it
};

// An account's SIP terminal profile. An empty server is one the profile does not name.
struct TerminalProfile {
    std::string sipUserName;
    std::string sipAuthorizationName;
    std::string sipPassword;
    std::string internalSipServer;
    std::string internalSipProtocol;
    std::string externalSipServer;
    std::string externalSipProtocol;
};

// What the capability query answers.
struct Capabilities {
    std::string appServerType = "DRB";
    bool passwordEncryptionWithAES = true;
    bool enableChangePassword = true;
    bool enableConfCtrlInCall = true;
};

// A request the server received and keeps: device registrations, pushes, feedbacks.
struct Received {
    int64_t accountId = 0;
    int64_t time = 0; // ms since 1970
    nlohmann::json body; // as sent
};

// A conference's whiteboard on the whiteboard server: the access token that admits to it
// and whether a board is running.
struct WhiteboardRoom {
    std::string jwt;
    bool started = false;
    std::string background; // the last uploaded background picture (JPEG bytes)
};

// The server's data, in memory, under one lock. Route files read and change Data inside
// locked(); tests use the named mutators and readers, or locked() for anything else.
class State {
public:
    struct Data {
        std::map<int64_t, Account> accounts;
        std::map<std::string, int64_t> tokens; // session token -> account id
        std::map<std::string, WhiteboardRoom> whiteboards; // conference text -> room

        std::map<int64_t, User> users;
        std::map<int64_t, Contact> contacts;
        std::map<int64_t, Group> groups;
        std::map<int64_t, Endpoint> endpoints;
        std::map<int64_t, Meeting> meetings;
        std::map<int64_t, TerminalProfile> terminalProfiles; // by account id
        std::map<int64_t, std::string> avatars; // user id -> JPEG bytes
        std::vector<Received> terminals; // device registrations; one per account and "deviceSN"
        std::vector<Received> pushes;
        std::vector<Received> feedbacks;

        Capabilities capabilities;
        std::string drbVersion = "3.2.1.4512";
        std::map<std::string, nlohmann::json> appVersions; // lower-case app type -> answer
        std::map<std::string, std::string> storeVersions; // application-store id -> published version

        int64_t fixedNow = 0; // setNow; 0: the real clock
        int64_t lastStamp = 0;
        int64_t nextContactId = 5001;
        int64_t nextGroupId = 301;
        int64_t nextMeetingId = 7001;
        int64_t nextNumericId = 8101001;
        int64_t nextParticipant = 1;

        // The time for a change: the set time, or the real time but always later than the
        // previous stamp, so that a fetch's cursor never hides a later change.
        int64_t stamp();
        int64_t now() const;
        int64_t nextUserId() const;
        // The next number of the series that no meeting has; a number given by hand (say
        // one beginning with 820) neither moves the series nor is given twice.
        int64_t takeNumericId();
    };

    // Runs fn with the data under the state's one lock (handlers are short; one lock keeps
    // every compound change consistent).
    template <class F> decltype(auto) locked(F&& fn)
    {
        std::lock_guard lock(mutex_);
        return fn(data_);
    }
    template <class F> decltype(auto) locked(F&& fn) const
    {
        std::lock_guard lock(mutex_);
        return fn(static_cast<const Data&>(data_));
    }

    // Adds the records of a seed document (see Seed.cpp for its keys). Throws
    // std::invalid_argument naming the first malformed record; nothing is added then.
    void seed(const nlohmann::json& document);
    // A few accounts, about 130 users, contacts, groups, rooms and meetings in every state.
    // Meeting times are relative to the moment it is made.
    static nlohmann::json defaultSeed();

    // Bulk data for benchmarks: `count` more users with generated names; their ids.
    std::vector<int64_t> seedUsers(size_t count);
    // `count` meetings scheduled by the account (0: the first account), each inviting
    // `contactsEach` of its contacts (made from directory users when it has too few) and
    // `usersEach` directory users; their ids.
    std::vector<int64_t> seedMeetings(
        size_t count, size_t contactsEach = 5, size_t usersEach = 5, int64_t accountId = 0);

    // Accounts.
    std::optional<Account> findAccount(const std::string& account) const;
    std::optional<Account> account(int64_t id) const;
    // Adds or replaces the account, and makes its directory user when there is none.
    void addAccount(const Account& account);
    // A disabled or expired account also loses its sessions.
    void setAccountStatus(int64_t id, AccountStatus status);
    static std::string passwordDigest(const std::string& clearPassword);

    // Session tokens: random, one per sign-in.
    std::string issueToken(int64_t accountId);
    void revokeToken(const std::string& token);
    std::optional<int64_t> accountForToken(const std::string& token) const;

    // Directory and contacts.
    std::optional<User> user(int64_t id) const;
    int64_t addUser(User user); // id 0: the next free one; returns the id
    std::vector<Contact> contactsOf(int64_t accountId) const; // by ascending id
    int64_t addContact(int64_t accountId, int64_t userId); // returns the contact's id
    std::vector<Group> groupsOf(int64_t accountId) const;
    int64_t addGroup(int64_t accountId, const std::string& name, std::vector<int64_t> contactIds = {});
    std::optional<std::string> avatar(int64_t userId) const;

    // Meetings. Each change stamps the meeting's lastModifiedTime.
    std::optional<Meeting> meeting(int64_t id) const;
    std::optional<Meeting> meetingByNumber(int64_t numericId) const;
    // Ids and numbers left 0 are given the next free ones; returns the id.
    int64_t addMeeting(Meeting meeting);
    // Runs fn on the meeting and stamps it; false when there is no such meeting.
    template <class F> bool updateMeeting(int64_t id, F&& fn)
    {
        std::lock_guard lock(mutex_);
        auto it = data_.meetings.find(id);
        if (it == data_.meetings.end())
            return false;
        fn(it->second);
        it->second.lastModifiedTime = data_.stamp();
        return true;
    }
    bool finishMeeting(int64_t id); // status "FINISHED", participants gone
    bool deleteMeeting(int64_t id); // cancelled; later fetches report it as "DELETED"
    // Fixes the server's clock (ms since 1970) for the stamps of later changes; 0 returns
    // to the real clock.
    void setNow(int64_t ms);
    int64_t now() const;

    // Terminal profile, server facts.
    std::optional<TerminalProfile> terminalProfile(int64_t accountId) const;
    void setTerminalProfile(int64_t accountId, const TerminalProfile& profile);
    void setCapabilities(const Capabilities& capabilities);
    Capabilities capabilities() const;

    // What clients sent.
    std::vector<Received> terminals() const;
    std::vector<Received> pushes() const;
    std::vector<Received> feedbacks() const;

    // The room's access token, made on first use (the same token on later calls).
    std::string whiteboardToken(const std::string& room);
    void setWhiteboardStarted(const std::string& room, bool started);
    // Whether jwt admits to the room; nullopt when it does not.
    std::optional<bool> whiteboardStarted(const std::string& room, const std::string& jwt) const;
    // Keeps the picture as the background of the room that jwt admits to; false when it
    // admits to none.
    bool setWhiteboardBackground(const std::string& jwt, std::string picture);
    std::string whiteboardBackground(const std::string& room) const;
    // The room that jwt admits to; none when it admits to none.
    std::optional<std::string> whiteboardRoomOf(const std::string& jwt) const;

    // Random hexadecimal text of the given number of bytes (tokens, identifiers).
    static std::string randomHex(size_t bytes);

private:
    mutable std::mutex mutex_;
    Data data_;
};

} // namespace emulator
