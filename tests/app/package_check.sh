#!/usr/bin/env bash
# Makes the Debian package from the build tree the tests run in (nothing is
# compiled again) and checks it: its metadata and contents, lintian (no
# errors), and the packaged program itself, unpacked into a folder of the
# test's own: it starts with its own skinning component, without fetching
# anything, and takes a file from its command line.
#   package_check.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1; work=$2
rm -rf "$work"; mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work/cpack") > "$work/package.log" 2>&1 || { tail -30 "$work/package.log"; exit 1; }
deb=$(ls "$work"/cpack/vornik_*.deb | head -1)
info=$(dpkg-deb -I "$deb")
for want in "Package: vornik" "Depends: ffmpeg" "libqt6widgets6" "libcurl4" "libsodium23" "Recommends: yt-dlp"; do
  grep -q "$want" <<<"$info" || { echo "control lacks: $want"; echo "$info"; exit 1; }
done
contents=$(dpkg-deb -c "$deb")
for want in ./usr/bin/vornik ./usr/share/applications/vornik.desktop ./usr/share/icons/hicolor/scalable/apps/vornik.svg \
            ./usr/share/icons/hicolor/48x48/apps/vornik.png ./usr/share/metainfo/io.github.vornik.Vornik.metainfo.xml \
            ./usr/share/man/man1/vornik.1.gz /vornik/ACTSKIN4.OCX.sig /vornik/avformat.dll /vornik/SKN/SoftCrystal.skn /vornik/translations/vornik_de.qm; do
  grep -q -- "$want" <<<"$contents" || { echo "package lacks: $want"; exit 1; }
done
# The distribution's build leaves the self-update out.
if grep -q "/vornik/Updater" <<<"$contents"; then echo "the package holds the Updater"; exit 1; fi
if lintian "$deb" 2>&1 | grep -E "^E: "; then echo "lintian errors"; exit 1; fi

dpkg-deb -x "$deb" "$work/root"
mkdir -p "$work/home"
touch "$work/home/some.flv"
out=$(env QT_QPA_PLATFORM=offscreen VORNIK_SMOKE=1 HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" \
  XDG_DATA_HOME="$work/home/data" VORNIK_AUTOMATION_LOG="$work/home/log.txt" VORNIK_PRODUCT_SITE=http://127.0.0.1:9/ \
  "$work/root/usr/bin/vornik" "$work/home/some.flv" 2>/dev/null)
echo "$out"
grep -q "window: Vornik [0-9]* visible=1" <<<"$out" || { echo "no window"; exit 1; }
grep -q "skinned=1" <<<"$out" || { echo "the packaged component was not used"; exit 1; }
grep -q "conversion list: some.flv" <<<"$out" || { echo "the file did not join the list"; exit 1; }
if [ -s "$work/home/log.txt" ] && grep -q "ACTSKIN4" "$work/home/log.txt"; then
  echo "the component was fetched or registered:"; cat "$work/home/log.txt"; exit 1
fi
echo "package ok: $deb"
