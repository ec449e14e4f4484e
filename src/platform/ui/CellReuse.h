#pragma once

#include "platform/ui/IndexPath.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// Views that left the screen of a table or a collection and wait to be used again, by key:
// a reuse identifier, or a kind and an identifier.
template <class V, class Key = std::string> class ReusePool {
public:
    // The view given back last under the key, after prepareForReuse; none when none waits.
    std::shared_ptr<V> dequeue(const Key& key)
    {
        auto it = pool_.find(key);
        if (it == pool_.end() || it->second.empty())
            return nullptr;
        auto view = it->second.back();
        it->second.pop_back();
        view->prepareForReuse();
        return view;
    }
    void enqueue(const Key& key, std::shared_ptr<V> view) { pool_[key].push_back(std::move(view)); }
    size_t count(const Key& key) const
    {
        auto it = pool_.find(key);
        return it == pool_.end() ? 0 : it->second.size();
    }

private:
    std::map<Key, std::vector<std::shared_ptr<V>>> pool_;
};

// The cells in view, by their index paths.
template <class Cell> using VisibleCells = std::map<IndexPath, std::shared_ptr<Cell>>;

template <class Cell> std::optional<IndexPath> indexPathOfCell(const VisibleCells<Cell>& cells, const Cell& cell)
{
    for (auto& [ip, c] : cells)
        if (c.get() == &cell)
            return ip;
    return std::nullopt;
}

template <class Cell> std::shared_ptr<Cell> cellAtIndexPath(const VisibleCells<Cell>& cells, const IndexPath& ip)
{
    auto it = cells.find(ip);
    return it == cells.end() ? nullptr : it->second;
}

template <class Cell> std::vector<std::shared_ptr<Cell>> cellsOf(const VisibleCells<Cell>& cells)
{
    std::vector<std::shared_ptr<Cell>> out;
    for (auto& [ip, c] : cells)
        out.push_back(c);
    return out;
}

template <class Cell> std::vector<IndexPath> indexPathsOf(const VisibleCells<Cell>& cells)
{
    std::vector<IndexPath> out;
    for (auto& [ip, c] : cells)
        out.push_back(ip);
    return out;
}

} // namespace ui
