#include "scoring/pontuacao.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/math.h"
#include "engine/registry.h"
#include "engine/store.h"
#include "engine/transform.h"
#include "engine/world.h"

FG_SCRIPT(pontuacao) {
    c.field("menuModoJogo", &pontuacao::menuModoJogo)
        .field("combustivelTexto", &pontuacao::combustivelTexto)
        .field("caixaTexto", &pontuacao::caixaTexto)
        .field("botoes", &pontuacao::botoes)
        .field("indicadorCombustivel", &pontuacao::indicadorCombustivel)
        .field("indicadorCombustivelColor", &pontuacao::indicadorCombustivelColor)
        .field("alarmeCombustivel", &pontuacao::alarmeCombustivel)
        .field("numeroteste", &pontuacao::numeroteste)
        .field("tempo", &pontuacao::tempo)
        .field("contagemmoedas", &pontuacao::contagemmoedas)
        .field("tempo2", &pontuacao::tempo2)
        .field("contagemmoedas2", &pontuacao::contagemmoedas2)
        .field("mensagem", &pontuacao::mensagem)
        .op("Save", &pontuacao::Save);
}

namespace {

constexpr eng::Color kBoostYellow{1, 0.92156863f, 0.015686275f, 1};

void show(eng::Ref<eng::Object>& o, bool on) {
    if (o) o->setActive(on);
}

// Assigning into the label's own string keeps per-frame updates free of allocations.
void setText(eng::Ref<eng::Text>& label, std::string_view text) {
    if (label) label->text.assign(text);
}

void setMessage(eng::Ref<eng::Text>& label, const game_state::Text& text, eng::Color colour) {
    if (!label) return;
    label->color = colour;
    setText(label, text ? std::string_view(*text) : std::string_view());
}

// What printf's "%.2f" writes for a float, to the character. A float times 100 is exact in a
// double (24 + 7 significant bits), so rounding that to a whole number, ties to even as
// printf rounds exact ties, gives the very hundredths; huge values, infinities and NaN go
// through to_chars, which also writes as printf does, only slower.
char* hundredths(char* first, char* last, float v) {
    const double h = std::nearbyint(double(v) * 100.0);
    if (!(std::fabs(h) < 1e15)) return std::to_chars(first, last, double(v), std::chars_format::fixed, 2).ptr;
    if (std::signbit(v)) *first++ = '-';
    const auto whole = static_cast<uint64_t>(std::fabs(h));
    first = std::to_chars(first, last, whole / 100).ptr;
    const unsigned cents = unsigned(whole % 100);
    *first++ = '.';
    *first++ = char('0' + cents / 10);
    *first++ = char('0' + cents % 10);
    return first;
}

// The triangle wave 0 -> 1 -> 0 over a period of 2.
float tri(float t) { return eng::pingPong(t, 1); }

}  // namespace

void pontuacao::onCreate() {
    moedas = 0;
    medalha = 0;
    eng::Store& store = world().store();
    moedasTotal = store.getInt("Moedas");
    medalhaTotal = store.getInt("Medalhas");
    startTime = world().time();
    show(caixaTexto, false);
    show(combustivelTexto, false);
    show(botoes, false);
    show(menuModoJogo, true);
}

void pontuacao::onStep() {
    consumo = Aviao2_static::AceleracaoExtra ? consumoInicial * 2 : consumoInicial;
    if (!Aviao2_static::jogoIniciado) return;
    if (Colidiu::colidiu || Colidiu::vitoria || Colidiu::naoPousou) return;   // fuel freezes at an outcome
    if (combustivel > 0) {
        combustivel -= consumo;
        setText(mensagem, {});
        shown_ = Shown::None;
        show(combustivelTexto, false);
    } else {
        combustivel = 0;
        setMessage(mensagem, Idioma_static::semCombustivel2, {1, 0, 0, valor});
        shown_ = Shown::OutOfFuel;
        show(combustivelTexto, true);
    }
}

void pontuacao::onFrame() {
    const float now = world().time();
    if (alarmeCombustivel) alarmeCombustivel->setVolume(AjusteSom_static::SFXVolume);

    if (valor < 1) valor += 0.05f;
    if (valor > 1) valor = 0;

    if (!Colidiu::colidiu && !Colidiu::vitoria && Aviao2_static::jogoIniciado && combustivel > 0)
        contagemTempo = now - startTime;
    else
        startTime = now;

    char buf[48];
    char* end = hundredths(buf, buf + sizeof buf - 1, contagemTempo);
    *end++ = 's';
    setText(tempo, {buf, size_t(end - buf)});
    setText(tempo2, {buf, size_t(end - buf)});
    end = std::to_chars(buf, buf + sizeof buf, moedas).ptr;
    setText(contagemmoedas, {buf, size_t(end - buf)});
    setText(contagemmoedas2, {buf, size_t(end - buf)});

    fuelBar(now);

    outcome();
}

void pontuacao::fuelBar(float now) {
    float scaleX = 1;
    if (indicadorCombustivel) {
        eng::Transform& bar = indicadorCombustivel->transform();
        bar.setLocalScale({combustivel / 100, 1, 0});
        scaleX = bar.localScale().x;
    }
    eng::Image* image = indicadorCombustivelColor.get();
    eng::AudioSource* alarm = alarmeCombustivel.get();

    if (scaleX < 0.3f) {
        if (image) image->color = eng::lerp(eng::Color::green(), eng::Color::red(), tri(2 * now));
        if (alarm) alarm->unPause();
    } else {
        if (image) image->color = eng::Color::green();
        if (alarm) alarm->pause();
    }
    // An empty tank or a crash silences the alarm even on a low bar.
    if ((combustivel == 0 || Colidiu::colidiu) && alarm) alarm->pause();

    if (Aviao2_static::AceleracaoExtra) {
        if (image) image->color = eng::lerp(eng::Color::red(), kBoostYellow, tri(5 * now));
    } else if (scaleX > 0.3f) {
        if (image) image->color = eng::Color::green();
    }
}

// Crash wins over a missed landing, and either cancels a success. Each panel is switched
// once, to where the frame leaves it: hiding and showing again in one frame would stop
// sounds and release held buttons inside it.
void pontuacao::outcome() {
    bool box = Colidiu::pousou && Colidiu::semCombustivel;
    bool hidePanel = false, hideNotice = false, save = false;
    if (Colidiu::colidiu) {
        Colidiu::vitoria = false;
        setMessage(mensagem, Idioma_static::vocePerdeu, eng::Color::red());
        shown_ = Shown::Crash;
        box = hidePanel = hideNotice = save = true;
    }
    if (Colidiu::naoPousou && !Colidiu::colidiu) {
        Colidiu::vitoria = false;
        setMessage(mensagem, Idioma_static::voceNaoPousou, eng::Color::yellow());
        shown_ = Shown::NotLanded;
        box = hidePanel = hideNotice = save = true;
    }
    if (Colidiu::vitoria) {
        setMessage(mensagem, Idioma_static::ParabensVoceConseguiu, eng::Color::white());
        shown_ = Shown::Success;
        box = hidePanel = save = true;
    }
    show(caixaTexto, box);
    show(botoes, true);
    if (hidePanel) show(menuModoJogo, false);
    if (hideNotice) show(combustivelTexto, false);
    if (save) Save();
}

void pontuacao::Save() {
    eng::Store& store = world().store();
    store.setInt("Moedas", moedas + moedasTotal);
    store.setInt("Medalhas", medalha + medalhaTotal);
    store.flush();
}
