#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

class Label;

// The view a table shows above or below a section: the title of the section in its
// text label (what a data source's title becomes), or a reusable view of the caller's.
class TableViewHeaderFooterView : public View {
public:
    explicit TableViewHeaderFooterView(std::string reuseIdentifier = {});
    ~TableViewHeaderFooterView() override;

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    virtual void prepareForReuse() {}
    View& contentView() const { return *contentView_; }
    Label& textLabel() const { return *textLabel_; }
    // Grouped tables set their titles in small grey capitals.
    void setGroupedLook(bool grouped, bool footer);

    void layoutSubviews() override;
    std::string visibleText() const override;

private:
    friend class TableView;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    bool grouped_ = false;
};

} // namespace ui
