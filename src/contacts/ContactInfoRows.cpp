#include "contacts/ContactInfoRows.h"

#include "components/PublicUtil.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

std::vector<std::shared_ptr<ui::TableViewCell>> ContactInfoRows::make(const std::vector<std::shared_ptr<ui::Label>*>& values)
{
    static const char* const captions[] = { "contact.title.userName", "contact.title.callNumber",
        "contact.title.cellphone", "contact.title.telephone", "contact.title.email" };
    const double width = ui::Screen::main().bounds().width();
    std::vector<std::shared_ptr<ui::TableViewCell>> rows;
    for (size_t i = 0; i < values.size() && i < std::size(captions); ++i) {
        auto row = std::make_shared<ui::TableViewCell>();
        row->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        auto title = std::make_shared<ui::Label>(ui::Rect(15, 12, 90, 20));
        title->setText(PublicUtil::multiLanguageString(captions[i]));
        title->setFont(ui::Font::systemFont(14));
        title->setTextColor(ui::Color::rgb255(145, 145, 145));
        row->contentView().addSubview(title);
        auto value = std::make_shared<ui::Label>(ui::Rect(110, 12, width - 125, 20));
        value->setFont(ui::Font::systemFont(15));
        value->setTextColor(ui::Color::rgb255(49, 49, 49));
        row->contentView().addSubview(value);
        *values[i] = value;
        rows.push_back(std::move(row));
    }
    return rows;
}
