// The player's window settings file: where it lives, what a run reads back from it
// (never a crash, whatever is in it), writing it, and fitting a size to a display.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/window_settings.h"
#include "engine/log.h"
#include "support/env_var.h"
#include "support/temp_files.h"

using eng::WindowSettings;
using eng::WindowSize;

namespace {

using testsupport::EnvVar;

// XDG_CONFIG_HOME counts only when it holds an absolute path; unset, empty or relative, the path
// falls back to .config under HOME, as the XDG base directory rules ask. HOME is pinned so that
// the fallback rows do not depend on who runs the test.
TEST(WindowSettingsPath, FollowsXdgConfigHomeThenHome) {
    const EnvVar home("HOME", "/home/pilot");
    struct Case {
        const char* what;
        std::optional<std::string> xdg;
        std::string expected;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME set", "/config/here", "/config/here/flight-game/window.json"},
        {"trailing slash", "/config/here/", "/config/here/flight-game/window.json"},
        {"unset", std::nullopt, "/home/pilot/.config/flight-game/window.json"},
        {"empty", "", "/home/pilot/.config/flight-game/window.json"},
        {"relative, ignored", "config", "/home/pilot/.config/flight-game/window.json"},
    };
    for (const Case& c : cases) {
        const EnvVar xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(eng::defaultWindowSettingsPath(), c.expected) << c.what;
    }
}

// Lines the log got since `before`, as one text.
std::string logSince(long long before) {
    std::string text;
    const auto& entries = eng::debugLog().entries();
    // Walks back from the newest entry, at the end of the list, putting each line in front of the
    // text, so the result reads oldest first. total() - before is the number of new lines: with
    // before 7 and total 9, the last two entries are taken. The second bound stops the walk if the
    // list holds fewer entries than that.
    for (long long i = 0; i < eng::debugLog().total() - before && i < (long long)entries.size(); ++i)
        text = entries[entries.size() - 1 - size_t(i)].text + "\n" + text;
    return text;
}

// Each row gets a folder of its own, and both the settings and the log are checked. One bad member
// discards the whole file: with the height absent, the good width of 800 is dropped too.
TEST(WindowSettingsFile, AnythingButAGoodFileGivesTheDefaultsAndALogLine) {
    struct Case {
        const char* what;
        std::optional<std::string> text;   // nullopt: no file at all
        WindowSettings expected;
        bool logged;
    };
    // An expected {} is a default-constructed WindowSettings. Unknown members such as x are
    // ignored, but types are strict: "800", 800.5 and a fullscreen of 1 are refused, and
    // 99999999999 is beyond a 32-bit int. The binary row passes its length, 4, because its first
    // byte is NUL and a string built from the pointer alone would be empty.
    const Case cases[] = {
        {"no file: a first run", std::nullopt, {}, false},
        {"remembered", R"({"width": 1000, "height": 600, "fullscreen": false})", {{1000, 600}, false}, false},
        {"full screen", R"({"width": 800, "height": 450, "fullscreen": true})", {{800, 450}, true}, false},
        {"more than we write", R"({"width": 800, "height": 450, "fullscreen": true, "x": 3})", {{800, 450}, true},
         false},
        {"empty", "", {}, true},
        {"not JSON", "width=800", {}, true},
        {"cut short", R"({"width": 800, "hei)", {}, true},
        {"a list", "[800, 450]", {}, true},
        {"no height", R"({"width": 800, "fullscreen": false})", {}, true},
        {"text size", R"({"width": "800", "height": 450, "fullscreen": false})", {}, true},
        {"fractional size", R"({"width": 800.5, "height": 450, "fullscreen": false})", {}, true},
        {"zero size", R"({"width": 0, "height": 450, "fullscreen": false})", {}, true},
        {"negative size", R"({"width": -800, "height": 450, "fullscreen": false})", {}, true},
        {"huge size", R"({"width": 99999999999, "height": 450, "fullscreen": false})", {}, true},
        {"full screen as a number", R"({"width": 800, "height": 450, "fullscreen": 1})", {}, true},
        {"binary", std::string("\0\xff\xfe{", 4), {}, true},
    };
    for (const Case& c : cases) {
        fg::TempDir dir;
        const std::string path = dir.file("window.json");
        if (c.text) fg::writeAll(path, *c.text);
        // Taken just before the load, so that logSince returns only what the load itself logged.
        const long long before = eng::debugLog().total();
        EXPECT_EQ(eng::loadWindowSettings(path), c.expected) << c.what;
        const std::string log = logSince(before);
        // A refusal has to name the file. A good or absent file has to log nothing at all, hence
        // the exact comparison with an empty text.
        if (c.logged) {
            EXPECT_NE(log.find("window settings: " + path), std::string::npos) << c.what << ": " << log;
        } else {
            EXPECT_EQ(log, "") << c.what;
        }
    }
}

// Something exists at the path but cannot be read as a file, so unlike the silent first run this
// must leave a log line.
TEST(WindowSettingsFile, AFolderWhereTheFileShouldBeIsAlsoJustTheDefaults) {
    fg::TempDir dir;
    std::filesystem::create_directory(dir.file("window.json"));
    const long long before = eng::debugLog().total();
    EXPECT_EQ(eng::loadWindowSettings(dir.file("window.json")), WindowSettings{});
    EXPECT_NE(logSince(before).find("window settings:"), std::string::npos);
}

TEST(WindowSettingsFile, WrittenIntoANewFolderAndReadBack) {
    fg::TempDir dir;
    // Neither config nor flight-game exists yet, so the first save has to make both folders.
    const std::string path = dir.file("config/flight-game/window.json");
    // The two differ in width, height and mode, so a second save that kept any part of the first
    // fails the comparison.
    const WindowSettings first{{1024, 576}, true}, second{{700, 400}, false};
    ASSERT_TRUE(eng::saveWindowSettings(path, first));
    EXPECT_EQ(eng::loadWindowSettings(path), first);
    ASSERT_TRUE(eng::saveWindowSettings(path, second));   // replaces it
    EXPECT_EQ(eng::loadWindowSettings(path), second);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.file("config/flight-game")))
        ++files;
    EXPECT_EQ(files, 1u) << "a temporary file was left beside it";
}

