// The enterprise directory with a search, both cards and both group screens.
#include "Scene.h"

#include "contacts/ContactDetailViewController.h"
#include "contacts/ContactsInterfaces.h"
#include "contacts/EnterpriseContactViewController.h"
#include "contacts/GroupViewController.h"
#include "contacts/groupDetailViewController.h"
#include "contacts/popContactTableViewController.h"

#include "components/Contact.h"
#include "components/Group.h"
#include "components/User.h"
#include "controls/JKSearchBar.h"
#include "server/CloudManager.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace pictures {

namespace {

// One row of sample data, from which both a User and a Contact can be made. The display name may
// be empty but not null, since contactOf reads its first character.
struct Person {
    int64_t id;
    const char* account;
    const char* display;
    bool contact;
};
// Order and flags matter: the card scenes pick rows 0, 2 and 3 by position, and the group scene
// needs at least four rows marked as contacts. Those are 1002, 1003, 1007 and 1012. Row 1007 has
// no display name and covers the fallback to the account.
const Person kPeople[] = { { 1002, "lena.berg", "Lena Berg", true }, { 1003, "zhangwei", "张伟", true },
    { 1004, "liuyang", "刘洋", false }, { 1005, "olaf.kern", "Olaf Kern", false }, { 1007, "li", "", true },
    { 1008, "3m.liaison", "3M Liaison", false }, { 1011, "anna.lee", "Anna Lee", false },
    { 1012, "bob.stone", "Bob Stone", true }, { 1013, "chenchen", "陈晨", false } };

// Waits for background work to finish and then runs what it has posted to the main loop. That in
// turn may start new background work, so one round is not enough; five rounds follow such a chain
// for five steps and still end.
void settle()
{
    auto& loop = foundation::RunLoop::main();
    for (int i = 0; i < 5; ++i) {
        loop.runUntil([] { return foundation::globalPendingCount() == 0; }, 5);
        loop.runPending();
    }
}

// Numbers and mail address are derived from the row: 1002 becomes "61002" and "+861380001002". An
// empty display name is passed on as it is, so the screens have to cope with it themselves.
std::shared_ptr<User> userOf(const Person& p)
{
    auto user = std::make_shared<User>();
    user->setUserId(p.id);
    user->setName(p.account);
    user->setDisplayName(p.display);
    user->setSipUserName("6" + std::to_string(p.id));
    user->setCellphone("+86138000" + std::to_string(p.id));
    user->setEmail(std::string(p.account) + "@fenwa.example");
    user->setThisUserInContacts(p.contact);
    return user;
}

// The contact id is separate from the user id: the first is the entry in the address book, the
// second the person behind it.
std::shared_ptr<Contact> contactOf(const Person& p, int64_t contactId)
{
    auto contact = std::make_shared<Contact>();
    contact->setContactId(contactId);
    contact->setUserId(p.id);
    // Tests the first character, so an empty display name gives way to the account and row 1007 is
    // named "li".
    contact->setName(*p.display ? p.display : p.account);
    contact->setUserName(p.account);
    contact->setCallNumber("6" + std::to_string(p.id));
    contact->setCellphone("+86138000" + std::to_string(p.id));
    contact->setTelephone("+862155551002");
    contact->setEmail(std::string(p.account) + "@fenwa.example");
    return contact;
}

// No server here: the caches answer what the screens ask for.
void prepare()
{
    ContactsInterfaces::registerInterfaceFiles();
    // Stored defaults outlast a scene, so the key is removed to give each scene the same start.
    foundation::UserDefaults::standard().remove("add_contact_from_dial_call");
    std::vector<std::shared_ptr<Contact>> contacts;
    // Only rows marked as contacts use up an id, so they get 5001 to 5004 without gaps. Other
    // scenes build the same ids again to refer to these cached entries.
    int64_t id = 5001;
    for (const Person& p : kPeople)
        if (p.contact)
            contacts.push_back(contactOf(p, id++));
    CloudManager::sharedInstance()->setCacheContacts(contacts);
}

// Layout comes before settle(), so that work started by loading the screen is already under way
// when the wait begins. The navigation controller is returned for scenes that push further
// screens.
std::shared_ptr<ui::NavigationController> show(Stage& stage, const std::shared_ptr<ui::ViewController>& root)
{
    auto navigation = std::make_shared<ui::NavigationController>(root);
    stage.window().setRootViewController(navigation);
    stage.window().layoutIfNeeded();
    settle();
    return navigation;
}

std::vector<std::shared_ptr<User>> directory()
{
    std::vector<std::shared_ptr<User>> users;
    for (const Person& p : kPeople)
        users.push_back(userOf(p));
    return users;
}

// Photographs the full list, then the same screen with search results.
void sceneDirectory(Stage& stage)
{
    prepare();
    auto screen = std::make_shared<EnterpriseContactViewController>();
    screen->setTitle("Add contacts");
    show(stage, screen);
    // Hands over the users directly, as a finished request would. It comes after show() has
    // settled, so that nothing from loading the screen replaces them later.
    screen->didGetUsers(directory());
    stage.window().layoutIfNeeded();
    stage.shoot("directory");

    screen->jkSearchBar()->setText("l");
    std::vector<std::shared_ptr<User>> hits;
    // The hits are worked out here by a case-sensitive look at the account, not the display name.
    // Six of the nine rows contain an "l", among them "liuyang", whose display name has no Latin
    // letter.
    for (const Person& p : kPeople)
        if (std::string(p.account).find('l') != std::string::npos)
            hits.push_back(userOf(p));
    screen->showSearchResult(hits);
    stage.window().layoutIfNeeded();
    stage.shoot("directory-search");
}

// Shows the card for a saved contact and then for a directory user who is not one. The second is
// pushed on top of the first, both without animation, so the layout right after sees the final
// position.
void sceneContactCard(Stage& stage)
{
    prepare();
    auto root = std::make_shared<ui::ViewController>();
    auto navigation = show(stage, root);
    auto card = std::make_shared<ContactDetailViewController>();
    // Id 5001 is the one prepare() gave to this row, so the card and the cached contact agree.
    card->setSelectedContact(contactOf(kPeople[0], 5001));
    card->setIsContentView(true);
    navigation->pushViewController(card, false);
    stage.window().layoutIfNeeded();
    settle();
    stage.shoot("contact-card");

    auto userCard = std::make_shared<ContactDetailViewController>();
    userCard->setSelectedEnterpriseContact(userOf(kPeople[2]));
    userCard->setIsContentView(true);
    navigation->pushViewController(userCard, false);
    stage.window().layoutIfNeeded();
    settle();
    stage.shoot("contact-card-directory-user");
}

// The root must be in the window before it can present the card. The presentation style is set
// beforehand, since it takes effect at the moment of presenting.
void scenePopCard(Stage& stage)
{
    prepare();
    auto root = std::make_shared<ui::ViewController>();
    show(stage, root);
    auto card = std::make_shared<popContactTableViewController>();
    card->setSelectedEnterpriseContact(userOf(kPeople[3]));
    card->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    root->presentViewController(card, false);
    stage.window().layoutIfNeeded();
    settle();
    stage.shoot("contact-pop-up-card");
}

// The owner is 1002 for each group, whether or not that person is a member. In "#ops" and "Alpha"
// the owner is missing from the list.
std::shared_ptr<Group> groupOf(int64_t id, const char* name, std::vector<std::shared_ptr<Contact>> members)
{
    auto group = std::make_shared<Group>();
    group->setGroupId(id);
    group->setName(name);
    group->setOwnerId(1002);
    group->setContacts(ModelList::of(members));
    return group;
}

void sceneGroups(Stage& stage)
{
    prepare();
    std::vector<std::shared_ptr<Contact>> members;
    // Counts through the rows just as prepare() does, so the members carry the ids of the cached
    // contacts.
    int64_t id = 5001;
    for (const Person& p : kPeople)
        if (p.contact)
            members.push_back(contactOf(p, id++));
    auto list = std::make_shared<GroupViewController>();
    auto navigation = show(stage, list);
    // The names begin with a Chinese character, with Latin letters and with a symbol, to show how
    // the list deals with each. The indexes go up to 3 and rely on the four contacts in kPeople.
    std::vector<std::shared_ptr<Group>> groups { groupOf(301, "产品组", members), groupOf(302, "Design team", { members[0], members[2] }),
        groupOf(303, "#ops", { members[1] }), groupOf(304, "Alpha", { members[3] }) };
    list->refreshDataSource(groups);
    stage.window().layoutIfNeeded();
    stage.shoot("groups");

    auto screen = std::make_shared<groupDetailViewController>();
    // The first group has all four members. It is set before the push, so the screen has its data
    // when its view loads.
    screen->setGroup(groups[0]);
    navigation->pushViewController(screen, false);
    stage.window().layoutIfNeeded();
    settle();
    stage.shoot("group-members");
}

} // namespace

// Makes the local scene functions reachable, each with the name and backdrop it is run under.
std::vector<Scene> directoryScenes()
{
    return {
        { "Directory", Stage::Backdrop::White, sceneDirectory },
        { "ContactCards", Stage::Backdrop::White, sceneContactCard },
        { "PopUpCard", Stage::Backdrop::White, scenePopCard },
        { "Groups", Stage::Backdrop::White, sceneGroups },
    };
}

} // namespace pictures
