// Coins, medals and fuel cans flown through on the fixture course.
#include <array>
#include <cmath>
#include <functional>

#include "course.h"
#include "engine/audio.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "scoring/Medalha.h"
#include "scoring/Moeda.h"
#include "scoring/combustivel.h"

namespace {

using eng::Vec3;

const Vec3 kCoin{-36, 10, 0};
const Vec3 kMedal{-27, 10, 0};
const Vec3 kCan{-18, 10, 0};

TEST(Coin, CountsOnceAndIsWrittenToTheStoreAtOnce) {
    Course c;
    pontuacao_static::moedasTotal = 40;
    pontuacao_static::moedas = 2;
    const int commits = c.world.store().diskCommits();
    eng::Object& coin = c.at("Moeda/Disco");
    const Vec3 before = coin.transform().position();

    c.start("CascoAviao", kCoin - Vec3{0, 0, 8}, Course::kAhead);
    ASSERT_TRUE(c.stepUntil([] { return pontuacao_static::moedas != 2; })) << "never collected";
    EXPECT_EQ(pontuacao_static::moedas, 3);
    EXPECT_EQ(c.world.store().getInt("Moedas"), 43) << "this flight's coins plus the balance";
    EXPECT_EQ(c.world.store().diskCommits(), commits) << "written, not committed";
    EXPECT_TRUE(coin.get<eng::AudioSource>()->isPlaying());

    // Back through it, and a second aircraft collider, while it is still fading out.
    // It rises, so each pass aims at where it is now.
    c.park("CascoAviao");
    c.start("CascoAviao", coin.transform().position() - Vec3{0, 0, 3}, Course::kAhead);
    c.steps(8);
    c.park("CascoAviao");
    c.start("Asa", coin.transform().position() - Vec3{0, 0, 3}, Course::kAhead);
    c.steps(8);
    c.park("Asa");
    EXPECT_EQ(pontuacao_static::moedas, 3) << "a coin counts once";
    EXPECT_EQ(c.world.store().getInt("Moedas"), 43);

    EXPECT_GT(coin.transform().position().y, before.y + 2) << "it rises while it fades";
    EXPECT_LT(coin.get<eng::MeshRenderer>()->color().a, 0.2f);
    c.seconds(0.5f);
    EXPECT_FALSE(c.exists("Moeda")) << "the holder goes 0.7 s after the collection";
}

TEST(Coin, IgnoresWhatIsNoPartOfTheAircraft) {
    Course c;
    c.flyThrough("Pedra", kCoin);
    EXPECT_EQ(pontuacao_static::moedas, 0);
    EXPECT_FALSE(c.world.store().has("Moedas"));
    EXPECT_FALSE(c.at("Moeda/Disco").get<Moeda>()->moedaColetada);
}

TEST(Coin, FadesByTenthsPerPhysicsStep) {
    Course c;
    c.start("CascoAviao", kCoin - Vec3{0, 0, 8}, Course::kAhead);
    ASSERT_TRUE(c.stepUntil([] { return pontuacao_static::moedas == 1; }));
    c.steps(3);
    const eng::MeshRenderer& face = *c.at("Moeda/Disco").get<eng::MeshRenderer>();
    const float a0 = face.color().a;
    c.world.frame(0.1);   // one frame of five steps
    EXPECT_NEAR(face.color().a, a0 * std::pow(0.9f, 5), 1e-5f);
}

TEST(Medal, CountsAndVanishesAtOnceButIsNotStored) {
    Course c;
    c.start("CascoAviao", kMedal - Vec3{0, 0, 8}, Course::kAhead);
    ASSERT_TRUE(c.stepUntil([] { return pontuacao_static::medalha != 0; }));
    EXPECT_EQ(pontuacao_static::medalha, 1);
    EXPECT_FALSE(c.exists("Medalha")) << "gone at the end of the frame it was taken in";
    EXPECT_FALSE(c.world.store().has("Medalhas")) << "medals reach the store only with the outcome's save";
    EXPECT_FALSE(c.world.store().has("Moedas"));
}

TEST(FuelCan, FillsTheTankOnEveryEntryOfTheAircraft) {
    Course c;
    eng::Object& can = c.at("Galao/Lata");
    pontuacao_static::combustivel = 50;
    c.flyThrough("Pedra", kCan);
    EXPECT_EQ(pontuacao_static::combustivel, 50) << "only the aircraft refuels";

    pontuacao_static::combustivel = 37.5f;
    c.start("CascoAviao", kCan - Vec3{0, 0, 8}, Course::kAhead);
    ASSERT_TRUE(c.stepUntil([] { return pontuacao_static::combustivel != 37.5f; }));
    EXPECT_EQ(pontuacao_static::combustivel, 100) << "a full tank, whatever the level was";
    EXPECT_TRUE(can.get<eng::AudioSource>()->isPlaying());

    // The tank empties and the aircraft comes back through the can before it goes.
    c.park("CascoAviao");
    pontuacao_static::combustivel = 0;
    c.start("CascoAviao", can.transform().position() - Vec3{0, 0, 3}, Course::kAhead);
    ASSERT_TRUE(c.stepUntil([] { return pontuacao_static::combustivel != 0; }, 8))
        << "no guard: a second entry refills again";
    EXPECT_EQ(pontuacao_static::combustivel, 100);
    c.park("CascoAviao");
    c.seconds(0.8f);
    EXPECT_FALSE(c.exists("Galao"));
}

// A pickup that no camera sees keeps still, and starts again once it is seen.
TEST(Pickups, StandStillWhileNoCameraSeesThem) {
    Course c;
    eng::Object& coin = c.at("Moeda/Disco");
    eng::Object& medal = c.at("Medalha");
    eng::Object& can = c.at("Galao/Lata");
    auto poses = [&] {
        return std::array<eng::Quat, 3>{coin.transform().rotation(), medal.transform().rotation(),
                                        can.transform().rotation()};
    };
    auto seen = poses();
    c.steps(3);
    auto now = poses();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(now[size_t(i)] == seen[size_t(i)]) << "pickup " << i << " spins";

    c.at("Camera").get<eng::Camera>()->setEnabled(false);
    c.step();   // the frame that finds them unseen
    seen = poses();
    c.steps(5);
    now = poses();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(now[size_t(i)] == seen[size_t(i)]) << "pickup " << i << " unseen";
    EXPECT_FALSE(coin.get<Moeda>()->enabled());

    c.at("Camera").get<eng::Camera>()->setEnabled(true);
    c.steps(3);
    now = poses();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(now[size_t(i)] == seen[size_t(i)]) << "pickup " << i << " seen again";
}

// Tilted, the coin keeps turning about its own axis while the can turns about the world's.
TEST(Pickups, CoinSpinsAboutItsOwnUpAndTheCanAboutTheWorlds) {
    Course c;
    eng::Transform& coin = c.at("Moeda/Disco").transform();
    eng::Transform& can = c.at("Galao/Lata").transform();
    const eng::Quat tilt = eng::fromEuler(30, 0, 0);
    coin.setRotation(tilt);
    can.setRotation(tilt);
    const Vec3 up = tilt * Vec3::up();
    c.steps(20);
    EXPECT_LT(distance(coin.up(), up), 1e-4f);
    EXPECT_GT(distance(can.up(), up), 0.05f) << "its tilted axis swings round the vertical";
    EXPECT_NEAR(can.up().y, up.y, 1e-4f);
}

TEST(Pickups, SoundAtTheEffectsVolume) {
    Course c;
    AjusteSom_static::SFXVolume = 0.35f;
    c.step();
    EXPECT_FLOAT_EQ(c.at("Moeda/Disco").get<eng::AudioSource>()->volume(), 0.35f);
    EXPECT_FLOAT_EQ(c.at("Galao/Lata").get<eng::AudioSource>()->volume(), 0.35f);
}

}  // namespace

