#!/usr/bin/env bash
# Builds and runs the benchmarks; they print their figures.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build/bin/bench_conversion "$@"
