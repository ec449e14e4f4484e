// Meetings: scheduling, changing and cancelling, and the meetings' device-calendar events.

#include "server/CloudManager.h"

#include "components/ConfCalendar.h"
#include "components/Conference.h"
#include "components/ConferenceModel.h"
#include "components/Contact.h"
#include "components/DBManager.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "components/User.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/EventStore.h"

namespace {

using json = nlohmann::json;
using services::EventStore;

// Negative offsets lie before the start: 1800 seconds are 30 minutes, and the second alarm comes 5
// minutes before.
constexpr double kFirstAlarm = -1800; // seconds before the start
constexpr double kSecondAlarm = -300;

template <class Entry>
void fillEvent(EventStore::Event& event, const Entry& entry, const std::string& serverAddress)
{
    // Sets the title, the times and the notes and leaves the alarms, the calendar and the
    // identifier alone. An existing event can thus be refilled and compared with its earlier
    // state.
    const char* page = PublicUtil::getPreferredLanguage() == std::optional<std::string>("en-CN") ? "entqmeeting.html"
                                                                                                : "tqmeeting.html";
    const std::string link = "http://" + serverAddress + "/" + page + "?id=" + std::to_string(entry.confId);
    event.title = entry.name;
    // Whole seconds, truncated.
    event.startDate = double(entry.startTime / 1000);
    // The sum is truncated, not its parts: a start of 1500 ms and a duration of 1500 ms give start
    // 1 and end 3, where separate truncation would end at 2.
    event.endDate = double((entry.startTime + entry.duration) / 1000);
    event.notes = PublicUtil::multiLanguageString("note.enterConfAddress") + "。\n" + entry.remarks + ":" + link;
}

} // namespace

// What the calendar needs of a meeting, copied when the work is asked for: a sync queues
// one for each of its meetings, so the queue holds these, not whole meetings.
struct CloudManager::CalendarEntry {
    // The times are in milliseconds, as the meeting holds them; fillEvent turns them into seconds.
    int64_t confId = 0;
    int64_t numericId = 0;
    std::string name;
    int64_t startTime = 0;
    int64_t duration = 0;
    std::string remarks;

    explicit CalendarEntry(const Conference& conference)
        : confId(conference.confId())
        , numericId(conference.numericId())
        , name(conference.name())
        , startTime(conference.startTime())
        , duration(conference.duration())
        , remarks(conference.remarks())
    {
    }
};

// Ends one calendar operation when the last piece of its work lets go of it, so that the
// next one starts only then, whichever queue the work ended on.
struct CloudManager::CalendarTicket {
    // The pointer is weak, so a ticket alone doesn't keep the client alive; once the client is
    // gone, the destructor starts nothing.
    std::weak_ptr<CloudManager> owner;
    ~CalendarTicket()
    {
        if (auto cloud = owner.lock())
            cloud->runNextCalendarOperation();
    }
};

// ---- scheduling and cancelling ----

