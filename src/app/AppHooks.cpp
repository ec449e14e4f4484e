/*
 * Connects the server layer to the application: install() hands CloudManagerHost one shared
 * ServerHost, through which the engine, the sign-in port, the log-off flag and on-screen messages
 * are reached. Nothing is cached here, so each request goes to the object current at that moment.
 */
#include "app/AppHooks.h"

#include "app/DashBoardViewController.h"
#include "controls/KWAlertView.h"
#include "controls/customHintView.h"
#include "engine/GlobalManager.h"
#include "server/CloudManagerHost.h"

namespace {

class ServerHost : public CloudManagerHost {
public:
    std::shared_ptr<ZREngineObj> engine() override { return GlobalManager::shareManager()->zrengiObj(); }
    std::string signInPort() override { return GlobalManager::shareManager()->port(); }
    void setIsLogOff(bool value) override { GlobalManager::shareManager()->setIsLogOff(value); }

    void showHint(const std::string& detail) override { customHintView::showHintConfirmAddTo(nullptr, "", detail); }
    void showAlert(const std::string& message) override { KWAlertView::showAlertWithTitle(std::nullopt, message); }
    void beginRegister() override
    {
        // Without a dashboard the request is dropped, not kept for later.
        if (auto dashboard = DashBoardViewController::getInstance())
            dashboard->beginRegister();
    }
};

} // namespace

void AppHooks::install()
{
    CloudManagerHost::install(std::make_shared<ServerHost>());
}
