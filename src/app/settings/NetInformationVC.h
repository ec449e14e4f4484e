#pragma once

#include "app/MineSuperVC.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

class ZRRegisterInfo;
namespace ui {
class TableView;
}

// The engine's last SIP registration report: state, transport, the two servers and which
// one is in use; read once when the screen loads.
class NetInformationVC : public MineSuperVC, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    NetInformationVC();
    ~NetInformationVC() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The five values of a report; a missing report reads as zeros and empty texts.
    static std::vector<std::string> values(const ZRRegisterInfo* info);

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<std::string>& dataArr1() const { return dataArr1_; }
    const std::vector<std::string>& dataArr2() const { return dataArr2_; }

    int numberOfRowsInSection(ui::TableView&, int) override { return 5; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }

private:
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<std::string> dataArr1_;
    std::vector<std::string> dataArr2_;
};
