/*
 * Turns user search results into lettered sections: didSearchUsers hands the users found to
 * refreshDataSource, which rebuilds the sections and their titles and then reloads the table.
 */
#include "contacts/SearchUserViewController.h"

#include "contacts/LetterRuns.h"

#include "components/User.h"
#include "controls/JKSearchBar.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"


void SearchUserViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle("查询用户");
    auto bar = std::make_shared<JKSearchBar>(ui::Rect(0, 0, ui::Screen::main().bounds().width(), 40));
    bar->setPlaceholder(std::string("搜索"));
    tableView()->setTableHeaderView(bar);
}

void SearchUserViewController::didSearchUsers(const ModelsOrNone<User>& users)
{
    // An absent result counts as an empty one, so earlier sections are cleared and not left
    // standing.
    refreshDataSource(users.value_or(std::vector<std::shared_ptr<User>> {}));
}

void SearchUserViewController::refreshDataSource(const std::vector<std::shared_ptr<User>>& users)
{
    dataSource_ = LetterRuns::build(users);
    sectionTitles_.clear();
    for (const auto& section : dataSource_)
        sectionTitles_.push_back(section->firstLetter());
    // Comes last, once sections and titles match again.
    tableView()->reloadData();
}
