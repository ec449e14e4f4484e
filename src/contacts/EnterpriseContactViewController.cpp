/*
 * Shows the user directory in letter sections, with a search bar above it and an add control on
 * the rows. Two data sets feed the one table: dataSource_, rebuilt by didGetUsers, and
 * searchResult_, which takes over in search mode until the search is cancelled. Searches run on a
 * background queue and come back to the main queue with a sequence number that decides whether
 * they are shown. Adding a contact goes from the row's control through the mark stored on it to
 * the server client, and didAddContact then marks the user and asks for the directory again.
 */
#include "contacts/EnterpriseContactViewController.h"

#include "contacts/ContactAvatar.h"
#include "contacts/ContactCell.h"
#include "contacts/ContactDetailViewController.h"
#include "contacts/ContactViewController.h"
#include "contacts/LetterSections.h"
#include "contacts/MultiSelectSearchResultTableViewCell.h"

#include "app/ViewControllerCustom.h"
#include "components/ControlCategory.h"
#include "components/Contact.h"
#include "components/ItemModel.h"
#include "components/PublicUtil.h"
#include "components/User.h"
#include "controls/JKSearchBar.h"
#include "controls/KWAlertView.h"
#include "controls/TotastView.h"
#include "controls/UIViewLoading.h"
#include "controls/ZTFeatureMaskView.h"
#include "server/CloudManager.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <any>
#include <set>

namespace {

constexpr const char* kContactAddedKey = "add_contact_from_conf";
// Lets placeAddControl find its own button again in a reused cell.
constexpr const char* kAddControlIdentifier = "addControl";

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

// An empty display name falls back to name(). Sections and search rows both use this, so a user is
// listed under the same text in each.
const std::string& shownName(const User& user)
{
    return user.displayName().empty() ? user.name() : user.displayName();
}

} // namespace

EnterpriseContactViewController::EnterpriseContactViewController() = default;

// listening_ is set only in viewDidLoad, so a screen destroyed before its view loaded has nothing
// to remove.
EnterpriseContactViewController::~EnterpriseContactViewController()
{
    if (listening_)
        CloudManager::sharedInstance()->removeDelegate(this);
}

void EnterpriseContactViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    auto* table = tableView();
    table->setSeparatorColor(ui::Color::rgb255(223, 223, 223, 0.8));
    table->setRowHeight(kRowHeight);
    table->registerCellFactory(ContactViewController::kContactCell,
        [](const std::string& id) { return std::make_shared<ContactCell>(id); });
    // The server client keeps its listeners weakly: a closed screen is never called.
    CloudManager::sharedInstance()->addDelegate(std::dynamic_pointer_cast<CloudManagerDelegate>(sharedController()));
    listening_ = true;
    ViewControllerCustom::createBackItem(*this);

    const double width = ui::Screen::main().bounds().width();
    jkSearchBar_ = std::make_shared<JKSearchBar>(ui::Rect(0, 0, width, kSearchBarHeight));
    jkSearchBar_->setPlaceholder(foundation::Bundle::main().infoString("Contact.searchContact.Placeholder"));
    jkSearchBar_->setPlaceholderColor(ui::Color::rgb255(145, 145, 145));
    jkSearchBar_->setTextBorderStyle(0);
    jkSearchBar_->setBackgroundColor(ui::Color::whiteColor());
    jkSearchBar_->cancelButton()->setTitle(text("alert.button.cancel"));
    jkSearchBar_->cancelButton()->setTitleColor(ui::Color::rgb255(240, 72, 72));
    jkSearchBar_->setDelegate(std::dynamic_pointer_cast<JKSearchBarDelegate>(sharedController()));
    table->setTableHeaderView(jkSearchBar_);

    // The line covers the last point of the search bar's height. As a subview of the table it
    // scrolls away together with the bar.
    auto line = std::make_shared<ui::View>(ui::Rect(0, kSearchBarHeight - 1, table->bounds().width(), 1));
    line->setBackgroundColor(ui::Color::rgb255(238, 238, 238));
    table->addSubview(line);

    // Cached users go through the same path as a server answer. Without a cache the loading view
    // stays until didGetUsers dismisses it.
    if (CloudManager::sharedInstance()->cacheUsers())
        didGetUsers(ItemModel::getUsers());
    else
        UIViewLoading::showLoadingViewWithText(*table, text("note.loading"));
}

