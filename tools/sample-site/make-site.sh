#!/usr/bin/env bash
# Makes the sample site in the folder given: watch pages in the form of the
# 2008 video site, the FLV videos behind get_video (made by ffmpeg), a home
# page linking to them, and the product site's pages.
#   make-site.sh OUTDIR [SECONDS]
set -euo pipefail
out=${1:?usage: make-site.sh OUTDIR [SECONDS]}
seconds=${2:-8}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out/pages" "$out/videos" "$out/ProgramFiles"

# id|token|title|picture|tone
videos=(
  "Vk3xQ9aB1cD|tk8P2mWq7Zr|Test Pattern Sunrise|testsrc=size=320x240:rate=25|440"
  "Rm7yT2fH8kL|tkX4nB6vC1s|Colour Bars &amp; Tones|smptebars=size=320x240:rate=25|660"
  "Qp2wE5rT9yU|tkJ3hG7fD2a|Night/Day: What? Sample|mandelbrot=size=320x240:rate=25|330"
)

links=""
: > "$out/site.txt"
for v in "${videos[@]}"; do
  IFS='|' read -r id token title picture tone <<<"$v"
  if [ ! -s "$out/videos/$id.flv" ]; then
    ffmpeg -v error -y -f lavfi -i "$picture" -f lavfi -i "sine=frequency=$tone:sample_rate=44100" \
      -t "$seconds" -ac 2 -c:v flv1 -b:v 400k -c:a libmp3lame -b:a 96k -ar 44100 "$out/videos/$id.flv"
  fi
  echo "$id $token" >> "$out/site.txt"
  cat > "$out/pages/$id.html" <<PAGE
<html>
<head>
<title>YouTube - $title</title>
<link rel="stylesheet" href="/site.css">
</head>
<body>
<div class="bar"><a href="/">Sample Video Site</a></div>
<h1>$title</h1>
<div class="player">[video $id]</div>
<script type="text/javascript">
var swfArgs = {"hl": "en", "video_id": "$id", "l": "$seconds", "sk": "s$id", "t": "$token", "plid": "p$id"};
</script>
<p class="more">More From: sampleuser</p>
</body>
</html>
PAGE
  links="$links<li><a href=\"/watch?v=$id\">$title</a></li>"
done

cat > "$out/index.html" <<PAGE
<html>
<head><title>Sample Video Site</title><link rel="stylesheet" href="/site.css"></head>
<body>
<div class="bar">Sample Video Site</div>
<h1>Videos</h1>
<ul>$links</ul>
</body>
</html>
PAGE
cp "$here/site.css" "$out/site.css"
printf '%s' "${VORNIK_SITE_VERSION:-9}" > "$out/ProgramFiles/UpdatesChecker.htm"
for page in Tutorials Feedback; do
  cat > "$out/$page.htm" <<PAGE
<html><head><title>Vornik - $page</title><link rel="stylesheet" href="/site.css"></head>
<body><div class="bar">Vornik</div><h1>$page</h1>
<p>This is the sample product site that comes with Vornik.</p></body></html>
PAGE
done
echo "sample site made in $out"
