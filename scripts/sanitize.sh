#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs every test there. Any sanitizer report, a leak
# included, ends its test process with a failure. Arguments go to cmake
# (-DVELNO_BUILD_GUI=OFF leaves the GUI out).
. "$(dirname "$0")/setup.sh"
velno_install_packages

# Exported before the build too: test discovery runs the test programs.
# Options given by the caller come last and so win.
ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:\
detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ASAN_OPTIONS UBSAN_OPTIONS

# Unoptimised: it builds in two thirds of the time -O1 takes, the tests still
# take seconds, and nothing the sanitizers watch is optimised away. Line
# tables only (-g1): a report still names the file and line of every frame,
# and the build takes a tenth less.
velno_build build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVELNO_SANITIZE=ON "$@"
(cd build-asan && ctest --output-on-failure -j"$(nproc)" --timeout 300)
