/*
 * Holds a store's values in memory and tracks which entries differ from the committed content. A
 * set that changes nothing stops early; a real change flags the entry and lists it once. flush
 * hands the pending wipe and that list to commit, and clears them only when it succeeds. The list
 * points into the map's nodes, so whatever empties the map must empty the list too.
 */
#include "engine/core/map_store.h"

#include <algorithm>
#include <bit>

namespace eng {

namespace {

// Floats compare by bits: a NaN rewritten is no change, and -0 differs from 0.
bool sameValue(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool sameValue(int32_t a, int32_t b) { return a == b; }
bool sameValue(const std::string& a, std::string_view b) { return a == b; }

}  // namespace

const StoreValue* MapStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second.value;
}

int32_t MapStore::getInt(std::string_view key) const {
    const StoreValue* v = find(key);
    const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : 0;
}

float MapStore::getFloat(std::string_view key) const {
    const StoreValue* v = find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : 0.0f;
}

std::string MapStore::getText(std::string_view key) const {
    const StoreValue* v = find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string();
}

bool MapStore::has(std::string_view key) const { return find(key) != nullptr; }

std::optional<StoreValue> MapStore::get(std::string_view key) const {
    const StoreValue* v = find(key);
    if (!v) return std::nullopt;
    return *v;
}

void MapStore::markDirty(Entry& e) {
    // The flag keeps an entry from being listed twice, so the list never outgrows the map.
    if (e.second.dirty) return;
    e.second.dirty = true;
    dirty_.push_back(&e);   // never allocates: capacity is kept at least values_.size()
}

// T is the stored type and V the form passed in: text arrives as a string_view, so an unchanged
// one is compared without building a std::string. A change of type always counts as a change.
template <class T, class V>
void MapStore::write(std::string_view key, const V& v) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), Slot{StoreValue(std::in_place_type<T>, v)}).first;
        // Must come before markDirty, which relies on the room. Doubling keeps it rare: a fifth
        // entry with capacity 4 reserves 10, enough until an eleventh.
        if (dirty_.capacity() < values_.size()) dirty_.reserve(values_.size() * 2);
        markDirty(*it);
        return;
    }
    StoreValue& cur = it->second.value;
    if (T* same = std::get_if<T>(&cur)) {
        if (sameValue(*same, v)) return;
        *same = v;   // a std::string keeps its buffer
    } else {
        cur.template emplace<T>(v);
    }
    markDirty(*it);
}

void MapStore::setInt(std::string_view key, int32_t v) { write<int32_t>(key, v); }
void MapStore::setFloat(std::string_view key, float v) { write<float>(key, v); }
void MapStore::setText(std::string_view key, std::string_view v) { write<std::string>(key, v); }

void MapStore::deleteAll() {
    values_.clear();
    dirty_.clear();
    // Wiping what was never committed needs no disk work.
    if (committedRows_) wipePending_ = true;
}

void MapStore::flush() {
    if (!wipePending_ && dirty_.empty()) return;
    // On failure the flags, the list and the wipe all stay as they are, so the next flush tries
    // the same changes again.
    if (!commit(wipePending_, dirty_)) return;
    // The order matters: a wipe followed by new entries must end as true, a wipe alone as false.
    if (wipePending_) committedRows_ = false;
    if (!dirty_.empty()) committedRows_ = true;
    for (Entry* e : dirty_) e->second.dirty = false;
    dirty_.clear();
    wipePending_ = false;
    ++commits_;
}

void MapStore::load(std::vector<std::pair<std::string, StoreValue>> rows) {
    values_.clear();
    dirty_.clear();
    wipePending_ = false;
    committedRows_ = !rows.empty();
    values_.reserve(rows.size());
    // If a key occurs twice, the later row wins.
    for (auto& [key, value] : rows) values_.insert_or_assign(std::move(key), Slot{std::move(value)});
    // Later sets on loaded keys skip the reserve in write, so the room for listing them is made
    // here.
    dirty_.reserve(std::max<size_t>(values_.size() * 2, 64));
}

std::vector<std::pair<std::string, StoreValue>> MapStore::all() const {
    std::vector<std::pair<std::string, StoreValue>> out;
    out.reserve(values_.size());
    for (const auto& [key, slot] : values_) out.emplace_back(key, slot.value);
    // The map's own order is unspecified; sorting by key gives callers a stable one.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

}  // namespace eng