// Coming back with text in the search bar repeats that search under a new number, so the marks for
// added contacts are worked out again. The directory is requested on every appearance, also when
// cached users are already shown.
void EnterpriseContactViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    if (jkSearchBar_ && !jkSearchBar_->text().empty())
        searchBarTextDidChange(*jkSearchBar_, jkSearchBar_->text());
    CloudManager::sharedInstance()->asyncGetUsers(0);
}

// The navigation controller's view when there is one, otherwise the screen's own. The loading view
// and the cover are put up and taken down through this method, so both steps have to reach the
// same view.
ui::View& EnterpriseContactViewController::parentView()
{
    if (auto* navigation = navigationController())
        return *navigation->view();
    return *view();
}

void EnterpriseContactViewController::didGetUsers(const ModelsOrNone<User>& users)
{
    // Two loading views can be up: the table's from viewDidLoad and the parent's from addContact.
    // This answer ends both, and hides the cover too.
    UIViewLoading::dismissLoadingView(*tableView());
    UIViewLoading::dismissLoadingView(parentView());
    showActivity(false);
    std::vector<std::shared_ptr<User>> list;
    if (users)
        for (const auto& user : *users)
            if (user)
                list.push_back(user);
    // Null users were dropped above because both functions given here dereference their argument.
    // No answer and an empty list both end as a table without sections.
    auto built = LetterSections::build<std::shared_ptr<User>>(
        list, [](const std::shared_ptr<User>& u) { return u->getFirLetterKey(); },
        [](const std::shared_ptr<User>& u) { return shownName(*u); });
    dataSource_.clear();
    for (const std::string& key : built.keys) {
        auto section = std::make_shared<SectionModel>();
        section->setFirstLetter(key);
        const auto& bucket = built.buckets[key];
        section->setSectionArray(std::vector<std::shared_ptr<BaseModel>>(bucket.begin(), bucket.end()));
        dataSource_.push_back(std::move(section));
    }
    // Moved only after the loop, which still copies each section's rows out of the buckets.
    dict_ = std::move(built.buckets);
    tableView()->reloadData();
}

void EnterpriseContactViewController::searchBarTextDidChange(JKSearchBar&, const std::string& searchText)
{
    if (searchText.empty())
        return;
    // Answers may come back in any order: each request is numbered and only a newer answer
    // replaces the one shown.
    const uint64_t sequence = ++searchSequence_;
    std::weak_ptr<EnterpriseContactViewController> weak
        = std::static_pointer_cast<EnterpriseContactViewController>(sharedController());
    // searchUserByFilter hands back its result directly, so it is called off the main queue. Only
    // a weak pointer crosses both hops: a screen closed meanwhile is not kept alive, and its
    // answer is dropped.
    foundation::dispatchGlobal([weak, sequence, searchText] {
        auto users = CloudManager::sharedInstance()->searchUserByFilter(searchText);
        foundation::dispatchMain([weak, sequence, users = std::move(users)] {
            if (auto self = weak.lock())
                self->searchAnswered(sequence, users);
        });
    });
}

void EnterpriseContactViewController::searchAnswered(uint64_t sequence, const ModelsOrNone<User>& users)
{
    // With requests 1 and 2 under way, answer 2 arriving first sets shownSequence_ to 2, and
    // answer 1 is then dropped since 1 <= 2. Arriving in order, both are shown in turn.
    if (sequence <= shownSequence_)
        return;
    shownSequence_ = sequence;
    showSearchResult(users);
}