json CloudManager::scheduleConference(const Conference& conference)
{
    // The numbers in this part of the body are sent as decimal texts. A meeting without a type is
    // sent as "MERTA".
    json body = {
        { "name", conference.name() },
        { "startTime", std::to_string(conference.startTime()) },
        { "duration", std::to_string(conference.duration()) },
        { "groupId", std::to_string(conference.groupId()) },
        { "confType", conference.confType().empty() ? std::string("MERTA") : conference.confType() },
        { "layout", "0X0" },
    };
    // An empty choice of contacts is left out of the body, while endpointIds is always there, as
    // an empty list if need be.
    const json& contactIds = conference.contactIds();
    if (contactIds.is_array() && !contactIds.empty())
        body["contactIds"] = contactIds;
    const json& endpointIds = conference.endpointIds();
    body["endpointIds"] = endpointIds.is_array() && !endpointIds.empty() ? endpointIds : json::array();
    // The form always holds these two texts; an empty one clears the meeting's.
    body["confPassword"] = conference.confPassword();
    body["remarks"] = conference.remarks();

    // A confId below 1 means the meeting isn't on the server yet: it is created with POST. From 1
    // on, the meeting with that id is changed with PUT. Address and method test the same condition
    // and must stay in step.
    const std::string url = conference.confId() < 1
        ? urlBaseV2() + "meetings?token=" + percentEncoded(token())
        : urlBaseV2() + "meetings/" + std::to_string(conference.confId()) + "?token=" + percentEncoded(token());
    const Reply reply = send(conference.confId() < 1 ? Method::Post : Method::Put, url, body);

    if (reply.succeeded()) {
        // The answer holds only the fields picked here, under the names the screens use: an "id"
        // of 57 comes back as "confId" 57. A field the server didn't send is left out.
        json answer = json::object();
        if (reply.body.is_object()) {
            saveToSqlite(reply.body);
            for (const char* key : { "startTime", "duration", "status" })
                if (reply.body.contains(key))
                    answer[key] = reply.body[key];
            if (reply.body.contains("id"))
                answer["confId"] = reply.body["id"];
            if (reply.body.contains("confPassword"))
                answer["confPassword"] = reply.body["confPassword"];
            if (reply.body.contains("numericId"))
                answer["numericId"] = reply.body["numericId"];
        }
        answer["errorInfo"] = "";
        return answer;
    }

    // On failure the server's fields are kept and "errorInfo" is overwritten. Listeners also get
    // httpFailed with the status, or with kTokenFailureCode for a token failure.
    json answer = reply.body.is_object() ? reply.body : json::object();
    int32_t code = reply.status;
    if (reply.isTokenFailure()) {
        answer["errorInfo"] = kTokenFailureMessage;
        code = kTokenFailureCode;
    } else {
        // The screens take a missing or empty "errorInfo" for success.
        answer["errorInfo"] = failureText(reply);
    }
    notifyDelegates([code](CloudManagerDelegate& listener) { listener.httpFailed(code); });
    return answer;
}

void CloudManager::asyncScheduleConference(std::shared_ptr<Conference> conference, bool isRightNow)
{
    async(
        [self = shared_from_this(), conference] {
            // A null conference sends nothing, yet the listener is still called, with a null
            // reply. The conference is shared rather than copied, so changes made before the task
            // runs are sent too.
            return conference ? self->scheduleConference(*conference) : json();
        },
        [isRightNow](CloudManagerDelegate& listener, const json& reply) {
            listener.didScheduleConference(reply, isRightNow);
        });
}

void CloudManager::saveToSqlite(const json& meeting)
{
    auto row = ConferenceModel::createModelFromDic(meeting);
    if (!row)
        return;
    // The lookup with a default needs a JSON object, which scheduleConference checks before
    // calling. If no user comes of the applicant, the three applicant fields are not set.
    if (auto applicant = User::createModelFromDic(meeting.value("applicant", json()))) {
        row->setApplicantId(applicant->userId());
        row->setApplicantImageUrl(applicant->imageURL());
        row->setApplicantName(applicant->displayName().empty() ? applicant->name() : applicant->displayName());
    }
    // The contacts are packed into one text, contact id and user id joined by an underscore and
    // the pairs parted by spaces: contacts 12 and 15 of users 7 and 9 give "12_7 15_9".
    std::string contactIds;
    if (auto it = meeting.find("contacts"); it != meeting.end() && it->is_array()) {
        for (const json& object : *it) {
            auto contact = Contact::createModelFromDic(object);
            if (!contact)
                continue;
            if (!contactIds.empty())
                contactIds += ' ';
            contactIds += std::to_string(contact->contactId()) + '_' + std::to_string(contact->userId());
        }
    }
    row->setContactIds(std::move(contactIds));
    DBManager::sharedInstance()->saveData(*row);
}

std::optional<std::string> CloudManager::cancelConference(int64_t confId)
{
    // Only the server's meeting is cancelled here; the stored row and the calendar event are left
    // as they are.
    const Reply reply = send(Method::Delete,
        urlBaseV2() + "meetings/" + std::to_string(confId) + "?token=" + percentEncoded(token()));
    if (reply.succeeded())
        return std::nullopt;
    // Never none on failure: the meetings list deletes its stored row on none.
    return failureText(reply);
}

void CloudManager::asyncCancelConference(int64_t confId)
{
    async([self = shared_from_this(), confId] { return self->cancelConference(confId); },
        [confId](CloudManagerDelegate& listener, const std::optional<std::string>& message, int32_t status) {
            listener.didCancelConference(message, confId, status);
        });
}

