#!/usr/bin/python3
"""The page in headless Chromium, served on 127.0.0.1 at a free port and opened
from disk: the module loads and computes the bipole example; what the page
shows and downloads equals what the native ionbelt-profile writes for the
page's own case file and command line (its summary, its CSV); editing a
bundle's height, dragging a bundle and moving it with the keyboard recompute
the profile; a refused case shows the reader's message next to the bundle,
overlapping subconductors the shared geometry check's words, a noise level
outside its formula's range is marked and not held, a refused option the
shared checks' words next to its field; a link reproduces the case; the browser logs no error. A screenshot is kept.

    browser_test.py --site build-web/site --native build/ionbelt-profile --artifacts DIR

Prints one line per check and "N passed, N failed"; exit status 1 on a
failure, 77 when Chromium, its driver or Selenium is missing.
"""
import argparse
import functools
import http.server
import os
import pathlib
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError:
    print("selenium is not installed (Debian: python3-selenium): skipped")
    sys.exit(77)

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# A guard against a page that never answers, not a measure of speed.
HANG_GUARD_S = 120


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):  # noqa: A002 (the base class's name)
        pass


def serve(site):
    """The site on 127.0.0.1 at a free port; returns (server, base URL)."""
    handler = functools.partial(QuietHandler, directory=str(site))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/index.html"


def chromium(downloads, profile):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--window-size=1440,1000", f"--user-data-dir={profile}"):
        options.add_argument(flag)
    options.add_experimental_option("prefs", {"download.default_directory": str(downloads),
                                              "download.prompt_for_download": False})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.execute_cdp_cmd("Page.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": str(downloads)})
    return driver


class Page:
    """The page under test, with the native program to compare it with."""

    def __init__(self, driver, native, work):
        self.driver = driver
        self.native = native
        self.work = work
        self.console = []  # every browser log entry seen

    def wait(self, condition, what):
        try:
            return WebDriverWait(self.driver, HANG_GUARD_S, poll_frequency=0.05).until(
                lambda d: condition())
        except Exception as error:
            raise AssertionError(f"waited in vain for {what}") from error

    def text(self, element_id):
        return self.driver.find_element(By.ID, element_id).get_attribute("textContent")

    def computed(self):
        """Waits until the worker is idle and the page shows a computation."""
        self.wait(lambda: self.driver.execute_script(
            "return !busy && again === null && latest !== null && "
            "document.getElementById('status').textContent.startsWith('Computed')"),
            "a computation")

    def recomputed_after(self, before):
        self.wait(lambda: self.text("summary") != before, "the summary to change")
        self.computed()

    def logs(self):
        self.console += self.driver.get_log("browser")

    def case_and_command(self):
        """The page's case file (name, bytes) and its profile command line."""
        name = self.driver.execute_script("return caseName(state);")
        text = self.driver.execute_script(
            "return Array.from(latin1Bytes(caseText(state)));")
        command = shlex.split(self.text("command-line").splitlines()[0])
        return name, bytes(text), command[1:]

    def native_run(self):
        """The native program on the page's case file with the page's command line:
        (stdout, stderr, status, {output name: bytes})."""
        name, data, args = self.case_and_command()
        folder = pathlib.Path(tempfile.mkdtemp(dir=self.work))
        (folder / name).write_bytes(data)
        run = subprocess.run([self.native, *args], cwd=folder, capture_output=True, check=False)
        files = {p.name: p.read_bytes() for p in folder.iterdir() if p.name != name}
        return run.stdout, run.stderr, run.returncode, files

    def assert_summary_native(self):
        out, err, _, _ = self.native_run()
        shown = self.text("summary")
        want = (out + err).decode("utf-8")
        assert shown == want, f"the page shows\n{shown}\nthe native program writes\n{want}"
        return shown

    def set_field(self, element_id, value):
        field = self.driver.find_element(By.ID, element_id)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(value)

    def largest_field(self):
        return self.driver.execute_script(
            "return JSON.parse(new TextDecoder().decode(latest.results.profile.files["
            "stem(latest.name) + '.json'])).check.largest_field.value;")


def test_module_loads_and_computes_the_example(page, url):
    page.driver.get(url)
    page.computed()
    assert "bipole.dat" in page.text("summary"), "the summary names the example"
    assert page.driver.find_elements(By.CSS_SELECTOR, "#profile-plot img"), "a profile plot"
    page.assert_summary_native()


