#!/usr/bin/env bash
# Serves a sample site folder with nginx on 127.0.0.1 in the foreground.
#   serve-nginx.sh ROOT PORT
# SAMPLE_SITE_LIMIT_RATE (such as 2m) limits each connection to that many
# bytes a second; SAMPLE_SITE_NO_RANGES=1 refuses ranges (below).
set -euo pipefail
root=$(cd "${1:?usage: serve-nginx.sh ROOT PORT}" && pwd)
port=${2:?usage: serve-nginx.sh ROOT PORT}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
limit=""
if [ -n "${SAMPLE_SITE_LIMIT_RATE:-}" ]; then
  case "$SAMPLE_SITE_LIMIT_RATE" in *[!0-9kKmM]*) echo "serve-nginx.sh: SAMPLE_SITE_LIMIT_RATE takes a number with k or m" >&2; exit 2;; esac
  limit="    limit_rate $SAMPLE_SITE_LIMIT_RATE; sendfile_max_chunk 64k;"
fi
# SAMPLE_SITE_NO_RANGES=1 answers every Range request with the whole file,
# as a site that does not let a download go on from where it stopped.
if [ -n "${SAMPLE_SITE_NO_RANGES:-}" ]; then
  limit="$limit max_ranges 0;"
fi
# SAMPLE_SITE_ACCESS_LOG (a file) logs each request's path, status, bytes
# sent and Range header there, a line each.
access="access_log off;"
if [ -n "${SAMPLE_SITE_ACCESS_LOG:-}" ]; then
  case "$SAMPLE_SITE_ACCESS_LOG" in *[\|\;\ ]*) echo "serve-nginx.sh: SAMPLE_SITE_ACCESS_LOG takes a path without blanks" >&2; exit 2;; esac
  access="log_format counted '\$uri \$status \$bytes_sent \$http_range'; access_log $SAMPLE_SITE_ACCESS_LOG counted;"
fi
tokens=$(awk 'NF == 2 { printf "        \"%s\" \"%s\";\\n", $1, $2 }' "$root/site.txt")
sed -e "s|@USER@|$(id -un)|g" -e "s|@GROUP@|$(id -gn)|g" -e "s|@ROOT@|$root|g" -e "s|@PORT@|$port|g" -e "s|@PREFIX@|$prefix|g" -e "s|@TOKENS@|$tokens|" -e "s|@LIMIT@|$limit|" -e "s|@ACCESS@|$access|" \
  "$(dirname "$0")/nginx.conf.in" > "$prefix/nginx.conf"
exec /usr/sbin/nginx -p "$prefix" -c "$prefix/nginx.conf"
