// The enterprise directory and the signed-in account's own profile, avatar and password;
// the call push and the feedback submission.
#include "server/CloudManager.h"

#include "components/AccountPassword.h"
#include "components/ClientState.h"
#include "components/Contact.h"
#include "components/DBManager.h"
#include "components/FeedbackModel.h"
#include "components/ItemModel.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "components/User.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Image.h"
#include "server/BulkAnswer.h"
#include "server/HttpUtil.h"

#include <unordered_set>

namespace {

using json = nlohmann::json;

constexpr double kAvatarQuality = 0.75;
// HttpUtil writes this part name into the form's filename attribute; the field itself is called
// "file" there.
constexpr const char* kAvatarPart = "UserPicture";

// Elements from which User builds no model are dropped, so the result can be shorter than the
// list. The caller checks beforehand that the value is an array.
std::vector<std::shared_ptr<User>> usersOf(const json& list)
{
    std::vector<std::shared_ptr<User>> users;
    users.reserve(list.size());
    for (const json& element : list) {
        if (auto user = User::createModelFromDic(element))
            users.push_back(std::move(user));
    }
    return users;
}

// The directory needs no user's SIP credentials, and they are secrets: only the signed-in
// account keeps its own.
std::vector<std::shared_ptr<User>> withoutOthersSipSecrets(
    std::vector<std::shared_ptr<User>> users, const std::shared_ptr<LoginInfo>& account)
{
    // With nobody signed in the id is 0 and the test below matches no user, so the credentials of
    // the whole list are blanked.
    const int64_t accountId = account ? account->accountId() : 0;
    for (auto& user : users) {
        if (accountId > 0 && user->userId() == accountId)
            continue;
        user->setSipPassword(std::string());
        user->setSipAuthName(std::string());
    }
    return users;
}

// Replaces the stored directory with the list, all or nothing.
void storeUsers(const std::vector<std::shared_ptr<User>>& users)
{
    auto db = DBManager::sharedInstance();
    // Emptying and refilling share one transaction, and commit is reached only when both report
    // success. If the save fails after the cleaning, the function leaves without committing, so
    // the old rows are not given up for a partial list.
    DBManager::Transaction transaction(*db, User::modelClass());
    if (db->cleanTableData<User>() && db->saveData(users))
        transaction.commit();
}

} // namespace

// Collects the contacts' user ids in a set and looks each user up in it. With contacts 7 and 9,
// user 7 is marked true and user 8 false. When there are no contacts, all users are marked false,
// which also clears an earlier mark. The users are changed in place through their shared pointers.
std::vector<std::shared_ptr<User>> CloudManager::flagged(
    std::vector<std::shared_ptr<User>> users, const ModelsOrNone<Contact>& contacts)
{
    std::unordered_set<int64_t> known;
    if (contacts) {
        for (const auto& contact : *contacts)
            known.insert(contact->userId());
    }
    for (auto& user : users)
        user->setThisUserInContacts(known.count(user->userId()) > 0);
    return users;
}

// Waits for the server, then returns one of three things: none when the server sent an empty list,
// an empty vector when no answer came or a successful one was not a list, and otherwise flagged
// users. After a failure that still carries an HTTP status, those users come from the database.
ModelsOrNone<User> CloudManager::getUsers(int32_t size)
{
    std::string url = urlBaseV2() + "users?" + tokenQuery();
    // A size of 50 adds "&topAscSize=50"; 0 or less leaves the parameter out.
    if (size > 0)
        url += "&topAscSize=" + std::to_string(size);
    std::vector<std::shared_ptr<User>> read;
    const BulkAnswer answer = BulkAnswer::get(url, read);
    const Reply& reply = answer.reply;

    std::vector<std::shared_ptr<User>> users;
    if (reply.succeeded()) {
        if (answer.isList) {
            // Returns before storeUsers, so an empty answer does not wipe the stored directory.
            if (answer.size == 0)
                return std::nullopt;
            // Blanked before the store below, so other users' SIP credentials reach neither the
            // database nor the caller.
            users = withoutOthersSipSecrets(std::move(read), currentLoginInfo());
            // Stored as the answer gave them, before the contacts flag them.
            storeUsers(users);
        }
    } else {
        // The stored directory when the server answered at all; nothing when it did not.
        if (reply.status != 0) {
            if (auto stored = DBManager::sharedInstance()->loadTableData<User>())
                users = std::move(*stored);
        }
        reportFailure(reply);
    }
    // There is nobody to flag, so the contacts are not asked for.
    if (users.empty())
        return users;
    return flagged(std::move(users), getContacts());
}

