// Start-up of the program against a bare Qt window, in one run: the program, the bare window and
// the bare window showing a line of text (BARE_WINDOW --text) are each started --runs times (in
// turns, after one unreported start of each), ends itself once its window has been painted for
// the first time (QUENDRIL_QUIT_AT_FIRST_PAINT), and is timed from outside: the CPU time of the
// process (user and system, from wait4's resource usage, every thread included), its largest
// resident set, and the wall time from fork to its end. The display is offscreen unless
// QT_QPA_PLATFORM names another.
//
//   quendril_startup_bench [--runs N] PROGRAM BARE_WINDOW
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "clocks.h"
#include "series.h"

namespace {

constexpr double kCpuTargetMs = 25.0;   // the program's CPU time over the bare window's
constexpr double kResidentTargetMb = 33.0;
constexpr int kTimeoutSeconds = 60;     // a start that never paints is ended and counted failed

struct TStart {
  bool ok = false;
  double cpuMs = 0;
  double wallMs = 0;
  double residentMb = 0;
};

TStart Start(const char* program, const char* argument) {
  TStart s;
  const double start = WallMs();
  const pid_t pid = fork();
  if (pid < 0) return s;
  if (pid == 0) {
    setenv("QUENDRIL_QUIT_AT_FIRST_PAINT", "1", 1);
    if (getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    alarm(kTimeoutSeconds);  // survives exec: the child is ended if it never paints
    // What the programs say (Qt's notes about the environment) is not part of the figures.
    if (std::FILE* quiet = std::freopen("/dev/null", "w", stderr)) static_cast<void>(quiet);
    execl(program, program, argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return s;
  }
  s.wallMs = WallMs() - start;
  s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  s.cpuMs = Ms(usage.ru_utime) + Ms(usage.ru_stime);
  s.residentMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes
  return s;
}

struct TSeries {
  std::vector<double> cpu, wall, resident;
  int failed = 0;
  void Add(const TStart& s) {
    if (!s.ok) {
      ++failed;
      return;
    }
    cpu.push_back(s.cpuMs);
    wall.push_back(s.wallMs);
    resident.push_back(s.residentMb);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int runs = 20;
  std::vector<const char*> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      programs.push_back(argv[i]);
    }
  }
  if (programs.size() != 2) {
    std::fprintf(stderr, "usage: %s [--runs N] PROGRAM BARE_WINDOW\n", argv[0]);
    return 2;
  }
  const char* platform = getenv("QT_QPA_PLATFORM");
  std::printf("Start-up to the first painted window, program against a bare Qt window, %d starts "
              "each in turns, display %s\n",
              runs, platform != nullptr ? platform : "offscreen");
  PrintMachineLoad();
  std::printf("\n");
  // What is started: the program, the bare window, the bare window with a line of text.
  struct TStarted {
    const char* name;
    const char* program;
    const char* argument;
  };
  const TStarted started[] = {{"program", programs[0], nullptr},
                              {"bare Qt window", programs[1], nullptr},
                              {"bare Qt window with a line of text", programs[1], "--text"}};
  constexpr int kStarted = 3;
  for (const TStarted& t : started) Start(t.program, t.argument);  // page and font caches warm
  TSeries series[kStarted];
  for (int r = 0; r < runs; ++r) {
    for (int k = 0; k < kStarted; ++k) {
      const int which = (k + r) % kStarted;  // the order turns from one round to the next
      series[which].Add(Start(started[which].program, started[which].argument));
    }
  }
  std::printf("| started | CPU ms median | CPU ms least | wall ms median | largest resident set MB |\n");
  std::printf("|---|---:|---:|---:|---:|\n");
  for (int k = 0; k < kStarted; ++k) {
    const TSeries& s = series[k];
    std::printf("| %s | %.1f | %.1f | %.1f | %.1f |\n", started[k].name, Median(s.cpu),
                Least(s.cpu), Median(s.wall), Max(s.resident));
  }
  for (int k = 1; k < kStarted; ++k) {
    std::printf("| program - %s | %.1f | %.1f | %.1f | |\n", started[k].name,
                Median(series[0].cpu) - Median(series[k].cpu),
                Least(series[0].cpu) - Least(series[k].cpu),
                Median(series[0].wall) - Median(series[k].wall));
  }
  const double overCpu = Median(series[0].cpu) - Median(series[1].cpu);
  const double resident = Max(series[0].resident);
  std::printf("\nTarget: program's CPU time to its first paint within %.0f ms of the bare window's "
              "(medians): %.1f ms, %s; resident set at most %.0f MB: %.1f MB, %s.\n",
              kCpuTargetMs, overCpu, overCpu <= kCpuTargetMs ? "met" : "NOT MET",
              kResidentTargetMb, resident, resident <= kResidentTargetMb ? "met" : "NOT MET");
  int failedStarts = 0;
  for (const TSeries& s : series) failedStarts += s.failed;
  if (failedStarts != 0) {
    std::printf("FAILED STARTS: program %d, bare window %d, with text %d (no paint within %d s, "
                "or an error)\n",
                series[0].failed, series[1].failed, series[2].failed, kTimeoutSeconds);
  }
  const bool failed = failedStarts != 0;
  return failed ? 1 : 0;
}
