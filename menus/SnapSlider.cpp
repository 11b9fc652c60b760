/*
 * Finds the object tagged with the chosen scene's name on every step, so a new choice is followed
 * at once, and eases the list's content towards it.
 */
#include "menus/SnapSlider.h"

#include "engine/input.h"
#include "engine/registry.h"
#include "engine/world.h"

FG_SCRIPT(SnapSlider) {
    c.field("rect", &SnapSlider::rect)
        .field("scroll", &SnapSlider::scroll)
        .field("botaoAtual", &SnapSlider::botaoAtual)
        .field("posicao", &SnapSlider::posicao)
        .field("indice", &SnapSlider::indice)
        .field("valorIndice", &SnapSlider::valorIndice)
        .field("startPos", &SnapSlider::startPos)
        .field("endPos", &SnapSlider::endPos);
}

void SnapSlider::onStep() {
    const auto& chosen = MenuPrincipal_static::cenaEscolhida;
    botaoAtual.reset(chosen ? world().findWithTag(*chosen) : nullptr);
    eng::RectTransform* button = botaoAtual ? botaoAtual->get<eng::RectTransform>() : nullptr;
    // The content moves against the button's offset: a button at x 640 needs the content at -640.
    if (button) posicao = -button->anchoredPosition.x;

    if (i < int(indice.size())) {
        indice[size_t(i)] = valorIndice;
        valorIndice -= 320;
        ++i;
    }

    // A finger on the screen belongs to the scroll view's own dragging.
    if (!button || !rect || world().input().touchCount() > 0) return;
    eng::Vec2 at = rect->anchoredPosition;
    // Only x moves. From 0 towards -640 the steps reach -64, then -121.6, slowing near the target.
    rect->anchoredPosition = eng::lerp(at, eng::Vec2{posicao, at.y}, 0.1f);
}
