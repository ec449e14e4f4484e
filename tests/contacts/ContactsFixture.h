#pragma once

#include "server/DirectoryFixture.h"

#include "components/Contact.h"
#include "components/MultiSelectItem.h"
#include "controls/KWAlertView.h"
#include "controls/KWAlertViewStack.h"

#include "platform/testing/UiDriver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace fenwa::test {

// Account 1001 signed in against the emulator, whose contacts answer the given list, and
// a fresh interface with a window at the phone's size.
class ContactsFixture : public DirectoryFixture {
protected:
    void SetUp() override
    {
        DirectoryFixture::SetUp();
        uitest::resetInterface();
        signIn(false);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        auto open = kwAlerts();
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            (*it)->dismiss(nullptr, false);
        window.reset();
        DirectoryFixture::TearDown();
        uitest::resetInterface();
    }

    // {"id", "userId", "name", "userName"} per contact.
    void answerContacts(const nlohmann::json& contacts)
    {
        server->script("GET", "/api/rest/v2.0/contacts", { 200, contacts.dump() });
    }
    static nlohmann::json contact(int64_t id, int64_t userId, const std::string& name)
    {
        return { { "id", id }, { "userId", userId }, { "name", name }, { "userName", "u" + std::to_string(userId) } };
    }
    // Shows the screen as the root of a navigation controller in the window.
    std::shared_ptr<ui::NavigationController> showInNavigation(const std::shared_ptr<ui::ViewController>& root)
    {
        auto navigation = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(navigation);
        window->layoutIfNeeded();
        uitest::pump();
        return navigation;
    }

    // The alerts the screens show, oldest first.
    static std::vector<std::shared_ptr<KWAlertView>> kwAlerts() { return KWAlertViewStack::sharedInstance().alertViews(); }

    std::shared_ptr<ui::Window> window;
};

} // namespace fenwa::test
