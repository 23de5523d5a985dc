#!/usr/bin/env bash
# Builds the Debian package of Vornik (a distribution's build: no self-update,
# the skinning component installed with the program) into build/.
#   scripts/package.sh      then: apt-get install ./build/vornik_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVORNIK_DISTRIBUTION=ON \
  -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build-package -j2
(cd build-package && cpack -G DEB > /dev/null)
mkdir -p build
cp build-package/package/vornik_*.deb build/
ls build/vornik_*.deb
