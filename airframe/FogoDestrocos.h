// Fire and smoke at the wreck: from the moment the wreck appears, flames and dark smoke
// puffs rise from its main part for some seconds, growing and fading, then die out. The
// puffs are a fixed set reused in turn; they stay where they rose while the wreck tumbles on.
#pragma once

#include "airframe/puff_pool.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/transform.h"

class FogoDestrocos : public eng::Component {
public:
    eng::Ref<eng::Transform> fonte;    // the burning part
    eng::Ref<eng::Transform> puffs;    // the puffs, each a renderer child of this object
    float duracao = 8;                 // seconds of burning
    float intervalo = 0.1f;            // seconds between puffs

    void onStart() override;
    void onFrame() override;

    bool queimando() const { return tempo_ < duracao; }
    int puffsVivos() const { return pool_.alive(); }

private:
    PuffPool pool_;
    float tempo_ = 0;
    float proximo_ = 0;
    int contagem_ = 0;
};
