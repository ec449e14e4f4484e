// The contacts tab and the pickers with a choice, as people see them.
#include "Scene.h"

#include "contacts/ContactViewController.h"
#include "contacts/MLLetterIndexNavigationView.h"
#include "contacts/MultiSelectViewController.h"

#include "components/Contact.h"
#include "components/MultiSelectItem.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace pictures {

namespace {

// The mix of scripts, an accent, a leading digit and lower case exercises sorting and the letter
// index. The picker scene marks entries by position, so reordering this list changes which ones it
// marks.
const char* const kNames[] = { "Bob", "alice", "张三", "李四", "王芳", "Émile", "123 Front desk", "Anna Lee", "Carlos",
    "Dana", "陈晨", "Zoe", "Yusuf", "Mia", "Noah" };

// A finished background job may queue work on the main loop, and that may start another job, so
// waiting and running are repeated for five rounds.
void settle()
{
    auto& loop = foundation::RunLoop::main();
    for (int i = 0; i < 5; ++i) {
        loop.runUntil([] { return foundation::globalPendingCount() == 0; }, 5);
        loop.runPending();
    }
}

void sceneContactsTab(Stage& stage)
{
    auto tab = std::make_shared<ContactViewController>();
    tab->setTitle("Contacts");
    stage.window().setRootViewController(std::make_shared<ui::NavigationController>(tab));
    stage.window().layoutIfNeeded();
    settle(); // the fetch without a server answers with nothing
    std::vector<std::shared_ptr<Contact>> contacts;
    int64_t id = 1;
    for (const char* name : kNames) {
        auto contact = std::make_shared<Contact>();
        contact->setName(name);
        contact->setContactId(id);
        // The id moves on only here, after both uses: the first contact gets id 1 and user id 101,
        // the second 2 and 102.
        contact->setUserId(100 + id++);
        contacts.push_back(contact);
    }
    // This must follow the settle above, or the empty answer of the fetch could arrive later and
    // wipe out these contacts.
    tab->refreshDataSource(contacts);
    stage.window().layoutIfNeeded();
    stage.shoot("contacts-tab");
}

void sceneStandAlonePicker(Stage& stage)
{
    std::vector<std::shared_ptr<MultiSelectItem>> items;
    int64_t id = 1;
    for (const char* name : kNames) {
        auto item = std::make_shared<MultiSelectItem>();
        item->setName(std::string(name));
        item->setUserName("user" + std::to_string(id));
        // The increment comes last so that the name and the id agree: "user1" has id 1.
        item->setItemId(id++);
        items.push_back(item);
    }
    // Positions count from 0, so the second, eighth and twelfth names are chosen and the ninth
    // cannot be.
    items[1]->setSelected(true);
    items[7]->setSelected(true);
    items[8]->setDisabled(true);
    items[11]->setSelected(true);
    auto picker = std::make_shared<MultiSelectViewController>();
    picker->setItems(items);
    auto root = std::make_shared<ui::ViewController>();
    stage.window().setRootViewController(root);
    // The root is in the window before it presents, and there is no animation, so the picture
    // shows the picker in its final place.
    root->presentViewController(std::make_shared<ui::NavigationController>(picker), false);
    settle();
    stage.window().layoutIfNeeded();
    stage.shoot("picker-with-choice");
}

} // namespace

std::vector<Scene> contactScenes()
{
    return {
        { "ContactsTab", Stage::Backdrop::White, sceneContactsTab },
        { "ChoosingPeople", Stage::Backdrop::White, sceneStandAlonePicker },
    };
}

} // namespace pictures
