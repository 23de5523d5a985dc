#!/usr/bin/env python3
"""A forward proxy for plain HTTP that wants a login, for the download tests.

    auth_proxy.py --user NAME --password WORD --log FILE
        (prints "listening on http://127.0.0.1:PORT/")

A request without the login's Proxy-Authorization gets 407; one with it is
fetched from its server (on 127.0.0.1 only) and relayed, and its address is
written to the log, one a line.
"""
import argparse
import base64
import http.server
import urllib.error
import urllib.parse
import urllib.request


def make_handler(expected, log):
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def log_message(self, fmt, *args):
            pass

        def do_GET(self):
            if self.headers.get("Proxy-Authorization", "") != expected:
                self.send_response(407)
                self.send_header("Proxy-Authenticate", 'Basic realm="test"')
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            url = urllib.parse.urlsplit(self.path)
            if url.hostname != "127.0.0.1":
                self.send_error(403, "Only 127.0.0.1")
                return
            headers = {k: v for k, v in self.headers.items() if k.lower() in ("range", "user-agent", "accept", "cookie")}
            try:
                answer = opener.open(urllib.request.Request(self.path, headers=headers), timeout=30)
                status = answer.status
            except urllib.error.HTTPError as error:
                answer, status = error, error.code
            data = answer.read()
            with open(log, "a") as f:
                f.write(self.path + "\n")
            self.send_response(status)
            for name in ("Content-Type", "Content-Range", "Accept-Ranges"):
                if answer.headers.get(name):
                    self.send_header(name, answer.headers.get(name))
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    login = base64.b64encode(("%s:%s" % (args.user, args.password)).encode()).decode()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), make_handler("Basic " + login, args.log))
    server.daemon_threads = True
    print("listening on http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
