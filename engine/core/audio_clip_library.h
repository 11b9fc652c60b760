// The game's clips by name. A clip's length is known at once; its samples are made on a
// worker thread once something asks for them, so start-up never waits for a synthesis and a
// run that plays nothing aloud makes none. Not for scripts.
#pragma once

#include <string>

namespace eng {

struct AudioClip;

class GameClip {
public:
    virtual ~GameClip() = default;
    virtual const std::string& name() const = 0;
    // Seconds, exactly the length the samples will have.
    virtual float length() const = 0;
    // Queues the synthesis on the worker (once; later calls do nothing). Never blocks.
    virtual void request() const = 0;
    // The samples once made, else null. Never blocks.
    virtual const AudioClip* ready() const = 0;
    // The samples, made on this thread if nobody has started them, else waited for.
    virtual const AudioClip& samples() const = 0;
};

// Null when unknown. Entries live for the whole process (the worker may outlast main).
const GameClip* gameClip(const std::string& name);

// While held, the worker starts no synthesis: what is asked for waits, in the order asked,
// and samples() still makes a clip on the calling thread. A windowed start holds it while
// its world loads and its window opens, so no synthesis competes with those for the cores.
void holdClipSynthesis(bool hold);

}  // namespace eng
