// The README's timeline examples, run as a reader would run them on Level_01: a name or
// an operation that drifts from the scene breaks the example here first.
#include <gtest/gtest.h>

#include "run_sim.h"

namespace {

using namespace simtest;

const std::string kReadme = FG_SOURCE_DIR "/README.md";

// The lines of the first indented block after the line that starts with `marker`.
std::string blockAfter(const std::string& marker) {
    std::istringstream in(readAll(kReadme));
    std::string line, block;
    bool found = false;
    while (std::getline(in, line)) {
        if (!found) {
            found = line.rfind(marker, 0) == 0;
            continue;
        }
        if (line.rfind("    ", 0) == 0) block += line.substr(4) + "\n";
        else if (!block.empty()) break;
    }
    return block;
}

// The paragraph that starts with `marker`.
std::string paragraph(const std::string& marker) {
    std::string text = readAll(kReadme);
    size_t at = text.find("\n" + marker);
    if (at == std::string::npos) return {};
    size_t end = text.find("\n\n", at + 1);
    return text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

TEST(Readme, TheTimelineExampleRunsOnLevel01ToItsQuit) {
    std::string timeline = blockAfter("**Input timeline**");
    ASSERT_NE(timeline.find("quit"), std::string::npos) << timeline;
    Result r = runSim({"--scene", "Level_01", "--seconds", "60", "--dump", "-"}, timeline);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(r.dump["frames"], frameAt60Hz(15) - 1);   // the quit at 15 s ends it
    EXPECT_EQ(r.dump["store"]["Moedas"], 500);
}

TEST(Readme, EveryControlNamedForLevel01IsThere) {
    std::string text = paragraph("The on-screen controls of Level_01");
    std::vector<std::string> args{"--scene", "Level_01", "--frames", "1", "--dump", "-"};
    std::vector<std::string> names;
    // Each control is written `Name` (LABEL).
    for (size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open + 1)) {
        size_t close = text.find('`', open + 1);
        if (close == std::string::npos) break;
        if (text.compare(close + 1, 2, " (") == 0) {
            names.push_back(text.substr(open + 1, close - open - 1));
            args.insert(args.end(), {"--watch", names.back()});
        }
        open = close;
    }
    ASSERT_EQ(names.size(), 6u) << text;
    Result r = runSim(args);
    ASSERT_TRUE(r.dumpParsed) << r.err;
    for (const std::string& name : names) {
        ASSERT_TRUE(r.dump["objects"][name].is_object()) << name;
        EXPECT_EQ(r.dump["objects"][name]["active"], true) << name;
    }
}

TEST(Readme, TheAutopilotExampleFliesLevel01ToSuccess) {
    std::string timeline = blockAfter("**Autopilot**");
    ASSERT_NE(timeline.find("PilotoAutomatico"), std::string::npos) << timeline;
    Result r = runSim({"--scene", "Level_01", "--until-outcome", "--seconds", "900", "--dump", "-"}, timeline);
    ASSERT_TRUE(r.dumpParsed) << r.err;
    EXPECT_EQ(r.dump["outcome"], "success");
}

}  // namespace
