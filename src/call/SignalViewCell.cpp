/*
 * Builds one five-column row of labels and lays the columns out by share of the row's width. The
 * static factory registers the builder once, then loads a fresh cell from it; the table's header
 * and stream rows use the same class, so their columns line up.
 */
#include "call/SignalViewCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"

namespace {

std::vector<std::shared_ptr<ui::View>> buildNib(ui::Responder*)
{
    return { std::make_shared<SignalViewCell>() };
}

// The name column is wider than the four value columns.
constexpr double kNameShare = 0.24;

} // namespace

std::shared_ptr<SignalViewCell> SignalViewCell::instanceFromNib()
{
    auto& factory = ui::InterfaceFactory::shared();
    if (!factory.hasNib(kIdentifier))
        factory.registerNib(kIdentifier, buildNib);
    auto views = factory.loadNib(kIdentifier);
    // Null when the builder yields nothing or its first view is of another class.
    return views.empty() ? nullptr : std::dynamic_pointer_cast<SignalViewCell>(views.front());
}

SignalViewCell::SignalViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    // The loop takes the members' addresses because it assigns them, not just reads them.
    for (auto* label : { &dataLbl_, &codecsLbl_, &rateLbl_, &fblLbl_, &loseLbl_ }) {
        *label = std::make_shared<ui::Label>();
        (*label)->setFont(ui::Font::systemFont(13));
        (*label)->setTextColor(ui::Color::rgb255(51, 51, 51));
        contentView().addSubview(*label);
    }
    dataLbl_->setFont(ui::Font::boldSystemFont(13));
}

void SignalViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const auto bounds = contentView().bounds();
    const double inset = 12;
    // A row 524 wide leaves 500 between the insets: the name gets 120 and each value 95, so the
    // columns start at 12, 132, 227, 322 and 417 and end at 512.
    const double width = bounds.size.width - 2 * inset;
    const double name = width * kNameShare;
    const double value = (width - name) / 4;
    dataLbl_->setFrame(ui::Rect(inset, 0, name, bounds.size.height));
    double x = inset + name;
    for (const auto& label : { codecsLbl_, rateLbl_, fblLbl_, loseLbl_ }) {
        label->setFrame(ui::Rect(x, 0, value, bounds.size.height));
        x += value;
    }
}