void CloudManager::asyncGetUsers(int32_t size)
{
    // The captured shared pointer keeps the manager alive until the work has run. It also means
    // the manager must itself be owned by a shared_ptr, or shared_from_this throws.
    auto self = shared_from_this();
    async(
        [self, size] {
            auto users = self->getUsers(size);
            // A request with a size limit returns just part of the directory, so only a request
            // with size 0 may replace the cached users, and an empty result leaves the cache
            // alone.
            if (users && !users->empty() && size == 0)
                self->setCacheUsers(users);
            return users;
        },
        [](CloudManagerDelegate& listener, const ModelsOrNone<User>& users) { listener.didGetUsers(users); });
}

// Returns null when the request fails or the answer has no body. Only a token failure is passed on
// for reporting here, and the user comes back without being flagged against the contacts.
std::shared_ptr<User> CloudManager::getUserById(int64_t userId)
{
    const Reply reply = send(Method::Get, urlBaseV2() + "users/" + std::to_string(userId) + "?" + tokenQuery());
    if (!reply.succeededWithBody()) {
        reportTokenFailure(reply);
        return nullptr;
    }
    return User::createModelFromDic(reply.body);
}

// Searches on the server and stores nothing. An empty array gives none, while a failed request or
// a body that is not an array gives an empty vector, so the two cases stay distinct for the
// listener. The failure itself is not reported from here.
ModelsOrNone<User> CloudManager::searchUserByFilter(const std::string& filter)
{
    // The filter is typed text: encoding keeps a "&" or a space in it from splitting the query.
    const Reply reply
        = send(Method::Get, urlBaseV2() + "users?" + tokenQuery() + "&userName=" + percentEncoded(filter));
    std::vector<std::shared_ptr<User>> users;
    if (reply.succeeded() && reply.body.is_array()) {
        if (reply.body.empty())
            return std::nullopt;
        users = usersOf(reply.body);
    }
    return flagged(std::move(users), ItemModel::getContacts());
}

void CloudManager::asyncSearchUserByFilter(const std::string& filter)
{
    auto self = shared_from_this();
    async([self, filter] { return self->searchUserByFilter(filter); },
        [](CloudManagerDelegate& listener, const ModelsOrNone<User>& users) { listener.didSearchUsers(users); });
}

// Sends the profile and, once the server has accepted it, copies the changed contact details into
// the signed-in account's login info. The server's body is returned on success and failure alike;
// a null user returns null without a request.
json CloudManager::updateUser(const std::shared_ptr<User>& user)
{
    if (!user)
        return nullptr;
    // Fills the gap in the caller's own object, so the SIP user name is still set there after the
    // call, even if the request then fails.
    if (user->sipUserName().empty()) {
        auto info = currentLoginInfo();
        user->setSipUserName(info ? info->sipUserName() : std::string());
    }
    // Numbers and flags travel as text: company 12 is sent as "12", and systemManager as "true" or
    // "false".
    const json body = {
        { "name", user->name() },
        { "displayName", user->displayName() },
        { "sipUserName", user->sipUserName() },
        { "sipAuthName", user->sipAuthName() },
        { "sipPassword", user->sipPassword() },
        { "cellphone", user->cellphone() },
        { "telephone", user->telephone() },
        { "email", user->email() },
        { "vmr", user->vmr() },
        { "company", std::to_string(user->company()) },
        { "systemManager", user->systemManager() ? "true" : "false" },
    };
    const Reply reply
        = send(Method::Put, urlBaseV2() + "users/" + std::to_string(user->userId()) + "?" + tokenQuery(), body);
    if (reply.succeeded()) {
        // The same four fields are applied twice: to the login info held in memory and to the
        // record that is then stored. Both must change, or the old details would come back when
        // the record is next read.
        auto apply = [&](LoginInfo& info) {
            info.setTelephone(user->telephone());
            info.setCellphone(user->cellphone());
            info.setEmail(user->email());
            info.setDisplayName(user->displayName());
        };
        updateHeldLoginInfo(apply);
        if (auto info = loginInfoCopy()) {
            apply(*info);
            storeLoginInfo(*info);
        }
    } else {
        reportFailure(reply);
    }
    return reply.body;
}

