// The contacts tab with 5,000 contacts: building its sections and index against the floor
// of sorting the same names by their index keys, and one scroll frame (layout and drawing
// of the cells in view) against drawing the same number of plain labels. Goals: at most 2x
// for the sections, at most 3x for a frame, with cells made only for the rows in view.

#include "BenchSupport.h"

#include "components/Contact.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "contacts/ContactViewController.h"
#include "server/CloudManager.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PangoTextMeasurer.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr size_t kContacts = 5000;

std::vector<std::shared_ptr<Contact>> makeContacts()
{
    static const char* const latin[] = { "Anna", "bob", "Carlos", "Émile", "dana", "Yusuf", "Zoe", "Mia", "noah", "Liam" };
    static const char* const chinese[] = { "张", "李", "王", "陈", "刘", "杨", "黄", "赵", "周", "吴" };
    std::mt19937 rng(7);
    std::vector<std::shared_ptr<Contact>> contacts;
    for (size_t i = 0; i < kContacts; ++i) {
        auto contact = std::make_shared<Contact>();
        const bool han = rng() % 3 == 0;
        contact->setName(std::string(han ? chinese[rng() % 10] : latin[rng() % 10]) + " " + std::to_string(rng() % 10000));
        contact->setContactId(static_cast<int64_t>(i + 1));
        contact->setUserId(static_cast<int64_t>(i + 100));
        contacts.push_back(contact);
    }
    return contacts;
}

// The floor: each name's index key, then one sort by key and name.
void floorSort(const std::vector<std::shared_ptr<Contact>>& contacts)
{
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(contacts.size());
    for (const auto& contact : contacts) {
        std::string key = contact->getFirLetterKey();
        keyed.emplace_back(key == "#" ? std::string("~") : key, contact->name());
    }
    std::sort(keyed.begin(), keyed.end());
}

} // namespace

int main()
{
    foundation::RunLoop::bindMainThread();
    foundation::Clock::useManual();
    uitest::resetInterface();
    ui::PangoTextMeasurer::install();
    const auto root = std::filesystem::temp_directory_path() / ("fenwa-bench-contacts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    foundation::Sandbox::setUp(root);
    DBManager::sharedInstance()->resetForTesting();
    auto account = std::make_shared<LoginInfo>();
    account->setAccountId(1);
    CloudManager::sharedInstance()->setCurrentLoginInfo(account);

    const auto contacts = makeContacts();
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    auto tab = std::make_shared<ContactViewController>();
    window->setRootViewController(std::make_shared<ui::NavigationController>(tab));
    window->layoutIfNeeded();
    foundation::RunLoop::main().runPending();

    const double sections = median([&] { tab->refreshDataSource(contacts); });
    const double sortFloor = median([&] { floorSort(contacts); });
    check(tab->dataSource() && tab->dataSource()->size() > 1, "building the sections");

    // One frame: the list moved by a row and a half, laid out and drawn.
    auto& table = *tab->tableView();
    window->layoutIfNeeded();
    double offset = 0;
    const double frame = median([&] {
        offset += 78;
        table.setContentOffset(ui::Point { 0, offset });
        window->layoutIfNeeded();
        ui::Renderer::renderWindow(*window, 1);
    });
    const size_t visible = table.visibleCells().size();
    check(visible > 0 && visible < 40, "making cells only for the rows in view");

    auto plain = std::make_shared<ui::Window>();
    plain->makeKeyAndVisible();
    std::vector<std::shared_ptr<ui::Label>> labels;
    for (size_t i = 0; i < visible; ++i) {
        auto label = std::make_shared<ui::Label>(ui::Rect(63, 64 + 52.0 * i, 200, 20));
        label->setText(contacts[i]->name());
        plain->addSubview(label);
        labels.push_back(label);
    }
    const double labelFloor = median([&] {
        for (auto& label : labels)
            label->setNeedsDisplay();
        plain->layoutIfNeeded();
        ui::Renderer::renderWindow(*plain, 1);
    });

    std::printf("contacts tab, %zu contacts\n", kContacts);
    std::printf("  sections and index   %8.3f ms   floor (sort by key) %8.3f ms   ratio %.2f (goal <= 2)\n", sections,
        sortFloor, sections / sortFloor);
    std::printf("  scroll frame (%zu cells) %6.3f ms   floor (plain labels) %7.3f ms   ratio %.2f (goal <= 3)\n", visible,
        frame, labelFloor, frame / labelFloor);
    std::filesystem::remove_all(root);
    return 0;
}
