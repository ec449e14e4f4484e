/*
 * Keeps events, their alarms and a default calendar in an SQLite file, and simulates the user's
 * answer to an access request. The access status, test switches and file use are guarded by one
 * process-wide mutex, which the public methods take before calling the helpers here. Each
 * operation that touches the data opens its own Database, which also creates missing tables and
 * the default calendar. Reading an event by identifier, saving and removing need a granted
 * requestAccessToEntityType first; writes run in a transaction, so an event and its alarms change
 * together.
 */
#include "platform/services/EventStore.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SqlDatabase.h"
#include "platform/foundation/SqlStatement.h"

#include <openssl/rand.h>
#include <sqlite3.h>

#include <cstdio>
#include <mutex>

namespace services {

namespace {

// The mutex is not recursive: code that holds it must not call a public method that locks it
// again.
struct Shared {
    std::mutex mutex; // the switches, the status, and every use of the file
    EventStore::AccessAnswer answer = EventStore::AccessAnswer::Granted;
    EventStore::AuthorizationStatus status = EventStore::AuthorizationStatus::NotDetermined;
    bool saveFails = false;
    bool removeFails = false;
};

Shared& shared()
{
    // Allocated once and not deleted, so a task still running on a global queue during exit does
    // not meet a destroyed mutex.
    static Shared* instance = new Shared; // reached by queued answers until exit
    return *instance;
}

// "8-4-4-4-12" upper-case hexadecimal, as the platform writes identifiers.
std::string newIdentifier()
{
    unsigned char bytes[16];
    // An empty result means that no random bytes were available; saveEvent checks for it.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return {};
    // These two lines set the version 4 and variant bits of a random UUID: 0xAB in byte 6 becomes
    // 0x4B, and 0xFF in byte 8 becomes 0xBF.
    bytes[6] = (bytes[6] & 0x0f) | 0x40;
    bytes[8] = (bytes[8] & 0x3f) | 0x80;
    // 32 digits, 4 hyphens and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
        bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10], bytes[11],
        bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

using foundation::SqlStatement;

// One connection to the calendar file, made (with its default calendar) when missing.
// Used under the shared lock.
class Database {
public:
    // The folder is made inside the initializer because SQLite can create the file but not its
    // parent folder. ok_ turns true only after the file is open, the tables exist and a default
    // calendar is present.
    Database()
        : db_(makeFolder(EventStore::filePath()), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
    {
        if (!db_.ok())
            return;
        // Lets a statement wait for another connection's lock for a while instead of failing at
        // once.
        db_.setBusyTimeout(2000);
        ok_ = exec("CREATE TABLE IF NOT EXISTS calendars(identifier TEXT PRIMARY KEY, title TEXT NOT NULL,"
                   " isDefault INTEGER NOT NULL DEFAULT 0);"
                   "CREATE TABLE IF NOT EXISTS events(identifier TEXT PRIMARY KEY, calendar TEXT NOT NULL,"
                   " title TEXT NOT NULL, notes TEXT NOT NULL, startDate REAL NOT NULL, endDate REAL NOT NULL,"
                   " allDay INTEGER NOT NULL);"
                   "CREATE TABLE IF NOT EXISTS alarms(event TEXT NOT NULL, position INTEGER NOT NULL,"
                   " offset REAL NOT NULL, PRIMARY KEY(event, position));");
        // The default calendar is inserted only when none is found, so its identifier stays the
        // same across later openings.
        if (ok_ && defaultCalendar().calendarIdentifier.empty()) {
            SqlStatement st(db_.get(), "INSERT INTO calendars(identifier, title, isDefault) VALUES(?, ?, 1)");
            st.bind(1, newIdentifier());
            st.bind(2, std::string("Calendar"));
            ok_ = st.ok() && st.step() == SQLITE_DONE;
        }
    }
    bool ok() const { return ok_; }
    sqlite3* get() const { return db_.get(); }
    bool exec(const char* sql) { return db_.exec(sql) == SQLITE_OK; }

    EventStore::Calendar defaultCalendar() const
    {
        SqlStatement st(db_.get(), "SELECT identifier, title FROM calendars WHERE isDefault = 1 LIMIT 1");
        if (st.ok() && st.step() == SQLITE_ROW)
            return { st.columnText(0), st.columnText(1) };
        return {};
    }
    bool hasCalendar(const std::string& identifier) const
    {
        SqlStatement st(db_.get(), "SELECT 1 FROM calendars WHERE identifier = ?");
        st.bind(1, identifier);
        return st.ok() && st.step() == SQLITE_ROW;
    }
    std::optional<EventStore::Event> event(const std::string& identifier) const
    {
        SqlStatement st(
            db_.get(), "SELECT calendar, title, notes, startDate, endDate, allDay FROM events WHERE identifier = ?");
        st.bind(1, identifier);
        if (!st.ok() || st.step() != SQLITE_ROW)
            return std::nullopt;
        EventStore::Event event;
        event.eventIdentifier = identifier;
        event.calendarIdentifier = st.columnText(0);
        event.title = st.columnText(1);
        event.notes = st.columnText(2);
        event.startDate = st.columnDouble(3);
        event.endDate = st.columnDouble(4);
        event.allDay = st.columnInt64(5) != 0;
        // Ordering by position restores the list in the order it was saved, which matters because
        // Event's equality compares the alarms in sequence.
        SqlStatement alarms(db_.get(), "SELECT offset FROM alarms WHERE event = ? ORDER BY position");
        alarms.bind(1, identifier);
        while (alarms.ok() && alarms.step() == SQLITE_ROW)
            event.alarms.push_back(alarms.columnDouble(0));
        return event;
    }

private:
    // The path, after making its folder.
    static std::filesystem::path makeFolder(std::filesystem::path path)
    {
        // A failure here is not reported separately: the database then cannot be opened and ok()
        // stays false.
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        return path;
    }

    foundation::SqlDatabase db_;
    bool ok_ = false;
};

bool fail(std::string* error, const char* reason)
{
    if (error)
        *error = reason;
    return false;
}

// Reads the status without locking, so the caller must hold the shared mutex.
bool authorized()
{
    return shared().status == EventStore::AuthorizationStatus::Authorized;
}

} // namespace

std::filesystem::path EventStore::filePath()
{
    return foundation::Sandbox::library() / "Calendars" / "Calendar.sqlitedb";
}

void EventStore::requestAccessToEntityType(EntityType, AccessCompletion completion)
{
    // The answer is read when the task runs, not when the request is made, so a test switch
    // changed in between still counts.
    foundation::dispatchGlobal([completion = std::move(completion)] {
        AccessAnswer answer;
        {
            std::lock_guard lock(shared().mutex);
            answer = shared().answer;
            // An Error answer leaves the earlier status as it was.
            if (answer == AccessAnswer::Granted)
                shared().status = AuthorizationStatus::Authorized;
            else if (answer == AccessAnswer::Refused)
                shared().status = AuthorizationStatus::Denied;
        }
        // The mutex is released by now, so the completion may call the store without deadlocking.
        // Without a completion the status has still been updated.
        if (!completion)
            return;
        if (answer == AccessAnswer::Error)
            completion(false, std::string("The calendar could not be reached."));
        else
            completion(answer == AccessAnswer::Granted, std::nullopt);
    });
}

EventStore::AuthorizationStatus EventStore::authorizationStatusForEntityType(EntityType)
{
    std::lock_guard lock(shared().mutex);
    return shared().status;
}

EventStore::Calendar EventStore::defaultCalendarForNewEvents() const
{
    std::lock_guard lock(shared().mutex);
    // This needs no access. When the file cannot be opened, both strings of the result are empty.
    Database db;
    return db.ok() ? db.defaultCalendar() : Calendar {};
}

std::optional<EventStore::Event> EventStore::eventWithIdentifier(const std::string& identifier) const
{
    std::lock_guard lock(shared().mutex);
    if (!authorized() || identifier.empty())
        return std::nullopt;
    Database db;
    return db.ok() ? db.event(identifier) : std::nullopt;
}

bool EventStore::saveEvent(Event& event, std::string* error)
{
    std::lock_guard lock(shared().mutex);
    if (!authorized())
        return fail(error, "No access to the calendar.");
    if (shared().saveFails)
        return fail(error, "The calendar refused the event.");
    // Equal times pass, so an event may have no length.
    if (event.endDate < event.startDate)
        return fail(error, "The event ends before it starts.");
    Database db;
    if (!db.ok())
        return fail(error, "The calendar could not be opened.");
    // An event whose calendarIdentifier was left empty normally stops here;
    // defaultCalendarForNewEvents supplies one.
    if (!db.hasCalendar(event.calendarIdentifier))
        return fail(error, "The event has no calendar.");
    const bool isNew = event.eventIdentifier.empty();
    // An event that carries an identifier must still be stored, so saving one that was removed
    // fails instead of bringing it back.
    if (!isNew && !db.event(event.eventIdentifier))
        return fail(error, "The event is no longer in the calendar.");
    const std::string identifier = isNew ? newIdentifier() : event.eventIdentifier;
    if (identifier.empty())
        return fail(error, "No identifier could be made.");

    // IMMEDIATE takes the write lock now, so a competing writer shows up here and not halfway
    // through the changes.
    if (!db.exec("BEGIN IMMEDIATE"))
        return fail(error, "The calendar is busy.");
    bool ok;
    {
        // REPLACE serves both cases: it inserts a new identifier and overwrites the row of a known
        // one. The block destroys the statement before the transaction ends.
        SqlStatement st(db.get(),
            "REPLACE INTO events(identifier, calendar, title, notes, startDate, endDate, allDay)"
            " VALUES(?, ?, ?, ?, ?, ?, ?)");
        st.bind(1, identifier);
        st.bind(2, event.calendarIdentifier);
        st.bind(3, event.title);
        st.bind(4, event.notes);
        st.bind(5, event.startDate);
        st.bind(6, event.endDate);
        st.bind(7, event.allDay ? 1 : 0);
        ok = st.ok() && st.step() == SQLITE_DONE;
    }
    if (ok) {
        // The old alarms go first: their positions would collide with the new rows, and going from
        // three alarms to one would leave two behind.
        SqlStatement clear(db.get(), "DELETE FROM alarms WHERE event = ?");
        clear.bind(1, identifier);
        ok = clear.ok() && clear.step() == SQLITE_DONE;
    }
    if (ok) {
        SqlStatement add(db.get(), "INSERT INTO alarms(event, position, offset) VALUES(?, ?, ?)");
        for (size_t i = 0; ok && i < event.alarms.size(); ++i) {
            add.bind(1, identifier);
            // The index is the position, so alarms of -600 and -3600 are stored at 0 and 1.
            add.bind(2, int(i));
            add.bind(3, event.alarms[i]);
            ok = add.ok() && add.step() == SQLITE_DONE;
            // SQLite requires a stepped statement to be reset before it is bound again.
            add.reset();
        }
    }
    // A failed COMMIT can leave the transaction open, so it is rolled back like a failed
    // statement.
    if (!ok || !db.exec("COMMIT")) {
        db.exec("ROLLBACK");
        return fail(error, "The event could not be written.");
    }
    // Assigned only after the commit, so a failed save does not leave the caller with an
    // identifier that was not stored.
    event.eventIdentifier = identifier;
    return true;
}

bool EventStore::removeEvent(const Event& event, std::string* error)
{
    std::lock_guard lock(shared().mutex);
    if (!authorized())
        return fail(error, "No access to the calendar.");
    if (shared().removeFails)
        return fail(error, "The calendar refused to remove the event.");
    Database db;
    if (!db.ok())
        return fail(error, "The calendar could not be opened.");
    if (event.eventIdentifier.empty() || !db.event(event.eventIdentifier))
        return fail(error, "The event is not in the calendar.");
    if (!db.exec("BEGIN IMMEDIATE"))
        return fail(error, "The calendar is busy.");
    bool ok = true;
    // Alarms are tied to the event only by its identifier, with no cascade in the tables, so they
    // are deleted explicitly.
    for (const char* sql : { "DELETE FROM alarms WHERE event = ?", "DELETE FROM events WHERE identifier = ?" }) {
        SqlStatement st(db.get(), sql);
        st.bind(1, event.eventIdentifier);
        // Once one deletion fails, the next is not run and the whole transaction is rolled back.
        ok = ok && st.ok() && st.step() == SQLITE_DONE;
    }
    if (!ok || !db.exec("COMMIT")) {
        db.exec("ROLLBACK");
        return fail(error, "The event could not be removed.");
    }
    return true;
}

void EventStore::setAccessAnswerForTesting(AccessAnswer answer)
{
    std::lock_guard lock(shared().mutex);
    shared().answer = answer;
}

void EventStore::setSaveFailsForTesting(bool fails)
{
    std::lock_guard lock(shared().mutex);
    shared().saveFails = fails;
}

void EventStore::setRemoveFailsForTesting(bool fails)
{
    std::lock_guard lock(shared().mutex);
    shared().removeFails = fails;
}

std::vector<EventStore::Event> EventStore::eventsForTesting()
{
    std::lock_guard lock(shared().mutex);
    std::vector<Event> events;
    Database db;
    if (!db.ok())
        return events;
    // The identifiers are collected first, so this query is closed before event() runs its own
    // queries on the connection. Access is not checked here.
    std::vector<std::string> identifiers;
    {
        SqlStatement st(db.get(), "SELECT identifier FROM events ORDER BY startDate, identifier");
        while (st.ok() && st.step() == SQLITE_ROW)
            identifiers.push_back(st.columnText(0));
    }
    for (const auto& identifier : identifiers)
        if (auto event = db.event(identifier))
            events.push_back(std::move(*event));
    return events;
}

void EventStore::resetForTesting()
{
    std::lock_guard lock(shared().mutex);
    shared().answer = AccessAnswer::Granted;
    shared().status = AuthorizationStatus::NotDetermined;
    shared().saveFails = false;
    shared().removeFails = false;
    // The error code keeps a missing file from throwing. Connections last only for one operation
    // under the mutex, so none from this store is open now.
    std::error_code ec;
    std::filesystem::remove(filePath(), ec);
}

} // namespace services
