#pragma once

#include "ServerClientFixture.h"

#include "components/Contact.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/User.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "server/CMError.h"
#include "zrsdk/ZREngineObj.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fenwa::test {

// A listener that also records the results of the sign-in, users and contacts operations.
class AccountListener : public RecordingListener {
public:
    void didLoginWithAccount(const std::shared_ptr<LoginInfo>& info, const std::shared_ptr<CMError>& error) override
    {
        std::string text = "didLoginWithAccount " + (info ? info->account() : std::string("<none>"));
        if (error)
            text += " error " + std::to_string(error->httpStatus()) + "/" + std::to_string(error->serviceStatus()) + "/"
                + error->errorInfo();
        record(text);
    }
    void didLogoffWithSuccess() override { record("didLogoffWithSuccess"); }
    void didGetContacts(const ModelsOrNone<Contact>& contacts) override
    {
        record("didGetContacts " + sizeOf(contacts));
    }
    void didGetUsers(const ModelsOrNone<User>& users) override { record("didGetUsers " + sizeOf(users)); }
    void didSearchUsers(const ModelsOrNone<User>& users) override { record("didSearchUsers " + sizeOf(users)); }
    void didAddContact(const std::optional<std::string>& message, int32_t status) override
    {
        noteStatus(status);
        record("didAddContact " + message.value_or("<none>"));
    }
    void didUpdateUser(const nlohmann::json& reply, int32_t status) override
    {
        noteStatus(status);
        record("didUpdateUser " + (reply.is_null() ? std::string("<none>") : reply.value("errorInfo", "ok")));
    }
    void didUpdatePassword(const std::optional<std::string>& message, int32_t status) override
    {
        noteStatus(status);
        record("didUpdatePassword " + message.value_or("<none>"));
    }
    void didValidatePassword(const std::optional<std::string>& message, int32_t status) override
    {
        noteStatus(status);
        record("didValidatePassword " + message.value_or("<none>"));
    }
    void didSubmitUserFeedback(const std::optional<std::string>& message, int32_t status) override
    {
        noteStatus(status);
        record("didSubmitUserFeedback " + message.value_or("<none>"));
    }

private:
    template <class T> static std::string sizeOf(const ModelsOrNone<T>& list)
    {
        return list ? std::to_string(list->size()) : std::string("<none>");
    }
};

// The emulator with its seed data, a fresh sandbox and the host's engine.
// signInAs gives the server client a real session of a seed account without the sign-in
// road, as the engine's sign-in leaves it.
class AccountFixture : public ServerClientFixture {
protected:
    void SetUp() override
    {
        ServerClientFixture::SetUp();
        cloud->removeDelegate(listener.get());
        events = std::make_shared<AccountListener>();
        listener = events;
        cloud->addDelegate(events);
        foundation::Bundle::main().setInfoOverrides(nlohmann::json::object());
        engine = host->engine();
    }
    void TearDown() override
    {
        // The engine's own work (a sign-in it was asked for, and what its answer starts)
        // ends while the emulator still serves.
        settleAll();
        foundation::Bundle::main().setInfoOverrides(nlohmann::json::object());
        ServerClientFixture::TearDown();
    }

    // A session of the account on the emulator, held by the client, and the account stored
    // as the signed-in record (its per-account database is then the one in use).
    std::string signInAs(int64_t accountId, bool holdRecord = true)
    {
        session = server->state().issueToken(accountId);
        cloud->setToken(session);
        auto info = std::make_shared<LoginInfo>();
        info->setAccountId(accountId);
        info->setAccount(server->state().account(accountId)->account);
        info->setServer(server->address());
        info->setToken(session);
        info->setIsLogined(true);
        auto db = DBManager::sharedInstance();
        db->cleanTableData<LoginInfo>();
        db->saveData(*info);
        db->enterLogoffState();
        if (holdRecord)
            cloud->setCurrentLoginInfo(info);
        return session;
    }

    // Runs the operation and pumps until the listener has the expected number of calls and
    // every global task has ended; a call too many would show.
    std::vector<std::string> run(const std::function<void()>& operation, size_t expected)
    {
        events->clear();
        operation();
        EXPECT_TRUE(waitForCalls(events, expected));
        settle();
        EXPECT_TRUE(events->allOnMain());
        return events->texts();
    }
    void settle()
    {
        pumpUntil([] { return foundation::globalPendingCount() == 0; });
        foundation::RunLoop::main().runPending();
    }
    // settle, also for the engine's events and the work they start, until nothing moves.
    void settleAll()
    {
        for (int round = 0; round < 20; ++round) {
            engine->settle();
            settle();
            if (foundation::globalPendingCount() == 0 && engine->settle(0.05))
                return;
        }
    }

    template <class M> static std::vector<int64_t> ids(const ModelsOrNone<M>& list)
    {
        std::vector<int64_t> out;
        if (list) {
            for (const auto& m : *list) {
                if constexpr (std::is_same_v<M, Contact>)
                    out.push_back(m->contactId());
                else
                    out.push_back(m->userId());
            }
        }
        return out;
    }

    std::shared_ptr<AccountListener> events;
    std::shared_ptr<ZREngineObj> engine;
    std::string session;
};

} // namespace fenwa::test
