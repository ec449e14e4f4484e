#pragma once

#include "platform/ui/AttributedString.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class PickerView;
class View;

// What a picker's rows show and what the user picks. Named by the selectors without the
// sender keyword (pickerView:titleForRow:forComponent: is titleForRow); all optional. A
// row shows the delegate's view when it gives one, else its attributed title, else its
// title ("?" when it has none).
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::optional<std::string> titleForRow(PickerView& pickerView, int row, int component) { return std::nullopt; }
    virtual std::optional<AttributedString> attributedTitleForRow(PickerView& pickerView, int row, int component)
    {
        return std::nullopt;
    }
    // The view given back for reuse is one the picker showed before, or none.
    virtual std::shared_ptr<View> viewForRow(PickerView& pickerView, int row, int component, std::shared_ptr<View> reusing)
    {
        return nullptr;
    }
    virtual std::optional<double> widthForComponent(PickerView& pickerView, int component) { return std::nullopt; }
    virtual std::optional<double> rowHeightForComponent(PickerView& pickerView, int component) { return std::nullopt; }
    // The user brought a row to the middle (not sent for selectRow by the program).
    virtual void didSelectRow(PickerView& pickerView, int row, int component) {}
};

} // namespace ui
