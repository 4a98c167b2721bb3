#!/usr/bin/python3
"""Funnex's page, made from local strip images, checked in headless Chromium.

Usage: funnex_page_test.py FUNNEX_BINARY SHIPPED_DATA_DIR SCREENSHOT_PNG

Funnex runs without a display, as cron runs it, on page_fixture's directory
on the fixture's day; then check_page looks at the comic_out.htm it wrote.
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import page_fixture  # noqa: E402


def run_funnex(funnex, directory):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["TZ"] = "UTC"
    result = subprocess.run(["faketime", page_fixture.FIXED_DAY, funnex],
                            cwd=directory, env=env, capture_output=True,
                            text=True, timeout=60)
    sys.stdout.write(result.stdout)
    sys.stderr.write(result.stderr)
    return result.returncode


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__.strip().splitlines()[2])
    funnex, shipped, screenshot = argv[1:]
    with tempfile.TemporaryDirectory(prefix="funnex-page-") as directory:
        page_fixture.write_fixture(shipped, directory)
        status = run_funnex(funnex, directory)
        page = os.path.join(directory, "comic_out.htm")
        if status != 0 or not os.path.isfile(page):
            print("FAIL: funnex exited with %d and left no page" % status)
            return 1
        return subprocess.run([sys.executable, os.path.join(HERE, "check_page.py"),
                               page, screenshot]).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv))
