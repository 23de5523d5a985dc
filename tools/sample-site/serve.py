#!/usr/bin/env python3
"""Serves the sample site: the home page, watch pages (/watch?v=ID), the
get_video endpoint (/get_video?video_id=ID&t=TOKEN) and every other file of
the site folder (the product site's pages). Prints the address it listens on.

    serve.py --root DIR [--port N]    (port 0 picks a free one)
"""
import argparse
import http.server
import os
import shutil
import sys
import time
import urllib.parse


def load_tokens(root):
    """The site's videos and their tokens: one "ID TOKEN" a line."""
    tokens = {}
    with open(os.path.join(root, "site.txt")) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2:
                tokens[parts[0]] = parts[1]
    return tokens


def make_handler(root):
    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=root, **kwargs)

        def log_message(self, fmt, *args):
            if os.environ.get("SAMPLE_SITE_LOG"):
                super().log_message(fmt, *args)

        def send_file(self, path, content_type):
            try:
                f = open(path, "rb")
            except OSError:
                self.send_error(404, "Not Found")
                return
            with f:
                size = os.fstat(f.fileno()).st_size
                self.send_response(200)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(size))
                self.end_headers()
                shutil.copyfileobj(f, self.wfile, 256 * 1024)

        def do_GET(self):
            # Read at every request, so that videos published later are served.
            tokens = load_tokens(root)
            url = urllib.parse.urlsplit(self.path)
            query = urllib.parse.parse_qs(url.query)
            if url.path == "/watch":
                vid = query.get("v", [""])[0]
                if vid not in tokens:
                    self.send_error(404, "No such video")
                    return
                self.send_file(os.path.join(root, "pages", vid + ".html"), "text/html; charset=utf-8")
                return
            if url.path == "/get_video":
                vid = query.get("video_id", [""])[0]
                token = query.get("t", [""])[0]
                if vid not in tokens or tokens[vid] != token:
                    self.send_error(404, "No such video or wrong token")
                    return
                self.send_file(os.path.join(root, "videos", vid + ".flv"), "video/x-flv")
                return
            # The members' pages want the cookie of a login.
            if url.path.startswith("/members"):
                cookies = self.headers.get("Cookie", "")
                if "vornik_member=yes" not in [c.strip() for c in cookies.split(";")]:
                    self.send_error(403, "Members only: log in first")
                    return
            # SAMPLE_SITE_SEGMENT_DELAY slows the streamed video's segments
            # down, so that a download of it can be stopped half-way.
            delay = float(os.environ.get("SAMPLE_SITE_SEGMENT_DELAY", "0") or 0)
            if delay > 0 and url.path.endswith(".ts"):
                time.sleep(delay)
            super().do_GET()

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=8089)
    parser.add_argument("--bind", default="127.0.0.1")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    load_tokens(root)  # a site without its list fails here, at once
    server = http.server.ThreadingHTTPServer((args.bind, args.port), make_handler(root))
    server.daemon_threads = True
    print("listening on http://%s:%d/" % (args.bind, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
