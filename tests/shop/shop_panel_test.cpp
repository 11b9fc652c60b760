// The aircraft panel through the headless runner: real buttons clicked as a finger would,
// a real store file, and what the panel shows afterwards.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "shop_run.h"

namespace {

using shoptest::runShop;

// The store's "getAviao…" keys and their values.
std::map<std::string, int> ownershipKeys(const nlohmann::ordered_json& store) {
    // rfind with position 0 is a prefix test. A value that is not an integer, such as the text
    // "1", is reported as -999, so a test can tell it from a real flag of 1.
    std::map<std::string, int> out;
    for (const auto& [k, v] : store.items())
        if (k.rfind("getAviao", 0) == 0) out[k] = v.is_number_integer() ? v.get<int>() : -999;
    return out;
}

// Clicks on the next button, one every tenth of a second from 0.2 s.
std::string nexts(int n) {
    // The last click falls at 0.2 + 0.1 * (n - 1) seconds: 0.6 for five steps, well before the
    // purchase clicks at 1.2. With n = 0 the result is an empty string.
    std::string t;
    for (int i = 0; i < n; ++i) t += std::to_string(0.2 + 0.1 * i) + " click Painel/Proximo\n";
    return t;
}

TEST(ShopPanel, FirstRunShowsTheTrainerOwnedAndStoresNothing) {
    simtest::TempDir dir;
    auto s = runShop(dir.file("progress.db"), "1 quit\n");
    EXPECT_EQ(s.text("Painel/Nome"), "Treinador");
    EXPECT_EQ(s.text("Painel/Preco"), "0");
    EXPECT_FALSE(s.shown("Painel/Comprar"));
    EXPECT_TRUE(s.shown("Painel/Voar"));
    EXPECT_FALSE(s.shown("Painel/Anterior"));
    EXPECT_TRUE(s.shown("Painel/Proximo"));
    EXPECT_EQ(s.shared("SelecionarAvião1.aviaoID"), 0);
    EXPECT_EQ(s.shared("ComprarAviao.aviaoComprado"), true);
    EXPECT_TRUE(ownershipKeys(s.store()).empty()) << "aircraft 0 is owned in memory only until a purchase";
}

// Prices: 0, 250, 600, 1200, 2000, 3500.
TEST(ShopPanel, APurchaseNeedsTheWholePriceAndIsKeptInTheStoreFile) {
    // left is the balance minus the price after a purchase and the untouched balance after a
    // refusal: 1300 - 1200 = 100 for aircraft 3, while 1199 stays 1199.
    struct Case {
        int balance, index;
        bool bought;
        int left;
    };
    const Case cases[] = {
        {250, 1, true, 0},      // exactly the balance
        {249, 1, false, 249},   // one short
        {600, 2, true, 0},
        {1300, 3, true, 100},
        {1199, 3, false, 1199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("balance " + std::to_string(c.balance) + ", aircraft " + std::to_string(c.index));
        // A fresh directory for each case, so the flags and money of one purchase cannot decide
        // the next.
        simtest::TempDir dir;
        const std::string file = dir.file("progress.db");
        // The balance is seeded at 0, the steps are done by 0.4 at the latest, and the purchase
        // comes at 1.2. Quitting only at 1.6 leaves frames after the purchase for the panel and
        // the shared balance to catch up.
        const std::string buy = "0 store set Moedas int " + std::to_string(c.balance) + "\n" + nexts(c.index) +
                                "1.2 click Painel/Comprar\n1.6 quit\n";
        auto s = runShop(file, buy);
        EXPECT_EQ(s.store()["Moedas"], c.left);
        EXPECT_EQ(s.shown("Painel/Comprar"), !c.bought);
        EXPECT_EQ(s.shown("Painel/Voar"), c.bought);
        EXPECT_EQ(s.shared("pontuacao.moedasTotal"), c.left) << "the next frame reads the new balance";

        // A purchase writes all six flags, 1 for aircraft 0 and the one bought and 0 for the rest.
        // A refusal writes none, so the expected map stays empty.
        std::map<std::string, int> expected;
        if (c.bought)
            for (int i = 0; i < 6; ++i) expected["getAviao" + std::to_string(i)] = (i == 0 || i == c.index) ? 1 : 0;
        EXPECT_EQ(ownershipKeys(s.store()), expected);

        // The next run of the game, on the same file.
        auto again = runShop(file, nexts(c.index) + "1.2 quit\n");
        // The second run neither seeds a balance nor clicks the buy button, so the money and the
        // ownership it shows come from the file. The steps are repeated to bring the same aircraft
        // back onto the panel.
        EXPECT_EQ(again.store()["Moedas"], c.left);
        EXPECT_EQ(again.shown("Painel/Voar"), c.bought);
        EXPECT_EQ(again.shared("ComprarAviao.aviaoComprado"), c.bought);
    }
}

TEST(ShopPanel, TheButtonsStopAtTheEndsOfTheFleetAndPlaceEachAircraft) {
    simtest::TempDir dir;
    // Five steps reach the jet.
    auto last = runShop(dir.file("a.db"), nexts(5) + "1.5 quit\n", 2, shoptest::kShopScene,
                        {"Avião", "AviãoInteiro/Chama", "AviãoInteiro/AsaSuperior"});
    // Five clicks take the index from 0 to 5, the last of the six aircraft.
    EXPECT_EQ(last.shared("SelecionarAvião1.aviaoID"), 5);
    EXPECT_EQ(last.text("Painel/Nome"), "Relâmpago");
    EXPECT_EQ(last.text("Painel/Preco"), "3500");
    EXPECT_FALSE(last.shown("Painel/Proximo"));
    EXPECT_TRUE(last.shown("Painel/Anterior"));
    EXPECT_TRUE(last.shown("Painel/Comprar"));
    EXPECT_FALSE(last.shown("Painel/Voar"));
    // A name read through obj() must be in the run's watch list. A watched object that does not
    // exist appears in the dump as null, which is how the next check sees that the biplane has
    // gone.
    EXPECT_EQ(last.obj("AviãoInteiro/Chama")["active"], true) << "the jet stands on the stand";
    EXPECT_TRUE(last.obj("AviãoInteiro/AsaSuperior").is_null()) << "the biplane it replaced is gone";

    auto back = runShop(dir.file("b.db"),
                        nexts(2) + "0.5 click Painel/Anterior\n0.6 click Painel/Anterior\n1.5 quit\n",
                        2, shoptest::kShopScene, {"Avião", "AviãoInteiro/AsaSuperior"});
    // Two steps forward at 0.2 and 0.3 and two back at 0.5 and 0.6 return to 0. The biplane at
    // index 1 was passed in both directions, so its absence also covers removal on the way back.
    EXPECT_EQ(back.shared("SelecionarAvião1.aviaoID"), 0);
    EXPECT_EQ(back.text("Painel/Nome"), "Treinador");
    EXPECT_FALSE(back.shown("Painel/Anterior"));
    EXPECT_TRUE(back.shown("Painel/Proximo"));
    EXPECT_TRUE(back.obj("AviãoInteiro/AsaSuperior").is_null());
    EXPECT_EQ(back.obj("Avião")["active"], true);
}

// Saved data the game did not write, and fleets longer than their arrays.
TEST(ShopPanel, BadSavedDataAndShortArraysNeverGiveAnAircraftAway) {
    // An empty from leaves the fixture scene as it is. flags is compared with what ownershipKeys()
    // returns, so -999 in it stands for a stored value that is not an integer.
    struct Case {
        const char* what;
        std::string timeline;   // store lines at 0; clicks
        std::string from, to;   // an edit of the fixture scene
        bool owned;             // shown as owned after the clicks
        std::string price;
        int moedas;
        std::map<std::string, int> flags;
    };
    // The buy button is shown for an aircraft that is not owned, even one that cannot be sold, so
    // these clicks do reach the purchase and test its refusal.
    const std::string buy1 = nexts(1) + "1.2 click Painel/Comprar\n1.6 quit\n";
    const std::string buy3 = nexts(3) + "1.2 click Painel/Comprar\n1.6 quit\n";
    const std::string buy4 = nexts(4) + "1.2 click Painel/Comprar\n1.6 quit\n";
    // The whole set of flags is listed because a purchase writes every one of them. In the first
    // case this also replaces the stored 2 with 1.
    const std::map<std::string, int> bought1 = {{"getAviao0", 1}, {"getAviao1", 1}, {"getAviao2", 0},
                                                {"getAviao3", 0}, {"getAviao4", 0}, {"getAviao5", 0}};
    // In the last two cases 10000 would cover any price, so the refusal must come from the short
    // array. With two prices, aircraft 3 has none and its price text is empty; with three flags,
    // aircraft 4 still shows its 2000 but cannot be bought.
    const Case cases[] = {
        {"a flag of 2 is not owned, and buying it stores 1",
         "0 store set Moedas int 250\n0 store set getAviao1 int 2\n" + buy1, "", "", true, "250", 0, bought1},
        {"a flag of 1 stored as text is not owned",
         "0 store set Moedas int 100\n0 store set getAviao1 text \"1\"\n" + nexts(1) + "1.6 quit\n", "", "", false,
         "250", 100, {{"getAviao1", -999}}},
        {"a negative flag is not owned",
         "0 store set Moedas int 100\n0 store set getAviao1 int -1\n" + nexts(1) + "1.6 quit\n", "", "", false, "250",
         100, {{"getAviao1", -1}}},
        {"aircraft 0 is owned whatever its stored flag", "0 store set getAviao0 int 7\n1 quit\n", "", "", true, "0", 0,
         {{"getAviao0", 7}}},
        {"a negative balance buys nothing", "0 store set Moedas int -50\n" + buy1, "", "", false, "250", -50, {}},
        {"an aircraft past the price list is not for sale", "0 store set Moedas int 10000\n" + buy3,
         "\"valorAviao\": [0, 250, 600, 1200, 2000, 3500]", "\"valorAviao\": [0, 250]", false, "", 10000, {}},
        {"an aircraft past the ownership flags is not for sale", "0 store set Moedas int 10000\n" + buy4,
         "\"getAviao\": [0, 0, 0, 0, 0, 0]", "\"getAviao\": [0, 0, 0]", false, "2000", 10000, {}},
    };
    // Read once and copied for each case, so an edit made for one case does not carry into the
    // next.
    const std::string fixture = simtest::readAll(shoptest::kShopScene);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        simtest::TempDir dir;
        std::string scene = shoptest::kShopScene;
        if (!c.from.empty()) {
            std::string text = fixture;
            const size_t at = text.find(c.from);
            // If the fixture's spelling or spacing changes, the edit would not be found. Stopping
            // here keeps the case from running on the unedited scene and testing something else.
            ASSERT_NE(at, std::string::npos);
            text.replace(at, c.from.size(), c.to);
            scene = dir.file("shop.json");
            simtest::writeAll(scene, text);
        }
        auto s = runShop(dir.file("progress.db"), c.timeline, 2, scene);
        EXPECT_EQ(s.shown("Painel/Voar"), c.owned);
        EXPECT_EQ(s.shown("Painel/Comprar"), !c.owned);
        EXPECT_EQ(s.shared("ComprarAviao.aviaoComprado"), c.owned);
        EXPECT_EQ(s.text("Painel/Preco"), c.price);
        // The default of 0 covers a store without this key, as in the case that seeds only the
        // flag of aircraft 0.
        EXPECT_EQ(s.store().value("Moedas", 0), c.moedas);
        EXPECT_EQ(ownershipKeys(s.store()), c.flags);
    }
}

}  // namespace

