#include "contacts/ContactsInterfaces.h"

#include "contacts/AddViewController.h"
#include "contacts/ContactDetailViewController.h"
#include "contacts/EnterpriseContactViewController.h"
#include "contacts/GroupViewController.h"
#include "contacts/groupDetailViewController.h"
#include "contacts/popContactTableViewController.h"

#include "platform/ui/InterfaceFactory.h"

namespace {

template <class Screen> void scene(ui::InterfaceFactory& factory, const char* storyboard, const char* identifier)
{
    factory.registerController(storyboard, identifier, [] { return std::make_shared<Screen>(); });
}

} // namespace

void ContactsInterfaces::registerInterfaceFiles()
{
    AddViewController::registerInterfaceFile();
    auto& factory = ui::InterfaceFactory::shared();
    if (factory.hasStoryboard(EnterpriseContactViewController::kStoryboard))
        return;
    using Card = ContactDetailViewController;
    using Pop = popContactTableViewController;
    scene<EnterpriseContactViewController>(
        factory, EnterpriseContactViewController::kStoryboard, EnterpriseContactViewController::kIdentifier);
    scene<Card>(factory, Card::kStoryboard, Card::kPageIdentifier);
    scene<Card>(factory, Card::kListStoryboard, Card::kListIdentifier);
    scene<Card>(factory, Card::kListStoryboard, Card::kListTallIdentifier);
    scene<GroupViewController>(factory, GroupViewController::kStoryboard, GroupViewController::kIdentifier);
    factory.registerSegue(GroupViewController::kStoryboard, GroupViewController::kDetailSegue,
        { groupDetailViewController::kStoryboard, groupDetailViewController::kIdentifier,
            ui::StoryboardSegue::Kind::Show, {} });
    scene<groupDetailViewController>(factory, groupDetailViewController::kStoryboard, groupDetailViewController::kIdentifier);
    scene<Pop>(factory, Pop::kStoryboard, Pop::kIdentifier);
    scene<Pop>(factory, Pop::kStoryboard, Pop::kTallIdentifier);
}