void CloudManager::refreshAutoJoinConf()
{
    // This client may be one of its own listeners; telling itself would call this again.
    notifyDelegates([self = this](CloudManagerDelegate& listener) {
        if (&listener != self)
            listener.refreshAutoJoinConf();
    });
}

// ---- calendar ----

void CloudManager::setConfCalendar(const Conference& conference)
{
    // Finished meetings lose their calendar event just as deleted ones do; with another status the
    // event is made or updated.
    if (conference.status() == "DELETED" || conference.status() == "FINISHED")
        asyncDelConfCalendar(conference.confId());
    else
        asyncSaveConfCalendar(conference);
}

void CloudManager::asyncSaveConfCalendar(const Conference& conference)
{
    // The entry is copied before this returns, so the caller's conference needn't live until the
    // operation runs.
    enqueueCalendar(conference.confId(),
        [self = shared_from_this(), entry = CalendarEntry(conference)](std::shared_ptr<CalendarTicket> ticket) {
        self->saveConfCalendar(entry, std::move(ticket));
    });
}

void CloudManager::asyncDelConfCalendar(int64_t confId)
{
    enqueueCalendar(confId, [self = shared_from_this(), confId](std::shared_ptr<CalendarTicket> ticket) {
        self->delConfCalendar(confId, std::move(ticket));
    });
}

void CloudManager::saveConfCalendar(const Conference& conference)
{
    // With no ticket the work runs outside the queue: it doesn't wait for queued operations, and
    // its end starts none.
    saveConfCalendar(CalendarEntry(conference), nullptr);
}

void CloudManager::delConfCalendar(int64_t confId)
{
    delConfCalendar(confId, nullptr);
}

// Asks for calendar access, then does the work on the main queue. The ticket is captured by both
// blocks, so the next operation waits until the inner one is done. Each early return releases it
// too, so no path needs to start the next operation by hand.
void CloudManager::saveConfCalendar(const CalendarEntry& entry, std::shared_ptr<CalendarTicket> ticket)
{
    // Such meetings get no event; their removal is never skipped.
    if (std::to_string(entry.numericId).rfind("820", 0) == 0)
        return;
    // The store is captured by the callbacks, which keeps it alive until the access answer and the
    // work after it are done.
    auto store = std::make_shared<EventStore>();
    auto self = shared_from_this();
    store->requestAccessToEntityType(EventStore::EntityType::Event,
        [self, store, entry, ticket](bool granted, const std::optional<std::string>& error) {
            foundation::dispatchMain([self, store, entry, ticket, granted, error] {
                if (error)
                    return;
                if (!granted) {
                    QNLogWrapper::logInfo("被用户拒绝，不允许访问日历");
                    return;
                }
                auto db = DBManager::sharedInstance();
                if (auto link = self->getConfByConfId(entry.confId)) {
                    std::optional<EventStore::Event> event;
                    if (!link->calendarId().empty())
                        event = store->eventWithIdentifier(link->calendarId());
                    if (event) {
                        // The copy is taken before fillEvent changes the event, as it is what the
                        // comparison below needs.
                        const EventStore::Event stored = *event;
                        fillEvent(*event, entry, self->serverAddress());
                        // Every full sync writes each meeting again: an event that already
                        // says it all is left as it is.
                        if (*event == stored)
                            return;
                        std::string reason;
                        if (store->saveEvent(*event, &reason))
                            QNLogWrapper::logInfo("会议日历保存成功");
                        else
                            QNLogWrapper::logError("The meeting's calendar event was not updated: " + reason);
                        return;
                    }
                    // No identifier, or the user deleted the event: make it afresh.
                    db->cleanTableData<ConfCalendar>(link->confCalendarId());
                }
                EventStore::Event event;
                fillEvent(event, entry, self->serverAddress());
                event.allDay = false;
                event.alarms = { kFirstAlarm, kSecondAlarm };
                // The alarms and the calendar are set only on a new event, so an update keeps what
                // the user changed there.
                event.calendarIdentifier = store->defaultCalendarForNewEvents().calendarIdentifier;
                std::string reason;
                if (!store->saveEvent(event, &reason)) {
                    // No link to an event that does not exist; the next change tries again.
                    QNLogWrapper::logError("The meeting's calendar event was not saved: " + reason);
                    return;
                }
                // The link is made only after the event was saved, and it holds the identifier by
                // which later updates and the removal find the event.
                ConfCalendar link;
                link.setConfId(entry.confId);
                link.setCalendarId(event.eventIdentifier);
                if (db->saveData(link))
                    QNLogWrapper::logInfo("会议日历保存成功");
                else
                    QNLogWrapper::logError("The meeting's calendar event is saved, its link is not");
            });
        });
}

