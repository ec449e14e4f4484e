// Meetings: control of a running meeting, its participants, and the short participant list.

#include "server/CloudManager.h"

#include "components/LoginInfo.h"
#include "components/ParticipantModel.h"
#include "components/PublicUtil.h"

namespace {

using json = nlohmann::json;

// The id goes in as plain decimal, so it needs no percent encoding: 42 gives "meetings/42". There
// is no leading slash, because the callers append the result straight to urlBaseV2().
std::string meetingPath(int64_t confId)
{
    return "meetings/" + std::to_string(confId);
}

} // namespace

// ---- commands ----

std::optional<std::string> CloudManager::controlConference(
    int64_t confId, const std::string& controlType, const json& parameter)
{
    // The control type becomes a path segment and the parameter becomes the request body. Both
    // texts in the address are percent-encoded, so a slash or an ampersand in them can't change
    // the path or the query.
    const Reply reply = send(Method::Put,
        urlBaseV2() + meetingPath(confId) + "/control/" + percentEncoded(controlType) + "?token="
            + percentEncoded(token()),
        parameter);
    // None means success here and in the other commands below; a text is the failure message to
    // show.
    if (reply.succeeded())
        return std::nullopt;
    // Token failures are asked about first: they give the fixed kTokenFailureMessage, whatever
    // text the server sent. Other failures get the text that failureText picks.
    if (reportTokenFailure(reply))
        return kTokenFailureMessage;
    return failureText(reply);
}

// Runs controlConference as a task and passes its result to didControlOnConference. The arguments
// are taken by value and moved into the task, and the captured self keeps the client alive until
// the task is done.
void CloudManager::asyncControlConference(int64_t confId, std::string controlType, json parameter)
{
    // This must be worked out before the task is built, because controlType is moved into it. Only
    // "terminate" gives true.
    const bool needForward = controlType == "terminate";
    async(
        [self = shared_from_this(), confId, controlType = std::move(controlType), parameter = std::move(parameter)] {
            return self->controlConference(confId, controlType, parameter);
        },
        [needForward](CloudManagerDelegate& listener, const std::optional<std::string>& message, int32_t status) {
            listener.didControlOnConference(message, needForward, status);
        });
}

std::optional<std::string> CloudManager::controlConferenceParticipant(
    const std::string& partId, int64_t confId, const std::string& controlType, const json& parameter)
{
    const Reply reply = send(Method::Put,
        urlBaseV2() + meetingPath(confId) + "/participants/" + percentEncoded(partId) + "/control/"
            + percentEncoded(controlType) + "?token=" + percentEncoded(token()),
        parameter);
    if (reply.succeeded())
        return std::nullopt;
    // Unlike controlConference, this hands the failure to reportFailure and then looks at the
    // message that comes back. A token failure's message is returned unchanged; for other failures
    // it is dropped in favour of failureText.
    auto message = reportFailure(reply);
    if (isTokenFailureMessage(message))
        return message;
    return failureText(reply);
}

void CloudManager::asyncControlConferenceParticipant(
    std::string partId, int64_t confId, std::string controlType, json parameter)
{
    async(
        [self = shared_from_this(), partId = std::move(partId), confId, controlType = std::move(controlType),
            parameter = std::move(parameter)] {
            return self->controlConferenceParticipant(partId, confId, controlType, parameter);
        },
        [](CloudManagerDelegate& listener, const std::optional<std::string>& message, int32_t status) {
            listener.didControlConferenceParticipant(message, status);
        });
}

namespace {

// The twins of the participant commands all answer didControlConferenceParticipant.
template <class Blocking> void asyncParticipantCommand(CloudManager& cloud, Blocking blocking)
{
    // The blocking part may run after this call has returned, so it has to own what it uses: the
    // callers capture shared_from_this() and copies of their arguments.
    cloud.async(std::move(blocking),
        [](CloudManagerDelegate& listener, const std::optional<std::string>& message, int32_t status) {
            listener.didControlConferenceParticipant(message, status);
        });
}

} // namespace

std::optional<std::string> CloudManager::addPart(int64_t confId, const json& parameter)
{
    const Reply reply = send(
        Method::Post, urlBaseV2() + meetingPath(confId) + "/participants?token=" + percentEncoded(token()), parameter);
    if (reply.succeeded())
        return std::nullopt;
    if (reportTokenFailure(reply))
        return kTokenFailureMessage;
    return failureText(reply);
}

void CloudManager::asyncAddPart(int64_t confId, json parameter)
{
    asyncParticipantCommand(*this, [self = shared_from_this(), confId, parameter = std::move(parameter)] {
        return self->addPart(confId, parameter);
    });
}

