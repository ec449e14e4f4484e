// Meetings: the synchronisation of the stored copy with the server, and reading it back.

#include "server/CloudManager.h"

#include "components/ClientState.h"
#include "components/ConfCalendar.h"
#include "components/ConfContact.h"
#include "components/ConfUser.h"
#include "components/Conference.h"
#include "components/ConferenceModel.h"
#include "components/DBManager.h"
#include "components/Endpoint.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "components/User.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/Numbers.h"
#include "server/BulkAnswer.h"
#include "server/MeetingsMerge.h"

#include <charconv>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

using json = nlohmann::json;

// A JSON number, or a decimal text, as an integer; 0 for anything else.
int64_t integerOf(const json& value)
{
    // Number parsing stops at the first character that doesn't fit, so "12ab" gives 12, while
    // "abc" and a text too large for 64 bits both leave the 0 set beforehand.
    if (value.is_number())
        return foundation::integerOf<int64_t>(value);
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        int64_t out = 0;
        std::from_chars(text.data(), text.data() + text.size(), out);
        return out;
    }
    return 0;
}

// The meeting as the screens handle it, from its stored row.
std::shared_ptr<Conference> conferenceFrom(const ConferenceModel& row)
{
    return MeetingsMerge::conferenceFrom(row);
}

// Rows with the same name collapse into the one read last, kept where the name first
// appeared; rows without a name are each kept.
std::vector<std::shared_ptr<ConfContact>> collapsedByName(std::vector<std::shared_ptr<ConfContact>> rows)
{
    // For rows named A, B, A the result is the second A followed by B: the later row takes over
    // the earlier one's position, and byName remembers that position for each name.
    std::vector<std::shared_ptr<ConfContact>> out;
    std::unordered_map<std::string, size_t> byName;
    for (auto& row : rows) {
        if (row->name().empty()) {
            out.push_back(std::move(row));
            continue;
        }
        // out.size() is the index the row will have if its name is new, so it must be taken before
        // the push. The map holds its own copy of the name, so the row can be moved away
        // afterwards.
        auto [it, added] = byName.emplace(row->name(), out.size());
        if (added)
            out.push_back(std::move(row));
        else
            out[it->second] = std::move(row);
    }
    return out;
}

// The people that a reading's meetings invite, one record each: a person invited to many
// meetings (the usual case) is one record in all their lists rather than a copy per
// meeting. A record so shared names no meeting (confId 0); its meeting is the one whose
// list holds it. Records differing in any other field stay apart.
template <class M> class OnePerPerson {
public:
    // Gives back the first record equal to this one, or keeps this one as the first. It overwrites
    // the row's confId, so a caller that needs the meeting must read it beforehand. A record
    // returned here may sit in several lists, and a change to it shows in all of them.
    std::shared_ptr<M> operator()(std::shared_ptr<M> row)
    {
        row->setConfId(0);
        const size_t hash = hashOf(*row);
        // Equal hashes only narrow the search; the column-by-column comparison decides, so two
        // different people whose hashes collide stay apart.
        for (auto [it, end] = byHash_.equal_range(hash); it != end; ++it)
            if (same(*it->second, *row))
                return it->second;
        byHash_.emplace(hash, row);
        return row;
    }

private:
    // Both the hash and the comparison go through the model's column list and compare the columns'
    // text forms, so a column added to the model takes part without a change here.
    static size_t hashOf(const M& row)
    {
        size_t hash = 0;
        for (const Column& column : M::modelClass().columns())
            hash = hash * 1000003 ^ std::hash<std::string> {}(column.field->text(row));
        return hash;
    }
    static bool same(const M& a, const M& b)
    {
        for (const Column& column : M::modelClass().columns())
            if (column.field->text(a) != column.field->text(b))
                return false;
        return true;
    }
    std::unordered_multimap<size_t, std::shared_ptr<M>> byHash_;
};

// The ids as a JSON list, bound to "json_each(?)" so that one statement names them all.
std::string idList(const std::vector<int64_t>& ids)
{
    return json(ids).dump();
}

using Merge = MeetingsMerge;

