// A game process killed with SIGKILL leaves a file that opens with its last flush.
#include "engine/store.h"
#include "store_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

// Runs `child` in a forked process that reports progress through `report` (an int
// per call), reads reports until `enough` says stop, waits `delayMicros`, then kills
// the child. Returns the last report read, or -1 when the child ended on its own.
int runAndKill(const std::function<void(const std::function<void(int)>&)>& child,
               const std::function<bool(int)>& enough, int delayMicros = 0) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        child([&](int v) {
            if (write(fds[1], &v, sizeof v) != sizeof v) _exit(3);
        });
        for (;;) pause();   // wait for the kill
    }
    close(fds[1]);
    int last = -1, v = 0;
    while (read(fds[0], &v, sizeof v) == sizeof v) {
        last = v;
        if (enough(v)) break;
    }
    if (delayMicros > 0) usleep(useconds_t(delayMicros));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own";
    return last;
}

TEST(StoreCrash, KilledAfterUnflushedWritesKeepsTheLastFlush) {
    store_test::TempDir dir;
    const std::string path = dir.file("progress.db");
    runAndKill(
        [&](const auto& report) {
            auto s = eng::openSqliteStore(path);
            s->setInt("Moedas", 150);
            s->setFloat("SFXvolume", 0.25f);
            s->setText("CenaEscolhida", "Level_03");
            s->flush();
            s->setInt("Moedas", 999);
            s->deleteAll();
            s->setInt("Medalhas", 4);
            report(1);
        },
        [](int) { return true; });

    auto s = eng::openSqliteStore(path);
    EXPECT_EQ(s->getInt("Moedas"), 150);
    EXPECT_EQ(s->getFloat("SFXvolume"), 0.25f);
    EXPECT_EQ(s->getText("CenaEscolhida"), "Level_03");
    EXPECT_FALSE(s->has("Medalhas"));
}

// A text of many pages for a round, so one flush writes many pages that a kill can split.
std::string roundText(int round) { return std::string(64 * 1024, char('a' + round % 26)) + std::to_string(round); }

TEST(StoreCrash, KilledWhileFlushingKeepsEachFlushWhole) {
    // Each flush writes the keys of one round; a kill in the middle of one must leave
    // all of them from one round, and never older than a finished flush. The kills
    // come at spread-out delays after a report so some land inside a flush.
    store_test::TempDir dir;
    const std::string path = dir.file("progress.db");
    int lastFinished = 0;
    for (int kill = 0; kill < 20; ++kill) {
        const int target = lastFinished + 5 + kill % 3;
        const int delayMicros = (kill * 137) % 1500;
        const int reported = runAndKill(
            [&](const auto& report) {
                auto s = eng::openSqliteStore(path);
                for (int round = s->getInt("a") + 1;; ++round) {
                    s->setInt("a", round);
                    s->setInt("b", round);
                    s->setText("c", roundText(round));
                    s->setInt("scratch" + std::to_string(round % 50), round);
                    s->flush();
                    report(round);
                }
            },
            [&](int round) { return round >= target; }, delayMicros);
        ASSERT_GE(reported, target);

        auto s = eng::openSqliteStore(path);
        const int a = s->getInt("a");
        EXPECT_GE(a, reported);
        EXPECT_EQ(s->getInt("b"), a);
        EXPECT_EQ(s->getText("c"), roundText(a));
        lastFinished = a;
    }
}

}  // namespace