// Uses the same address and body as addPart, so only the contents of the parameter tell the two
// apart.
std::optional<std::string> CloudManager::addContact(int64_t confId, const json& parameter)
{
    return addPart(confId, parameter);
}

void CloudManager::asyncAddContact(int64_t confId, json parameter)
{
    asyncParticipantCommand(*this, [self = shared_from_this(), confId, parameter = std::move(parameter)] {
        return self->addContact(confId, parameter);
    });
}

std::optional<std::string> CloudManager::inviteParticipants(int64_t confId, const json& parameter)
{
    const Reply reply = send(Method::Post,
        urlBaseV2() + meetingPath(confId) + "/inviteParticipants?token=" + percentEncoded(token()), parameter);
    if (reply.succeeded())
        return std::nullopt;
    if (reportTokenFailure(reply))
        return kTokenFailureMessage;
    return failureText(reply);
}

void CloudManager::asyncInviteParticipants(int64_t confId, json parameter)
{
    asyncParticipantCommand(*this, [self = shared_from_this(), confId, parameter = std::move(parameter)] {
        return self->inviteParticipants(confId, parameter);
    });
}

std::optional<std::string> CloudManager::removePart(int64_t confId, const std::string& partId)
{
    // Removal is a PUT on the participant's control path, with "remove" as a fixed type and no
    // body, rather than a DELETE.
    const Reply reply = send(Method::Put,
        urlBaseV2() + meetingPath(confId) + "/participants/" + percentEncoded(partId) + "/control/remove?token="
            + percentEncoded(token()));
    if (reply.succeeded())
        return std::nullopt;
    if (reportTokenFailure(reply))
        return kTokenFailureMessage;
    return failureText(reply);
}

void CloudManager::asyncRemovePart(int64_t confId, std::string partId)
{
    asyncParticipantCommand(*this, [self = shared_from_this(), confId, partId = std::move(partId)] {
        return self->removePart(confId, partId);
    });
}

// ---- participant list ----

ModelsOrNone<ParticipantModel> CloudManager::fetchMcsParticipants(const std::string& numericId)
{
    // The token is read once, so the list request and the avatar addresses built below carry the
    // same one even if it changes meanwhile.
    const std::string token = this->token();
    const Reply reply = send(Method::Get,
        urlBaseV2() + "meetings/" + percentEncoded(numericId) + "/simpleparticipants?token=" + percentEncoded(token));
    if (!reply.succeeded()) {
        reportTokenFailure(reply);
        return std::nullopt;
    }
    // An empty list from the server is answered with none, just like a failure, so listeners can't
    // tell these cases apart by the result.
    if (!reply.body.is_array() || reply.body.empty())
        return std::nullopt;
    std::vector<std::shared_ptr<ParticipantModel>> participants;
    participants.reserve(reply.body.size());
    for (const json& element : reply.body) {
        // Elements that make no model are skipped. If that happens to all of them, the result is
        // an empty list, not none.
        auto participant = ParticipantModel::createModelFromDic(element);
        if (!participant)
            continue;
        // The id may come as text or as a number, and both end up as the same text: "42" and 42
        // each give the avatar path /userFiles/avatar/42.jpg.
        std::string userId;
        if (auto it = element.find("userId"); it != element.end()) {
            if (it->is_string())
                userId = it->get<std::string>();
            else if (it->is_number())
                userId = it->dump();
        }
        participant->setImageURL(PublicUtil::getImageUrl("/userFiles/avatar/" + percentEncoded(userId)
                                     + ".jpg?v=" + percentEncoded(token))
                                     .value_or(std::string()));
        // The name is set only from a text; with a missing name or one of another kind, the model
        // keeps what createModelFromDic gave it.
        if (auto it = element.find("name"); it != element.end() && it->is_string())
            participant->setName(it->get<std::string>());
        participants.push_back(std::move(participant));
    }
    return participants;
}

void CloudManager::asyncFetchMcsParticipants(const std::string& numericId, bool isOpenView)
{
    // The server kind of the record held now, not when the task runs.
    auto info = currentLoginInfo();
    // For this server kind nothing is queued and no listener is called, so a caller must not wait
    // for an answer.
    if (info && info->appServerType() == "KSV")
        return;
    async([self = shared_from_this(), numericId] { return self->fetchMcsParticipants(numericId); },
        [isOpenView](CloudManagerDelegate& listener, const ModelsOrNone<ParticipantModel>& participants) {
            // The same result goes to one of two callbacks: the flag tells the listener which
            // request it belongs to, as the result itself does not.
            if (isOpenView)
                listener.didFetchMcsParticipant(participants);
            else
                listener.didFetchMcsPartNumbers(participants);
        });
}
