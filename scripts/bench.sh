#!/usr/bin/env bash
# Builds and runs the benchmarks; they print their figures.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
command -v HandBrakeCLI >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends handbrake-cli
# Each benchmark runs on all the machine's cores and then pinned to two
# (taskset -c 0,1: a laptop's, or the CI machine's), each printing its own
# ratios against the bare tools.
both() {
  echo "-- on all $(nproc) processors"
  "$@"
  if command -v taskset >/dev/null && [ "$(nproc)" -gt 2 ]; then
    echo "-- pinned to two cores (taskset -c 0,1)"
    taskset -c 0,1 "$@"
  fi
}
echo "== conversion: ten clips through the queue against bare ffmpeg"
both build/bin/bench_conversion
echo "== conversions at once: 20 sound files of 30 s to MP3, one and two at a time, against xargs -P1 and -P2"
both build/bin/bench_conversion --at-once 20 30
echo "== sixteen 5-s clips to MP3 four at a time (the queue and vornik --convert --jobs 4) against xargs -P4"
both build/bin/bench_conversion --at-once 16 5 4
echo "== 200 tiny files four at a time: children and memory"
both build/bin/bench_conversion --many 200
echo "== formats of today: a 1080p clip through Vornik against the same ffmpeg command"
both build/bin/bench_formats 10
echo "== fitting a size: five clips and three minutes of 720p, two passes against one plain pass"
both build/bin/bench_fit
echo "== download: 256 MB from nginx, the program's transfer against curl and yt-dlp"
both build/bin/bench_download 256
both build/bin/bench_download --stall
echo "== downloads at once: 8 files of 32 MB, one and four at a time, against curl --parallel"
both build/bin/bench_download --at-once 8 32
echo "== yt-dlp back end: a 256 MB MP4 page, through Vornik against yt-dlp alone, and the event loop meanwhile"
both build/bin/bench_ytdlp 256
echo "== a video in 30 pieces from nginx at 1 MB/s a connection: Vornik's pieces at once against yt-dlp -N 4 and -N 1, and vornik --download against yt-dlp -N 4 (median of three)"
both build/bin/bench_fragments 30 1m
echo "== Vornik's own yt-dlp: got and updated from a stand-in index, and the event loop meanwhile"
both build/bin/bench_ytdlpupdate
echo "== long lists: a list of videos and a file of output formats of 10,000 to 40,000 entries"
both build/bin/bench_lists
echo "== user interface: start-up with and without the skin, Browse Youtube to the first page"
both build/bin/bench_ui 2>/dev/null | grep -E "start-up|Browse|processors|pinned"
echo "== lists: a folder of 2,000 and one of 30,000 files dropped on the conversion list"
both build/bin/bench_drop 2000 2>/dev/null
echo "== many short videos: twenty pages of a 3-s video at 2 MB/s a connection, vornik --download --jobs 2 against one yt-dlp given all twenty and two yt-dlp at once, half each"
both build/bin/bench_many 20 3
echo "== many tiny videos: 400 pages of a 1-s 160x90 video at full speed, vornik --download --jobs 2 against one and two yt-dlp, wall and processor time"
both build/bin/bench_many 400 3 --tiny
echo "== files other programs made: every format by vornik --convert, good / refused / wrong, and HandBrakeCLI's Fast 1080p30 beside H.264"
both build/bin/bench_foreign 4
echo "== never encode what already fits: a 60-s 1080p H.264/AAC file, Vornik (copy, --jobs 1) against ffmpeg -c copy, HandBrakeCLI and Vornik --no-copy"
both build/bin/bench_copy 60 2
