/*
 * Checks that the default store path sits under XDG_DATA_HOME when that holds an absolute path,
 * and under HOME's .local/share otherwise.
 */
#include "engine/store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "support/env_var.h"

namespace {

using testsupport::EnvVar;

struct PathCase {
    const char* what;
    std::optional<std::string> xdg;
    std::string expected;
};

TEST(DefaultStorePath, FollowsXdgDataHomeThenHome) {
    const EnvVar home("HOME", "/home/pilot");
    const std::vector<PathCase> cases = {
        {"XDG_DATA_HOME set", "/data/here", "/data/here/flight-game/progress.db"},
        {"trailing slash", "/data/here/", "/data/here/flight-game/progress.db"},
        {"unset", std::nullopt, "/home/pilot/.local/share/flight-game/progress.db"},
        {"empty", "", "/home/pilot/.local/share/flight-game/progress.db"},
        {"relative, ignored", "data", "/home/pilot/.local/share/flight-game/progress.db"},
    };
    for (const PathCase& c : cases) {
        // Lives for one pass of the loop, so the variable is put back before the next case. A
        // nullopt unsets it, which differs from setting it to an empty string.
        const EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(eng::defaultStorePath(), c.expected) << c.what;
    }
}

}  // namespace
