#!/usr/bin/env python3
"""A web server on 127.0.0.1 for tests of programs that can't hold one
themselves (the Windows build under Wine). Runs a command with the server up
and returns the command's exit status:

    loopback_server.py [--root DIR] -- command [args...]

The command finds the port in COMICS_LOOPBACK_PORT. Paths it answers:

  /sized /empty /binary /chunked /missing   bodies of known bytes and framing
  /moved /loop /to-file                     a good redirect, an endless one,
                                            and one off the web (file:)
  /echo      the request's headers, one "Name: value" a line
  /tagged    a page with Content-Type, ETag and Last-Modified; 304 to a
             request whose If-None-Match or If-Modified-Since names them
  /tagged-moved  a redirect to /tagged with headers of its own
  /busy?after=X  503 with Retry-After: X
  /stall     sends "partial", then nothing until released or 20 s have passed
  /trickle   sends a byte every 100 ms for 20 s
  /release   releases every stalled reply
  /log       the paths asked for so far (not /log itself), one a line
  a request through the server as a proxy (absolute form) gets the file
  under --root that its path names, else a strip page whose image is
  https://strips.loopback/loopback0001.gif;
  anything else gets 404 with a small page.

With --root, paths that name a file under DIR are served from it.
"""

import http.server
import os
import subprocess
import sys
import threading
import time
import urllib.parse


def pattern(size):
    return bytes(ord("a") + i % 26 for i in range(size))


SIZED = pattern(120)
CHUNKED = pattern(12000)
BINARY = bytes(range(256)) * 40
NOT_FOUND = b"<html><body>No such strip</body></html>"
TAGGED = b"<p>today's strip</p>"
TAGGED_TYPE = "text/html; charset=iso-8859-1"
TAG = '"v2"'
MODIFIED = "Tue, 15 Dec 2026 06:00:00 GMT"
STRIP_PAGE = b'<html><body><img src="https://strips.loopback/loopback0001.gif"></body></html>'

released = threading.Event()
log_lock = threading.Lock()
log = []


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = None

    def log_message(self, *args):
        pass

    def send_body(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_chunk(self, data):
        self.wfile.write(b"%x\r\n%s\r\n" % (len(data), data))
        self.wfile.flush()

    def redirect(self, location):
        self.send_body(302, b"", [("Location", location)])

    def do_GET(self):
        path = self.path
        if path != "/log":
            with log_lock:
                log.append(path)
        if path.startswith("http://"):
            # Through the proxy: a file under --root by the address's path,
            # else a strip page.
            local = "/" + path[len("http://"):].partition("/")[2]
            if not self.send_file(local):
                self.send_body(200, STRIP_PAGE)
            return
        simple = {"/sized": SIZED, "/empty": b"", "/binary": BINARY}
        if path in simple:
            self.send_body(200, simple[path])
        elif path == "/missing":
            self.send_body(404, NOT_FOUND)
        elif path == "/moved":
            self.redirect("/sized")
        elif path == "/loop":
            self.redirect("/loop")
        elif path == "/to-file":
            self.redirect("file:///etc/hostname")
        elif path == "/echo":
            self.send_body(200, "".join("%s: %s\n" % h for h in self.headers.items()).encode())
        elif path == "/tagged":
            tags = [("ETag", TAG), ("Last-Modified", MODIFIED)]
            if (self.headers.get("If-None-Match") == TAG or
                    self.headers.get("If-Modified-Since") == MODIFIED):
                self.send_body(304, b"", tags)
            else:
                self.send_body(200, TAGGED, tags + [("Content-Type", TAGGED_TYPE)])
        elif path == "/tagged-moved":
            self.send_body(302, b"", [("Location", "/tagged"), ("ETag", '"moved"'),
                                      ("Retry-After", "5")])
        elif path.startswith("/busy?after="):
            after = urllib.parse.unquote(path[len("/busy?after="):])
            self.send_body(503, b"", [("Retry-After", after)])
        elif path == "/trickle":
            # A byte every 100 ms for 20 s: never a stall, but long.
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            try:
                for _ in range(200):
                    time.sleep(0.1)
                    self.send_chunk(b"x")
                self.wfile.write(b"0\r\n\r\n")
            except OSError:  # the client gave up
                pass
        elif path == "/chunked" or path == "/stall":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            if path == "/chunked":
                for offset in range(0, len(CHUNKED), 3000):
                    self.send_chunk(CHUNKED[offset:offset + 3000])
            else:
                self.send_chunk(b"partial")
                released.wait(20)
            self.wfile.write(b"0\r\n\r\n")
        elif path == "/release":
            released.set()
            self.send_body(200, b"released")
        elif path == "/log":
            with log_lock:
                self.send_body(200, "".join(p + "\n" for p in log).encode())
        else:
            self.send_file_or_404(path)

    def send_file(self, path):
        """Sends the file under --root that |path| names; False when none."""
        if self.root is None:
            return False
        name = os.path.realpath(os.path.join(self.root, path.split("?")[0].lstrip("/")))
        if not (name.startswith(self.root + os.sep) and os.path.isfile(name)):
            return False
        with open(name, "rb") as f:
            self.send_body(200, f.read())
        return True

    def send_file_or_404(self, path):
        if not self.send_file(path):
            self.send_body(404, NOT_FOUND)


def main(argv):
    if "--" not in argv:
        sys.exit(__doc__)
    split = argv.index("--")
    options, command = argv[1:split], argv[split + 1:]
    if options[:1] == ["--root"]:
        Handler.root = os.path.realpath(options[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    env = dict(os.environ, COMICS_LOOPBACK_PORT=str(server.server_address[1]))
    status = subprocess.call(command, env=env)
    released.set()
    server.shutdown()
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
