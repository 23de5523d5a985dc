#!/usr/bin/env bash
# Builds the next release (version given, default 10) with this build's
# signing key and publishes it on the sample site of scripts/run.sh, so that
# the running program updates itself to it (Options / Check For New Updates,
# or the next start).
set -euo pipefail
cd "$(dirname "$0")/.."
version=${1:-10}
[ -s build/keys/update.sec ] || { echo "publish-next: build first (scripts/run.sh)" >&2; exit 1; }
cmake -S . -B build-next -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVORNIK_VERSION_MAJOR="$version" \
  -DVORNIK_SIGNING_SECRET="$PWD/build/keys/update.sec" -DVORNIK_UPDATE_PUBLIC_KEY_FILE="$PWD/build/keys/update.pub"
cmake --build build-next --target Vornik -j2
tools/sample-site/publish.sh build/sample-site build-next/bin/Vornik "$version" build/keys/update.sec build/bin/vornik-sign
