#!/bin/sh
# Sets up a Debian 12 machine, builds Velno and starts its window (needs a display).
. "$(dirname "$0")/setup.sh"
velno_install_packages
velno_build build
exec build/bin/velno "$@"
