# Read by ctest in a sanitizer build tree, so every test it starts makes any finding fatal.
# Settings already in the environment win, so a run can be tuned by hand. Leak checks run with no
# suppressions: the Qt tests on the offscreen display leak nothing LeakSanitizer reports.
# SPDX-License-Identifier: GPL-3.0-or-later
if(NOT DEFINED ENV{ASAN_OPTIONS})
  set(ENV{ASAN_OPTIONS} "halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:strict_string_checks=1:detect_odr_violation=2")
endif()
if(NOT DEFINED ENV{UBSAN_OPTIONS})
  set(ENV{UBSAN_OPTIONS} "halt_on_error=1:print_stacktrace=1")
endif()
