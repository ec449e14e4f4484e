/*
 * Declares a table screen that is its own data source and delegate, with the fixed counts and
 * heights answered inline and the cells and taps handled out of line.
 */
#pragma once

#include "app/MineSuperVC.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class TableView;
}

// The settings list before sign-in, pushed by the sign-in screen's settings button: the
// settings screen in its pre-sign-in form and the about screen.
class LoginSettingVC : public MineSuperVC, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    LoginSettingVC();
    ~LoginSettingVC() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void createUI();

    const std::shared_ptr<ui::TableView>& mainTabview() const { return mainTabview_; }
    const std::vector<std::string>& dataArray() const { return dataArray_; }

    int numberOfSections(ui::TableView&) override { return 1; }
    // Fixed, not taken from dataArray_: a third title would stay unseen until this number grows
    // too, and with fewer titles the surplus row gets the blank cell.
    int numberOfRowsInSection(ui::TableView&, int) override { return 2; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 45; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0; }
    // With two rows of 45 and no header height, the section is 2 * 45 + 10 = 100 high.
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 10; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    // Null until createUI has run from viewDidLoad.
    std::shared_ptr<ui::TableView> mainTabview_;
    std::vector<std::string> dataArray_;
};
