#pragma once

#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The row cells that the design keeps in interface files: each is registered under its
// nib's name the first time it is asked for, and built in code.
class CellNib {
public:
    template <class Cell> static void ensure(const std::string& nibName)
    {
        auto& factory = ui::InterfaceFactory::shared();
        if (!factory.hasNib(nibName))
            factory.registerNib(nibName, [nibName](ui::Responder*) {
                return std::vector<std::shared_ptr<ui::View>> { std::make_shared<Cell>(nibName) };
            });
    }
    template <class Cell> static std::shared_ptr<Cell> load(const std::string& nibName)
    {
        ensure<Cell>(nibName);
        return ui::InterfaceFactory::shared().loadNibView<Cell>(nibName);
    }
    // Registers the nib with the table under the reuse identifier.
    template <class Cell> static void registerWith(ui::TableView& table, const std::string& nibName, const std::string& reuseIdentifier);
};

#include "platform/ui/TableView.h"

template <class Cell>
void CellNib::registerWith(ui::TableView& table, const std::string& nibName, const std::string& reuseIdentifier)
{
    ensure<Cell>(nibName);
    table.registerNib(nibName, reuseIdentifier);
}
