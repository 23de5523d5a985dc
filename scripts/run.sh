#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vornik.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found (DISPLAY and WAYLAND_DISPLAY are empty)." >&2
  echo "run: start Vornik on a virtual display instead:" >&2
  echo "       xvfb-run -a -s '-screen 0 1280x1024x24' scripts/run.sh" >&2
  exit 1
fi
# The sample site stands in for the video site and the product site.
site=build/sample-site
port=${VORNIK_SAMPLE_PORT:-8089}
{ [ -s "$site/site.txt" ] && [ -s "$site/html5.html" ]; } || tools/sample-site/make-site.sh "$site"
# The product site publishes this build (version 9) and its skinning
# component, signed with the build's key; the first start fetches the
# component from there.
if [ ! -s "$site/ProgramFiles/UpdatesChecker.htm" ] || [ "$(cat "$site/ProgramFiles/UpdatesChecker.htm")" = 9 ]; then
  tools/sample-site/publish.sh "$site" build/bin/Vornik 9 build/keys/update.sec build/bin/vornik-sign build/bin/ACTSKIN4.OCX
fi
root="http://127.0.0.1:$port/"
if curl -s -o /dev/null "${root}ProgramFiles/UpdatesChecker.htm"; then
  echo "run: the sample site already answers at $root"
else
  python3 tools/sample-site/serve.py --root "$site" --port "$port" &
  server=$!
  trap 'kill $server 2>/dev/null' EXIT
  for _ in $(seq 50); do curl -s -o /dev/null "$root" && break; sleep 0.1; done
  echo "run: sample site at $root (try Add URL with ${root}watch?v=Vk3xQ9aB1cD)"
fi
export VORNIK_VIDEO_SITE="$root" VORNIK_PRODUCT_SITE="$root"
# The browser window's engine refuses to run as root inside its sandbox.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
# The program runs from an installation of its own, build/run (the install
# rules put the program folder in build/run/lib/vornik), so that an update
# replaces that copy and not the build's.
cmake --install build --prefix "$PWD/build/run" > /dev/null
build/run/bin/vornik || true
# An update hands over to the Updater, which starts the new Vornik: the
# sample site stays up while any of them runs.
while pgrep -f "$PWD/build/run/lib/vornik/(Vornik|Updater)" > /dev/null; do sleep 1; done
