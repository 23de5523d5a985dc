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
# For the download choices: a stream in three heights (240, 360, 480
# lines) behind one master playlist; a page with three videos, which yt-dlp
# reads as a list; a video with English subtitles (WebVTT) and a poster;
# and a page served only with the cookie "vornik_member=yes" (serve.py).
if [ ! -s "$out/media/ladder/master.m3u8" ]; then
  mkdir -p "$out/media/ladder"
  ffmpeg -v error -y -f lavfi -i "testsrc=size=854x480:rate=25" -f lavfi -i "sine=frequency=500:sample_rate=44100" \
    -t "$seconds" -filter_complex "[0:v]split=3[a][b][c];[a]scale=426:240[v0];[b]scale=640:360[v1];[c]copy[v2]" \
    -map "[v0]" -map "[v1]" -map "[v2]" -map 1:a -map 1:a -map 1:a \
    -c:v libx264 -preset veryfast -g 25 -pix_fmt yuv420p -c:a aac -b:a 64k \
    -b:v:0 300k -b:v:1 600k -b:v:2 1000k \
    -f hls -hls_time 1 -hls_list_size 0 -var_stream_map "v:0,a:0 v:1,a:1 v:2,a:2" \
    -master_pl_name master.m3u8 -hls_segment_filename "$out/media/ladder/h%v_%d.ts" "$out/media/ladder/h%v.m3u8"
fi
for n in 1 2 3; do
  if [ ! -s "$out/media/part$n.mp4" ]; then
    ffmpeg -v error -y -f lavfi -i "testsrc=size=320x240:rate=25" -f lavfi -i "sine=frequency=$((300 + 100 * n)):sample_rate=44100" \
      -t 2 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 64k "$out/media/part$n.mp4"
  fi
done
[ -s "$out/media/poster.jpg" ] || ffmpeg -v error -y -f lavfi -i "smptebars=size=320x240" -frames:v 1 "$out/media/poster.jpg"
printf 'WEBVTT\n\n00:00:00.000 --> 00:00:01.500\nHello from the sample site\n\n00:00:01.500 --> 00:00:03.000\nA second line\n' \
  > "$out/media/clip.en.vtt"
cat > "$out/ladder.html" <<PAGE
<!DOCTYPE html>
<html><head><title>Three Heights</title><link rel="stylesheet" href="/site.css"></head>
<body><div class="bar"><a href="/">Sample Video Site</a></div><h1>Three Heights</h1>
<video controls width="854" height="480"><source src="/media/ladder/master.m3u8" type="application/x-mpegURL"></video></body></html>
PAGE
cat > "$out/three.html" <<PAGE
<!DOCTYPE html>
<html><head><title>Three Clips</title><link rel="stylesheet" href="/site.css"></head>
<body><div class="bar"><a href="/">Sample Video Site</a></div><h1>Three Clips</h1>
<video controls src="/media/part1.mp4"></video><video controls src="/media/part2.mp4"></video>
<video controls src="/media/part3.mp4"></video></body></html>
PAGE
cat > "$out/subtitles.html" <<PAGE
<!DOCTYPE html>
<html><head><title>With Subtitles</title><link rel="stylesheet" href="/site.css"></head>
<body><div class="bar"><a href="/">Sample Video Site</a></div><h1>With Subtitles</h1>
<video controls poster="/media/poster.jpg" src="/media/clip.mp4">
<track kind="subtitles" srclang="en" label="English" src="/media/clip.en.vtt"></video></body></html>
PAGE
mkdir -p "$out/members"
cat > "$out/members/index.html" <<PAGE
<!DOCTYPE html>
<html><head><title>Members Only</title><link rel="stylesheet" href="/site.css"></head>
<body><div class="bar"><a href="/">Sample Video Site</a></div><h1>Members Only</h1>
<video controls src="/media/part2.mp4"></video></body></html>
PAGE
# A video dubbed into German: one picture and two sound renditions of one
# HLS master playlist, English (a 440 Hz tone) and German (880 Hz), each
# named with its language.
if [ ! -s "$out/media/dubbed/master.m3u8" ]; then
  mkdir -p "$out/media/dubbed"
  ffmpeg -v error -y -f lavfi -i "testsrc=size=320x240:rate=25" -f lavfi -i "sine=frequency=440:sample_rate=44100" \
    -f lavfi -i "sine=frequency=880:sample_rate=44100" -t "$seconds" \
    -map 0:v -map 1:a -map 2:a -c:v libx264 -preset veryfast -g 25 -pix_fmt yuv420p -c:a aac -b:a 64k \
    -f hls -hls_time 1 -hls_list_size 0 \
    -var_stream_map "v:0,agroup:sound a:0,agroup:sound,language:en,name:English,default:yes a:1,agroup:sound,language:de,name:Deutsch" \
    -master_pl_name master.m3u8 -hls_segment_filename "$out/media/dubbed/s%v_%d.ts" "$out/media/dubbed/s%v.m3u8"
fi
cat > "$out/dubbed.html" <<PAGE
<!DOCTYPE html>
<html><head><title>Dubbed Twice</title><link rel="stylesheet" href="/site.css"></head>
<body><div class="bar"><a href="/">Sample Video Site</a></div><h1>Dubbed Twice</h1>
<video controls width="320" height="240"><source src="/media/dubbed/master.m3u8" type="application/x-mpegURL"></video></body></html>
PAGE
# A video of three chapters held in the file itself (2, 1.5 and 2.5
# seconds, a keyframe every 0.2 s), of which yt-dlp knows nothing.
if [ ! -s "$out/media/chapters.mp4" ]; then
  printf ';FFMETADATA1\ntitle=Three Chapters\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=2000\ntitle=Opening\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=3500\ntitle=The Middle: Part/Two\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=3500\nEND=6000\ntitle=Closing\n' \
    > "$out/media/chapters.txt"
  ffmpeg -v error -y -f lavfi -i "testsrc=size=320x240:rate=25" -f lavfi -i "sine=frequency=600:sample_rate=44100" \
    -i "$out/media/chapters.txt" -map 0:v -map 1:a -map_metadata 2 -map_chapters 2 -t 6 \
    -c:v libx264 -preset veryfast -g 5 -pix_fmt yuv420p -c:a aac -b:a 64k "$out/media/chapters.mp4"
fi
cat > "$out/chapters.html" <<PAGE
<!DOCTYPE html>
<html><head><title>Three Chapters</title><link rel="stylesheet" href="/site.css"></head>
<body><div class="bar"><a href="/">Sample Video Site</a></div><h1>Three Chapters</h1>
<video controls width="320" height="240" src="/media/chapters.mp4"></video></body></html>
PAGE
links="$links<li><a href=\"/dubbed.html\">Dubbed Twice</a></li><li><a href=\"/chapters.html\">Three Chapters</a></li>"
links="$links<li><a href=\"/html5.html\">An HTML5 Clip</a></li><li><a href=\"/stream.html\">A Streamed Clip</a></li>"
links="$links<li><a href=\"/ladder.html\">Three Heights</a></li><li><a href=\"/three.html\">Three Clips</a></li>"
links="$links<li><a href=\"/subtitles.html\">With Subtitles</a></li><li><a href=\"/members/\">Members Only</a></li>"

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
