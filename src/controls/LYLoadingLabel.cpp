/*
 * Creates and styles the label on the first call; later calls return the same object, with
 * whatever changes its users have made.
 */
#include "controls/LYLoadingLabel.h"

#include "platform/ui/MainThread.h"

const std::shared_ptr<LYLoadingLabel>& LYLoadingLabel::shareLoadingLabel()
{
    ui::assertMainThread();
    static const std::shared_ptr<LYLoadingLabel> shared = [] {
        auto label = std::make_shared<LYLoadingLabel>();
        label->setFont(ui::Font::systemFont(14));
        label->setBackgroundColor(ui::Color::clear());
        return label;
    }();
    return shared;
}
