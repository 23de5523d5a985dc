#!/usr/bin/env bash
# Publishes a build on the sample site: the main program as
# ProgramFiles/Vornik.exe and, when given, the skinning component as
# ProgramFiles/ACTSKIN4.OCX, each with its signed statement (.sig: role,
# version and signature) made by the project's signing tool, and the version
# text ProgramFiles/UpdatesChecker.htm.
#   publish.sh SITE PROGRAM VERSION SECRET_KEY SIGN_TOOL [COMPONENT]
set -euo pipefail
site=${1:?usage: publish.sh SITE PROGRAM VERSION SECRET_KEY SIGN_TOOL [COMPONENT]}
program=${2:?}; version=${3:?}; secret=${4:?}; sign=${5:?}; component=${6:-}
mkdir -p "$site/ProgramFiles"
cp "$program" "$site/ProgramFiles/Vornik.exe.new"
mv "$site/ProgramFiles/Vornik.exe.new" "$site/ProgramFiles/Vornik.exe"
"$sign" sign "$secret" "$site/ProgramFiles/Vornik.exe" program "$version"
if [ -n "$component" ]; then
  cp "$component" "$site/ProgramFiles/ACTSKIN4.OCX"
  "$sign" sign "$secret" "$site/ProgramFiles/ACTSKIN4.OCX" component "$version"
fi
printf '%s' "$version" > "$site/ProgramFiles/UpdatesChecker.htm"
echo "published version $version on $site"
