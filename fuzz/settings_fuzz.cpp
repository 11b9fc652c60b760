// content/settings.json: the input is the settings file's bytes.
//
// The promise: a bad file gives an error naming the file, never a crash, a hang or a
// sanitizer report.
#include <string>

#include "engine/platform.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::scratchDir() + "/settings.json";
    fuzz::writeFile(path, fuzz::asText(data, size));

    eng::Settings settings;
    std::string error;
    if (!eng::readSettingsFile(path, settings, error)) {
        if (error.rfind(path, 0) != 0) fuzz::violated("a refused settings file is not named", error);
        fuzz::note("refused", error);
    } else if (!error.empty()) {
        fuzz::violated("settings read with an error", error);
    } else {
        fuzz::note("read", std::to_string(settings.size()) + " settings");
    }
    return 0;
}
