#pragma once

#include <memory>
#include <vector>

class MultiSelectItem;

// Receives a picker's final choice.
class AddViewControllerDelegate {
public:
    virtual ~AddViewControllerDelegate() = default;
    // The chosen items (never empty): people from the contact picker, groups from the
    // group picker.
    virtual void reloadCotrollerViewAddItems(const std::vector<std::shared_ptr<MultiSelectItem>>& items) = 0;
};
