// AudioSource: plays one clip (synthesized by the game, named in the scene file). Keeps its
// own playback state so that "playing", the position and the clip length mean the same
// headless, and whether or not the clip's samples are ready yet.
#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"

#include "engine/component.h"

namespace eng {

template <class C> class ClassBuilder;
class GameClip;

class AudioSource final : public Component {
public:
    void play();      // from the start
    void stop();
    void pause();
    void unPause();   // resumes a paused source
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    float volume() const { return volume_; }
    // Scripts set the same volume every frame: that costs a compare here.
    void setVolume(float v) {
        if (v != volume_ || !(v >= 0 && v <= 1)) changeVolume(v);
    }
    float pitch() const { return pitch_; }
    void setPitch(float p);
    bool mute() const { return mute_; }
    void setMute(bool m);
    bool loop() const { return loop_; }
    void setLoop(bool l) { loop_ = l; }
    float clipLength() const;         // seconds, 0 without a clip
    float time() const { return position_; }
    const std::string& clipName() const { return clipName_; }
    void setClip(const std::string& name);

    static void describe(ClassBuilder<AudioSource>& c);
    void onCreate() override;
    void onFrame() override;          // advances the playback position
    void onDeactivated() override;
    void onDestroyed() override;
    void onCopied() override {
        voice_ = 0;
        waiting_ = false;
    }

private:
    void changeVolume(float v);
    void pushGain();
    bool heard();            // the device produces sound: voices are worth making
    void startVoice();       // the clip's samples are ready: sound from the current position
    std::string clipName_;
    bool playOnAwake_ = false;
    bool loop_ = false;
    float volume_ = 1;
    float pitch_ = 1;
    bool mute_ = false;
    bool playing_ = false;
    bool paused_ = false;
    float position_ = 0;
    const GameClip* clip_ = nullptr;
    int voice_ = 0;
    bool waiting_ = false;   // playing while the clip is still being made: no voice yet
    bool requestLater_ = false;   // its clip is asked for once the first frame is over
};

// Animator: integer parameters; each state (a parameter value) poses child objects,
// reached smoothly at `speed` (units or degrees per second).
class Animator final : public Component {
public:
    int getInteger(const std::string& name) const;
    void setInteger(const std::string& name, int value);

    static void describe(ClassBuilder<Animator>& c);
    void onFrame() override;

private:
    std::vector<std::string> paramNames_;
    std::vector<int> paramValues_;
    // States: parameter `stateParam` equal to stateValues_[i] poses `targets_[i]` at
    // local Euler angles stateEulers_[i] (one target per entry; repeat entries per state).
    std::string stateParam_ = "estado";
    std::vector<int> stateValues_;
    std::vector<Ref<Object>> targets_;
    std::vector<float> stateEulerX_, stateEulerY_, stateEulerZ_;
    float speed_ = 90;
};

}  // namespace eng
