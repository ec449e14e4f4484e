#pragma once

#include "app/MineSuperVC.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class TableView;
}

// The rate list of one network kind: the offered rates with the current one in red; a
// choice is stored, applied to the engine when its network kind is in use, and the list closes.
class SpeedVC : public MineSuperVC, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static const std::vector<std::string>& speedArr();
    // Whether a rate chosen for that kind goes to the engine now: only while that kind of
    // network (monitor status 1 cellular, 2 Wi-Fi) is the one in use.
    static bool appliesNow(int32_t speedType, uint32_t networkStatus);

    void setSpeedForArr(std::vector<std::string> rates) { speedForArr_ = std::move(rates); }
    void setSpeedType(int32_t type) { speedType_ = type; }
    int32_t speedType() const { return speedType_; }

    void viewDidLoad() override;

    const std::shared_ptr<ui::TableView>& mainTableView() const { return mainTableView_; }

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 45; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::string currentRate() const;

    std::vector<std::string> speedForArr_;
    int32_t speedType_ = 0;
    std::shared_ptr<ui::TableView> mainTableView_;
};