def test_editing_a_height_recomputes_as_native(page, url):
    before_peak = page.largest_field()
    before = page.text("summary")
    page.set_field("bundle-1-height", "12")
    page.recomputed_after(before)
    page.assert_summary_native()
    after_peak = page.largest_field()
    assert after_peak != before_peak, "a lower pole changes the peak field"
    _, _, _, files = page.native_run()
    import json
    native_peak = json.loads(files["bipole.json"])["check"]["largest_field"]["value"]
    assert after_peak == native_peak, f"peak {after_peak} against the native {native_peak}"


def test_refused_case_shows_the_readers_message(page, url):
    before = page.text("summary")
    page.set_field("bundle-2-height", "-1")
    page.recomputed_after(before)
    _, err, status, _ = page.native_run()
    assert status == 1, "the native program refuses the case"
    message = err.decode("latin-1").splitlines()[0].split(": ", 1)[1]
    assert message == "*** BUNDLE HEIGHT MUST BE ABOVE GROUND ***", message
    cell = page.driver.find_element(By.CSS_SELECTOR, '.messages[data-for="bundle:2"]')
    assert cell.is_displayed(), "the message row of bundle 2 is shown"
    assert message in cell.get_attribute("textContent"), "the reader's words next to bundle 2"
    page.assert_summary_native()
    refused = page.text("summary")
    page.set_field("bundle-2-height", "15")
    page.recomputed_after(refused)


def test_geometry_no_line_has_shows_the_shared_checks_words(page, url):
    # Subconductors 3 cm apart, 30.5 mm thick: they overlap. The shared
    # geometry check refuses the case, next to the bundle, as natively.
    before = page.text("summary")
    page.set_field("bundle-1-spacing", "3")
    page.recomputed_after(before)
    _, err, status, _ = page.native_run()
    assert status == 1, "the native program refuses the case"
    message = err.decode("latin-1").splitlines()[0].split(": ", 1)[1]
    assert "its subconductors overlap" in message, message
    cell = page.driver.find_element(By.CSS_SELECTOR, '.messages[data-for="bundle:1"]')
    assert message in cell.get_attribute("textContent"), "the shared words next to bundle 1"
    assert "holds" not in page.text("summary"), "no verdict for a refused case"
    page.assert_summary_native()
    refused = page.text("summary")
    page.set_field("bundle-1-spacing", "45.7")
    page.recomputed_after(refused)


def test_a_level_outside_its_formulas_range_is_marked_not_held(page, url):
    # Subconductors 10 cm apart at 1.525 cm radius: the bundle rule's gradient
    # is out of its range, so are the noise and interference from it.
    before = page.text("summary")
    page.set_field("bundle-1-spacing", "10")
    page.recomputed_after(before)
    page.assert_summary_native()
    cells = page.driver.find_elements(By.CSS_SELECTOR, "#verdicts .verdict")
    noise = [c for c in cells if "audible noise" in c.get_attribute("textContent")]
    assert noise, "a noise cell"
    text = noise[0].get_attribute("textContent")
    assert "outside its formula's valid range (gradient)" in text, text
    # the page's default limit of 45 dB(A) is not confirmed
    assert "unknown" in noise[0].get_attribute("class"), noise[0].get_attribute("class")
    changed = page.text("summary")
    page.set_field("bundle-1-spacing", "45.7")
    page.recomputed_after(changed)


def test_refused_option_shows_the_shared_checks_words(page, url):
    before = page.text("summary")
    page.set_field("opt-max-field", "-5")
    page.recomputed_after(before)
    _, err, status, _ = page.native_run()
    assert status == 2, "the native program refuses the option"
    line = err.decode("utf-8").strip()
    box = page.driver.find_element(By.CSS_SELECTOR, '.messages[data-for="limits"]')
    assert line in box.get_attribute("textContent"), f"{line!r} next to the limits"
    field = page.driver.find_element(By.ID, "opt-max-field")
    assert field.get_attribute("aria-invalid") == "true", "the field is marked"
    refused = page.text("summary")
    page.set_field("opt-max-field", "25")
    page.recomputed_after(refused)


def test_downloaded_csv_equals_native(page, url, downloads):
    for old in downloads.glob("*"):
        old.unlink()
    page.driver.find_element(By.ID, "download-csv").click()
    target = downloads / "bipole.csv"
    page.wait(lambda: target.exists() and not list(downloads.glob("*.crdownload")), "the CSV download")
    _, _, _, files = page.native_run()
    assert target.read_bytes() == files["bipole.csv"], "the downloaded CSV is the native one"