// Writes the merge in one transaction: a full fetch replaces every meeting and invitee; an
// incremental one deletes what it names, then stores its rows and invitees.
bool store(const Merge& merged, bool full)
{
    std::vector<std::shared_ptr<ConferenceModel>> rows;
    std::vector<std::shared_ptr<ConfContact>> contacts;
    std::vector<std::shared_ptr<ConfUser>> users;
    std::vector<int64_t> named, removed;
    // The invitees are counted first so that the lists can be reserved at their full size and
    // don't grow step by step during a large sync.
    size_t contactCount = 0, userCount = 0;
    for (const auto& meeting : merged.meetings) {
        contactCount += meeting.contacts.size();
        userCount += meeting.users.size();
    }
    rows.reserve(merged.meetings.size());
    contacts.reserve(contactCount);
    users.reserve(userCount);
    for (const auto& meeting : merged.meetings) {
        // Each meeting of the merge is named, so its stored invitees are cleared in an incremental
        // store. Its own row is deleted only with removeStored set, and a meeting without a row
        // adds none.
        named.push_back(meeting.confId);
        if (meeting.removeStored)
            removed.push_back(meeting.confId);
        if (meeting.row)
            rows.push_back(meeting.row);
        contacts.insert(contacts.end(), meeting.contacts.begin(), meeting.contacts.end());
        users.insert(users.end(), meeting.users.begin(), meeting.users.end());
    }

    auto db = DBManager::sharedInstance();
    // The deletions and the writes share this transaction, so a reader in a transaction of its own
    // sees the old copy or the new one, not a table emptied halfway. The result of commit tells
    // the caller whether the cursor may move on.
    DBManager::Transaction transaction(ConferenceModel::modelClass());
    if (full) {
        db->cleanTableData<ConferenceModel>();
        db->cleanTableData<ConfContact>();
        db->cleanTableData<ConfUser>();
    } else {
        if (!removed.empty())
            db->cleanTableData<ConferenceModel>("where confId in (select value from json_each(?))", { idList(removed) });
        if (!named.empty()) {
            const std::string ids = idList(named);
            db->cleanTableData<ConfContact>("where confId in (select value from json_each(?))", { ids });
            db->cleanTableData<ConfUser>("where confId in (select value from json_each(?))", { ids });
        }
    }
    db->saveData(rows);
    db->saveData(contacts);
    db->saveData(users);
    return transaction.commit();
}

} // namespace

// ---- synchronisation ----

void CloudManager::asyncFetchConferences()
{
    // Syncs asked for here go through syncQueue_, and the captured self keeps the client alive
    // until its turn comes.
    auto self = shared_from_this();
    syncQueue_->async([self] { self->fetchConferences(); });
}