// No value and an empty list differ: the first gives a single row with the "no result" text, the
// second a table with no rows. The text travels as a user with only a name, which the cell code
// recognises by the user id 0.
void EnterpriseContactViewController::showSearchResult(const ModelsOrNone<User>& users)
{
    if (!users) {
        auto nobody = std::make_shared<User>();
        nobody->setName(text("contact.noSearchResult"));
        searchResult_ = std::vector<std::shared_ptr<User>> { nobody };
    } else {
        auto& defaults = foundation::UserDefaults::standard();
        auto cloud = CloudManager::sharedInstance();
        // didAddContact hands this key to the defaults after an add. The cached contacts are
        // dropped before getContacts is asked, so the marks below are not taken from the list held
        // until then.
        if (defaults.contains(ContactViewController::kContactsChangedKey))
            cloud->setCacheContacts(std::nullopt);
        // Collected once so that each result needs only a set lookup. Without contacts the set
        // stays empty and no user is marked here.
        std::set<int64_t> contactUsers;
        if (auto contacts = ItemModel::getContacts())
            for (const auto& contact : *contacts)
                if (contact)
                    contactUsers.insert(contact->userId());
        std::vector<std::shared_ptr<User>> result;
        for (const auto& user : *users) {
            if (!user)
                continue;
            // The mark is only set, never cleared: a user who arrives already marked keeps it.
            if (contactUsers.count(user->userId()))
                user->setThisUserInContacts(true);
            result.push_back(user);
        }
        // Stable, so users with the same first letter keep the order of the server's answer.
        std::stable_sort(result.begin(), result.end(),
            [](const auto& a, const auto& b) { return a->getFirLetter() < b->getFirLetter(); });
        searchResult_ = std::move(result);
    }
    tableView()->reloadData();
}

void EnterpriseContactViewController::searchBarCancelButtonClicked(JKSearchBar&)
{
    searchResult_.reset();
    // An answer still on its way belongs to the search just left.
    shownSequence_ = searchSequence_;
    tableView()->reloadData();
}

// The pointer form of any_cast gives null for an empty or differently typed value, so a control
// without a mark yields a default AddMark instead of an exception.
EnterpriseContactViewController::AddMark EnterpriseContactViewController::markOf(const ui::Button& control)
{
    const std::any value = ControlCategory::OrderTags(control);
    if (const auto* mark = std::any_cast<AddMark>(&value))
        return *mark;
    return {};
}

// Touch target of the control laid over each row. The mark is inactive for a user already in the
// contacts, so a touch there sends nothing.
void EnterpriseContactViewController::addContactByTag(ui::Button* control)
{
    if (control && markOf(*control).active)
        addContact(*control);
}

// Offline, it stops with a toast before the cover goes up or targetUserId_ changes. Otherwise the
// cover and loading view stay until the server client answers.
void EnterpriseContactViewController::addContact(ui::Button& control)
{
    if (PublicUtil::isNetNotLink()) {
        UIViewLoading::dismissLoadingView(parentView());
        TotastView::showToastErrorImg(text("error.webDisconnected"), *view());
        return;
    }
    showActivity(true);
    UIViewLoading::showLoadingViewWithText(parentView(), text("note.loading"));
    // The answer brings only a message and a status, so the user being added has to be remembered
    // here for didAddContact.
    targetUserId_ = markOf(control).userId;
    CloudManager::sharedInstance()->asyncAddContact(targetUserId_);
}

// An empty message means success, any other text is an error, and no message is a failure without
// an alert. On success the cover is left up: the directory request made here ends in didGetUsers,
// which takes it down.
void EnterpriseContactViewController::didAddContact(const std::optional<std::string>& message, int32_t)
{
    if (message && message->empty()) {
        auto& defaults = foundation::UserDefaults::standard();
        defaults.setString(kContactAddedKey, ItemModel::kAddContactBackType);
        CloudManager::sharedInstance()->asyncGetUsers(0);
        defaults.setString(ContactViewController::kContactsChangedKey, ContactViewController::kContactsChangedValue);
        defaults.synchronize();
        // The row is found by its user: the results may have been replaced meanwhile.
        if (isSearchMode())
            for (const auto& user : *searchResult_)
                if (user->userId() == targetUserId_)
                    user->setThisUserInContacts(true);
        // Redrawing rebuilds the rows' marks: the added user's control turns inactive and the
        // search row shows its tip in place of the button.
        tableView()->reloadData();
        return;
    }
    UIViewLoading::dismissLoadingView(parentView());
    showActivity(false);
    // The missing message is tested first because the alert below dereferences it. Token failures
    // raise no alert here.
    if (!message || CloudManager::isTokenFailureMessage(message))
        return;
    showAlert(*message);
}

