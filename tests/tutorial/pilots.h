// The tutorial's pilots: the autopilot, and a newcomer's fingers doing what the messages
// say. Their timelines count from the moment the flight appears.
#pragma once

#include <ostream>
#include <string>

// Lets go of the throttle for a moment every two seconds, as one keeps level.
inline std::string keepLevel(double from, double to) {
    std::string lines;
    for (double t = from; t < to; t += 2)
        lines += std::to_string(t) + " release BotaoAcelerar\n" + std::to_string(t + 0.35) + " press BotaoAcelerar\n";
    return lines;
}

// A newcomer doing what the messages say, with the reaction of a person; times from the
// moment the flight appears.
inline const std::string kNewcomer =
    "4 press BotaoAcelerar          # the throttle blinks after the welcome\n" + keepLevel(19, 28) +
    "28.5 release BotaoAcelerar     # the brake blinks: a short brake to come down\n"
    "28.6 press BotaoReversor\n"
    "29.1 release BotaoReversor\n"
    "29.3 press BotaoAcelerar\n"
    "37 press BotaoPropulsaoExtra   # the boost blinks: held over the hill\n"
    "40 release BotaoPropulsaoExtra\n" +
    keepLevel(41, 58) +
    "60 press BotaoReversor         # both blink: held together down to the runway\n";

struct Pilot {
    const char* name;
    std::string timeline;
};

inline const Pilot kPilots[] = {
    {"Autopilot", "0.5 click BotaoPilotoAutomatico\n"},
    {"Newcomer", kNewcomer},
};

inline void PrintTo(const Pilot& p, std::ostream* os) { *os << p.name; }
