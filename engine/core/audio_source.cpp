#include "engine/audio.h"

#include <cmath>

#include "engine/core/audio_device.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace eng {

void AudioSource::describe(ClassBuilder<AudioSource>& c) {
    c.field("clip", &AudioSource::clipName_)
        .field("playOnAwake", &AudioSource::playOnAwake_)
        .field("loop", &AudioSource::loop_)
        .field("volume", &AudioSource::volume_)
        .field("pitch", &AudioSource::pitch_)
        .field("mute", &AudioSource::mute_);
}

bool AudioSource::heard() { return world().audio().producesSound(); }

void AudioSource::setClip(const std::string& name) {
    if (voice_) {
        world().audio().releaseVoice(voice_);
        voice_ = 0;
    }
    clipName_ = name;
    clip_ = gameClip(name);
    if (clip_ && heard()) clip_->request();
    requestLater_ = false;
    playing_ = paused_ = waiting_ = false;
    position_ = 0;
}

void AudioSource::onCreate() {
    clip_ = clipName_.empty() ? nullptr : gameClip(clipName_);
    if (!clipName_.empty() && !clip_) logLine("AudioSource " + object().path() + ": unknown clip '" + clipName_ + "'");
    // What plays from the start is made while the scene loads; what waits for a script
    // (a crash, a coin) after the first frame, so its synthesis does not
    // compete with the start-up.
    requestLater_ = clip_ && heard() && !playOnAwake_;
    if (playOnAwake_) play();
}

float AudioSource::clipLength() const { return clip_ ? clip_->length() : 0.f; }

void AudioSource::pushGain() {
    if (voice_) world().audio().setGain(voice_, mute_ ? 0.f : volume_);
}

void AudioSource::play() {
    if (!clip_) return;
    playing_ = true;
    paused_ = false;
    position_ = 0;
    waiting_ = heard();
    if (!waiting_) return;
    clip_->request();   // nothing when already made or asked for
    if (clip_->ready()) startVoice();
}

// Scripts see the position move from the moment play() was called; a clip made later joins
// at that position, so the music stays in step with them and a one-shot that ended before
// its samples were ready is never heard late.
void AudioSource::startVoice() {
    const AudioClip* samples = clip_->ready();
    if (!samples) return;
    waiting_ = false;
    AudioDevice& dev = world().audio();
    if (!voice_) voice_ = dev.createVoice(*samples);
    pushGain();
    dev.setPitch(voice_, pitch_);
    dev.playFrom(voice_, loop_, position_);
    if (paused_) dev.pause(voice_);
}

void AudioSource::stop() {
    if (voice_ && playing_) world().audio().stop(voice_);
    playing_ = paused_ = waiting_ = false;
    position_ = 0;
}

void AudioSource::pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    if (voice_) world().audio().pause(voice_);
}

void AudioSource::unPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    if (voice_) world().audio().resume(voice_);
}

// A value that is not a number (a script's speed gone NaN) keeps the last good one: NaN
// would pass the clamp, and a NaN pitch would stop the playback clock for good.
void AudioSource::changeVolume(float v) {
    if (!std::isfinite(v)) return;
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (v == volume_) return;
    volume_ = v;
    pushGain();
}

void AudioSource::setPitch(float p) {
    if (!std::isfinite(p) || p == pitch_) return;
    pitch_ = p;
    if (voice_) world().audio().setPitch(voice_, p);
}

void AudioSource::setMute(bool m) {
    if (m == mute_) return;
    mute_ = m;
    pushGain();
}

void AudioSource::onFrame() {
    if (requestLater_ && world().frameCount() > 1) {
        requestLater_ = false;
        if (clip_) clip_->request();
    }
    if (!playing_ || !clip_) return;
    if (!paused_) {
        // Playback follows unscaled time, as a sound card would.
        position_ += world().unscaledDeltaTime() * std::fabs(pitch_);
        float len = clip_->length();
        if (position_ >= len) {
            if (loop_ && len > 0)
                position_ = std::fmod(position_, len);
            else {
                playing_ = waiting_ = false;
                position_ = 0;
                return;
            }
        }
    }
    if (waiting_) startVoice();
}

void AudioSource::onDeactivated() { stop(); }

void AudioSource::onDestroyed() {
    if (voice_) world().audio().releaseVoice(voice_);
    voice_ = 0;
}

// --- Animator ---

void Animator::describe(ClassBuilder<Animator>& c) {
    c.field("parameters", &Animator::paramNames_)
        .field("values", &Animator::paramValues_)
        .field("stateParameter", &Animator::stateParam_)
        .field("stateValues", &Animator::stateValues_)
        .field("targets", &Animator::targets_)
        .field("eulerX", &Animator::stateEulerX_)
        .field("eulerY", &Animator::stateEulerY_)
        .field("eulerZ", &Animator::stateEulerZ_)
        .field("speed", &Animator::speed_);
}

int Animator::getInteger(const std::string& name) const {
    for (size_t i = 0; i < paramNames_.size(); ++i)
        if (paramNames_[i] == name) return i < paramValues_.size() ? paramValues_[i] : 0;
    return 0;
}

void Animator::setInteger(const std::string& name, int value) {
    for (size_t i = 0; i < paramNames_.size(); ++i)
        if (paramNames_[i] == name) {
            if (paramValues_.size() <= i) paramValues_.resize(i + 1);
            paramValues_[i] = value;
            return;
        }
    paramNames_.push_back(name);
    paramValues_.resize(paramNames_.size() - 1);
    paramValues_.push_back(value);
}

void Animator::onFrame() {
    int state = getInteger(stateParam_);
    float maxStep = speed_ * world().deltaTime();
    for (size_t i = 0; i < stateValues_.size() && i < targets_.size(); ++i) {
        if (stateValues_[i] != state) continue;
        Object* t = targets_[i].get();
        if (!t) continue;
        auto at = [](const std::vector<float>& v, size_t k) { return k < v.size() ? v[k] : 0.f; };
        Quat goal = fromEuler(at(stateEulerX_, i), at(stateEulerY_, i), at(stateEulerZ_, i));
        Quat cur = t->transform().localRotation();
        float ang = angleBetween(cur, goal);
        if (ang <= 1e-3f) continue;
        t->transform().setLocalRotation(slerp(cur, goal, ang <= maxStep ? 1.f : maxStep / ang));
    }
}

}  // namespace eng
