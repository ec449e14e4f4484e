/*
 * Builds a statistics row in code, with two sets of labels over the same area: six in the cell's
 * content view and three in a view of their own on top. instanceFromNib makes a cell through the
 * interface factory, the constructor creates the labels without frames, and layoutSubviews gives
 * them their places.
 */
#include "call/dataTableViewCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"

#include <vector>

namespace {

std::vector<std::shared_ptr<ui::View>> buildNib(ui::Responder*)
{
    return { std::make_shared<dataTableViewCell>() };
}

std::shared_ptr<ui::Label> valueLabel(ui::View& parent)
{
    auto label = std::make_shared<ui::Label>();
    label->setFont(ui::Font::named("Helvetica", 12));
    label->setTextColor(ui::Color::rgb255(51, 51, 51));
    label->setAdjustsFontSizeToFitWidth(true);
    parent.addSubview(label);
    return label;
}

// Equal columns across the width, each label inset a little from its column's left edge.
void spread(const std::vector<std::shared_ptr<ui::Label>>& labels, ui::Size size)
{
    // With six labels in a width of 360 a column is 60: the first label spans 4 to 58, the second
    // 64 to 118.
    const double column = size.width / static_cast<double>(labels.size());
    for (size_t i = 0; i < labels.size(); ++i)
        labels[i]->setFrame(ui::Rect(column * static_cast<double>(i) + 4, 0, column - 6, size.height));
}

} // namespace

std::shared_ptr<dataTableViewCell> dataTableViewCell::instanceFromNib()
{
    auto& factory = ui::InterfaceFactory::shared();
    if (!factory.hasNib(kIdentifier))
        factory.registerNib(kIdentifier, buildNib);
    auto views = factory.loadNib(kIdentifier);
    // Null when nothing was loaded or the last view is of another class, so callers have to test
    // the result.
    return views.empty() ? nullptr : std::dynamic_pointer_cast<dataTableViewCell>(views.back());
}

dataTableViewCell::dataTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    auto& content = contentView();
    for (auto* label : { &name_lab_, &local_audio_lab_, &remote_audio_lab_, &local_video_lab_, &remote_video_lab_,
             &remote_contect_lab_ })
        *label = valueLabel(content);
    audio_view_ = std::make_shared<ui::View>();
    content.addSubview(audio_view_);
    for (auto* label : { &audio_name_lab_, &audio_local_lab_, &audio_remote_lab_ })
        *label = valueLabel(*audio_view_);
    // Set after valueLabel, which gives each label the regular font.
    name_lab_->setFont(ui::Font::named("Helvetica-Bold", 12));
    audio_name_lab_->setFont(ui::Font::named("Helvetica-Bold", 12));
}

void dataTableViewCell::layoutSubviews()
{
    // The base class goes first so that the content view's bounds are current when they are read.
    ui::TableViewCell::layoutSubviews();
    const auto size = contentView().bounds().size;
    spread({ name_lab_, local_audio_lab_, remote_audio_lab_, local_video_lab_, remote_video_lab_, remote_contect_lab_ },
        size);
    audio_view_->setFrame(ui::Rect(0, 0, size.width, size.height));
    // Three labels share the same width, so 360 gives columns of 120.
    spread({ audio_name_lab_, audio_local_lab_, audio_remote_lab_ }, size);
}
