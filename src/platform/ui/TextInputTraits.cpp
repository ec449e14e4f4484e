/*
 * Maps each return key type to a fixed title; the strings are literals, so callers must not free
 * them.
 */
#include "platform/ui/TextInputTraits.h"

namespace ui {

const char* returnKeyTitle(ReturnKeyType type)
{
    // With no default label, compilers can warn when a new enumerator lacks a title.
    switch (type) {
    case ReturnKeyType::Default:
        return "return";
    case ReturnKeyType::Go:
        return "Go";
    case ReturnKeyType::Google:
        return "Google";
    case ReturnKeyType::Join:
        return "Join";
    case ReturnKeyType::Next:
        return "Next";
    case ReturnKeyType::Route:
        return "Route";
    case ReturnKeyType::Search:
        return "Search";
    case ReturnKeyType::Send:
        return "Send";
    case ReturnKeyType::Yahoo:
        return "Yahoo";
    case ReturnKeyType::Done:
        return "Done";
    case ReturnKeyType::EmergencyCall:
        return "Emergency Call";
    case ReturnKeyType::Continue:
        return "Continue";
    }
    // Reached only by a value outside the enumerators, such as a cast 12.
    return "return";
}

} // namespace ui
