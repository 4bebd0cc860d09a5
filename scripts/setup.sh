# Sourced by run.sh and test.sh: installs the Debian packages the build needs
# when any is missing, then configures and builds into build/.
set -eu

VELNO_PACKAGES="cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev perl \
qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-tools-dev qt6-tools-dev-tools \
qt6-l10n-tools libqt6test6 libgl1-mesa-dev xvfb xauth xdotool imagemagick fonts-dejavu-core \
clang libclang-rt-14-dev libexiv2-dev libtag1-dev libimage-exiftool-perl \
dpkg-dev file lintian appstream desktop-file-utils man-db groff-base bash-completion librsvg2-bin \
libblkid-dev exfatprogs exfat-fuse"

velno_root=$(cd "$(dirname "$0")/.." && pwd)
cd "$velno_root"

velno_missing_packages() {
    missing=""
    for package in $VELNO_PACKAGES; do
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        case "$status" in
            *"install ok installed"*) ;;
            *) missing="$missing $package" ;;
        esac
    done
    echo "$missing"
}

velno_install_packages() {
    missing=$(velno_missing_packages)
    [ -z "$missing" ] && return 0
    echo "Installing Debian packages:$missing"
    if [ "$(id -u)" -eq 0 ]; then sudo_cmd=""; else sudo_cmd="sudo"; fi
    $sudo_cmd apt-get update
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends $missing
}

velno_build() {
    build_dir=${1:-build}
    shift || true
    if [ -n "${CI:-}" ]; then werror=ON; else werror=OFF; fi
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELNO_WERROR=$werror "$@" >/dev/null
    cmake --build "$build_dir" -j"$(nproc)"
}

# Qt warns at every start when this is missing.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
fi
