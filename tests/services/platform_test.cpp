// The desktop platform: which addresses may be opened, that the opener gets the address
// as one argument with no shell in between, settings, and quitting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/world.h"

namespace fs = std::filesystem;

namespace {

// One address and the verdict expected for it.
struct UrlCase {
    const char* url;
    bool openable;
};

class OpenableUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenableUrl, OnlyHttpAndHttpsWithAHost) {
    EXPECT_EQ(eng::isOpenableUrl(GetParam().url), GetParam().openable) << GetParam().url;
}

// The accepted rows show that the scheme ignores case, that user, port and fragment may be
// present, and that shell characters are no reason to refuse, since no shell sees the address. The
// refused rows cover a missing host (a port alone is not one), other schemes, anything before the
// scheme, and blanks, control characters or non-ASCII letters anywhere.
INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenableUrl,
    ::testing::Values(UrlCase{"https://play.google.com/store/apps/details?id=com.example.game", true},
                      UrlCase{"http://example.com", true}, UrlCase{"HTTPS://EXAMPLE.COM/x", true},
                      UrlCase{"https://user@example.com:8080/p#frag", true},
                      UrlCase{"https://example.com/?q=$(touch%20x);a|b&c", true},
                      UrlCase{"", false}, UrlCase{"https://", false}, UrlCase{"https:///path", false},
                      UrlCase{"http://:80/", false}, UrlCase{"ftp://example.com", false},
                      UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                      UrlCase{"market://details?id=x", false}, UrlCase{" https://example.com", false},
                      UrlCase{"-https://example.com", false}, UrlCase{"https://example.com/a b", false},
                      UrlCase{"https://example.com/\n--help", false},
                      UrlCase{"https://exa\tmple.com", false}, UrlCase{"https://exämple.com", false}));

