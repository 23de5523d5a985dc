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

# Pages of today's forms, which the 2008 page step does not understand and
# yt-dlp's generic extractor reads: an HTML5 <video> with an MP4, a video as
# an HLS playlist of several segments, and a page with no video at all.
mkdir -p "$out/media"
if [ ! -s "$out/media/clip.mp4" ]; then
  ffmpeg -v error -y -f lavfi -i "testsrc=size=320x240:rate=25" -f lavfi -i "sine=frequency=550:sample_rate=44100" \
    -t "$seconds" -c:v libx264 -preset veryfast -g 25 -pix_fmt yuv420p -c:a aac -b:a 96k "$out/media/clip.mp4"
fi
if [ ! -s "$out/media/stream.m3u8" ]; then
  ffmpeg -v error -y -i "$out/media/clip.mp4" -c copy -f hls -hls_time 1 -hls_list_size 0 \
    -hls_segment_filename "$out/media/stream%d.ts" "$out/media/stream.m3u8"
fi
cat > "$out/html5.html" <<PAGE
<!DOCTYPE html>
<html><head><title>An HTML5 Clip</title><link rel="stylesheet" href="/site.css"></head>
<body><div class="bar"><a href="/">Sample Video Site</a></div><h1>An HTML5 Clip</h1>
<video controls width="320" height="240" src="/media/clip.mp4"></video></body></html>
PAGE
cat > "$out/stream.html" <<PAGE
<!DOCTYPE html>
<html><head><title>A Streamed Clip</title><link rel="stylesheet" href="/site.css"></head>
<body><div class="bar"><a href="/">Sample Video Site</a></div><h1>A Streamed Clip</h1>
<video controls width="320" height="240"><source src="/media/stream.m3u8" type="application/x-mpegURL"></video></body></html>
PAGE
cat > "$out/novideo.html" <<PAGE
<!DOCTYPE html>
<html><head><title>No Video Here</title><link rel="stylesheet" href="/site.css"></head>
<body><div class="bar"><a href="/">Sample Video Site</a></div><h1>No Video Here</h1><p>Just text.</p></body></html>
PAGE
links="$links<li><a href=\"/html5.html\">An HTML5 Clip</a></li><li><a href=\"/stream.html\">A Streamed Clip</a></li>"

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
