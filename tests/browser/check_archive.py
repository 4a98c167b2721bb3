#!/usr/bin/python3
"""Opens an archive's days in headless Chromium with the network cut off.

Usage: check_archive.py ARCHIVE_DIR SCREENSHOT_PNG

Loads ARCHIVE_DIR/index.htm and every day page it links. Checks, each
reported on its own line: the index lists a day; every day page has images,
every one of them has loaded, and from a file: address; no page carries
script. Chromium resolves no host name and goes through a proxy that is not
there, so an image left on the web shows as broken. A screenshot of the
newest day is written. Exits 0 when every check passes, 1 otherwise.
"""

import os
import shutil
import sys
import tempfile
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_page  # noqa: E402

NETWORK_OFF = ["--host-resolver-rules=MAP * ~NOTFOUND",
               "--proxy-server=http://127.0.0.1:9"]
DAY_LINKS = """
return Array.from(document.links).map(a => a.getAttribute('href'))
    .filter(href => /^\\d{4}-\\d{2}-\\d{2}\\.htm$/.test(href));
"""
NOT_FROM_DISK = """
return Array.from(document.images).map(img => img.currentSrc)
    .filter(src => !src.startsWith('file:'));
"""


def file_url(path):
    return "file://" + urllib.request.pathname2url(os.path.abspath(path))


def check_archive(driver, archive, screenshot):
    driver.get(file_url(os.path.join(archive, "index.htm")))
    days = driver.execute_script(DAY_LINKS)
    if not days:
        return ["the index lists no day"]
    problems = []
    for number, day in enumerate(days):
        driver.get(file_url(os.path.join(archive, day)))
        if number == 0:
            check_page.take_screenshot(driver, screenshot)
        if not driver.execute_script("return document.images.length;"):
            problems.append(day + ": the page has no images")
        problems += ["%s: image did not load: %s" % (day, src)
                     for src in driver.execute_script(check_page.BROKEN_IMAGES)]
        problems += ["%s: image not from disk: %s" % (day, src)
                     for src in driver.execute_script(NOT_FROM_DISK)]
        problems += ["%s: the page carries script: %s" % (day, what)
                     for what in driver.execute_script(check_page.SCRIPT_CARRIERS)]
    return problems


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    archive, screenshot = argv[1], argv[2]
    check_page.CHROMIUM_FLAGS += NETWORK_OFF
    profile_dir = tempfile.mkdtemp(prefix="comics-chromium-")
    driver = None
    try:
        driver = check_page.start_browser(profile_dir)
        problems = check_archive(driver, archive, screenshot)
    except Exception as error:  # the browser itself failed
        print("check_archive: %s" % error, file=sys.stderr)
        return 1
    finally:
        if driver is not None:
            driver.quit()
        shutil.rmtree(profile_dir, ignore_errors=True)
    for problem in problems:
        print("FAIL: " + problem)
    print("screenshot: " + os.path.abspath(screenshot))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