// Each pickup turns by its rotacao of this very step about the up axis, its own (coin,
// medal) or the world's (can, whose holder is unrotated): also right after the rate changes
// mid-flight, which a turn kept from earlier steps must not miss.
namespace spin {
TEST(Pickups, TurnByTheirCurrentRateEveryStep) {
    struct Case {
        const char* path;
        bool world;   // about the world's up axis, else its own
        std::function<void(eng::Object&, float)> setRate;
    };
    const Case cases[] = {
        {"Moeda/Disco", false, [](eng::Object& o, float r) { o.get<Moeda>()->rotacao = r; }},
        {"Medalha", false, [](eng::Object& o, float r) { o.getInChildren<Medalha>()->rotacao = r; }},
        {"Galao/Lata", true, [](eng::Object& o, float r) { o.get<combustivel>()->rotacao = int(r); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        Course c;
        c.step();
        eng::Object& o = c.at(k.path);
        eng::Transform& t = o.transform();
        for (float rate : {3.f, 3.f, -7.f, -7.f, 0.f, 2.f}) {
            k.setRate(o, rate);
            const eng::Quat turn = eng::angleAxis(rate, Vec3::up());
            const eng::Quat local = t.localRotation();
            const eng::Quat parent = t.parent() ? t.parent()->rotation() : eng::Quat::identity();
            const eng::Quat expected = k.world ? eng::normalize(eng::inverse(parent) * (turn * t.rotation()))
                                               : eng::normalize(local * turn);
            c.step();
            const eng::Quat now = t.localRotation();
            EXPECT_TRUE(now.x == expected.x && now.y == expected.y && now.z == expected.z && now.w == expected.w)
                << "rate " << rate;
        }
    }
}
}  // namespace spin
