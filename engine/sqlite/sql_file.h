// Plain SQL on a database file, outside any store: for tools and tests that build
// foreign or damaged files and look at what a store wrote.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::sqlite {

// Runs `sql` (any number of statements) on the file, creating it when missing.
// Returns the error message, or "" on success.
std::string execSql(const std::string& path, std::string_view sql);

// Runs one query and returns its rows with every column as text (NULL as "NULL"),
// or nothing when the file or the query fails.
std::optional<std::vector<std::vector<std::string>>> querySql(const std::string& path,
                                                              std::string_view sql);

}  // namespace eng::sqlite
