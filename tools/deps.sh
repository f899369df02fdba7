#!/bin/sh
# Installs the Debian packages the build and the tests need, only those missing.
set -eu

PACKAGES="cmake ninja-build g++ make g++-mingw-w64-x86-64 g++-mingw-w64-i686 googletest
libbenchmark-dev clang libclang-rt-14-dev
wine wine64 fonts-wine xvfb xauth locales fonts-ipafont-gothic imagemagick x11-utils"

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
