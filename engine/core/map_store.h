// The in-memory side every store shares: values by key, plus what changed since the
// last commit, so a flush writes only that. Subclasses decide where a commit goes.
#pragma once

#include "engine/store.h"

#include <functional>
#include <unordered_map>

namespace eng {

class MapStore : public Store {
public:
    int32_t getInt(std::string_view key) const override;
    float getFloat(std::string_view key) const override;
    std::string getText(std::string_view key) const override;
    void setInt(std::string_view key, int32_t v) override;
    void setFloat(std::string_view key, float v) override;
    void setText(std::string_view key, std::string_view v) override;
    bool has(std::string_view key) const override;
    std::optional<StoreValue> get(std::string_view key) const override;
    void deleteAll() override;
    void flush() override;
    std::vector<std::pair<std::string, StoreValue>> all() const override;
    int diskCommits() const override { return commits_; }

protected:
    struct Slot {
        StoreValue value;
        bool dirty = false;
    };
    using Entry = std::pair<const std::string, Slot>;

    // Takes the committed content (read from disk); nothing is dirty afterwards.
    void load(std::vector<std::pair<std::string, StoreValue>> rows);
    // Writes a wipe (when `wipe`) and then every entry of `dirty`, all or nothing.
    // Returning false keeps the changes pending for the next flush.
    virtual bool commit(bool wipe, const std::vector<Entry*>& dirty) = 0;

private:
    // string_view lookups without building a std::string. Not noexcept on purpose:
    // libstdc++ then keeps each node's hash, so a lookup never rehashes other keys.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

    const StoreValue* find(std::string_view key) const;
    template <class T, class V>
    void write(std::string_view key, const V& v);
    void markDirty(Entry& e);

    Map values_;
    std::vector<Entry*> dirty_;   // node addresses stay valid until erased (only by deleteAll)
    bool wipePending_ = false;
    bool committedRows_ = false;  // whether the committed content may hold any key
    int commits_ = 0;
};

}  // namespace eng
