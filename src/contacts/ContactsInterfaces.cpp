/*
 * Fills the shared interface factory with the scenes of the contacts screens, so that a controller
 * can be made from a storyboard name and an identifier. Plain screens go through scene, cards
 * through cardScene, and one segue links the group screen to its detail screen. The directory's
 * storyboard doubles as the marker that registration has been done, so a repeated call adds none
 * of these scenes again.
 */
#include "contacts/ContactsInterfaces.h"

#include "contacts/AddViewController.h"
#include "contacts/ContactDetailViewController.h"
#include "contacts/EnterpriseContactViewController.h"
#include "contacts/GroupViewController.h"
#include "contacts/groupDetailViewController.h"
#include "contacts/popContactTableViewController.h"

#include "platform/ui/InterfaceFactory.h"

namespace {

using Card = ContactDetailViewController;

// The factory is given a function, not a screen: each run of it makes a new Screen, so no state is
// carried over between openings.
template <class Screen> void scene(ui::InterfaceFactory& factory, const char* storyboard, const char* identifier)
{
    factory.registerController(storyboard, identifier, [] { return std::make_shared<Screen>(); });
}

// The card's call bar rests at the screen's bottom edge, where the tab bar would cover it:
// the card's scenes push with the tab bar hidden.
void cardScene(ui::InterfaceFactory& factory, const char* storyboard, const char* identifier)
{
    factory.registerController(storyboard, identifier, [] {
        auto card = std::make_shared<ContactDetailViewController>();
        card->setHidesBottomBarWhenPushed(true);
        return card;
    });
}

} // namespace

void ContactsInterfaces::registerInterfaceFiles()
{
    // Stands before the check below, so it runs on every call.
    AddViewController::registerInterfaceFile();
    auto& factory = ui::InterfaceFactory::shared();
    if (factory.hasStoryboard(EnterpriseContactViewController::kStoryboard))
        return;
    using Pop = popContactTableViewController;
    // This registration makes the check above succeed next time.
    scene<EnterpriseContactViewController>(
        factory, EnterpriseContactViewController::kStoryboard, EnterpriseContactViewController::kIdentifier);
    cardScene(factory, Card::kStoryboard, Card::kPageIdentifier);
    cardScene(factory, Card::kListStoryboard, Card::kListIdentifier);
    cardScene(factory, Card::kListStoryboard, Card::kListTallIdentifier);
    scene<GroupViewController>(factory, GroupViewController::kStoryboard, GroupViewController::kIdentifier);
    // The segue names its target by storyboard and identifier; that scene is registered next.
    factory.registerSegue(GroupViewController::kStoryboard, GroupViewController::kDetailSegue,
        { groupDetailViewController::kStoryboard, groupDetailViewController::kIdentifier,
            ui::StoryboardSegue::Kind::Show, {} });
    scene<groupDetailViewController>(factory, groupDetailViewController::kStoryboard, groupDetailViewController::kIdentifier);
    scene<Pop>(factory, Pop::kStoryboard, Pop::kIdentifier);
    scene<Pop>(factory, Pop::kStoryboard, Pop::kTallIdentifier);
}
