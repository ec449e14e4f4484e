#pragma once

namespace ui {

class PickerView;

// The columns (components) of a picker and their rows. Named by the selectors without the
// sender keyword (numberOfComponentsInPickerView: is numberOfComponents).
class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView& pickerView) { return 0; }
    virtual int numberOfRowsInComponent(PickerView& pickerView, int component) { return 0; }
};

} // namespace ui
