#pragma once

#include <memory>
#include <optional>
#include <vector>

// A list of records, or none.
template <class T> using ModelsOrNone = std::optional<std::vector<std::shared_ptr<T>>>;
