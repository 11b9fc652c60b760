// The shop: which aircraft the player owns (mirrored in the store as "getAviao" + index),
// their prices, and buying the selected one with coins. Aircraft 0 is always owned.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "state/shared_state.h"

class ComprarAviao : public eng::Component, public ComprarAviao_static {
public:
    std::vector<int> getAviao;     // ownership flag per index, 1 = owned
    std::vector<int> valorAviao;   // price in coins per index
    eng::Ref<eng::Text> valorString;
    eng::Ref<eng::Object> botaoComprar;
    eng::Ref<eng::Object> botaoVoar;

    void onStart() override;
    void onFrame() override;

    void Comprar();
    void Load();
    void Save();

private:
    // The selected aircraft's price; false when it has none (not for sale).
    bool price(int& out) const;
};
