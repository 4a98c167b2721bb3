#!/usr/bin/python3
"""funnex --check --html's page in headless Chromium, 1,200 pixels wide.

Usage: check_width_test.py FUNNEX_BINARY SCREENSHOT_PNG

Funnex checks a comics directory whose sites, served by a small proxy of
this script's, give what makes a row wide: a long page address, a redirect
to a longer one, a long picture address, a line of comics.ini that is no
rule and holds no blank, a long strip name. The page must fit a window
1,200 pixels wide without sideways scrolling (its scroll width no more than
the window's inner width), and name each strip by its catalogue name with
its token beside it. A page that is too wide must fail the same measure.
"""

import http.server
import os
import subprocess
import sys
import tempfile
import threading
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_page  # noqa: E402
import page_fixture  # noqa: E402

WIDTH = 1200
LONG_PATH = "/" + "archive-of-the-strips-" * 12 + "today"
LONG_PICTURE = "/art/" + "a-very-long-picture-name-" * 12 + "1.png"
LONG_TARGET = "/" + "the-new-home-of-the-strip-" * 12
STRIPS = [  # name, token, rule after the token
    ("Long Page Strip", "LONGPAGEIMG", "long.example|%s|src=\"|ADDRESS" % LONG_PATH),
    ("Moved Strip", "MOVEDIMG", "moved.example|/|src=\"|ADDRESS"),
    ("Saturday Morning Breakfast Cereal, the Extended Edition", "DOWNIMG",
     "down.example|/|src=\"|ADDRESS"),
]
BAD_LINE = "BROKENIMG|broken.example|" + "no-blank-in-this-line-" * 12
MEASURE = """
return [document.documentElement.scrollWidth, window.innerWidth,
        Array.from(document.querySelectorAll('tr td:first-child'))
            .map(td => td.textContent)];
"""


class Proxy(http.server.BaseHTTPRequestHandler):
    """Answers a proxy's requests for the fixture's sites."""

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        address = url.netloc + url.path
        picture = page_fixture.strip_image((120, 200, 255))
        replies = {
            "long.example" + LONG_PATH: (200, "text/html", b'<img src="%s">' % LONG_PICTURE.encode()),
            "long.example" + LONG_PICTURE: (200, "image/png", picture),
            "moved.example/": (301, "text/html", b""),
            "moved2.example" + LONG_TARGET: (200, "text/html", b"<p>nothing here</p>"),
            "down.example/": (503, "text/html", b"<p>down</p>"),
        }
        status, kind, body = replies.get(address, (404, "text/html", b"<p>no</p>"))
        self.send_response(status)
        if status == 301:
            self.send_header("Location", "http://moved2.example" + LONG_TARGET)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def write_fixture(directory):
    def write(name, lines):
        with open(os.path.join(directory, name), "w", newline="") as f:
            f.write("".join(line + "\r\n" for line in lines))

    write("comics.ini", ["DAYLONG|0|%A, %B %#d", "URL|"] +
          ["%s|%s" % (token, rule) for _, token, rule in STRIPS] + [BAD_LINE])
    lines = ['<h3>%s</h3><p><img src="%s" alt="%s for DAYLONG"></p>' % (name, token, name)
             for name, token, _ in STRIPS]
    write("Pikora.ini", ["%s|%s|Y" % (name, line) for (name, _, _), line in zip(STRIPS, lines)])
    write("comic_in.htm", ["<html><body>"] + lines + ["</body></html>"])


def run_check(funnex, directory, port):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "all_proxy", "ALL_PROXY",
                        "https_proxy", "HTTPS_PROXY")}
    env.update({"TZ": "UTC", "http_proxy": "http://127.0.0.1:%d" % port,
                "no_proxy": "", "NO_PROXY": ""})
    return subprocess.run(["faketime", "2026-12-15 12:00:00", funnex, "--check", "--html"],
                          cwd=directory, env=env, capture_output=True, text=True, timeout=120)


def measure(driver, page):
    driver.set_window_size(WIDTH, 900)
    driver.get("file://" + urllib.request.pathname2url(page))
    return driver.execute_script(MEASURE)


def problems_of(driver, page, wide_page, screenshot):
    problems = []
    scroll_width, inner_width, first_cells = measure(driver, page)
    if inner_width < WIDTH - 20:
        problems.append("the window is %d pixels wide inside, not about %d" % (inner_width, WIDTH))
    if scroll_width > inner_width:
        problems.append("the page is %d pixels wide in a window of %d" % (scroll_width, inner_width))
    for name, token, _ in STRIPS:
        if not any(name in cell and token in cell for cell in first_cells):
            problems.append("no row names %s with %s: %s" % (name, token, first_cells))
    check_page.take_screenshot(driver, screenshot, WIDTH)
    # The measure itself must see a page that scrolls sideways.
    wide_width, wide_inner, _ = measure(driver, wide_page)
    if wide_width <= wide_inner:
        problems.append("the measure missed a page %d pixels wide" % wide_width)
    return problems


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2])
    funnex, screenshot = argv[1:]
    funnex = os.path.abspath(funnex)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Proxy)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        with tempfile.TemporaryDirectory(prefix="funnex-check-width-") as directory:
            write_fixture(directory)
            result = run_check(funnex, directory, server.server_address[1])
            sys.stdout.write(result.stdout)
            sys.stderr.write(result.stderr)
            page = os.path.join(directory, "comic_check.htm")
            if not os.path.isfile(page):
                print("FAIL: funnex --check --html exited with %d and wrote no page"
                      % result.returncode)
                return 1
            wide_page = os.path.join(directory, "wide.htm")
            with open(wide_page, "w") as f:
                f.write("<html><body><p>%s</p></body></html>" % ("x" * 3000))
            problems = check_page.run_in_browser(
                "check_width_test",
                lambda driver: problems_of(driver, page, wide_page, screenshot))
    finally:
        server.shutdown()
    if problems is None:
        return 1
    for problem in problems:
        print("FAIL: " + problem)
    print("screenshot: " + os.path.abspath(screenshot))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
