/*
 * Runs the waiting request on a global queue and returns its list on the main queue, so running_
 * is touched on one thread and needs no lock.
 */
#include "call/ParticipantQuery.h"

#include "platform/foundation/Dispatch.h"
#include "server/CloudManager.h"

std::string ParticipantQuery::meetingNumber(const std::string& conference)
{
    return conference.substr(0, conference.find('*'));
}

void ParticipantQuery::fetch(const std::string& number, Done done)
{
    foundation::dispatchGlobal([number, done = std::move(done)]() mutable {
        Participants list = CloudManager::sharedInstance()->fetchMcsParticipants(number);
        foundation::dispatchMain([list = std::move(list), done = std::move(done)] { done(list); });
    });
}

bool ParticipantQuery::poll(const std::string& number, Done done)
{
    if (*running_)
        return false;
    *running_ = true;
    // The shared flag outlives the query object if need be, and is cleared first so that done may
    // poll again.
    fetch(number, [running = running_, done = std::move(done)](const Participants& list) {
        *running = false;
        done(list);
    });
    return true;
}