TEST(WindowSettingsFile, AnUnwritablePlaceIsALogLine) {
    fg::TempDir dir;
    // A plain file named config prevents making a folder of that name. The second row passes the
    // existing temporary folder itself as the file to write.
    fg::writeAll(dir.file("config"), "a file where the folder should be");
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"its folder cannot be made", dir.file("config/flight-game/window.json")},
        {"a folder in the file's place", dir.path.string()},
    };
    for (const Case& c : cases) {
        const long long before = eng::debugLog().total();
        EXPECT_FALSE(eng::saveWindowSettings(c.path, {{800, 450}, false})) << c.what;
        EXPECT_NE(logSince(before).find("window settings: cannot write " + c.path), std::string::npos)
            << c.what << ": " << logSince(before);
    }
    // A folder the run may not write into (root may write anywhere).
    if (geteuid() != 0) {
        const std::string locked = dir.file("locked");
        std::filesystem::create_directory(locked);
        // 0500 leaves the owner read and search permission but no write, so no file can be created
        // inside.
        chmod(locked.c_str(), 0500);
        EXPECT_FALSE(eng::saveWindowSettings(locked + "/window.json", {{800, 450}, false}));
        // EXPECT_FALSE does not end the test on failure, so write permission comes back even if
        // the save went through, and whatever it left can be deleted.
        chmod(locked.c_str(), 0700);
    }
}

TEST(FitWindow, ShrinksToTheUsableAreaKeepingItsShape) {
    struct Case {
        const char* what;
        WindowSize asked, usable, frame, expected;
    };
    const WindowSize frame = eng::kWindowFrameRoom;
    // The rows imply a frame of 16 × 48. On a 1280 × 720 screen that leaves 1264 × 672; height is
    // the tighter side, so the width becomes 1280 * 672 / 720 = 1194.67, cut to 1194. At 800 ×
    // 1200 the width decides: 784, and 784 * 720 / 1280 = 441. The 160 × 120 minimum wins over
    // both the usable area and the shape.
    const Case cases[] = {
        {"room to spare", {1280, 720}, {1920, 1040}, frame, {1280, 720}},
        {"a screen of the same size: a title bar would not fit", {1280, 720}, {1280, 720}, frame, {1194, 672}},
        {"a laptop under a panel", {1280, 720}, {1366, 740}, frame, {1230, 692}},
        {"narrow and tall", {1280, 720}, {800, 1200}, frame, {784, 441}},
        {"just fits", {1280, 720}, {1296, 768}, frame, {1280, 720}},
        {"a size that fitted before, frame and all", {1280, 690}, {1280, 720}, {0, 0}, {1280, 690}},
        {"a size from a larger display", {2560, 1440}, {1280, 720}, {0, 0}, {1280, 720}},
        {"never smaller than the smallest window", {1280, 720}, {100, 80}, frame, {160, 120}},
    };
    for (const Case& c : cases) {
        const WindowSize got = eng::fitWindow(c.asked, c.usable, c.frame);
        EXPECT_EQ(got.width, c.expected.width) << c.what;
        EXPECT_EQ(got.height, c.expected.height) << c.what;
    }
}

}  // namespace
