#!/usr/bin/env python3
"""A web server that misbehaves on purpose, for the transfer tests.

    faulty_server.py --root DIR     (prints "listening on http://127.0.0.1:PORT/")

    /size/N             N bytes with Content-Length N
    /status/CODE        that status with a small body
    /no-length          a body without Content-Length
    /bad-length         Content-Length: 12abc
    /huge-length        Content-Length: 3000000000
    /length/N           Content-Length: N (as given), then 100 bytes
    /short/N/M          announces N bytes, sends M, closes
    /stall              headers (Content-Length 1000), 10 bytes, then nothing
    /silent             accepts the request and never answers
    /redirect/PATH      302 to /PATH
    /file/NAME          the file NAME of --root, with Content-Length
    /trickle/N          Content-Length N, then 2 bytes a second
    /redirect-to/URL    302 to URL (the rest of the path, "file:///etc/passwd")
    /loop               302 to itself
    /negative-length    Content-Length: -5
    /two-lengths        two different Content-Length headers
    /hold/S/...         waits S seconds, then answers 404 (a slow site)
    /get_video?video_id=cut   announces 5000 bytes, sends 2100, closes; video_id=slow: 2100 bytes,
                        then 10 bytes a second; any other id: 5000 bytes
    /slow-sig/S/NAME    the file NAME of --root at once; NAME.sig only after S seconds (then 404)
"""
import argparse
import http.server
import os
import sys
import time


def make_handler(root):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def log_message(self, fmt, *args):
            pass

        def body(self, data, status=200, length=True, headers=()):
            self.send_response(status)
            self.send_header("Content-Type", "application/octet-stream")
            if length:
                self.send_header("Content-Length", str(len(data)))
            for name, value in headers:
                self.send_header(name, value)
            self.end_headers()
            self.wfile.write(data)

        def do_GET(self):
            parts = self.path.split("?")[0].strip("/").split("/")
            kind = parts[0]
            if kind == "get_video":
                cut = "video_id=cut" in self.path
                slow = "video_id=slow" in self.path
                self.send_response(200)
                self.send_header("Content-Length", "5000")
                self.end_headers()
                self.wfile.write(bytes((i * 7) % 251 for i in range(2100 if cut or slow else 5000)))
                if slow:
                    try:
                        for _ in range(290):
                            self.wfile.flush()
                            time.sleep(1)
                            self.wfile.write(bytes(10))
                    except OSError:
                        pass
                    return
                if cut:
                    self.wfile.flush()
                    self.connection.shutdown(2)
                return
            try:
                if kind == "size":
                    n = int(parts[1])
                    self.body(bytes((i * 7) % 251 for i in range(n)))
                elif kind == "status":
                    self.body(b"<html>error page</html>", status=int(parts[1]))
                elif kind == "no-length":
                    self.body(b"x" * 5000, length=False)
                elif kind == "bad-length":
                    self.send_response(200)
                    self.send_header("Content-Length", "12abc")
                    self.end_headers()
                    self.wfile.write(b"123456789012")
                elif kind == "length":
                    self.send_response(200)
                    self.send_header("Content-Length", parts[1])
                    self.end_headers()
                    self.wfile.write(b"x" * 100)
                elif kind == "huge-length":
                    self.send_response(200)
                    self.send_header("Content-Length", "3000000000")
                    self.end_headers()
                    self.wfile.write(b"x" * 100)
                elif kind == "short":
                    n, m = int(parts[1]), int(parts[2])
                    self.send_response(200)
                    self.send_header("Content-Length", str(n))
                    self.end_headers()
                    self.wfile.write(b"s" * m)
                    self.wfile.flush()
                    self.close_connection = True
                elif kind == "stall":
                    self.send_response(200)
                    self.send_header("Content-Length", "1000")
                    self.end_headers()
                    self.wfile.write(b"0123456789")
                    self.wfile.flush()
                    time.sleep(3600)
                elif kind == "slow-sig":
                    name = "/".join(parts[2:])
                    if name.endswith(".sig"):
                        time.sleep(float(parts[1]))
                        self.body(b"not here", status=404)
                    else:
                        with open(os.path.join(root, os.path.basename(name)), "rb") as f:
                            self.body(f.read())
                elif kind == "hold":
                    time.sleep(float(parts[1]))
                    self.body(b"not here", status=404)
                elif kind == "silent":
                    time.sleep(3600)
                elif kind == "redirect":
                    self.send_response(302)
                    self.send_header("Location", "/" + "/".join(parts[1:]))
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                elif kind == "trickle":
                    n = int(parts[1])
                    self.send_response(200)
                    self.send_header("Content-Length", str(n))
                    self.end_headers()
                    for _ in range(0, n, 2):
                        self.wfile.write(b"tt")
                        self.wfile.flush()
                        time.sleep(1)
                elif kind == "redirect-to":
                    target = self.path.split("/redirect-to/", 1)[1]
                    self.send_response(302)
                    self.send_header("Location", target)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                elif kind == "loop":
                    self.send_response(302)
                    self.send_header("Location", "/loop")
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                elif kind == "negative-length":
                    self.send_response(200)
                    self.send_header("Content-Length", "-5")
                    self.end_headers()
                    self.wfile.write(b"x" * 100)
                elif kind == "two-lengths":
                    self.send_response(200)
                    self.send_header("Content-Length", "100")
                    self.send_header("Content-Length", "200")
                    self.end_headers()
                    self.wfile.write(b"x" * 100)
                elif kind == "file":
                    try:
                        with open(os.path.join(root, os.path.basename(parts[-1])), "rb") as f:
                            data = f.read()
                    except OSError:
                        self.body(b"no such file", status=404)
                    else:
                        self.body(data)
                else:
                    self.body(b"unknown", status=404)
            except (BrokenPipeError, ConnectionResetError):
                pass

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(os.path.abspath(args.root)))
    server.daemon_threads = True
    print("listening on http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