void CloudManager::asyncUpdateUser(const std::shared_ptr<User>& user)
{
    auto self = shared_from_this();
    asyncUnless([self, user] { return self->updateUser(user); },
        [](const json& reply) {
            // Only the body is at hand here, so it is wrapped in a Reply with status 0 to let the
            // usual token check read it.
            return Reply { 0, reply }.isTokenFailure();
        },
        [](CloudManagerDelegate& listener, const json& reply, int32_t status) {
            listener.didUpdateUser(reply, status);
        });
}

// Returns true when the server answered with a 2xx status. The reply's body is not looked at, and
// a request that got no answer leaves the status at 0, which counts as failure.
bool CloudManager::uploadImage(const ui::Image& image)
{
    auto jpeg = image.jpegData(kAvatarQuality);
    if (!jpeg) {
        QNLogWrapper::logError("The avatar could not be encoded as JPEG; nothing was uploaded");
        return false;
    }
    int32_t status = 0;
    HttpUtil::httpsPostMultipart(rootHttpsUrlBase() + "/fileServlet?action=avatar&userToken=" + percentEncoded(token()),
        {}, { { kAvatarPart, std::move(*jpeg) } }, status);
    if (status < 200 || status > 299)
        return false;
    // The new avatar address reaches the caches and the listeners.
    asyncGetContacts();
    asyncGetUsers(0);
    return true;
}

// Returns none on success and the failure message otherwise. The keychain item and the login
// records are touched only after the server has accepted the change, so a refused change leaves
// the old password in place locally.
std::optional<std::string> CloudManager::updatePassowrd(const std::string& newPassword, const std::string& oldPassword)
{
    auto info = currentLoginInfo();
    const int64_t accountId = info ? info->accountId() : 0;
    // Both passwords are sent as SHA-1 digests, whereas the keychain below receives the new one as
    // it was entered.
    const Reply reply = send(Method::Put,
        urlBaseV2() + "user/" + std::to_string(accountId) + "/password?" + tokenQuery() + "&type=changePassword",
        { { "newPassword", PublicUtil::SHA1(newPassword) }, { "password", PublicUtil::SHA1(oldPassword) } });
    if (!reply.succeeded())
        return reportFailure(reply);

    // The new password goes to the account's keychain item; the record keeps none.
    AccountPassword::store(accountId, newPassword);
    updateHeldLoginInfo([](LoginInfo& held) { held.setIsLogined(true); });
    if (auto record = loginInfoCopy()) {
        record->setPassword(std::string());
        record->setIsLogined(true);
        storeLoginInfo(*record);
    }
    return std::nullopt;
}

void CloudManager::asyncUpdatePassowrd(const std::string& newPassword, const std::string& oldPassword)
{
    auto self = shared_from_this();
    async([self, newPassword, oldPassword] { return self->updatePassowrd(newPassword, oldPassword); },
        [](CloudManagerDelegate& listener, const std::optional<std::string>& message, int32_t status) {
            listener.didUpdatePassword(message, status);
        });
}

// Asks the server to compare the password and changes nothing locally. A successful reply gives
// none; otherwise the server's error text is returned, replaced by the token message when the
// token was the reason.
std::optional<std::string> CloudManager::validatePassowrd(const std::string& password)
{
    auto info = currentLoginInfo();
    const int64_t accountId = info ? info->accountId() : 0;
    const Reply reply = send(Method::Put,
        urlBaseV2() + "user/" + std::to_string(accountId) + "/password?" + tokenQuery() + "&type=verifyPassword",
        { { "password", PublicUtil::SHA1(password) } });
    if (reply.succeeded())
        return std::nullopt;

    std::optional<std::string> message = reply.errorInfo();
    // A password that does not match is the answer asked for, not a failure of the server.
    if (message != std::optional<std::string>(kPasswordMismatchInfo)) {
        const int32_t status = reply.status;
        notifyDelegates([status](CloudManagerDelegate& listener) { listener.httpFailed(status); });
    }
    if (reportTokenFailure(reply))
        message = kTokenFailureMessage;
    return message;
}

void CloudManager::asyncValidatePassowrd(const std::string& password)
{
    auto self = shared_from_this();
    async([self, password] { return self->validatePassowrd(password); },
        [](CloudManagerDelegate& listener, const std::optional<std::string>& message, int32_t status) {
            listener.didValidatePassword(message, status);
        });
}