// The previous alert is dismissed first, so this screen's alerts do not pile up.
void EnterpriseContactViewController::showAlert(const std::string& message)
{
    if (lastAlert_)
        lastAlert_->dismiss();
    lastAlert_ = KWAlertView::showAlertWithTitle(std::string(), message);
}

// The cover is found by its tag, made on the first show and afterwards only hidden or shown again.
// Hiding before it was ever made does nothing.
void EnterpriseContactViewController::showActivity(bool show)
{
    ui::View& parent = parentView();
    ui::View* cover = parent.viewWithTag(kCoverTag);
    if (!cover && show) {
        const ui::Rect table = tableView()->frame();
        // Reaches from the table's top to the bottom of the screen: with a screen 844 high and the
        // table at y 88, the cover is 756 high.
        const double height = ui::Screen::main().bounds().height() - table.y();
        auto made = std::make_shared<ui::View>(ui::Rect(0, table.y(), table.width(), height));
        made->setTag(kCoverTag);
        made->setBackgroundColor(ui::Color::rgb255(0, 0, 0, 0.1));
        parent.addSubview(made);
        cover = made.get();
    }
    if (cover)
        cover->setHidden(!show);
}

// Lays a guide over the key window, and does nothing without one. Only the horizontal places
// follow the table: at a width of 390, half is 195, the clear area starts at x 90 and is 195 wide,
// and the images start at x 303 and 213.
void EnterpriseContactViewController::showFeatures()
{
    auto window = ui::Application::shared().keyWindow();
    if (!window)
        return;
    auto mask = std::make_shared<ZTFeatureMaskView>();
    mask->setMaskedView(window);
    const double half = tableView()->bounds().width() / 2;
    mask->addTransparencyRect(ui::Rect(90, 170, half, 55), 4);
    mask->addImage(ContactAvatar::named("img_contact_guide.png"), ui::Rect(half + 108, 200, 57, 50));
    mask->addImage(ContactAvatar::named("icon_default_message.png"), ui::Rect(half + 18, 290, 353, 27));
    mask->show();
}

// --- Table ---

std::shared_ptr<User> EnterpriseContactViewController::directoryUserAt(const ui::IndexPath& indexPath) const
{
    // Out-of-range paths give null instead of reading past the arrays, as does a row that is not a
    // User; callers test for it.
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(dataSource_.size()))
        return nullptr;
    const auto& rows = dataSource_[indexPath.section]->sectionArray();
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(rows.size()))
        return nullptr;
    return std::dynamic_pointer_cast<User>(rows[indexPath.row]);
}

int EnterpriseContactViewController::numberOfSections(ui::TableView&)
{
    return isSearchMode() ? 1 : static_cast<int>(dataSource_.size());
}

int EnterpriseContactViewController::numberOfRowsInSection(ui::TableView&, int section)
{
    // Search results form one section, so the section number is not looked at here.
    if (isSearchMode())
        return static_cast<int>(searchResult_->size());
    if (section < 0 || section >= static_cast<int>(dataSource_.size()))
        return 0;
    return static_cast<int>(dataSource_[section]->sectionArray().size());
}

std::optional<double> EnterpriseContactViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return kRowHeight;
}

