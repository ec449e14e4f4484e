#pragma once

#include "controls/VRPickViewDelegate.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Label;
class PickerView;
class Toolbar;
} // namespace ui

// A picker panel over the whole screen: a dimmed background, a toolbar with cancel and OK,
// and at the bottom a list picker (one column of texts, several columns, or two dependent
// levels) or a date picker with Chinese wheels. In the date-and-time mode a year bar with
// "<" and ">" sits above the wheels, and the year of the result comes from it. OK hands
// the result to the delegate and takes the panel away; cancel only takes it away.
class VRPickView : public ui::View, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    // A list panel from the property list "<name>.plist" of the bundle, read as an array.
    static std::shared_ptr<VRPickView> initPickviewWithPlistName(const std::string& plistName, bool isHaveNavControler);
    // A list panel from an array of texts, of arrays of texts, or of one-key dictionaries
    // mapping a first-level title to its second-level titles.
    static std::shared_ptr<VRPickView> initPickviewWithArray(const nlohmann::json& array, bool isHaveNavControler);
    // A date panel starting at the date (milliseconds since 1970), or now.
    static std::shared_ptr<VRPickView> initDatePickWithDate(
        std::optional<int64_t> defaulDate, ui::DatePickerMode mode, bool isHaveNavControler);

    // The toolbar only; the panels above are built on it.
    explicit VRPickView(const ui::Rect& frame);
    ~VRPickView() override;

    void show();
    void remove();
    void setPickViewColer(ui::Color color);
    // The toolbar's tint (its keys), not the panel's.
    void setTintColor(ui::Color color);
    void setToolbarTintColor(ui::Color color);
    void setYearLeft();
    void setYearRight();
    void doneClick();

    VRPickViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(VRPickViewDelegate* delegate) { delegate_.set(delegate); }
    void setDelegate(const std::shared_ptr<VRPickViewDelegate>& delegate) { delegate_.set(delegate); }

    const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }
    const std::shared_ptr<ui::PickerView>& pickerView() const { return pickerView_; }
    const std::shared_ptr<ui::DatePicker>& datePicker() const { return datePicker_; }
    const std::shared_ptr<ui::Label>& yearLabel() const { return yearLabel_; }
    const std::string& plistName() const { return plistName_; }
    void setPlistName(std::string name) { plistName_ = std::move(name); }
    const nlohmann::json& plistArray() const { return plistArray_; }
    void setPlistArray(nlohmann::json array);
    bool isLevelString() const { return isLevelString_; }
    bool isLevelArray() const { return isLevelArray_; }
    bool isLevelDic() const { return isLevelDic_; }
    const nlohmann::json& levelTwoDic() const { return levelTwoDic_; }
    const std::vector<std::vector<std::string>>& dicKeyArray() const { return dicKeyArray_; }
    const std::vector<int>& componentArray() const { return componentArray_; }
    const std::optional<std::string>& state() const { return state_; }
    const std::optional<std::string>& city() const { return city_; }
    std::optional<int64_t> defaulDate() const { return defaulDate_; }
    int64_t pickeviewHeight() const { return pickeviewHeight_; }
    bool isHaveNavControler() const { return isHaveNavControler_; }
    void setIsHaveNavControler(bool has) { isHaveNavControler_ = has; }
    const std::optional<std::string>& resultString() const { return resultString_; }
    void setResultString(std::optional<std::string> result) { resultString_ = std::move(result); }

    // The list picker's data source and delegate.
    int numberOfComponents(ui::PickerView& pickerView) override;
    int numberOfRowsInComponent(ui::PickerView& pickerView, int component) override;
    std::optional<std::string> titleForRow(ui::PickerView& pickerView, int row, int component) override;
    void didSelectRow(ui::PickerView& pickerView, int row, int component) override;

    std::string className() const override { return "VRPickView"; }

private:
    void setUpToolbar();
    void setUpPickerView();
    void setUpDatePicker(ui::DatePickerMode mode);
    void setUpYearBar();
    // The toolbar's place above the picker (and 40 points higher with the flag).
    void placeToolbar(bool isHaveNavControler);
    void sortData();
    // The title of a row, or none outside the data.
    std::optional<std::string> title(int row, int component) const;
    // The second-level titles of the dictionary at the index.
    const nlohmann::json* secondLevel(size_t index) const;

    ui::DelegateRef<VRPickViewDelegate> delegate_;
    std::shared_ptr<ui::Toolbar> toolbar_;
    std::shared_ptr<ui::PickerView> pickerView_;
    std::shared_ptr<ui::DatePicker> datePicker_;
    std::shared_ptr<ui::Label> yearLabel_;
    std::string plistName_;
    nlohmann::json plistArray_ = nlohmann::json::array();
    bool isLevelString_ = false;
    bool isLevelArray_ = false;
    bool isLevelDic_ = false;
    nlohmann::json levelTwoDic_;
    std::vector<std::vector<std::string>> dicKeyArray_;
    std::vector<int> componentArray_;
    std::optional<std::string> state_;
    std::optional<std::string> city_;
    std::optional<int64_t> defaulDate_;
    int64_t pickeviewHeight_ = 0;
    bool isHaveNavControler_ = false;
    std::optional<std::string> resultString_;
};