// Fetches the changes since the stored cursor, merges them while the answer is read, stores the
// merge, and only then moves the cursor and updates the calendar. Listeners are mostly told with
// none, which carries no list; only an incremental fetch without changes hands them the stored
// meetings directly.
void CloudManager::fetchConferences()
{
    // The cursor is read under this lock, so a second sync starts from the cursor the first one
    // left and doesn't fetch the same changes beside it.
    std::lock_guard sync(syncMutex_);
    auto db = DBManager::sharedInstance();
    const int64_t cursor = ClientState::lastModifiedTime();
    // The calendar links are loaded once here and counted for each meeting further down, which
    // spares a query per meeting.
    auto links = db->loadTableData<ConfCalendar>().value_or(std::vector<std::shared_ptr<ConfCalendar>> {});
    auto readAgain = [this] {
        notifyDelegates([](CloudManagerDelegate& listener) { listener.didFetchConferences(std::nullopt); });
    };

    auto info = currentLoginInfo();
    // The reader sits in an optional so that it can be destroyed early, before the listeners are
    // told. Without a login record it works with account 0.
    std::optional<MeetingsMerge::Reader> meetings(std::in_place, info ? info->accountId() : 0);
    const BulkAnswer answer = BulkAnswer::get(
        urlBaseV2() + "meetings?token=" + percentEncoded(token()) + "&lastModifiedTime=" + std::to_string(cursor)
            + "&joinMode=MERTA",
        [&](ModelReader::Value element) { meetings->add(element); });
    const Reply& reply = answer.reply;
    if (!reply.succeeded()) {
        reportTokenFailure(reply);
        readAgain();
        return;
    }
    setServerStatus(1);
    if (!answer.isList)
        return;

    // A cursor of 0 means nothing was synced yet, so the answer is the whole list and replaces the
    // stored copy.
    const bool full = cursor == 0;
    if (answer.size == 0) {
        if (!full) {
            auto stored = fetchConferencesFromSqlite();
            notifyDelegates([stored](CloudManagerDelegate& listener) { listener.didFetchConferences(stored); });
            return;
        }
        // An empty full answer means there are no meetings, so storing an empty merge clears all
        // three tables. The cursor is not moved, and the next fetch is a full one again.
        store(Merge {}, true);
        readAgain();
        return;
    }

    const Merge& merged = meetings->merge();
    if (!store(merged, full)) {
        // Nothing was written: the cursor stays, so the next fetch brings the same changes.
        readAgain();
        return;
    }
    // This comes only after a successful commit. Moved earlier, the cursor would skip the changes
    // of a store that failed, and they would not be fetched again.
    ClientState::setLastModifiedTime(merged.cursor);

    const std::string calendarItem = db->getInformationItem("AUTO_JOIN_CALENDAR");
    // Calendar entries are on unless the setting holds something other than "YES"; a setting that
    // was never stored counts as on.
    if (calendarItem.empty() || calendarItem == "YES") {
        for (const auto& meeting : merged.meetings) {
            size_t linked = 0;
            for (const auto& link : links)
                if (link->confId() == meeting.confId)
                    ++linked;
            // A meeting with no link still gets one call, and one with three links gets three. A
            // call that finds an operation for the same meeting still waiting replaces it instead
            // of adding another.
            for (size_t i = 0; i < std::max<size_t>(linked, 1); ++i)
                setConfCalendar(*meeting.calendar);
        }
    }
    // merged refers into the reader, so its size has to be read before the reset destroys both.
    const bool many = merged.meetings.size() >= kManyMeetings;
    meetings.reset();
    readAgain();
    // The reading of thousands of meetings was just let go.
    if (many)
        foundation::returnFreedMemory();
}

// ---- the stored copy ----

void CloudManager::asyncFetchConferencesFromSqlite()
{
    {
        std::lock_guard lock(storedReadMutex_);
        // While one reading runs, further requests only leave a mark, so ten requests during a
        // reading cause one more reading, not ten.
        if (readingStored_) {
            readStoredAgain_ = true;
            return;
        }
        readingStored_ = true;
    }
    foundation::dispatchGlobal([self = shared_from_this()] {
        for (;;) {
            auto stored = self->fetchConferencesFromSqlite();
            self->notifyDelegates(
                [stored = std::move(stored)](CloudManagerDelegate& listener) { listener.didFetchConferences(stored); });
            // The mark is tested and readingStored_ cleared under one lock. A request therefore
            // either is seen here and brings another round, or finds no reading running and starts
            // its own.
            std::lock_guard lock(self->storedReadMutex_);
            if (!self->readStoredAgain_) {
                self->readingStored_ = false;
                return;
            }
            self->readStoredAgain_ = false;
        }
    });
}

// Answers from the last reading as long as the write stamps of all three tables are unchanged, and
// reads the tables again otherwise. The returned vector is a copy, but its meetings are the shared
// objects of the kept list.
std::vector<std::shared_ptr<Conference>> CloudManager::fetchConferencesFromSqlite()
{
    auto db = DBManager::sharedInstance();
    // Stamped before reading: a write that lands meanwhile makes the next reading read.
    const std::array<uint64_t, 3> stamps = { db->writeStamp(ConferenceModel::modelClass()),
        db->writeStamp(ConfContact::modelClass()), db->writeStamp(ConfUser::modelClass()) };
    {
        std::lock_guard lock(lastStoredMutex_);
        // An empty list is not taken from memory, so after forgetStoredReading, or with no
        // meetings stored, the tables are read each time.
        if (stamps == lastStoredStamps_ && !lastStored_.empty())
            return lastStored_;
        // The outdated list is let go before the new one is built, so this object doesn't hold
        // both at once. The lock is not held during the reading, which may therefore overlap with
        // another thread's.
        lastStored_.clear();
    }
    bool complete = false;
    auto out = readStoredConferences(*db, complete);
    std::lock_guard lock(lastStoredMutex_);
    // A reading that failed part-way is not answered again: the next one tries anew.
    lastStoredStamps_ = complete ? stamps : std::array<uint64_t, 3> {};
    lastStored_ = out;
    return out;
}

