#!/bin/sh
# Sets up a Debian 12 machine, builds Velno and runs every test.
. "$(dirname "$0")/setup.sh"
velno_install_packages
velno_build build
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 300)
