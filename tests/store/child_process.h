// Runs a check in a forked child, so that it may die with the store open, live under
// limits of its own, or lose root's power to write anywhere (so that file modes mean for
// the store what they mean for a player). The child's failed expectations are printed
// by gtest there; the parent sees them as a non-zero exit status.
#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace store_test {

// Exit status of the child that ran `check` (1 when an expectation failed there).
inline int runInChild(const std::function<void()>& check) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        check();
        std::fflush(stdout);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The uid and gid of "nobody" on Debian.
inline constexpr uid_t kNobody = 65534;

// As runInChild, as an ordinary user (126 when the switch failed).
inline int runUnprivileged(const std::function<void()>& check) {
    return runInChild([&] {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(126);
        check();
    });
}

}  // namespace store_test
