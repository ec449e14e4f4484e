/*
 * Lists a non-empty reuse identifier ahead of the properties from the base view.
 */
#include "platform/ui/CollectionReusableView.h"

namespace ui {

void CollectionReusableView::describe(std::vector<std::string>& out) const
{
    if (!reuseIdentifier_.empty())
        out.push_back("reuse=" + reuseIdentifier_);
    View::describe(out);
}

} // namespace ui
