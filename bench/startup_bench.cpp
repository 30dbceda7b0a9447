// Start-up: how long the game takes from its launch to the splash's first
// paint, and how much memory it holds by then, against a bare Qt Widgets
// program that shows one window of the splash's size (startup_bare). Each
// program runs once to warm the disk cache, then the two take turns; the
// figures are the medians of the runs, wall time from fork to exit and peak
// resident memory as the kernel reports it for that one child (wait4).
//
// Usage: startup_bench [runs]   (default 10; the programs run on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "median.h"

namespace {

struct Run {
    double milliseconds;
    long kilobytes;  // peak resident set
};

bool launch(const char* program, Run& run)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Qt's chatter would only clutter the figures; a failure shows in the status.
        if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
        execl(program, program, static_cast<char*>(nullptr));
        std::perror(program);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    run.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.kilobytes = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not end cleanly (status %d)\n", program, status);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const char* const programs[2] = {VINTOBOLT_BARE, VINTOBOLT_GAME};
    const char* const names[2] = {"bare window", "game"};

    std::vector<double> times[2];
    std::vector<long> memory[2];
    Run run{};
    for (const char* program : programs)
        if (!launch(program, run)) return 1;
    for (int i = 0; i < runs; ++i) {
        for (int p = 0; p < 2; ++p) {
            if (!launch(programs[p], run)) return 1;
            times[p].push_back(run.milliseconds);
            memory[p].push_back(run.kilobytes);
        }
    }

    std::printf("start-up to the first paint, median of %d runs, platform %s\n", runs,
                std::getenv("QT_QPA_PLATFORM"));
    double time[2];
    long kilobytes[2];
    for (int p = 0; p < 2; ++p) {
        time[p] = median(times[p]);
        kilobytes[p] = median(memory[p]);
        const auto [fastest, slowest] = std::minmax_element(times[p].begin(), times[p].end());
        std::printf("  %-12s %8.1f ms (%.1f to %.1f)  %8ld KiB peak resident\n", names[p], time[p],
                    *fastest, *slowest, kilobytes[p]);
    }
    const double timeRatio = time[1] / time[0];
    const double memoryRatio = double(kilobytes[1]) / double(kilobytes[0]);
    std::printf("  game / bare: time %.2fx, memory %.2fx (goal: at most 1.30x each: %s)\n",
                timeRatio, memoryRatio, timeRatio <= 1.3 && memoryRatio <= 1.3 ? "met" : "missed");
    return 0;
}
