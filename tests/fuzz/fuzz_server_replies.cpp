// The server client's handling of replies, the network replaced by the input: each input
// picks one operation and the reply that every one of its requests gets.
#include "FuzzSupport.h"
#include "ScriptedTransfer.h"

#include "components/Group.h"
#include "components/User.h"
#include "server/CloudManager.h"
#include "platform/foundation/Dispatch.h"
#include "server/HttpUtil.h"

#include <functional>

namespace {

std::shared_ptr<CloudManager> cloud;

void signedIn()
{
    cloud->resetForTesting();
    cloud->setServerAddress("fuzz.invalid");
    cloud->setToken("token");
}

const std::function<void()> kOperations[] = {
    [] { (void)cloud->getGroups(); },
    [] {
        auto group = Group::createModelFromDic({ { "id", 9 }, { "name", "g" } });
        (void)cloud->getGroupById(*group);
    },
    [] { (void)cloud->getContacts(); },
    [] { (void)cloud->getContactById(7); },
    [] { (void)cloud->getUsers(50); },
    [] { (void)cloud->getUserById(7); },
    [] { (void)cloud->searchUserByFilter("an"); },
    [] { (void)cloud->getOngingWhiteBoardStatus("room"); },
    [] { (void)cloud->getAppVersionInfo(); },
    [] { (void)cloud->getDrbVersion(); },
    [] { cloud->fetchConferences(); },
    [] { (void)cloud->ongoingmeetings("8001", "token"); },
    [] { (void)cloud->asyncNeedAES("fuzz.invalid"); },
    [] { (void)cloud->addContact(7); },
    [] { (void)cloud->delGroup(9); },
    [] { (void)cloud->validatePassowrd("secret"); },
    [] { (void)cloud->logoff(); },
    [] { (void)cloud->_updateTerminalSettings(); },
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fenwa::fuzz::setUpProcess();
    HttpUtil::setWait(0.05);
    cloud = CloudManager::sharedInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const auto& operation = kOperations[in.ConsumeIntegralInRange<size_t>(0, std::size(kOperations) - 1)];
    fenwa::fuzz::script(fenwa::fuzz::replyFrom(in));
    signedIn();
    operation();
    // What the operation left on the global queues (preloads) and handed to the main queue
    // (listener calls) ends before the next input.
    foundation::RunLoop::main().runUntil([] { return foundation::globalPendingCount() == 0; }, 30);
    foundation::RunLoop::main().runPending();
    return 0;
}