def test_dragging_a_bundle_recomputes_as_native(page, url):
    # The sketch is drawn anew after every computation, so an element found
    # before the drag may be replaced by the time the driver uses it: the drag
    # starts at the handle's viewport position, read when the page is idle.
    page.computed()
    before = page.text("summary")
    x0, y0 = page.driver.execute_script(
        "const r = document.querySelector('#sketch .bundle[data-index=\"0\"] .hit')"
        ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];")
    drag = ActionBuilder(page.driver)
    drag.pointer_action.move_to_location(int(x0), int(y0))
    drag.pointer_action.pointer_down()
    drag.pointer_action.move_by(-30, -20)
    drag.pointer_action.move_by(-10, -10)
    drag.pointer_action.pointer_up()
    drag.perform()
    page.recomputed_after(before)
    x = page.driver.find_element(By.ID, "bundle-1-x").get_attribute("value")
    assert x != "-6", f"the drag moved bundle 1 (x {x})"
    page.assert_summary_native()


def test_keyboard_moves_a_bundle(page, url):
    height = float(page.driver.find_element(By.ID, "bundle-2-height").get_attribute("value"))
    before = page.text("summary")
    bundle = page.driver.find_element(By.CSS_SELECTOR, '#sketch .bundle[data-index="1"]')
    page.driver.execute_script("arguments[0].focus();", bundle)
    ActionChains(page.driver).send_keys(Keys.ARROW_UP).perform()
    page.recomputed_after(before)
    now = float(page.driver.find_element(By.ID, "bundle-2-height").get_attribute("value"))
    assert abs(now - (height + 0.1)) < 1e-9, f"height {height} -> {now}"
    page.assert_summary_native()


def test_link_reproduces_the_case(page, url):
    link = page.driver.current_url
    shown = page.text("summary")
    page.driver.get("about:blank")
    page.driver.get(link)
    page.computed()
    assert page.text("summary") == shown, "the link gives the same summary"


def test_page_works_from_disk(page, url, site):
    page.driver.get((pathlib.Path(site).resolve() / "index.html").as_uri())
    page.computed()
    page.assert_summary_native()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--artifacts", required=True)
    a = parser.parse_args()
    if not (os.path.exists(CHROMIUM) and os.path.exists(CHROMEDRIVER)):
        print("chromium or chromium-driver is not installed: skipped")
        return 77
    artifacts = pathlib.Path(a.artifacts)
    artifacts.mkdir(parents=True, exist_ok=True)
    work = pathlib.Path(tempfile.mkdtemp(prefix="ionbelt-browser-"))
    downloads = work / "downloads"
    downloads.mkdir()
    server, url = serve(a.site)
    driver = chromium(downloads, work / "profile")
    page = Page(driver, os.path.abspath(a.native), work)
    checks = [
        ("module loads and computes the example", lambda: test_module_loads_and_computes_the_example(page, url)),
        ("editing a height recomputes as native", lambda: test_editing_a_height_recomputes_as_native(page, url)),
        ("a refused case shows the reader's message", lambda: test_refused_case_shows_the_readers_message(page, url)),
        ("geometry no line has shows the shared checks' words",
         lambda: test_geometry_no_line_has_shows_the_shared_checks_words(page, url)),
        ("a level outside its formula's range is marked, not held",
         lambda: test_a_level_outside_its_formulas_range_is_marked_not_held(page, url)),
        ("a refused option shows the shared checks' words",
         lambda: test_refused_option_shows_the_shared_checks_words(page, url)),
        ("the downloaded CSV equals the native one", lambda: test_downloaded_csv_equals_native(page, url, downloads)),
        ("dragging a bundle recomputes as native", lambda: test_dragging_a_bundle_recomputes_as_native(page, url)),
        ("the keyboard moves a bundle", lambda: test_keyboard_moves_a_bundle(page, url)),
        ("a link reproduces the case", lambda: test_link_reproduces_the_case(page, url)),
        ("the page works from disk", lambda: test_page_works_from_disk(page, url, a.site)),
    ]
    passed = failed = 0
    try:
        for name, check in checks:
            try:
                check()
                page.logs()
                passed += 1
                print(f"ok     {name}")
            except Exception:  # one check's failure is reported, the others still run
                failed += 1
                print(f"FAILED {name}")
                traceback.print_exc(file=sys.stdout)
        # The example as a designer first sees it, kept to look at.
        driver.get(url)
        page.computed()
        driver.save_screenshot(str(artifacts / "page.png"))
        page.logs()
        errors = [e for e in page.console if e.get("level") == "SEVERE"]
        if errors:
            failed += 1
            print("FAILED no console errors")
            for e in errors:
                print("   ", e.get("message"))
        else:
            passed += 1
            print(f"ok     no console errors ({len(page.console)} log entries)")
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print(f"screenshot: {artifacts / 'page.png'}")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
