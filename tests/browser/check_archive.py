#!/usr/bin/python3
"""Opens an archive's days in headless Chromium with the network cut off.

Usage: check_archive.py ARCHIVE_DIR SCREENSHOT_PNG

Loads ARCHIVE_DIR/index.htm and every day page it links. Checks, each
reported on its own line: the index lists days, newest first, each with
small pictures of its strips, loaded from disk, no taller than a thumbnail,
each leading to its day; every day page is titled and headed with its
date, has images, every one of them has loaded, and from a file: address,
and its links to files lead to files that are there; no page carries
script. Chromium resolves no host name and goes through a proxy that is
not there, so an image left on the web shows as broken. Screenshots of the
index (SCREENSHOT_PNG) and of the newest day (the same name ending in
"-day.png") are written. Exits 0 when every check passes, 1 otherwise.
"""

import os
import sys
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_page  # noqa: E402

NETWORK_OFF = ["--host-resolver-rules=MAP * ~NOTFOUND",
               "--proxy-server=http://127.0.0.1:9"]
DAY_LINKS = """
const days = [];
for (const a of document.querySelectorAll('h2 a')) {
  const href = a.getAttribute('href');
  if (/^\\d{4}-\\d{2}-\\d{2}\\.htm$/.test(href)) days.push(href);
}
return days;
"""
# Each picture of the index: where it leads, its file, its drawn height.
THUMBNAILS = """
return Array.from(document.images).map(img => {
  const link = img.closest('a');
  return [link ? link.getAttribute('href') : '', img.getAttribute('src'),
          img.height, img.naturalHeight];
});
"""
# Links of a day page to files, by their resolved address.
FILE_LINKS = """
return Array.from(document.querySelectorAll('a[href]'))
    .map(a => a.href).filter(href => href.startsWith('file:'));
"""
HEADINGS = """
return Array.from(document.querySelectorAll('h1')).map(h => h.textContent);
"""
LONGEST_THUMBNAIL = 200
NOT_FROM_DISK = """
return Array.from(document.images).map(img => img.currentSrc)
    .filter(src => !src.startsWith('file:'));
"""


def file_url(path):
    return "file://" + urllib.request.pathname2url(os.path.abspath(path))


def index_problems(driver, days):
    """What is wrong with the index's pictures of |days|."""
    problems = []
    if days != sorted(days, reverse=True):
        problems.append("the index's days are not newest first: %s" % days)
    pictured = set()
    for href, src, height, natural in driver.execute_script(THUMBNAILS):
        if href not in days:
            problems.append("index picture %s leads to %r, not a day" % (src, href))
        elif not src.startswith(href[:-len(".htm")] + "/"):
            problems.append("index picture %s is not of its day %s" % (src, href))
        if height > LONGEST_THUMBNAIL or (natural and height > natural):
            problems.append("index picture %s is drawn %d px high" % (src, height))
        pictured.add(href)
    problems += ["the index shows no picture of " + day
                 for day in days if day not in pictured]
    problems += ["index image did not load: " + src
                 for src in driver.execute_script(check_page.BROKEN_IMAGES)]
    problems += ["index image not from disk: " + src
                 for src in driver.execute_script(NOT_FROM_DISK)]
    return problems


def day_problems(driver, day):
    """What is wrong with the open day page |day| ("YYYY-MM-DD.htm")."""
    problems = []
    title = driver.title
    headings = driver.execute_script(HEADINGS)
    year = day[:4]
    if not title.startswith("Comics of ") or not title.endswith(year):
        problems.append("%s: its title names no day: %r" % (day, title))
    elif title[len("Comics of "):] not in headings:
        problems.append("%s: no heading %r" % (day, title[len("Comics of "):]))
    if not driver.execute_script("return document.images.length;"):
        problems.append(day + ": the page has no images")
    problems += ["%s: image did not load: %s" % (day, src)
                 for src in driver.execute_script(check_page.BROKEN_IMAGES)]
    problems += ["%s: image not from disk: %s" % (day, src)
                 for src in driver.execute_script(NOT_FROM_DISK)]
    problems += ["%s: the page carries script: %s" % (day, what)
                 for what in driver.execute_script(check_page.SCRIPT_CARRIERS)]
    for url in driver.execute_script(FILE_LINKS):
        path = urllib.request.url2pathname(urllib.parse.urlparse(url).path)
        if not os.path.exists(path):
            problems.append("%s: link leads to no file: %s" % (day, url))
    return problems


def check_archive(driver, archive, screenshot):
    driver.get(file_url(os.path.join(archive, "index.htm")))
    days = driver.execute_script(DAY_LINKS)
    if not days:
        return ["the index lists no day"]
    check_page.take_screenshot(driver, screenshot)
    problems = index_problems(driver, days)
    for number, day in enumerate(days):
        driver.get(file_url(os.path.join(archive, day)))
        if number == 0:
            check_page.take_screenshot(
                driver, screenshot[:-len(".png")] + "-day.png")
        problems += day_problems(driver, day)
    return problems


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    archive, screenshot = argv[1], argv[2]
    check_page.CHROMIUM_FLAGS += NETWORK_OFF
    problems = check_page.run_in_browser(
        "check_archive", lambda driver: check_archive(driver, archive, screenshot))
    if problems is None:
        return 1
    for problem in problems:
        print("FAIL: " + problem)
    print("screenshots: " + os.path.abspath(screenshot) + ", " +
          os.path.abspath(screenshot[:-len(".png")] + "-day.png"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