void CloudManager::forgetStoredReading()
{
    std::lock_guard lock(lastStoredMutex_);
    lastStored_.clear();
    lastStored_.shrink_to_fit();
    lastStoredStamps_ = {};
}

std::vector<std::shared_ptr<Conference>> CloudManager::readStoredConferences(DBManager& db, bool& complete)
{
    std::optional<std::vector<std::shared_ptr<ConferenceModel>>> rows;
    std::optional<std::vector<std::shared_ptr<ConfContact>>> contacts;
    std::optional<std::vector<std::shared_ptr<ConfUser>>> users;
    {
        // One consistent reading: the meetings and their invitees from the same state.
        DBManager::Transaction snapshot(db, ConferenceModel::modelClass());
        rows = db.loadTableData<ConferenceModel>();
        contacts = db.loadTableData<ConfContact>("");
        users = db.loadTableData<ConfUser>("");
        snapshot.commit();
    }
    // If only the invitees fail to load, the meetings are still returned without them, but the
    // reading counts as incomplete. If the meetings fail, the result is empty.
    complete = rows && contacts && users;
    std::vector<std::shared_ptr<Conference>> out;
    if (!rows)
        return out;
    std::unordered_map<int64_t, std::vector<std::shared_ptr<ConfContact>>> contactsOf;
    std::unordered_map<int64_t, std::vector<std::shared_ptr<ConfUser>>> usersOf;
    OnePerPerson<ConfContact> contactPerson;
    OnePerPerson<ConfUser> userPerson;
    for (auto& contact : contacts.value_or(std::vector<std::shared_ptr<ConfContact>> {})) {
        // The confId must be taken before contactPerson runs, since that sets it to 0 on the
        // record. The same holds for the users below.
        const int64_t confId = contact->confId();
        contactsOf[confId].push_back(contactPerson(std::move(contact)));
    }
    for (auto& user : users.value_or(std::vector<std::shared_ptr<ConfUser>> {})) {
        const int64_t confId = user->confId();
        usersOf[confId].push_back(userPerson(std::move(user)));
    }

    std::unordered_set<int64_t> seen;
    out.reserve(rows->size());
    for (const auto& row : *rows) {
        // Several rows may carry one confId; the first one read wins. This also lets the contacts
        // be moved out of the map below, as each confId gets there only once.
        if (!seen.insert(row->confId()).second)
            continue;
        auto conference = conferenceFrom(*row);
        // A meeting without a start time or without a duration is shown as ONGOING, whatever its
        // row says; with both set, the stored status holds.
        conference->setStatus(row->startTime() != 0 && row->duration() != 0 ? row->status() : "ONGOING");
        auto c = contactsOf.find(row->confId());
        if (c != contactsOf.end())
            conference->setContacts(ModelList::of(collapsedByName(std::move(c->second))));
        // Users are passed on as they are, without the collapsing by name that the contacts get.
        auto u = usersOf.find(row->confId());
        if (u != usersOf.end())
            conference->setUsers(ModelList::of(u->second));
        out.push_back(std::move(conference));
    }
    return out;
}

std::shared_ptr<Conference> CloudManager::fetchConferenceFromSqliteByNumericId(const std::string& numericId)
{
    int64_t number = 0;
    auto [end, error] = std::from_chars(numericId.data(), numericId.data() + numericId.size(), number);
    // Only a text that is the number written in decimal names it.
    if (error != std::errc() || end != numericId.data() + numericId.size() || std::to_string(number) != numericId)
        return nullptr;
    // When several meetings share the number, the one with the highest confId is taken.
    auto row = DBManager::sharedInstance()->loadTableFirstData<ConferenceModel>(
        "where numericId=? order by confId desc", { number });
    if (!row)
        return nullptr;
    auto conference = std::make_shared<Conference>();
    conference->setConfId(row->confId());
    conference->setName(row->name());
    conference->setNumericId(row->numericId());
    conference->setStatus(row->status());
    return conference;
}