// Runs on a global queue and tells no listener: the outcome is only logged. A user id of 0 is
// ignored.
void CloudManager::asyncSendAPNSPushTo(int64_t userId)
{
    if (userId == 0)
        return;
    auto self = shared_from_this();
    foundation::dispatchGlobal([self, userId] {
        // The call type and the launch time are read when the block runs, not when the push was
        // requested.
        const bool video = ClientState::isClickVideoCall();
        const uint64_t launchTime = static_cast<uint64_t>(foundation::nowMillis());
        const json body = {
            { "receiverUserId", std::to_string(userId) },
            { "videoCall", video ? "true" : "false" },
            { "launchTime", std::to_string(launchTime) },
            { "useVoipToken", "true" },
        };
        const Reply reply = send(Method::Post, self->urlBaseV2() + "pushService?" + self->tokenQuery(), body);
        if (reply.succeeded())
            QNLogWrapper::logInfo("push success");
        else
            QNLogWrapper::logInfo(reply.errorInfo().value_or("push failed"));
    });
}

// Returns none when the server accepted the feedback with a body, otherwise the message from
// reportFailure. The service address comes from the app bundle and must end in a slash, because
// "feedbacks?" is appended to it directly.
std::optional<std::string> CloudManager::submitUserFeedback(const FeedbackModel& feedback)
{
    const std::string base = foundation::Bundle::main().infoString(kFeedbackServiceInfoKey);
    const json body = {
        { "userId", std::to_string(feedback.userId()) },
        { "userName", feedback.userName() },
        { "appType", feedback.appType() },
        { "appVersion", feedback.appVersion() },
        { "content", feedback.content() },
        { "createTime", std::to_string(feedback.createTime()) },
    };
    Reply reply;
    // Without an address the reply stays as constructed and takes the same failure path as a
    // refused request.
    if (base.empty())
        QNLogWrapper::logError("No feedback service is configured; the feedback was not sent");
    else
        reply = send(Method::Post, base + "feedbacks?" + tokenQuery(), body);
    if (reply.succeededWithBody())
        return std::nullopt;
    return reportFailure(reply);
}

void CloudManager::asyncSubmitUserFeedback(const std::shared_ptr<FeedbackModel>& feedback)
{
    // Listeners still get their callback when the check fails, with "error" and status 0, so a
    // waiting screen is not left without an answer.
    if (!PublicUtil::validateHttpRequest()) {
        notifyDelegates(
            [](CloudManagerDelegate& listener) { listener.didSubmitUserFeedback(std::string("error"), 0); });
        return;
    }
    auto self = shared_from_this();
    async(
        [self, feedback]() -> std::optional<std::string> {
            if (!feedback)
                return std::nullopt;
            return self->submitUserFeedback(*feedback);
        },
        [](CloudManagerDelegate& listener, const std::optional<std::string>& message, int32_t status) {
            listener.didSubmitUserFeedback(message, status);
        });
}

// Looks in the directory first and falls back to the contacts, so a user found in both is returned
// with the directory's fuller data. The first match wins.
std::shared_ptr<User> CloudManager::getUserBySipUserName(const std::string& sipUserName)
{
    if (auto users = ItemModel::getUsers()) {
        for (const auto& user : *users) {
            if (user->sipUserName() == sipUserName)
                return user;
        }
    }
    return getContactBySipUserName(sipUserName);
}

std::shared_ptr<User> CloudManager::getContactBySipUserName(const std::string& sipUserName)
{
    auto contacts = ItemModel::getContacts();
    if (!contacts)
        return nullptr;
    for (const auto& contact : *contacts) {
        if (contact->callNumber() != sipUserName)
            continue;
        // A contact is not a User, so a new one is filled from it. The call number becomes the SIP
        // user name and the contact's name serves as both name and display name; fields not set
        // here keep their defaults.
        auto user = std::make_shared<User>();
        user->setName(contact->name());
        user->setDisplayName(contact->name());
        user->setSipUserName(contact->callNumber());
        user->setUserId(contact->userId());
        user->setImageURL(contact->imageURL());
        user->setTelephone(contact->telephone());
        user->setEmail(contact->email());
        user->setCellphone(contact->cellphone());
        user->setThisUserInContacts(true);
        return user;
    }
    return nullptr;
}
