// Runs the headless runner on a timeline, reading its dump from standard output.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "flight_world.h"
#include "support/temp_files.h"

struct FlightSimRun {
    int exitCode = -1;   // -1 when it did not exit normally (a signal)
    std::string dump;
};

inline FlightSimRun runFlightSim(const std::string& args, const std::string& timeline) {
    fg::TempDir dir("fg-flight-sim");   // tests run side by side
    const std::string input = dir.file("timeline.txt");
    fg::writeAll(input, timeline);
    const std::string cmd = std::string(FG_BINARY_DIR) + "/app/flight-sim/flight-sim --content " +
                            contentRoot() + " --input " + input + " " + args + " --dump - 2>/dev/null";
    FlightSimRun run;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buf;
    while (fgets(buf.data(), int(buf.size()), pipe)) run.dump += buf.data();
    int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}
