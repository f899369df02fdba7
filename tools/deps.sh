#!/bin/sh
# Installs the Debian packages the build and the tests need, only those missing.
#   tools/deps.sh [run]   run: only what building and running Kalvort.exe needs
set -eu

# The build trees are configured with GoogleTest's sources, so it is needed
# to run the program too.
RUN_PACKAGES="cmake ninja-build make g++-mingw-w64-x86-64 googletest
wine wine64 fonts-wine xvfb xauth locales fonts-ipafont-gothic"
PACKAGES="$RUN_PACKAGES g++ g++-mingw-w64-i686 libbenchmark-dev clang libclang-rt-14-dev imagemagick x11-utils"
[ "${1:-}" = run ] && PACKAGES=$RUN_PACKAGES

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
