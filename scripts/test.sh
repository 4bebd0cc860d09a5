#!/bin/sh
# Sets up a Debian 12 machine, builds Velno and runs every test: the normal
# build and lintian on its Debian package, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then a short, fixed run of
# every fuzz target.
. "$(dirname "$0")/setup.sh"
velno_install_packages
velno_build build
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 300)
# The Debian package, where lintian is installed: no error, no warning.
if command -v lintian >/dev/null 2>&1; then
    (cd build && rm -f velno_*.deb && cpack -G DEB >/dev/null && lintian --fail-on error,warning velno_*.deb)
fi
sh scripts/sanitize.sh
sh fuzz/run.sh
