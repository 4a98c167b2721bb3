#!/usr/bin/python3
"""The shipped page offline, in headless Chromium: a failed strip shows the card.

Usage: card_page_test.py FUNNEX_BINARY SHIPPED_DATA_DIR SCREENSHOT_PNG

Funnex runs without a display on a copy of the shipped data, on a Tuesday
(no update check), with every strip site out of reach behind a closed
proxy, so each chosen web strip becomes NotFound. Opened in Chromium, with
no network either, the page must show for each of them the picture file
NotFound of the comics directory, the "no strip today" card, loaded whole.
The strips made of date rules name pictures on the web, which offline
cannot load; they are left alone. The screenshot shows the whole page.
"""

import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_page  # noqa: E402

TUESDAY = "2026-12-15 12:00:00"
CARD = "NotFound"
IMAGES = """
return Array.from(document.images).map(img => [img.getAttribute('src'),
    img.complete, img.naturalWidth, img.naturalHeight]);
"""


def closed_loopback_port():
    """A loopback port that nothing listens on, so a fetch fails at once."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def png_size(path):
    """The width and height in a PNG file's header."""
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is no PNG")
    return struct.unpack(">II", head[16:24])


def chosen_web_tokens(directory):
    """The tokens of comics.ini's web rules that comic_in.htm holds."""
    with open(os.path.join(directory, "comics.ini"), newline="") as f:
        lines = f.read().split("\r\n")
    web = lines[lines.index("URL|") + 1:]
    with open(os.path.join(directory, "comic_in.htm"), newline="") as f:
        template = f.read()
    return [line.split("|")[0] for line in web if line and line.split("|")[0] in template]


def run_funnex(funnex, directory, proxy):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "all_proxy", "ALL_PROXY")}
    env.update({"TZ": "UTC", "http_proxy": proxy, "https_proxy": proxy,
                "no_proxy": "", "NO_PROXY": ""})
    return subprocess.run(["faketime", TUESDAY, funnex], cwd=directory, env=env,
                          capture_output=True, text=True, timeout=120)


def card_problems(driver, page, screenshot, tokens, card_size):
    driver.get("file://" + urllib.request.pathname2url(page))
    check_page.take_screenshot(driver, screenshot)
    images = driver.execute_script(IMAGES)
    cards = [image for image in images if image[0] == CARD]
    problems = []
    if len(cards) != len(tokens):
        problems.append("%d cards for the %d failed web strips (%s); the images: %s"
                        % (len(cards), len(tokens), " ".join(tokens), images))
    for src, complete, width, height in cards:
        if not complete or (width, height) != card_size:
            problems.append("the card did not load: %dx%d, complete %s"
                            % (width, height, complete))
    return problems


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__.strip().splitlines()[2])
    funnex, shipped, screenshot = argv[1:]
    funnex = os.path.abspath(funnex)
    card_size = png_size(os.path.join(shipped, CARD))
    proxy = "http://127.0.0.1:%d" % closed_loopback_port()
    with tempfile.TemporaryDirectory(prefix="funnex-card-") as directory:
        for name in os.listdir(shipped):
            shutil.copy(os.path.join(shipped, name), directory)
        tokens = chosen_web_tokens(directory)
        result = run_funnex(funnex, directory, proxy)
        sys.stdout.write(result.stdout)
        sys.stderr.write(result.stderr)
        page = os.path.join(directory, "comic_out.htm")
        if result.returncode != 0 or not os.path.isfile(page):
            print("FAIL: funnex exited with %d and left no page" % result.returncode)
            return 1
        if not tokens:
            print("FAIL: the shipped page holds no web strip")
            return 1
        # Chromium offline too: every address goes to the closed proxy.
        problems = check_page.run_in_browser(
            "card_page_test",
            lambda driver: card_problems(driver, page, screenshot, tokens, card_size),
            ["--proxy-server=" + proxy, "--proxy-bypass-list=<-loopback>"])
        if problems is None:
            return 1
    for problem in problems:
        print("FAIL: " + problem)
    print("screenshot: " + os.path.abspath(screenshot))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