struct TempDir {
    TempDir() {
        // mkdtemp replaces the six X's in place and creates the folder, so it needs a writable
        // string; a parallel run gets a different name.
        std::string p = (fs::temp_directory_path() / "fg-platform-XXXXXX").string();
        path = mkdtemp(p.data());
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits (bounded) for a file the opener writes when it has run.
bool waitFor(const fs::path& p) {
    // At most 500 waits of 10 ms, about 5 s, because the opener runs as a separate process and
    // openUrl may return before it has finished. An empty file does not count as written yet.
    for (int i = 0; i < 500; ++i) {
        if (fs::exists(p) && fs::file_size(p) > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

struct Opener : ::testing::Test {
    Opener() {
        eng::debugLog().setEcho(nullptr);
        eng::debugLog().clear();
        script = dir.path / "opener";
        std::ofstream s(script);
        // Records its argument count and each argument on its own line.
        s << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \""
          << (dir.path / "args.tmp").string() << "\"\nmv \"" << (dir.path / "args.tmp").string()
          << "\" \"" << (dir.path / "args").string() << "\"\n";
        // Closed before any test runs the script: the text must be flushed, and Linux refuses to
        // execute a file that is still open for writing.
        s.close();
        fs::permissions(script, fs::perms::owner_all);
    }
    std::unique_ptr<eng::Platform> platform(std::string opener) {
        eng::PlatformOptions o;
        o.opener = std::move(opener);
        return eng::createDesktopPlatform(o);
    }
    TempDir dir;
    fs::path script;
};

TEST_F(Opener, AddressReachesTheOpenerAsOneArgumentWithoutAShell) {
    // Run from the temporary folder, so a shell that ran "touch pwned" would leave it here.
    fs::path old = fs::current_path();
    fs::current_path(dir.path);
    // ${IFS} takes the place of a space, which would get the address refused. A shell would expand
    // it, run touch and leave the file pwned behind; passed as a plain argument it arrives
    // unchanged.
    std::string url = "https://example.com/?q=$(touch${IFS}pwned)&a=`touch${IFS}pwned`;touch${IFS}pwned|x";
    EXPECT_TRUE(platform(script.string())->openUrl(url));
    ASSERT_TRUE(waitFor(dir.path / "args"));
    fs::current_path(old);
    // The leading 1 is the argument count: an address split in two would give 2 here.
    EXPECT_EQ(readAll(dir.path / "args"), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir.path / "pwned"));
}

TEST_F(Opener, RefusedAddressNeverReachesTheOpener) {
    EXPECT_FALSE(platform(script.string())->openUrl("file:///etc/passwd"));
    EXPECT_EQ(eng::debugLog().count("Refused to open 'file:///etc/passwd': only http and https addresses are opened"), 1);
    // Absence cannot be waited for, so a wrongly started opener is given 50 ms to leave its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(dir.path / "args"));
}

TEST_F(Opener, MissingOpenerIsALogLineNotACrash) {
    // The failed start is reported to the caller as well as logged, so openUrl cannot simply start
    // the opener and return true.
    EXPECT_FALSE(platform((dir.path / "no-such-opener").string())->openUrl("https://example.com"));
    ASSERT_FALSE(eng::debugLog().entries().empty());
    // Only the start of the message is compared; the reason after it may depend on the system.
    EXPECT_NE(eng::debugLog().entries().back().text.find("Cannot open https://example.com"), std::string::npos);
}

// An empty opener is a valid choice, not an error: the call succeeds and the log line is its whole
// effect.
TEST_F(Opener, WithoutAnOpenerAddressesAreOnlyLogged) {
    EXPECT_TRUE(platform("")->openUrl("https://example.com/page"));
    EXPECT_EQ(eng::debugLog().count("Opening https://example.com/page"), 1);
}

// The platform is handed to the world at construction, yet its quit must reach that world: it
// raises the same flag the world reports through quitRequested.
TEST(Platform, QuitIsANormalQuitRequestOfTheWorld) {
    eng::WorldServices s;
    s.platform = eng::createDesktopPlatform({});
    eng::World world(std::move(s));
    EXPECT_FALSE(world.quitRequested());
    world.platform().quit();
    EXPECT_TRUE(world.quitRequested());
}

// The base class in use when no platform is supplied: it opens nothing, and an unknown setting
// reads as an empty string.
TEST(Platform, NeutralPlatformRefusesEverything) {
    eng::Platform p;
    EXPECT_FALSE(p.openUrl("https://example.com"));
    EXPECT_EQ(p.setting(eng::settings::kAdsApplicationId), "");
}

// --- settings ----------------------------------------------------------------------

TEST(Settings, NestedObjectsBecomeDottedKeys) {
    TempDir dir;
    fs::path file = dir.path / "settings.json";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read. Both comment styles are included because the reader must accept
    // them.
    std::ofstream(file) << "// build settings\n{ \"ads\": { \"applicationId\": \"app~1\", /* unit */ \"n\": 3,\n"
                           "  \"deep\": { \"on\": true } }, \"url\": \"https://x.org\" }\n";
    eng::Settings s;
    std::string error;
    ASSERT_TRUE(eng::readSettingsFile(file.string(), s, error)) << error;
    // Values are kept as text whatever their JSON type, so 3 becomes "3" and true becomes "true".
    // Only leaves get a key: "ads" itself has none, and asking for it below gives an empty string.
    EXPECT_EQ(s, (eng::Settings{{"ads.applicationId", "app~1"}, {"ads.n", "3"}, {"ads.deep.on", "true"},
                                {"url", "https://x.org"}}));
    eng::PlatformOptions o;
    o.settings = s;
    auto p = eng::createDesktopPlatform(o);
    EXPECT_EQ(p->setting("ads.applicationId"), "app~1");
    EXPECT_EQ(p->setting("ads"), "");
}

TEST(Settings, UnusableFilesAreErrorsNamingTheFile) {
    TempDir dir;
    struct Case {
        const char* name;
        // The first text is cut off and does not parse; the second is valid JSON, but a list has
        // no names to build keys from.
        const char* text;
    } cases[] = {{"broken.json", "{ \"a\": "}, {"array.json", "[1, 2]"}};
    for (const Case& c : cases) {
        fs::path file = dir.path / c.name;
        std::ofstream(file) << c.text;
        eng::Settings s;
        std::string error;
        EXPECT_FALSE(eng::readSettingsFile(file.string(), s, error)) << c.name;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
    eng::Settings s;
    std::string error;
    EXPECT_FALSE(eng::readSettingsFile((dir.path / "absent.json").string(), s, error));
}

// The shipped settings have the forms the ad network and the opener expect.
TEST(Settings, ShippedSettingsHaveTheirForms) {
    eng::Settings s;
    std::string error;
    ASSERT_TRUE(eng::readSettingsFile(FG_SOURCE_DIR "/content/settings.json", s, error)) << error;
    // An application id has ~ before its last part and a unit id has /, so swapping the two fails
    // the match. The 11 characters of the prefix and the 16 digits make up the 27 compared below
    // as the account.
    std::regex app("ca-app-pub-[0-9]{16}~[0-9]{10}");
    std::regex unit("ca-app-pub-[0-9]{16}/[0-9]{10}");
    EXPECT_TRUE(std::regex_match(s[eng::settings::kAdsApplicationId], app));
    EXPECT_TRUE(std::regex_match(s[eng::settings::kAdsInterstitialUnit], unit));
    EXPECT_TRUE(std::regex_match(s[eng::settings::kAdsRewardedVideoUnit], unit));
    EXPECT_NE(s[eng::settings::kAdsInterstitialUnit], s[eng::settings::kAdsRewardedVideoUnit]);
    // One publisher account for all three.
    EXPECT_EQ(s[eng::settings::kAdsApplicationId].substr(0, 27), s[eng::settings::kAdsInterstitialUnit].substr(0, 27));
    EXPECT_TRUE(eng::isOpenableUrl(s[eng::settings::kCrossPromotionUrl]));
    EXPECT_NE(s[eng::settings::kCrossPromotionUrl].find("?id="), std::string::npos);
}

}  // namespace
