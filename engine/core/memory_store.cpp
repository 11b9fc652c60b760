#include "engine/core/map_store.h"

namespace eng {

namespace {

// Same semantics as the file store, committing to nowhere: for tests and as the
// fallback when no store file can be used.
class MemoryStore final : public MapStore {
public:
    MemoryStore() { load({}); }

protected:
    bool commit(bool, const std::vector<Entry*>&) override { return true; }
};

}  // namespace

std::unique_ptr<Store> openMemoryStore() { return std::make_unique<MemoryStore>(); }

}  // namespace eng
