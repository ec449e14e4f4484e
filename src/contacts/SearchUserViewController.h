/*
 * Declares a table screen that receives user search results and keeps them as lettered sections.
 */
#pragma once

#include "contacts/SectionModel.h"

#include "app/BaseTableViewController.h"
#include "server/CloudManagerDelegate.h"

#include <memory>
#include <string>
#include <vector>

class User;

// A second user search that no screen opens; it lists no rows.
class SearchUserViewController : public BaseTableViewController, public CloudManagerDelegate {
public:
    // refreshDataSource rebuilds this list and sectionTitles together, so entry 2 of the titles is
    // the letter of section 2 here.
    const std::vector<std::shared_ptr<SectionModel>>& dataSource() const { return dataSource_; }
    const std::vector<std::string>& sectionTitles() const { return sectionTitles_; }

    void viewDidLoad() override;
    void didSearchUsers(const ModelsOrNone<User>& users) override;
    void refreshDataSource(const std::vector<std::shared_ptr<User>>& users);

private:
    std::vector<std::shared_ptr<SectionModel>> dataSource_;
    std::vector<std::string> sectionTitles_;
};
