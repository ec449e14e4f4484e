/*
 * Carries out a screen transition according to its kind, leaving the work to the source
 * controller, its navigation controller or the custom function.
 */
#include "platform/ui/StoryboardSegue.h"

#include "platform/ui/NavigationController.h"

namespace ui {

void StoryboardSegue::perform()
{
    switch (kind_) {
    case Kind::Show:
        if (auto* nav = source_.navigationController()) {
            nav->pushViewController(destination_, true);
            return;
        }
        // A source that is itself a navigation controller, but not inside one, receives the
        // destination on its own stack.
        if (auto* self = dynamic_cast<NavigationController*>(&source_)) {
            self->pushViewController(destination_, true);
            return;
        }
        source_.presentViewController(destination_, true);
        return;
    case Kind::Present:
        source_.presentViewController(destination_, true);
        return;
    case Kind::Custom:
        // Calling an empty std::function would throw, so a custom segue without one does nothing.
        if (custom_)
            custom_(*this);
        return;
    }
}

} // namespace ui
