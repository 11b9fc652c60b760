// The persistent key-value store: integers, floats and texts under case-sensitive keys.
// Reads and writes are in memory; flush() makes every write so far durable in one
// transaction and touches no disk when nothing changed. Writing a key's current value
// again is not a change.
//
// Destroying a store does not flush: the host flushes at a normal quit, and a store
// that saved itself on destruction would hide a missing quit flush.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

using StoreValue = std::variant<int32_t, float, std::string>;

class Store {
public:
    virtual ~Store() = default;
    virtual int32_t getInt(std::string_view key) const = 0;        // 0 when absent or not an int
    virtual float getFloat(std::string_view key) const = 0;        // 0 when absent or not a float
    virtual std::string getText(std::string_view key) const = 0;   // "" when absent or not text
    // A write replaces the key's value and its type.
    virtual void setInt(std::string_view key, int32_t v) = 0;
    virtual void setFloat(std::string_view key, float v) = 0;
    virtual void setText(std::string_view key, std::string_view v) = 0;
    virtual bool has(std::string_view key) const = 0;
    virtual std::optional<StoreValue> get(std::string_view key) const = 0;
    virtual void deleteAll() = 0;
    // Commits what changed since the last flush; a no-op when nothing did.
    virtual void flush() = 0;
    // Every key and value, sorted by key (for dumps and tests).
    virtual std::vector<std::pair<std::string, StoreValue>> all() const = 0;
    // Number of flushes that actually committed something (for tests and benchmarks);
    // the memory store counts them too, though it writes nowhere.
    virtual int diskCommits() const = 0;
};

// A store kept in an SQLite file at `path` (created with its folder when missing). A
// corrupt, truncated or foreign file is renamed aside (path + ".corrupt-<time>") with a
// log line and the store starts empty. A sound store of ours that this run may not
// write (a newer version's, or a file or folder the player cannot write) is read and
// then never touched: its values show and take writes in memory, no flush commits, and
// one log line says progress is not saved. When no file can be used at all, the store
// lives in memory for this run, also with a log line. Never throws.
std::unique_ptr<Store> openSqliteStore(const std::string& path);

// A store that lives only in memory (flush keeps nothing).
std::unique_ptr<Store> openMemoryStore();

// The default store file: $XDG_DATA_HOME or ~/.local/share, then "flight-game/progress.db".
std::string defaultStorePath();

}  // namespace eng