std::shared_ptr<ConferenceModel> CloudManager::fetchConferenceByNumericIdFromSqlite(const std::string& numericId)
{
    // This lookup is looser than fetchConferenceFromSqliteByNumericId: leading digits are enough,
    // and a text without them searches for 0.
    const int64_t number = integerOf(json(numericId));
    if (auto row = DBManager::sharedInstance()->loadTableFirstData<ConferenceModel>("where numericId=?", { number }))
        return row;
    // A number with one of these prefixes gets a row even when none is stored. "8001234" gives
    // confId and numericId 8001234 and the name "8001234"; the row is not saved, and its confId is
    // the dialled number, not a server id.
    for (const char* prefix : { "800", "810", "820" }) {
        if (numericId.rfind(prefix, 0) == 0) {
            auto row = std::make_shared<ConferenceModel>();
            row->setConfId(number);
            row->setNumericId(number);
            row->setName(numericId);
            return row;
        }
    }
    return nullptr;
}

std::shared_ptr<Conference> CloudManager::getOngoingConference()
{
    // Only rows stored as ONGOING are found. A meeting that readStoredConferences shows as ONGOING
    // for want of a start time or duration is not, unless its row says so too.
    auto row = DBManager::sharedInstance()->loadTableFirstData<ConferenceModel>("where status=?", { "ONGOING" });
    if (!row)
        return nullptr;
    auto conference = conferenceFrom(*row);
    conference->setStatus(row->status());
    return conference;
}

// ---- invitees ----

std::vector<std::shared_ptr<ConfContact>> CloudManager::getConfContactByConfId(int64_t confId)
{
    // These rows keep their confId, unlike the shared records in the full list.
    auto rows = DBManager::sharedInstance()->loadTableData<ConfContact>("where confId=?", { confId });
    return rows ? collapsedByName(std::move(*rows)) : std::vector<std::shared_ptr<ConfContact>> {};
}

std::vector<std::shared_ptr<ConfUser>> CloudManager::getConfUserByConfId(int64_t confId)
{
    return DBManager::sharedInstance()
        ->loadTableData<ConfUser>("where confId=?", { confId })
        .value_or(std::vector<std::shared_ptr<ConfUser>> {});
}

bool CloudManager::saveConfContact(const ConfContact& contact)
{
    return DBManager::sharedInstance()->saveData(contact);
}

bool CloudManager::saveConfUser(const ConfUser& user)
{
    return DBManager::sharedInstance()->saveData(user);
}

bool CloudManager::removeConfContactByconfId(int64_t confId)
{
    return DBManager::sharedInstance()->cleanTableData<ConfContact>("where confId=?", { confId });
}

bool CloudManager::removeConfUserByconfId(int64_t confId)
{
    return DBManager::sharedInstance()->cleanTableData<ConfUser>("where confId=?", { confId });
}

// Replaces the meeting's contacts in one transaction, and an empty list just clears them. confId
// only picks the rows to delete; the new rows are saved as given, so they must already carry the
// same confId.
bool CloudManager::saveConfContactList(const std::vector<std::shared_ptr<ConfContact>>& list, int64_t confId)
{
    auto db = DBManager::sharedInstance();
    DBManager::Transaction transaction(ConfContact::modelClass());
    db->cleanTableData<ConfContact>("where confId=?", { confId });
    db->saveData(list);
    return transaction.commit();
}

bool CloudManager::saveConfUserList(const std::vector<std::shared_ptr<ConfUser>>& list, int64_t confId)
{
    auto db = DBManager::sharedInstance();
    DBManager::Transaction transaction(ConfUser::modelClass());
    db->cleanTableData<ConfUser>("where confId=?", { confId });
    db->saveData(list);
    return transaction.commit();
}

// ---- shared by the meeting operations ----

std::string CloudManager::failureText(const Reply& reply)
{
    // The server's own text comes first. Without one, status 0 is treated as a server that could
    // not be reached, and other statuses as a request that failed.
    if (auto info = reply.errorInfo(); info && !info->empty())
        return *info;
    return PublicUtil::multiLanguageString(reply.status == 0 ? "error.unConnectedServer" : "error.requestFailed");
}
