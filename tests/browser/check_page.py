#!/usr/bin/python3
"""Opens a comics page in headless Chromium and checks what the reader sees.

Usage: check_page.py PAGE SCREENSHOT_PNG

Checks, each reported on its own line:
  - the page has images, and every <img> has loaded (naturalWidth > 0);
  - the page runs no script: no <script>, <iframe>, <object> or <embed>
    element, no on* handler attribute, no javascript: address;
  - the credit line's ReadMe.txt link opens a non-empty file.
A screenshot of the whole page is written before the checks, so a failure can
be looked at. Exits 0 when every check passes, 1 otherwise; a missing
Chromium or driver is a failure, not a skip.
"""

import os
import shutil
import sys
import tempfile
import urllib.parse
import urllib.request

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
    "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--hide-scrollbars",
    "--window-size=1024,768",
]

# Each answers a list of problems found on the page that is loaded.
BROKEN_IMAGES = """
return Array.from(document.images)
    .filter(img => !img.complete || img.naturalWidth === 0)
    .map(img => img.getAttribute('src'));
"""
SCRIPT_CARRIERS = """
const found = [];
for (const el of document.querySelectorAll('script, iframe, object, embed'))
  found.push('<' + el.tagName.toLowerCase() + '> element');
for (const el of document.querySelectorAll('*')) {
  for (const attr of el.attributes) {
    const name = attr.name.toLowerCase();
    if (name.startsWith('on'))
      found.push(name + ' handler on <' + el.tagName.toLowerCase() + '>');
    if (['href', 'src', 'action', 'formaction'].includes(name) &&
        attr.value.trim().toLowerCase().startsWith('javascript:'))
      found.push('javascript: address on <' + el.tagName.toLowerCase() + '>');
  }
}
return found;
"""
README_LINKS = """
return Array.from(document.links)
    .filter(a => /(^|\\/)ReadMe\\.txt$/.test(a.getAttribute('href').trim()))
    .map(a => a.href);
"""
PAGE_HEIGHT = "return document.documentElement.scrollHeight;"


def start_browser(profile_dir, extra_flags=()):
    """Returns a Selenium driver for Debian's Chromium, or raises. Flags of
    |extra_flags| come after the usual ones, so they win."""
    for path in (CHROMIUM, CHROMEDRIVER):
        if not os.access(path, os.X_OK):
            raise RuntimeError(path + " is missing; run scripts/install-deps.sh")
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in CHROMIUM_FLAGS + ["--user-data-dir=" + profile_dir] + list(extra_flags):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def run_in_browser(name, check, extra_flags=()):
    """check(driver) in a fresh headless Chromium of its own profile: the
    problems it returns, or None when the browser itself failed, which is
    said on standard error under |name|. The browser and its profile go
    whatever happens."""
    profile_dir = tempfile.mkdtemp(prefix="comics-chromium-")
    driver = None
    try:
        driver = start_browser(profile_dir, extra_flags)
        return check(driver)
    except Exception as error:  # the browser itself failed
        print("%s: %s" % (name, error), file=sys.stderr)
        return None
    finally:
        if driver is not None:
            driver.quit()
        shutil.rmtree(profile_dir, ignore_errors=True)


def take_screenshot(driver, path, width=1024):
    """Writes the whole page, not only the first screenful, to |path|."""
    height = max(min(int(driver.execute_script(PAGE_HEIGHT)), 8000), 200)
    driver.set_window_size(width, height)
    # The window's own frame takes part of its height from the page.
    frame = driver.get_window_size()["height"] - int(
        driver.execute_script("return window.innerHeight;"))
    if frame > 0:
        driver.set_window_size(width, height + frame)
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    if not driver.save_screenshot(path):
        raise RuntimeError("could not write the screenshot " + path)


def readme_problems(driver, links):
    """Opens each ReadMe.txt link; a link must lead to a non-empty file."""
    if not links:
        return ["the page has no ReadMe.txt link"]
    problems = []
    for url in links:
        parsed = urllib.parse.urlparse(url)
        if parsed.scheme == "file":
            path = urllib.request.url2pathname(parsed.path)
            if not os.path.isfile(path) or os.path.getsize(path) == 0:
                problems.append("ReadMe.txt link leads to no file: " + url)
                continue
        driver.get(url)
        text = driver.execute_script(
            "return document.body ? document.body.innerText : '';")
        if not text.strip():
            problems.append("ReadMe.txt link shows nothing: " + url)
    return problems


def check_page(driver, page, screenshot):
    """Loads |page|, writes |screenshot| and returns the problems found."""
    driver.get("file://" + urllib.request.pathname2url(os.path.abspath(page)))
    take_screenshot(driver, screenshot)
    problems = []
    if not driver.execute_script("return document.images.length;"):
        problems.append("the page has no images")
    problems += ["image did not load: %s" % src
                 for src in driver.execute_script(BROKEN_IMAGES)]
    problems += ["the page carries script: " + what
                 for what in driver.execute_script(SCRIPT_CARRIERS)]
    problems += readme_problems(driver, driver.execute_script(README_LINKS))
    return problems


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    page, screenshot = argv[1], argv[2]
    if not os.path.isfile(page):
        print("check_page: no page at " + page, file=sys.stderr)
        return 1
    problems = run_in_browser("check_page", lambda driver: check_page(driver, page, screenshot))
    if problems is None:
        return 1
    for problem in problems:
        print("FAIL: " + problem)
    print("screenshot: " + os.path.abspath(screenshot))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
