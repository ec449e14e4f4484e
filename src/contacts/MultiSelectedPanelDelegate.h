#pragma once

#include <memory>

class MultiSelectItem;
class MultiSelectedPanel;

// The picker behind a selected-items panel.
class MultiSelectedPanelDelegate {
public:
    virtual ~MultiSelectedPanelDelegate() = default;
    // The user tapped this item's avatar; the picker takes it out of the shared list if
    // it agrees.
    virtual void willDeleteRowWithItem(const std::shared_ptr<MultiSelectItem>& item, MultiSelectedPanel& panel) = 0;
    virtual void didConfirmWithMultiSelectedPanel(MultiSelectedPanel& panel) = 0;
};
