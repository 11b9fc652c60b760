// In a sanitizer build every kind of fault the suite relies on the sanitizers for must end
// the program with a report, not print a warning and carry on.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Values the optimiser cannot see through, so each fault happens at run time.
volatile int vMax = INT_MAX;
volatile int vIndex = 4;
volatile int vShift = 40;
volatile double vHuge = 1e300;
int* volatile vKept = nullptr;

// Drops the only pointer to a fresh block, away from the caller's stack frame.
[[gnu::noinline]] void loseABlock() {
    vKept = new int[8];
    vKept = nullptr;
}

struct Fault {
    std::string name;
    std::function<void()> run;
    std::string report;   // what the sanitizer's report says
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class SanitizerBuild : public testing::TestWithParam<Fault> {};

TEST_P(SanitizerBuild, StopsAtTheFault) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(GetParam().run(), GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(Faults, SanitizerBuild, testing::Values(
    Fault{"SignedOverflow", [] { vKept = new int(vMax + 1); }, "signed integer overflow"},
    Fault{"ShiftPastTheWidth", [] { vKept = new int(1 << vShift); }, "shift exponent 40"},
    Fault{"FloatToIntOutOfRange", [] { vKept = new int(static_cast<int>(vHuge)); },
          "outside the range of representable values"},
    Fault{"HeapOverflow", [] { vKept = new int[4]; vKept[vIndex] = 1; },
          "heap-buffer-overflow"},
    Fault{"UseAfterFree", [] { vKept = new int(1); delete vKept; *vKept = vIndex; },
          "heap-use-after-free"},
    Fault{"Leak", [] { loseABlock(); __lsan_do_leak_check(); },
          "detected memory leaks"}),
    [](const testing::TestParamInfo<Fault>& i) { return i.param.name; });

// What a system library leaks is suppressed, so the window tests can pass; the block
// here is lost inside libdbus as SDL's session-bus connection loses its own.
TEST(LeakSuppressions, IgnoreWhatSystemLibrariesLeak) {
    void* dbus = dlopen("libdbus-1.so.3", RTLD_NOW);
    if (!dbus) GTEST_SKIP() << "libdbus is not installed";
    // A signal message (type 4) built and dropped: all its blocks are libdbus's own.
    auto newMessage = reinterpret_cast<void* (*)(int)>(dlsym(dbus, "dbus_message_new"));
    ASSERT_NE(newMessage, nullptr);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            vKept = static_cast<int*>(newMessage(4));
            vKept = nullptr;
            __lsan_do_leak_check();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
