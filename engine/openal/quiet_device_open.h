// While alive, the sound libraries' own complaints about a missing sound card (ALSA's
// "ALSA lib ..." lines, OpenAL Soft's "AL lib: (EE) ...") stay off the player's terminal:
// the game says once, in its own words, that it runs muted.
#pragma once

namespace eng {

class QuietDeviceOpen {
public:
    QuietDeviceOpen();
    static void prepareEnvironment();
    ~QuietDeviceOpen();
    QuietDeviceOpen(const QuietDeviceOpen&) = delete;
    QuietDeviceOpen& operator=(const QuietDeviceOpen&) = delete;
};

}  // namespace eng
