#pragma once

#include "controls/CustomPickerViewDelegate.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class Button;
class DatePicker;
class PickerView;
} // namespace ui

// A small panel with a date picker (Chinese wheels) under a row with cancel at the left
// and OK at the right. It reports the chosen text with its tag, or the cancel; it never
// takes itself away. Types: 0 date, 1 time, 2 date and time, 3 count-down timer, any
// other the date and time.
class CustomPickerView : public ui::View, public ui::PickerViewDataSource {
public:
    static constexpr int kOkTag = 100;
    static constexpr int kCancelTag = 101;

    CustomPickerView(const ui::Rect& frame, int64_t type, int tag);
    ~CustomPickerView() override;

    // Not owned.
    CustomPickerViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(CustomPickerViewDelegate* delegate) { delegate_.set(delegate); }
    void setDelegate(const std::shared_ptr<CustomPickerViewDelegate>& delegate) { delegate_.set(delegate); }

    const std::string& ret() const { return ret_; }
    void setRet(std::string ret) { ret_ = std::move(ret); }
    const std::shared_ptr<ui::DatePicker>& datePicker() const { return datePicker_; }
    // Never filled.
    const std::shared_ptr<ui::PickerView>& pickerView() const { return pickerView_; }

    void btnClick(ui::Button* button);
    void dateChange(ui::DatePicker* picker);
    static std::string formatDate(int64_t millis);

    // One column of two rows, for the slot that stays empty.
    int numberOfComponents(ui::PickerView& pickerView) override { return 1; }
    int numberOfRowsInComponent(ui::PickerView& pickerView, int component) override { return 2; }

    std::string className() const override { return "CustomPickerView"; }

private:
    void createWithType(int64_t type);

    ui::DelegateRef<CustomPickerViewDelegate> delegate_;
    std::string ret_;
    std::shared_ptr<ui::DatePicker> datePicker_;
    std::shared_ptr<ui::PickerView> pickerView_;
};
