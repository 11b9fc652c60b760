#include "engine/openal/quiet_device_open.h"

#include <cstdlib>

#ifdef FG_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace eng {

namespace {

#ifdef FG_HAVE_ALSA
void discard(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

void QuietDeviceOpen::prepareEnvironment() {
    // OpenAL Soft reads its log level once, at its first call; a level set by the user wins.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
}

QuietDeviceOpen::QuietDeviceOpen() {
    prepareEnvironment();   // changes nothing once done
#ifdef FG_HAVE_ALSA
    // OpenAL Soft loads the same libasound, so its probing reports to this handler.
    snd_lib_error_set_handler(discard);
#endif
}

QuietDeviceOpen::~QuietDeviceOpen() {
#ifdef FG_HAVE_ALSA
    snd_lib_error_set_handler(nullptr);   // ALSA's own handler again, for later faults
#endif
}

}  // namespace eng
