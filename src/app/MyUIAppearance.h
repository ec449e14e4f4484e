#pragma once

// The application's look of every navigation bar and tab bar, set once.
class MyUIAppearance {
public:
    // White bars with a near-white background picture and the "nav_shadow" and
    // "tab_shadow" shadows.
    static void setAppUIAppearance();
};
