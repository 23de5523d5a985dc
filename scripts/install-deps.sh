#!/usr/bin/env bash
# Installs, with apt-get, the Debian 12 packages that building, running and
# testing Vornik need and that are not installed yet.
set -euo pipefail

packages=(
  build-essential cmake pkgconf
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-webengine-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libcurl4-openssl-dev libsodium-dev libavformat-dev libavcodec-dev libavutil-dev
  ffmpeg
  python3 python3-venv nginx-light curl procps yt-dlp
  librsvg2-bin desktop-file-utils appstream lintian dpkg-dev fakeroot file
  clang libclang-rt-14-dev
  xvfb xauth fonts-dejavu-core dbus-daemon
  gstreamer1.0-tools gstreamer1.0-plugins-base-apps gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav
)
# Extra packages a caller asks for.
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]}" >&2
  echo "install-deps: run as root (or with sudo) to install them" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