// Gives the row one clear button that takes the touch for adding. A reused cell keeps its button,
// so the target is attached once and a touch calls addContactByTag once. Frame, tag and mark are
// set anew each time, since they may still describe the previous row's user.
void EnterpriseContactViewController::placeAddControl(
    ui::TableViewCell& cell, const User& user, int row, const ui::Rect& frame)
{
    std::shared_ptr<ui::Button> control;
    for (const auto& sub : cell.contentView().subviews())
        if (sub->accessibilityIdentifier() == kAddControlIdentifier)
            control = std::dynamic_pointer_cast<ui::Button>(sub);
    if (!control) {
        control = std::make_shared<ui::Button>();
        control->setAccessibilityIdentifier(kAddControlIdentifier);
        control->setBackgroundColor(ui::Color::clear());
        control->addTarget(this, &EnterpriseContactViewController::addContactByTag, ui::ControlEvent::TouchUpInside);
    }
    cell.contentView().addSubview(control); // on top of the row's own views
    control->setFrame(frame);
    control->setTag(static_cast<int>(user.userId() + kAddControlTagOffset));
    // addContact reads the user's id from this mark, not from the tag.
    ControlCategory::setOrderTags(*control, AddMark { user.userId(), row, !user.thisUserInContacts() });
}

std::shared_ptr<ui::TableViewCell> EnterpriseContactViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const double width = ui::Screen::main().bounds().width();
    if (isSearchMode()) {
        auto cell = std::dynamic_pointer_cast<MultiSelectSearchResultTableViewCell>(
            tableView.dequeueReusableCell(MultiSelectSearchResultTableViewCell::kIdentifier));
        if (!cell) {
            cell = MultiSelectSearchResultTableViewCell::instanceFromNib();
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        }
        if (indexPath.row < 0 || indexPath.row >= static_cast<int>(searchResult_->size()))
            return cell;
        const auto& user = (*searchResult_)[indexPath.row];
        auto name = cell->contentLabel();
        name->setTextColor(ui::Color::rgb255(49, 49, 49));
        // The "no result" row: it gets grey text and returns before an avatar, a tip or an add
        // control is set up.
        if (user->userId() == 0) {
            name->setText(user->name());
            name->setTextColor(ui::Color::rgb255(145, 145, 145));
            return cell;
        }
        auto avatar = cell->cellImageView();
        ContactAvatar::load(*avatar, ContactAvatar::secureAddress(PublicUtil::getImageUrl(user->imageURL())),
            "img_default.png");
        ContactAvatar::round(*avatar, 19);
        name->setText(shownName(*user));
        cell->detailLabel()->setText(user->name());
        const bool added = user->thisUserInContacts();
        auto& button = *cell->addContentBtn();
        // Exactly one of the button and the "added" tip is visible. Both are set every time
        // because a reused cell keeps the previous user's state.
        button.setHidden(added);
        button.layer().setCornerRadius(4);
        button.layer().setBorderColor(ui::Color::rgb255(245, 112, 112));
        button.layer().setBorderWidth(1);
        button.setTag(indexPath.row);
        cell->addedTipsLabel()->setHidden(!added);
        // At a width of 390 the control spans x 300 to 380 and y 10 to 52, down to the row's lower
        // edge. In the directory rows below it ends at 42.
        placeAddControl(*cell, *user, indexPath.row, ui::Rect(width - 90, 10, 80, kRowHeight - 10));
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<ContactCell>(tableView.dequeueReusableCell(ContactViewController::kContactCell));
    if (!cell) {
        cell = std::make_shared<ContactCell>(ContactViewController::kContactCell);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    auto user = directoryUserAt(indexPath);
    cell->configureModel(user);
    // configureModel is called even when no user was found, but the control needs a user to
    // dereference.
    if (user)
        placeAddControl(*cell, *user, indexPath.row, ui::Rect(width - 90, 10, 80, kRowHeight - 20));
    return cell;
}

// Search rows open no card. A directory row does, and it is deselected even when the card could
// not be made or there is no navigation controller to push it.
void EnterpriseContactViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (isSearchMode())
        return;
    if (auto user = directoryUserAt(indexPath)) {
        auto card = std::dynamic_pointer_cast<ContactDetailViewController>(
            ui::InterfaceFactory::shared().instantiateViewController(
                ContactDetailViewController::kStoryboard, ContactDetailViewController::kPageIdentifier));
        if (card && navigationController()) {
            // The card is set up before the push: it gets the directory user, and the contact is
            // explicitly null.
            card->setSelectedEnterpriseContact(user);
            card->setSelectedContact(nullptr);
            card->setIsContentView(true);
            navigationController()->pushViewController(card, true);
        }
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
}
