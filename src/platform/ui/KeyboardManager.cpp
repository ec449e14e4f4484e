/*
 * Creates the one shared instance on first use and never destroys it.
 */
#include "platform/ui/KeyboardManager.h"

namespace ui {

KeyboardManager& KeyboardManager::shared()
{
    static KeyboardManager* manager = new KeyboardManager();
    return *manager;
}

} // namespace ui