namespace {

// Past ten aircraft the index keeps counting in decimal: getAviao10 comes after getAviao9.
TEST(ShopPanel, TheEleventhAircraftIsStoredUnderGetAviao10) {
    // Both arrays grow to eleven entries, since an aircraft past the end of either one is not for
    // sale. The new last price, 40, belongs to index 10.
    std::string scene = simtest::readAll(shoptest::kShopScene);
    for (auto [from, to] : {std::pair<std::string, std::string>{"\"getAviao\": [0, 0, 0, 0, 0, 0]",
                                                                "\"getAviao\": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]"},
                            {"\"valorAviao\": [0, 250, 600, 1200, 2000, 3500]",
                             "\"valorAviao\": [0, 250, 600, 1200, 2000, 3500, 1, 1, 1, 1, 40]"}}) {
        const size_t at = scene.find(from);
        // The text is edited in place and has to match the fixture exactly, so a change to either
        // array there must be repeated here.
        ASSERT_NE(at, std::string::npos) << from;
        scene.replace(at, from.size(), to);
    }
    simtest::TempDir dir;
    simtest::writeAll(dir.file("shop.json"), scene);
    // The index is set directly because the next button stops at the sixth aircraft, and index 10
    // could not be reached by clicking.
    auto s = runShop(dir.file("progress.db"),
                     "0 store set Moedas int 50\n0 set SelecionarAvião1.aviaoID 10\n0.5 click Painel/Comprar\n1 quit\n", 2,
                     dir.file("shop.json"));
    std::map<std::string, int> expected;
    // Eleven flags are expected, 0 to 10, with 1 for aircraft 0 and for the one bought. The
    // balance ends at 50 - 40 = 10.
    for (int i = 0; i <= 10; ++i) expected["getAviao" + std::to_string(i)] = (i == 0 || i == 10) ? 1 : 0;
    EXPECT_EQ(ownershipKeys(s.store()), expected);
    EXPECT_EQ(s.store()["Moedas"], 10);
}

}  // namespace
