// The clocks the benchmarks read, and the machine's load beside them, in one place.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <thread>

#include <sys/time.h>
#include <time.h>

// A time from clock_gettime, and one from a resource usage (user or system time), in ms.
inline double Ms(const timespec& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

inline double Ms(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3;
}

// Wall time in ms from a fixed but unspecified start; only differences mean anything.
inline double WallMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return Ms(t);
}

// The CPU time this thread has used, in ms: other programs on a shared machine count less in it
// than in the wall time.
inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return Ms(t);
}

// The machine's load over the last minute, or a negative number where the system does not say;
// on a shared machine it tells how much of the wall times other programs took.
inline double LoadAverage() {
  double load = -1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

// The line that opens a benchmark's figures with the machine's load and its cores.
inline void PrintMachineLoad() {
  if (const double load = LoadAverage(); load >= 0) {
    std::printf("Machine load over the last minute %.1f on %u cores\n", load,
                std::thread::hardware_concurrency());
  }
}
