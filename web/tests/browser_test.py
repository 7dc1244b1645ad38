#!/usr/bin/python3
"""The page in headless Chromium, served on 127.0.0.1 at a free port and opened
from disk: the module loads and computes the bipole example; what the page
shows and downloads equals what the native ionbelt-profile writes for the
page's own case file and command line (its summary, its CSV); editing a
bundle's height, dragging a bundle and moving it with the keyboard recompute
the profile (the bundle keeps the focus); a refused case shows the reader's
message next to the bundle, overlapping subconductors the shared geometry
check's words, a noise level outside its formula's range is marked and not
held, a refused option the shared checks' words next to its field; a link
reproduces the case, also pasted into the open page, one whose option is not
text keeps the example, and a damaged one keeps its address and a warning; a
changed input marks the results stale at once, a long run shows its running
time and Cancel stops it, as does a changed input after 3 s; downloads before
the first result say why; a unit switch converts the lengths; a lone negative
onset or Peek factor leaves the positive one to the case; Add bundle stops at
24 and the sketch's labels do not overlap; the browser logs no error. A
screenshot is kept.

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
    # The cell read in one script: the verdicts may be drawn again meanwhile.
    def noise_cell():
        return page.driver.execute_script(
            "const c = [...document.querySelectorAll('#verdicts .verdict')].find("
            "(v) => v.textContent.includes('audible noise'));"
            "return c ? [c.textContent, c.className] : null;")
    marked = "outside its formula's valid range (gradient)"
    text, classes = page.wait(lambda: (lambda c: c if c and marked in c[0] else None)(noise_cell()),
                              "the noise cell marked out of range")
    # the page's default limit of 45 dB(A) is not confirmed
    assert "unknown" in classes, classes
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
    # The sketch is drawn anew when the result comes: the bundle keeps the
    # focus, so that the next key moves it again.
    height = float(page.driver.find_element(By.ID, "bundle-2-height").get_attribute("value"))
    bundle = page.driver.find_element(By.CSS_SELECTOR, '#sketch .bundle[data-index="1"]')
    page.driver.execute_script("arguments[0].focus();", bundle)
    for presses in (1, 2):
        before = page.text("summary")
        ActionChains(page.driver).send_keys(Keys.ARROW_UP).perform()
        page.recomputed_after(before)
        focused = page.driver.execute_script("return document.activeElement.getAttribute('data-index');")
        assert focused == "1", f"the focus is on {focused!r} after the redraw, not on bundle 2"
        now = float(page.driver.find_element(By.ID, "bundle-2-height").get_attribute("value"))
        assert abs(now - (height + 0.1 * presses)) < 1e-9, f"height {height} -> {now} after {presses} presses"
    page.assert_summary_native()


def test_link_reproduces_the_case(page, url):
    link = page.driver.current_url
    shown = page.text("summary")
    page.driver.get("about:blank")
    page.driver.get(link)
    page.computed()
    assert page.text("summary") == shown, "the link gives the same summary"


def test_a_link_whose_option_is_not_text_keeps_the_example(page, url):
    # A link edited by hand: an option given as a number, which no command
    # line can give. The page keeps the example and computes it; no binding
    # error of the module reaches the status line.
    page.driver.get(url)
    page.computed()
    link = page.driver.execute_script(
        "const s = JSON.parse(JSON.stringify(state)); s.title1 = 'FROM THE LINK';"
        "s.options['--noise-formula'] = 5; s.options['--max-field'] = 25;"
        "return location.href.split('#')[0] + '#' + encodeState(s);")
    page.driver.get("about:blank")
    page.driver.get(link)
    page.computed()
    title = page.driver.find_element(By.ID, "title1").get_attribute("value")
    assert title != "FROM THE LINK", "the link's case is not taken"
    assert "bipole.dat" in page.text("summary"), "the example is shown"
    warning = page.driver.find_element(By.ID, "link-warning")
    assert warning.is_displayed(), "a lasting warning says the link was not taken"
    words = "--noise-formula must be one of epri, bpa, criepi, not 5"
    page.wait(lambda: words in warning.text, "the command line's words on the value")
    page.assert_summary_native()


def open_fresh(page, address):
    """The page loaded anew (not a change of the part after '#')."""
    page.driver.get("about:blank")
    page.driver.get(address)


def verdict_words(page):
    return page.driver.execute_script(
        "return [...document.querySelectorAll('#verdicts .verdict')].map("
        "(v) => v.className + ': ' + v.querySelector('.word').textContent);")


def assert_no_verdict(page, why):
    shown = [w for w in verdict_words(page) if "holds" in w or "exceeded" in w.lower()]
    assert not shown, f"{why}, yet the page shows {shown}"


def test_stale_results_progress_and_cancel(page, url):
    # An increment of 1e-9 m takes the module about a minute: while it runs
    # the earlier verdicts are not shown as the answer, the running time
    # advances, and Cancel stops the run.
    open_fresh(page, url)
    page.computed()
    assert any("holds" in w for w in verdict_words(page)), "the example's verdicts hold"
    page.set_field("increment", "1e-9")
    assert_no_verdict(page, "the increment changed")
    assert not page.text("status").startswith("Computed"), page.text("status")
    page.wait(lambda: page.driver.find_element(By.ID, "cancel-run").is_displayed(), "Cancel")
    first = page.text("elapsed")
    page.wait(lambda: page.text("elapsed") != first, "the running time to advance")
    assert_no_verdict(page, "the run goes on")
    assert page.driver.find_element(By.ID, "stale-note").is_displayed(), "a note says the results are stale"
    page.driver.find_element(By.ID, "cancel-run").click()
    page.wait(lambda: page.text("status").startswith("Cancelled"), "the run to be cancelled")
    assert page.driver.execute_script("return !busy;"), "the worker is free"
    assert not page.driver.find_element(By.ID, "running").is_displayed(), "no running indicator"
    assert_no_verdict(page, "the run was cancelled")
    assert all(w.endswith("cancelled") for w in verdict_words(page)), verdict_words(page)
    page.set_field("increment", "0.1")
    page.computed()
    assert any("holds" in w for w in verdict_words(page)), "the restarted worker computes again"
    page.assert_summary_native()


def test_a_long_run_of_an_earlier_input_is_stopped(page, url):
    # An input changed while a run has lasted 3 s ends that run (a new worker)
    # instead of waiting for it.
    open_fresh(page, url)
    page.computed()
    page.set_field("increment", "1e-9")
    page.wait(lambda: float(page.text("elapsed").split()[0]) >= 3.2, "a run of more than 3 s")
    page.driver.execute_script("window.longRunWorker = worker;")
    page.set_field("increment", "0.1")
    page.computed()
    assert page.driver.execute_script("return worker !== window.longRunWorker;"), "the long run's worker was ended"
    assert any("holds" in w for w in verdict_words(page)), "the new input's verdicts"
    page.assert_summary_native()


def test_downloads_before_the_first_result_say_why(page, url):
    open_fresh(page, url)
    page.computed()
    slow = page.driver.execute_script("return encodeState({...state, increment: '1e-9'});")
    open_fresh(page, f"{url}#{slow}")
    page.wait(lambda: page.driver.execute_script("return busy;"), "the first computation")
    page.driver.find_element(By.ID, "download-csv").click()
    status = page.text("status")
    assert status.startswith("No CSV to download yet"), f"the status says {status!r}"
    page.wait(lambda: page.driver.find_element(By.ID, "cancel-run").is_displayed(), "Cancel")
    page.driver.find_element(By.ID, "cancel-run").click()
    page.wait(lambda: page.text("status").startswith("Cancelled"), "the run to be cancelled")
    page.driver.find_element(By.ID, "download-json").click()
    status = page.text("status")
    assert status.startswith("No JSON to download yet") and "cancelled" in status, status


def test_a_link_pasted_into_the_open_page_loads(page, url):
    open_fresh(page, url)
    page.computed()
    link = page.driver.current_url.split("#", 1)[1]
    shown = page.text("summary")
    page.set_field("bundle-1-height", "13")
    page.recomputed_after(shown)
    edited = page.text("summary")
    page.driver.execute_script("location.hash = arguments[0];", link)
    page.recomputed_after(edited)
    assert page.text("summary") == shown, "the pasted link gives its own case"
    assert page.driver.find_element(By.ID, "bundle-1-height").get_attribute("value") == "15"


def test_a_damaged_link_warns_and_keeps_its_address(page, url):
    open_fresh(page, f"{url}#not-a-case")
    page.computed()
    warning = page.driver.find_element(By.ID, "link-warning")
    assert warning.is_displayed() and "no case" in warning.text, "a warning that lasts past the computation"
    assert page.driver.current_url.endswith("#not-a-case"), page.driver.current_url
    page.assert_summary_native()
    # Pasted into the open page: the case in the editor stays.
    shown = page.text("summary")
    page.driver.find_element(By.ID, "dismiss-link-warning").click()
    page.driver.execute_script("location.hash = 'still-not-a-case';")
    page.wait(lambda: page.driver.find_element(By.ID, "link-warning").is_displayed(), "the warning again")
    page.computed()
    assert page.text("summary") == shown, "the editor's case is kept"
    assert page.driver.current_url.endswith("#still-not-a-case"), page.driver.current_url


def test_switching_units_converts_the_lengths(page, url):
    # A metre is 3.28 feet, as the program converts; diameters mm -> in,
    # spacings cm -> in. Switching back gives the values as typed.
    factors = {"bundle-1-x": 3.28, "bundle-1-height": 3.28, "bundle-2-diameter": 1 / 25.4,
               "bundle-2-spacing": 1 / 2.54, "groundFrom": 3.28, "groundStep": 3.28, "increment": 3.28,
               "opt-row-edge": 3.28}
    open_fresh(page, url)
    page.computed()
    value = lambda element_id: page.driver.find_element(By.ID, element_id).get_attribute("value")  # noqa: E731
    typed = {k: value(k) for k in factors}
    for unit in ("E", "M"):
        before = page.text("summary")
        Select(page.driver.find_element(By.ID, "unit")).select_by_value(unit)
        page.recomputed_after(before)
        page.assert_summary_native()
        for k, f in factors.items():
            want = float(f"{float(typed[k]) * f:.7g}") if unit == "E" else float(typed[k])
            assert float(value(k)) == want, f"{k}: {typed[k]} -> {value(k)} in unit {unit}, not {want}"
    assert {k: value(k) for k in factors} == typed, "back in metres, the values as typed"


def test_a_lone_negative_onset_or_peek_keeps_the_cases_positive(page, url):
    open_fresh(page, url)
    page.computed()
    for field, value, flag in (("opt-onset-neg", "20", "--onset"), ("opt-peek-neg", "0.6", "--peek")):
        before = page.text("summary")
        page.set_field(field, value)
        page.recomputed_after(before)
        _, _, command = page.case_and_command()
        assert command[command.index(flag) + 1] == f",{value}", command
        shown = page.assert_summary_native()
        assert "onset gradients 15.00 kV/cm positive" in shown and "the case's positive" in shown, shown
        before = page.text("summary")
        page.set_field(field, Keys.BACKSPACE)
        page.recomputed_after(before)


def test_add_bundle_stops_at_24_and_labels_stay_readable(page, url):
    open_fresh(page, url)
    page.computed()
    page.driver.execute_script("for (let k = 0; k < 30; k++) document.getElementById('add-bundle').click();")
    page.computed()
    rows = page.driver.find_elements(By.CSS_SELECTOR, "#bundle-rows tr[id^='bundle-row-']")
    assert len(rows) == 24, f"{len(rows)} bundles"
    assert not page.driver.find_element(By.ID, "add-bundle").is_enabled(), "Add bundle is off at 24"
    page.assert_summary_native()
    try:
        for width in (1440, 360):
            page.driver.set_window_size(width, 1000)
            page.wait(lambda: page.driver.execute_script("return window.innerWidth;") <= width, "the window")
            page.driver.execute_script("drawSketch();")
            boxes = page.driver.execute_script(
                "return [...document.querySelectorAll('#sketch .bundle-label')].map((t) => {"
                "const r = t.getBoundingClientRect(); return [t.textContent, r.left, r.top, r.right, r.bottom];});")
            assert len(boxes) == 24, f"{len(boxes)} of 24 bundles labelled at {width} px"
            for i, a in enumerate(boxes):
                assert a[4] - a[2] >= 10, f"label {a[0]!r} is {a[4] - a[2]:.1f} px high at {width} px"
                for b in boxes[i + 1:]:
                    overlap = min(a[3], b[3]) - max(a[1], b[1]) > 0.5 and min(a[4], b[4]) - max(a[2], b[2]) > 0.5
                    assert not overlap, f"labels {a[0]!r} and {b[0]!r} overlap at {width} px"
    finally:
        page.driver.set_window_size(1440, 1000)


def test_page_works_from_disk(page, url, site):
    page.driver.get((pathlib.Path(site).resolve() / "index.html").as_uri())
    page.computed()
    page.assert_summary_native()


def test_a_case_file_in_latin1_or_utf8_shows_its_letters(page, url):
    # "ÆRØ" as the title and a bundle name, in a file of Latin-1 bytes and of
    # UTF-8 bytes: the editor, the JSON and the plot show the letters (the
    # reader cuts a name at 4 bytes, which splits the UTF-8 name's last letter).
    page.driver.get(url)
    page.computed()
    for encoding, name in (("latin-1", "ÆRØ"), ("utf-8", "ÆR")):
        path = page.work / f"aero-{encoding}.dat"
        path.write_bytes("ÆRØ\nT2\nM\n15 1.5 15 1.8\n-30 30 1\n0.1\n"
                         "ÆRØ -6 15 4 30.5 45.7 500\n".encode(encoding))
        before = page.text("summary")
        page.driver.find_element(By.ID, "open-file").send_keys(str(path))
        page.recomputed_after(before)
        title = page.driver.find_element(By.ID, "title1").get_attribute("value")
        shown = page.driver.find_element(By.ID, "bundle-1-name").get_attribute("value")
        assert (title, shown) == ("ÆRØ", name), f"{encoding}: the editor shows {title!r}, {shown!r}"
        doc = page.driver.execute_script(
            "return JSON.parse(new TextDecoder().decode(latest.results.profile.files["
            "stem(latest.name) + '.json'])).case;")
        assert (doc["titles"][0], doc["bundles"][0]["name"]) == ("ÆRØ", name), doc
        svg = page.driver.execute_script(
            "return new TextDecoder().decode(latest.results.profile.files["
            "stem(latest.name) + '.svg']);")
        assert ">ÆRØ<" in svg and f">{name}<" in svg, f"{encoding}: the plot lacks the letters"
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
        ("a link whose option is not text keeps the example",
         lambda: test_a_link_whose_option_is_not_text_keeps_the_example(page, url)),
        ("a changed input marks the results stale; a long run shows its time and cancels",
         lambda: test_stale_results_progress_and_cancel(page, url)),
        ("an input changed during a long run stops that run",
         lambda: test_a_long_run_of_an_earlier_input_is_stopped(page, url)),
        ("downloads before the first result say why", lambda: test_downloads_before_the_first_result_say_why(page, url)),
        ("a link pasted into the open page loads", lambda: test_a_link_pasted_into_the_open_page_loads(page, url)),
        ("a damaged link warns and keeps its address",
         lambda: test_a_damaged_link_warns_and_keeps_its_address(page, url)),
        ("switching units converts the lengths", lambda: test_switching_units_converts_the_lengths(page, url)),
        ("a lone negative onset or Peek factor keeps the case's positive onset",
         lambda: test_a_lone_negative_onset_or_peek_keeps_the_cases_positive(page, url)),
        ("Add bundle stops at 24 and the labels stay readable",
         lambda: test_add_bundle_stops_at_24_and_labels_stay_readable(page, url)),
        ("the page works from disk", lambda: test_page_works_from_disk(page, url, a.site)),
        ("a case file in Latin-1 or UTF-8 shows its letters",
         lambda: test_a_case_file_in_latin1_or_utf8_shows_its_letters(page, url)),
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