// Unlike saving, this works directly in the access callback, without going to the main queue. The
// callback holds the ticket, so the next operation waits for it.
void CloudManager::delConfCalendar(int64_t confId, std::shared_ptr<CalendarTicket> ticket)
{
    auto store = std::make_shared<EventStore>();
    auto self = shared_from_this();
    store->requestAccessToEntityType(EventStore::EntityType::Event,
        [self, store, confId, ticket](bool granted, const std::optional<std::string>&) {
            if (!granted)
                return;
            auto link = self->getConfByConfId(confId);
            if (!link)
                return;
            auto event = store->eventWithIdentifier(link->calendarId());
            if (!event)
                return; // the link stays until the meeting is written to the calendar again
            const bool removed = store->removeEvent(*event);
            QNLogWrapper::logInfo(std::string("删除日历会议是否成功。") + (removed ? "1" : "0"));
            // The link goes only once its event is removed. After a failed removal it still names
            // the event, so a later attempt can find it.
            if (removed)
                DBManager::sharedInstance()->cleanTableData<ConfCalendar>(link->confCalendarId());
        });
}

std::shared_ptr<ConfCalendar> CloudManager::getConfByConfId(int64_t confId)
{
    return DBManager::sharedInstance()->loadTableFirstData<ConfCalendar>("where confId=?", { confId });
}

// Keeps at most one waiting operation per meeting. If a save for 5 and one for 7 are waiting and a
// removal for 5 arrives, the order stays 5, 7, but 5 now runs the removal and its save is dropped.
void CloudManager::enqueueCalendar(int64_t confId, CalendarOperation operation)
{
    {
        std::lock_guard lock(calendarMutex_);
        // A later operation takes the waiting one's place in the queue.
        if (!calendarWaiting_.insert_or_assign(confId, std::move(operation)).second)
            return;
        calendarQueue_.push_back(confId);
        // calendarRunning_ is tested and set under the lock, so of several threads only one starts
        // the chain; after that, the tickets carry it on.
        if (calendarRunning_)
            return;
        calendarRunning_ = true;
    }
    // This is called with the lock released, because runNextCalendarOperation takes calendarMutex_
    // itself.
    runNextCalendarOperation();
}

void CloudManager::runNextCalendarOperation()
{
    CalendarOperation operation;
    {
        std::lock_guard lock(calendarMutex_);
        // The chain ends here. Clearing the flag under the same lock as the test means an
        // operation added just afterwards starts a new chain and isn't left waiting.
        if (calendarQueue_.empty()) {
            calendarRunning_ = false;
            return;
        }
        // The queue and the map hold the same ids, so the front one is always found. As its entry
        // is taken out, a request for this meeting made while the operation runs is queued anew.
        auto waiting = calendarWaiting_.extract(calendarQueue_.front());
        calendarQueue_.pop_front();
        operation = std::move(waiting.mapped());
    }
    auto ticket = std::make_shared<CalendarTicket>();
    ticket->owner = weak_from_this();
    // The operation starts on a global queue, without the lock. The ticket is moved into it, which
    // is why the block is mutable: the block keeps no share of its own, and only the operation's
    // work decides when the ticket ends.
    foundation::dispatchGlobal([operation = std::move(operation), ticket = std::move(ticket)]() mutable {
        operation(std::move(ticket));
    });
}

size_t CloudManager::pendingCalendarOperations() const
{
    std::lock_guard lock(calendarMutex_);
    // The running operation counts as one: two meetings waiting and one in work give 3. A replaced
    // operation isn't counted twice.
    return calendarQueue_.size() + (calendarRunning_ ? 1 : 0);
}
