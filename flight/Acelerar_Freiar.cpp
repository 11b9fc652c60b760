#include "flight/Acelerar_Freiar.h"

#include "engine/registry.h"

FG_SCRIPT(Acelerar_Freiar) {
    c.field("indicarBotao", &Acelerar_Freiar::indicarBotao)
        .op("BotaoAcelerar", &Acelerar_Freiar::BotaoAcelerar)
        .op("BotaoPropulsaoExtra", &Acelerar_Freiar::BotaoPropulsaoExtra)
        .op("BotaoReversor", &Acelerar_Freiar::BotaoReversor)
        .op("ManobraParafuso", &Acelerar_Freiar::ManobraParafuso)
        .op("TremDePouso", &Acelerar_Freiar::TremDePouso)
        .op("PilotoAutomatico", &Acelerar_Freiar::PilotoAutomatico);
}

void Acelerar_Freiar::BotaoAcelerar(bool ativo) {
    acelerar = ativo;
    if (ativo) pilotoAutomatico = false;
}

void Acelerar_Freiar::BotaoPropulsaoExtra(bool ativo) {
    propulsaoExtra = ativo;
    if (ativo) pilotoAutomatico = false;
}

void Acelerar_Freiar::BotaoReversor(bool ativo) {
    reversor = ativo;
    if (ativo) pilotoAutomatico = false;
}

void Acelerar_Freiar::ManobraParafuso(bool ativo) { parafuso = ativo; }

void Acelerar_Freiar::TremDePouso(bool ativo) { tremdePouso = ativo ? !tremdePouso : false; }

void Acelerar_Freiar::PilotoAutomatico(bool ativo) {
    pilotoAutomatico = ativo ? !pilotoAutomatico : false;
}
