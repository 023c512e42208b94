// What the fuzz targets share: the fatal checks that name the input, and the line naming the
// kernels this machine runs (the list itself comes from the engine).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "trial_division.h"

// Prints what failed and the input, bytes outside printable ASCII as \xNN, and aborts so that
// libFuzzer saves the input.
[[noreturn]] inline void Fail(const char* what, std::string_view input) {
  std::fprintf(stderr, "MISMATCH: %s\n  input (%zu bytes): \"", what, input.size());
  for (unsigned char c : input) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\')
      std::fputc(c, stderr);
    else
      std::fprintf(stderr, "\\x%02x", c);
  }
  std::fprintf(stderr, "\"\n");
  std::abort();
}

#define CHECK(cond, input)              \
  do {                                  \
    if (!(cond)) Fail(#cond, input);    \
  } while (0)

// Fails with fault as what failed unless fault is empty, as the support's checks answer when sound.
inline void CheckNoFault(const std::string& fault, std::string_view input) {
  if (!fault.empty()) Fail(fault.c_str(), input);
}

// Names the kernels on stderr once at start, so every log says which paths ran.
inline void PrintKernels(const char* target) {
  std::fprintf(stderr, "%s: kernels", target);
  for (TKernel k : AvailableKernels()) std::fprintf(stderr, " %s", std::string(KernelName(k)).c_str());
  std::fprintf(stderr, "\n");
}
