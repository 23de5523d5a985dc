#!/usr/bin/env bash
# Builds the Debian package of Vornik (the distribution's edition: no
# self-update, the skinning component installed with the program) from the
# build tree that scripts/build.sh makes, into build/.
#   scripts/package.sh [OUTPUT_FOLDER]    then: apt-get install ./build/vornik_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-build}
scripts/install-deps.sh
scripts/build.sh > /dev/null
mkdir -p "$output"
output=$(cd "$output" && pwd)
# cpack writes its work under a folder of its own, so that two packagings do
# not meet.
(cd build && cpack -G DEB -B "$output/cpack" > /dev/null)
cp "$output"/cpack/vornik_*.deb "$output"/
ls "$output"/vornik_*.deb
