/*
 * Turns a CMError into its consequence for the session: nothing for a null error or a status of
 * 200 to 299, a hint and a logoff for 401, and otherwise, if isAlert is set, network type 0.
 */
#include "server/CloudManager.h"

#include "components/PublicUtil.h"
#include "server/CMError.h"
#include "server/CloudManagerHost.h"

void CloudManager::handleCMError(const std::shared_ptr<CMError>& error, bool isAlert)
{
    if (!error)
        return;
    const int64_t status = error->httpStatus();
    if (status >= 200 && status <= 299)
        return;
    if (status == 401) {
        foundation::dispatchMain([] {
            if (auto host = CloudManagerHost::installed())
                host->showHint(PublicUtil::multiLanguageString("note.pleaseReLogin"));
        });
        sharedInstance()->asyncLogoff();
        // Keeps a 401 from also setting the network type, even when isAlert is true.
        return;
    }
    if (isAlert)
        foundation::dispatchMain([] { CloudManager::sharedInstance()->setNetworkType(0); });
}
