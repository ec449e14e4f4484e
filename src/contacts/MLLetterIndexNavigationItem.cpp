/*
 * Sets up a small centred letter label whose colour follows its highlight flag at layout time.
 */
#include "contacts/MLLetterIndexNavigationItem.h"

#include "platform/ui/Font.h"

MLLetterIndexNavigationItem::MLLetterIndexNavigationItem()
{
    setMultipleTouchEnabled(true);
    setBackgroundColor(ui::Color::clear());
    setTextAlignment(ui::TextAlignment::Center);
    setFont(ui::Font::boldSystemFont(11));
    setTextColor(ui::Color::darkGray());
}

// Stores the flag and asks for layout; the colour changes only when layoutSubviews runs.
void MLLetterIndexNavigationItem::setIsHighlighted(bool highlighted)
{
    isHighlighted_ = highlighted;
    setNeedsLayout();
}

void MLLetterIndexNavigationItem::layoutSubviews()
{
    ui::Label::layoutSubviews();
    // The platform's system red.
    setTextColor(isHighlighted_ ? ui::Color::rgb255(255, 59, 48) : ui::Color::darkGray());
}
