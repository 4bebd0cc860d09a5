#!/bin/sh
# Sets up a Debian 12 machine, builds Velno and runs every test: the normal
# build, then the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short, fixed run of every fuzz target.
. "$(dirname "$0")/setup.sh"
velno_install_packages
velno_build build
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 300)
sh scripts/sanitize.sh
sh fuzz/run.sh
