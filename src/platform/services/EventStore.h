#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace services {

// The device calendar as an application reaches it. There is no calendar application
// behind it: the events live in an SQLite file of their own in the sandbox
// (Library/Calendars/Calendar.sqlitedb), shared by every store object of the process.
// A store is cheap; make one per piece of work. Access must be asked for first: the answer
// comes later, on a global queue, and holds for the whole process until asked again.
// Any thread.
class EventStore {
public:
    enum class EntityType { Event };
    enum class AuthorizationStatus { NotDetermined, Denied, Authorized };

    struct Calendar {
        std::string calendarIdentifier;
        std::string title;
    };

    struct Event {
        std::string eventIdentifier; // empty until the event is first saved
        std::string calendarIdentifier; // empty: not yet in a calendar
        std::string title;
        std::string notes;
        double startDate = 0; // seconds since 1970
        double endDate = 0;
        bool allDay = false;
        std::vector<double> alarms; // offsets from the start in seconds, negative before it
        bool operator==(const Event&) const = default;
    };

    // granted, and the error's text when the request itself failed (granted is then false).
    using AccessCompletion = std::function<void(bool granted, const std::optional<std::string>& error)>;

    EventStore() = default;
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    // Answers on a global queue with what the user decided (see the test switches).
    void requestAccessToEntityType(EntityType type, AccessCompletion completion);
    static AuthorizationStatus authorizationStatusForEntityType(EntityType type);

    // The calendar new events go into; made with the file.
    Calendar defaultCalendarForNewEvents() const;

    // The stored event, or none (also without access).
    std::optional<Event> eventWithIdentifier(const std::string& identifier) const;
    // Saves this one event at once. A new event (no identifier) gets its identifier here. An
    // event needs access, a calendar of the store and an end not before its start. False,
    // with the reason in error, when nothing was saved; the event is then unchanged.
    bool saveEvent(Event& event, std::string* error = nullptr);
    // Removes this one event at once; false when there is no such event or it failed.
    bool removeEvent(const Event& event, std::string* error = nullptr);

    // Tests: what the user answers to the next access requests; saves or removals that the
    // store refuses; every stored event (by start, then identifier).
    enum class AccessAnswer { Granted, Refused, Error };
    static void setAccessAnswerForTesting(AccessAnswer answer);
    static void setSaveFailsForTesting(bool fails);
    static void setRemoveFailsForTesting(bool fails);
    static std::vector<Event> eventsForTesting();
    // Access not yet asked (answered with granted), nothing refused, the file of the current
    // sandbox removed.
    static void resetForTesting();

    // The file in the current sandbox.
    static std::filesystem::path filePath();
};

} // namespace services
