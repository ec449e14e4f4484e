#pragma once

#include "components/ModelsOrNone.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AcsInfo;
class AppVersionInfo;
class BaseModel;
class CMError;
class Conference;
class Contact;
class Endpoint;
class Group;
class Informations;
class LoginInfo;
class MultiSelectItem;
class OngoingConference;
class ParticipantModel;
class User;
class WhiteBoardStatus;

// The server client's listener. Every callback is optional (the bodies do nothing) and
// arrives on the main queue. Texts that may be none are a message: none or "" for
// success, "1010" for a token that is no longer valid, else the server's "errorInfo".
// A callback whose message (or reply) may be none for success also gets the status of the
// reply it came from as its last argument: 200 for any 2xx, the failed reply's status, 0
// when no usable answer came.
class CloudManagerDelegate {
public:
    virtual ~CloudManagerDelegate() = default;

    virtual void didTabBadgeUpdate(const std::string& badge, int32_t tabIndex) { }
    virtual void didLoginWithAccount(const std::shared_ptr<LoginInfo>& info, const std::shared_ptr<CMError>& error) { }
    virtual void didLogoffWithSuccess() { }
    virtual void didGetEndpoints(const ModelsOrNone<Endpoint>& endpoints) { }
    virtual void didGetContacts(const ModelsOrNone<Contact>& contacts) { }
    virtual void didDelContact(const std::optional<std::string>& message, int32_t status) { }
    virtual void didAddContact(const std::optional<std::string>& message, int32_t status) { }
    virtual void didGetUsers(const ModelsOrNone<User>& users) { }
    virtual void didGetGroups(const ModelsOrNone<Group>& groups) { }
    virtual void didDelGroup(const std::optional<std::string>& message, int32_t status) { }
    virtual void didDelContactFromGroup(const std::optional<std::string>& message, int32_t status) { }
    virtual void didAddContantsToGroup(const std::optional<std::string>& message,
        const std::vector<std::shared_ptr<MultiSelectItem>>& selectItems, int32_t status)
    {
    }
    virtual void didGetInfomations(const ModelsOrNone<Informations>& informations) { }
    virtual void didUpdateGroup(const std::optional<std::string>& message, int32_t status) { }
    virtual void didGetActiveGroup(const ModelsOrNone<BaseModel>& groups) { }
    virtual void didGetGroupMeetings(const ModelsOrNone<Conference>& conferences) { }
    // None: the stored meetings changed or may have; read them again.
    virtual void didFetchConferences(const ModelsOrNone<Conference>& conferences) { }
    virtual void didCancelConference(const std::optional<std::string>& message, int64_t confId, int32_t status) { }
    virtual void didFetchOngoingConference(const std::shared_ptr<OngoingConference>& conference) { }
    virtual void didFetchOngoingConferenceParticipants(const ModelsOrNone<ParticipantModel>& participants) { }
    virtual void didFetchMcsParticipant(const ModelsOrNone<ParticipantModel>& participants) { }
    virtual void didFetchMcsPartNumbers(const ModelsOrNone<ParticipantModel>& participants) { }
    virtual void didUpdateUser(const nlohmann::json& reply, int32_t status) { }
    virtual void didUpdatePassword(const std::optional<std::string>& message, int32_t status) { }
    virtual void didValidatePassword(const std::optional<std::string>& message, int32_t status) { }
    virtual void didSearchUsers(const ModelsOrNone<User>& users) { }
    // A list of {"sipServer": address, "sipProtocol": transport}.
    virtual void didUpdateTerminalSettings(const nlohmann::json& sipServers) { }
    virtual void didGetAppVersionInfo(const std::shared_ptr<AppVersionInfo>& info) { }
    virtual void didGetDrbVersion(const std::optional<std::string>& version) { }
    virtual void refreshAutoJoinConf() { }
    virtual void didUpdateNetworkStatus() { }
    virtual void didUpdateRegisterStatus() { }
    virtual void didUpdateServerStatus(int64_t status) { }
    virtual void didScheduleConference(const nlohmann::json& reply, bool isRightNow) { }
    virtual void didControlConference(const std::optional<std::string>& message, int32_t status) { }
    virtual void didControlOnConference(const std::optional<std::string>& message, bool needForward, int32_t status) { }
    virtual void didControlConferenceParticipant(const std::optional<std::string>& message, int32_t status) { }
    virtual void didAudioMute(int64_t status) { }
    virtual void didConnectContact(int64_t status) { }
    virtual void didConfControl(const std::string& action, const std::string& partId) { }
    virtual void didCallAction(int64_t action, const std::string& callNumber) { }
    virtual void didSubmitUserFeedback(const std::optional<std::string>& message, int32_t status) { }
    // 0: no usable reply; an HTTP status: the server answered with that failure; 1010: the
    // token is no longer valid.
    virtual void httpFailed(int32_t code) { }
    // Called directly by the call manager, not through the registry.
    virtual void didGetAcsInfo(const std::shared_ptr<AcsInfo>& info) { }
    virtual void didGetOngoingWhiteboardStatus(const std::shared_ptr<WhiteBoardStatus>& status, bool active) { }
};
