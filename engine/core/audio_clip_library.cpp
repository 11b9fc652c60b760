// One entry per game clip and one worker thread that makes what was asked for, in the order
// asked. The entries and the worker's queue are never freed: the worker is detached, and a
// quit must not wait for a sixteen-second music loop to finish synthesizing.
#include "engine/core/audio_clip_library.h"

#include <sys/resource.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/audio_device.h"

namespace eng {

namespace {

class Entry final : public GameClip {
public:
    Entry(std::string name, int sampleCount)
        : name_(std::move(name)), length_(float(sampleCount) / float(kSampleRate)) {}

    const std::string& name() const override { return name_; }
    float length() const override { return length_; }
    void request() const override;
    const AudioClip* ready() const override { return made_.load(std::memory_order_acquire) ? &clip_ : nullptr; }
    const AudioClip& samples() const override {
        make();
        return clip_;
    }

    // Synthesizes once, whoever gets here first; the others wait for that one.
    void make() const {
        std::call_once(once_, [this] {
            clip_ = synthesizeClip(name_);
            made_.store(true, std::memory_order_release);
        });
    }

private:
    static constexpr int kSampleRate = 44100;   // every recipe's rate
    std::string name_;
    float length_;
    mutable std::once_flag once_;
    mutable std::atomic<bool> made_{false};
    mutable std::atomic<bool> queued_{false};
    mutable AudioClip clip_;
};

class Worker {
public:
    void add(const Entry& e) {
        std::lock_guard lock(mutex_);
        queue_.push_back(&e);
        if (!started_) {
            started_ = true;
            std::thread([this] { run(); }).detach();
        }
        wake_.notify_one();
    }

    void hold(bool on) {
        std::lock_guard lock(mutex_);
        held_ = on;
        wake_.notify_one();
    }

private:
    [[noreturn]] void run() {
        // Background work: on a busy machine the frames come first (Linux's nice value is
        // per thread; 0 names the calling one).
        setpriority(PRIO_PROCESS, 0, kNice);
        for (;;) {
            const Entry* next = nullptr;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !queue_.empty() && !held_; });
                next = queue_.front();
                queue_.pop_front();
            }
            next->make();
        }
    }

    static constexpr int kNice = 10;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<const Entry*> queue_;
    bool started_ = false;
    bool held_ = false;
};

struct Library {
    std::vector<Entry*> entries;
    Worker worker;
};

Library& library() {
    static Library* lib = [] {
        auto* l = new Library;
        for (const std::string& name : clipNames()) l->entries.push_back(new Entry(name, clipSampleCount(name)));
        return l;
    }();
    return *lib;
}

void Entry::request() const {
    if (made_.load(std::memory_order_acquire) || queued_.exchange(true)) return;
    library().worker.add(*this);
}

}  // namespace

const GameClip* gameClip(const std::string& name) {
    for (const Entry* e : library().entries)
        if (e->name() == name) return e;
    return nullptr;
}

void holdClipSynthesis(bool hold) { library().worker.hold(hold); }

const AudioClip* findClip(const std::string& name) {
    const GameClip* clip = gameClip(name);
    return clip ? &clip->samples() : nullptr;
}

}  // namespace eng
