/*
 * Builds a full-screen panel with a toolbar above either a wheel picker or a date picker. The
 * factories fix the order: data or default date first, then the picker, then the toolbar, whose
 * place depends on the picker's height. sortData reduces the array to one of three shapes,
 * strings, arrays or objects, and the picker callbacks and title branch on its flags. Wheel moves
 * are recorded in resultString_, or in state_ and city_ for objects; doneClick completes them with
 * defaults, tells the delegate and removes the panel.
 */
#include "controls/VRPickView.h"

#include "components/DateFormatter.h"
#include "components/PublicUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

using ui::Rect;

namespace {

ui::Color keyGrey()
{
    return ui::Color::rgb255(35, 35, 35);
}

int yearOf(int64_t millis)
{
    return DateFormatter::fields(double(millis)).year;
}

// The array of a property-list file; empty when the file is missing or holds no array.
nlohmann::json readArray(const std::string& name)
{
    auto path = foundation::Bundle::main().pathForResource(name, "plist");
    if (!path)
        return nlohmann::json::array();
    // Read as raw bytes, since property lists also exist in a binary format.
    std::ifstream in(*path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto value = foundation::PropertyList::parse(bytes.str());
    return value && value->is_array() ? *value : nlohmann::json::array();
}

std::optional<std::string> textOf(const nlohmann::json& value)
{
    // Entries that are not strings have no title rather than a converted one.
    if (value.is_string())
        return value.get<std::string>();
    return std::nullopt;
}

} // namespace

VRPickView::VRPickView(const Rect& frame)
    : View(frame)
{
    // The toolbar gets a provisional place here, because the picker's height is not known yet;
    // each factory finishes with placeToolbar.
    setUpToolbar();
}

VRPickView::~VRPickView() = default;

std::shared_ptr<VRPickView> VRPickView::initPickviewWithPlistName(const std::string& plistName, bool isHaveNavControler)
{
    auto panel = std::make_shared<VRPickView>(ui::Screen::main().bounds());
    panel->plistName_ = plistName;
    // The data must be in place before the picker is set up, since the picker takes its columns
    // and rows from this object.
    panel->setPlistArray(readArray(plistName));
    panel->setUpPickerView();
    panel->placeToolbar(isHaveNavControler);
    return panel;
}

std::shared_ptr<VRPickView> VRPickView::initPickviewWithArray(const nlohmann::json& array, bool isHaveNavControler)
{
    auto panel = std::make_shared<VRPickView>(ui::Screen::main().bounds());
    panel->setPlistArray(array.is_array() ? array : nlohmann::json::array());
    panel->setUpPickerView();
    panel->placeToolbar(isHaveNavControler);
    return panel;
}

std::shared_ptr<VRPickView> VRPickView::initDatePickWithDate(
    std::optional<int64_t> defaulDate, ui::DatePickerMode mode, bool isHaveNavControler)
{
    auto panel = std::make_shared<VRPickView>(ui::Screen::main().bounds());
    // The setup calls below read the default date from this member. It is cleared afterwards, as
    // it merely carries the value between them.
    panel->defaulDate_ = defaulDate;
    panel->setUpDatePicker(mode);
    if (mode == ui::DatePickerMode::DateAndTime)
        panel->setUpYearBar();
    panel->placeToolbar(isHaveNavControler);
    panel->defaulDate_.reset();
    return panel;
}

void VRPickView::setUpToolbar()
{
    const Rect b = bounds();
    setBackgroundColor(ui::Color::white(0, 0.6));
    toolbar_ = std::make_shared<ui::Toolbar>(Rect(0, b.height() - 40, b.width(), 40));

    auto key = [](const std::string& titleKey, ui::Color colour) {
        auto button = std::make_shared<ui::Button>(Rect(0, 0, 60, 20));
        button->setTitle(PublicUtil::multiLanguageString(titleKey));
        button->setTitleColor(colour);
        button->titleLabel().setFont(ui::Font::systemFont(16));
        return button;
    };
    auto cancel = key("alert.button.cancel", keyGrey());
    auto ok = key("alert.button.ok", ui::Color::rgb255(240, 72, 72));
    // The keys belong to the panel's toolbar, so they never outlive the pointer.
    cancel->addTarget(this, &VRPickView::remove, ui::ControlEvent::TouchUpInside);
    ok->addTarget(this, &VRPickView::doneClick, ui::ControlEvent::TouchUpInside);
    toolbar_->setItems({ std::make_shared<ui::BarButtonItem>(cancel), ui::BarButtonItem::flexibleSpace(),
        std::make_shared<ui::BarButtonItem>(ok) });
    addSubview(toolbar_);
}

void VRPickView::placeToolbar(bool isHaveNavControler)
{
    const Rect b = bounds();
    // On a panel 667 high with a picker of 200 the toolbar starts at 427, or at 387 when 40 points
    // are left for a navigation bar.
    double y = b.height() - double(pickeviewHeight_ + 40);
    if (isHaveNavControler)
        y -= 40;
    toolbar_->setFrame(Rect(0, y, b.width(), 40));
}

void VRPickView::setUpPickerView()
{
    pickerView_ = std::make_shared<ui::PickerView>();
    // The picker is created without a frame, so its own default size decides the height; it is
    // then moved to the bottom edge.
    const ui::Size size = pickerView_->frame().size;
    pickerView_->setFrame(Rect(0, bounds().height() - size.height, size.width, size.height));
    pickerView_->setBackgroundColor(ui::Color::lightGray());
    // The picker belongs to the panel, so it never outlives the pointers.
    pickerView_->setDataSource(static_cast<ui::PickerViewDataSource*>(this));
    pickerView_->setDelegate(static_cast<ui::PickerViewDelegate*>(this));
    pickeviewHeight_ = static_cast<int64_t>(size.height);
    addSubview(pickerView_);
}

void VRPickView::setUpDatePicker(ui::DatePickerMode mode)
{
    const Rect b = bounds();
    datePicker_ = std::make_shared<ui::DatePicker>(Rect(0, b.height() - 200, b.width(), 200));
    datePicker_->setLocale("zh_CN");
    datePicker_->setDatePickerMode(mode);
    datePicker_->setTintColor(keyGrey());
    if (defaulDate_)
        datePicker_->setDate(*defaulDate_);
    datePicker_->setBackgroundColor(ui::Color::whiteColor());
    pickeviewHeight_ = 200;
    addSubview(datePicker_);
}

void VRPickView::setUpYearBar()
{
    const Rect b = bounds();
    auto strip = std::make_shared<ui::View>(Rect(0, b.height() - 240, b.width(), 44));
    strip->setBackgroundColor(ui::Color::whiteColor());
    // The cast drops the fraction: at a width of 375, 137.5 becomes 137. The year then spans 137
    // to 237, with the steppers starting at 112 and 237.
    const double x0 = static_cast<int64_t>((b.width() - 100) / 2);

    auto stepper = [](const std::string& title, const Rect& frame) {
        auto button = std::make_shared<ui::Button>(frame);
        button->setTitle(title);
        button->setTitleColor(keyGrey());
        return button;
    };
    auto left = stepper("<", Rect(x0 - 25, 0, 25, 44));
    left->addTarget(this, &VRPickView::setYearLeft, ui::ControlEvent::TouchUpInside);
    auto right = stepper(">", Rect(x0 + 100, 0, 25, 44));
    right->addTarget(this, &VRPickView::setYearRight, ui::ControlEvent::TouchUpInside);

    yearLabel_ = std::make_shared<ui::Label>(Rect(x0, 0, 100, 44));
    yearLabel_->setTextAlignment(ui::TextAlignment::Center);
    yearLabel_->setTextColor(keyGrey());
    // The label's text is the only store of the chosen year: the steppers parse it and doneClick
    // copies it into the result.
    yearLabel_->setText(std::to_string(yearOf(defaulDate_.value_or(foundation::nowMillis()))));

    strip->addSubview(left);
    strip->addSubview(yearLabel_);
    strip->addSubview(right);
    addSubview(strip);
}

void VRPickView::setPlistArray(nlohmann::json array)
{
    // Anything but an array becomes an empty one, so later code can index without checking the
    // type. The shape flags describe this array and must be recomputed whenever it changes.
    plistArray_ = array.is_array() ? std::move(array) : nlohmann::json::array();
    sortData();
}

void VRPickView::sortData()
{
    // Old flags and keys are cleared first, so a new array cannot inherit the previous shape. At
    // most one flag is set afterwards, and none for an empty array.
    isLevelString_ = isLevelArray_ = isLevelDic_ = false;
    dicKeyArray_.clear();
    levelTwoDic_ = nullptr;
    // The kind of the elements decides the shape; when they differ, the last one does.
    for (const auto& element : plistArray_) {
        if (element.is_string()) {
            isLevelString_ = true;
            isLevelArray_ = isLevelDic_ = false;
        } else if (element.is_array()) {
            isLevelArray_ = true;
            isLevelString_ = isLevelDic_ = false;
        } else if (element.is_object()) {
            isLevelDic_ = true;
            isLevelString_ = isLevelArray_ = false;
            levelTwoDic_ = element;
            std::vector<std::string> keys;
            for (auto it = element.begin(); it != element.end(); ++it)
                keys.push_back(it.key());
            // One key list is added per object, so when all elements are objects, row r here
            // belongs to plistArray_[r].
            dicKeyArray_.push_back(std::move(keys));
        }
    }
}

// Finds the second column's titles for a row of the first: the value under the object's first key.
// For {"A": ["x", "y"]} the first column shows A and this returns x and y. A row out of range, an
// empty object or a value that is not an array gives null. The pointer refers into plistArray_ and
// is valid until that changes.
const nlohmann::json* VRPickView::secondLevel(size_t index) const
{
    if (index >= plistArray_.size() || !plistArray_[index].is_object() || plistArray_[index].empty())
        return nullptr;
    const nlohmann::json& titles = plistArray_[index].begin().value();
    return titles.is_array() ? &titles : nullptr;
}

void VRPickView::show()
{
    // The window's subview list keeps the panel alive while it is shown; without a key window
    // nothing appears.
    if (auto key = ui::Application::shared().keyWindow())
        key->addSubview(sharedFromThis());
}

void VRPickView::remove()
{
    removeFromSuperview();
}

void VRPickView::setPickViewColer(ui::Color color)
{
    // Date panels have no wheel picker to colour.
    if (pickerView_)
        pickerView_->setBackgroundColor(color);
}

void VRPickView::setTintColor(ui::Color color)
{
    toolbar_->setTintColor(color);
}

void VRPickView::setToolbarTintColor(ui::Color color)
{
    toolbar_->setBarTintColor(color);
}

void VRPickView::setYearLeft()
{
    // Only panels for date and time have a year label.
    if (!yearLabel_)
        return;
    const int shown = std::atoi(yearLabel_->text().c_str());
    // Stepping back stops at the current year: if that is 2030, a shown 2031 becomes 2030 and
    // further taps change nothing.
    if (yearOf(foundation::nowMillis()) < shown)
        yearLabel_->setText(std::to_string(shown - 1));
}

void VRPickView::setYearRight()
{
    if (!yearLabel_)
        return;
    yearLabel_->setText(std::to_string(std::atoi(yearLabel_->text().c_str()) + 1));
}

void VRPickView::doneClick()
{
    // Removing the panel, or the delegate's reaction, may drop its last owner while this method
    // still runs.
    auto keep = weak_from_this().lock();
    // No result recorded means that no wheel choice was stored, so the first rows stand in for it.
    // Objects always reach this point on a first Done, because didSelectRow stores their two parts
    // separately.
    if (pickerView_ && !resultString_) {
        if (isLevelString_) {
            resultString_ = title(0, 0);
        } else if (isLevelArray_) {
            std::string joined;
            for (size_t c = 0; c < plistArray_.size(); ++c)
                joined += title(0, int(c)).value_or("");
            resultString_ = joined;
        } else if (isLevelDic_) {
            // Each half falls back on its own, so moving just the second wheel still combines that
            // choice with the first row's key.
            std::string first = state_ ? *state_ : title(0, 0).value_or("");
            std::string second = city_ ? *city_ : title(0, 1).value_or("");
            resultString_ = first + second;
        }
    }
    if (datePicker_) {
        // The closing space and +0800 are text of the pattern, whatever the time zone.
        DateFormatter formatter("yyyy-MM-dd HH:mm +0800");
        formatter.setLocale("en_US_POSIX");
        std::string text = formatter.stringFromDate(double(datePicker_->date()));
        // The label's year replaces the first four characters: 2024-03-05 10:20 +0800 with the
        // label at 2026 becomes 2026-03-05 10:20 +0800. The minimum keeps substr from throwing on
        // a shorter text.
        if (yearLabel_)
            text = yearLabel_->text() + text.substr(std::min<size_t>(4, text.size()));
        resultString_ = text;
    }
    // The delegate is told before the panel leaves its window. The result can be unset, for
    // example with an empty array, so the delegate has to accept none.
    if (auto d = delegate_.lock())
        d->toobarDonBtnHaveClick(*this, resultString_);
    remove();
}

// The single lookup behind both the wheel labels and the defaults of doneClick. Rows and columns
// outside the data give no title instead of an error, which is why callers can ask for row 0 of an
// empty list.
std::optional<std::string> VRPickView::title(int row, int component) const
{
    if (row < 0 || component < 0)
        return std::nullopt;
    const size_t r = size_t(row), c = size_t(component);
    if (isLevelString_) {
        return c == 0 && r < plistArray_.size() ? textOf(plistArray_[r]) : std::nullopt;
    }
    if (isLevelArray_) {
        if (c >= plistArray_.size() || !plistArray_[c].is_array() || r >= plistArray_[c].size())
            return std::nullopt;
        return textOf(plistArray_[c][r]);
    }
    if (isLevelDic_) {
        if (c == 0)
            return r < dicKeyArray_.size() && !dicKeyArray_[r].empty() ? std::optional(dicKeyArray_[r].front())
                                                                       : std::nullopt;
        if (c == 1 && pickerView_) {
            // The second column has no fixed content; it follows the row now selected in the
            // first. A negative selection is treated as row 0.
            const nlohmann::json* titles = secondLevel(size_t(std::max(0, pickerView_->selectedRowInComponent(0))));
            return titles && r < titles->size() ? textOf((*titles)[r]) : std::nullopt;
        }
    }
    return std::nullopt;
}

int VRPickView::numberOfComponents(ui::PickerView&)
{
    if (isLevelString_)
        return 1;
    // Each inner array is a column of its own.
    if (isLevelArray_)
        return int(plistArray_.size());
    if (isLevelDic_)
        return 2;
    return 0;
}

int VRPickView::numberOfRowsInComponent(ui::PickerView& picker, int component)
{
    if (component < 0)
        return 0;
    const size_t c = size_t(component);
    if (isLevelString_)
        return c == 0 ? int(plistArray_.size()) : 0;
    if (isLevelArray_)
        return c < plistArray_.size() && plistArray_[c].is_array() ? int(plistArray_[c].size()) : 0;
    if (isLevelDic_) {
        if (c == 0)
            return int(plistArray_.size());
        if (c == 1) {
            // This count depends on the first column's selection, so the column must be reloaded
            // whenever that changes.
            const nlohmann::json* titles = secondLevel(size_t(std::max(0, picker.selectedRowInComponent(0))));
            return titles ? int(titles->size()) : 0;
        }
    }
    return 0;
}

std::optional<std::string> VRPickView::titleForRow(ui::PickerView&, int row, int component)
{
    return title(row, component);
}

void VRPickView::didSelectRow(ui::PickerView& picker, int row, int component)
{
    if (isLevelString_) {
        resultString_ = title(row, 0);
    } else if (isLevelArray_) {
        // Remembers which columns have been moved, once each; columns not listed contribute their
        // first row.
        if (std::find(componentArray_.begin(), componentArray_.end(), component) == componentArray_.end())
            componentArray_.push_back(component);
        std::string joined;
        for (int c = 0; c < int(plistArray_.size()); ++c) {
            const bool touched = std::find(componentArray_.begin(), componentArray_.end(), c) != componentArray_.end();
            // With the columns a, b and c, d, choosing row 1 of the second alone gives a + d, so
            // the result is "ad".
            joined += title(touched ? picker.selectedRowInComponent(c) : 0, c).value_or("");
        }
        resultString_ = joined;
    } else if (isLevelDic_) {
        if (component == 0) {
            // The reload comes before the selection because the new first row may bring a list of
            // another length. Going back to row 0 avoids keeping a position the new list may lack.
            picker.reloadComponent(1);
            picker.selectRow(0, 1, true);
            state_ = title(row, 0);
            const nlohmann::json* titles = secondLevel(size_t(std::max(0, row)));
            // The second part is set to the new list's first entry to match the wheel, or cleared
            // when there is none, so no choice from the previous list survives.
            city_ = titles && !titles->empty() ? textOf((*titles)[0]) : std::nullopt;
        } else if (component == 1) {
            const nlohmann::json* titles = secondLevel(size_t(std::max(0, picker.selectedRowInComponent(0))));
            // A row outside the current list leaves the earlier choice untouched.
            if (titles && row >= 0 && size_t(row) < titles->size())
                city_ = textOf((*titles)[size_t(row)]);
        }
    }
}
