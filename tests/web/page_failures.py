# SPDX-License-Identifier: MIT
"""What the page says when the scene cannot run: each case a copy of the web
folder with something missing, damaged or refused, and the words the page
must show for it (the file it names and why), in plain words, alone."""

import os
import pathlib
import shutil
import tempfile

import page_run
from served import Served

# What a visitor must never be shown: the loader's and the runtime's jargon.
JARGON = ("Aborted", "RuntimeError", "ASSERTIONS", "emscripten", "wasm streaming", "undefined",
          "Loading the scene")
NO_WASM = "delete window.WebAssembly;"
# Stands for the reason a refused picture was refused: the program's own, from
# its line on stderr, or the page's when the program wrote none.
WHY_REFUSED = object()
DAMAGED_WASM = b"\x00asm\x01\x00\x00\x00" + b"\xff" * 64


class Case:
    def __init__(self, name, words, leave_out=(), replace=None, before_load=None, scripts=True,
                 from_file=False, exit_code=None, missing=None):
        self.name, self.words = name, words
        self.leave_out, self.replace = leave_out, replace or {}
        self.before_load, self.scripts, self.from_file = before_load, scripts, from_file
        self.exit_code = exit_code
        # The one file whose 404 the console may show.
        self.missing = missing


CASES = (
    Case("no background.bmp", ("background.bmp", "was not found"), leave_out=("background.bmp",),
         exit_code=1, missing="background.bmp"),
    Case("background.bmp not a picture", ("background.bmp", "could not be read", WHY_REFUSED),
         replace={"background.bmp": b"BM" + b"\x00" * 60}, exit_code=1),
    Case("opened from the disk", ("opened as a file", "over HTTP", "scripts/web"), from_file=True),
    Case("no Quorvel.js", ("Quorvel.js", "could not be loaded"), leave_out=("Quorvel.js",),
         missing="Quorvel.js"),
    Case("no Quorvel.wasm", ("Quorvel.wasm", "was not found", "404"), leave_out=("Quorvel.wasm",),
         missing="Quorvel.wasm"),
    Case("Quorvel.wasm damaged", ("Quorvel.wasm", "is damaged"), replace={"Quorvel.wasm": DAMAGED_WASM}),
    Case("a browser without WebAssembly", ("does not support WebAssembly",), before_load=NO_WASM),
    Case("JavaScript turned off", ("needs JavaScript",), scripts=False),
)

SETTLED = ("typeof qvPage !== 'undefined' && (qvPage.failed !== null || qvPage.exitCode !== null)")
# Every message the page shows, whether or not its scripts ran.
SHOWN_WORDS = ("Array.from(document.querySelectorAll('.message'))"
               ".filter(function (e) { return getComputedStyle(e).display !== 'none'; })"
               ".map(function (e) { return e.innerText.trim(); }).join(' | ')")
FRAMES = "typeof Module !== 'undefined' && Module.qvStats ? Module.qvStats().frames : 0"


def refusal_reason(page):
    said = page.evaluate("qvPage.said")
    if not said:
        return "not a picture"
    lead = "cannot start: "
    return said[-1].split(lead, 1)[-1]


def copy_folder(folder, scratch, case):
    for name in os.listdir(folder):
        if name not in case.leave_out and os.path.isfile(os.path.join(folder, name)):
            shutil.copy(os.path.join(folder, name), scratch)
    for name, data in case.replace.items():
        pathlib.Path(scratch, name).write_bytes(data)


def check_case(browser, folder, case, check, save_shot):
    with tempfile.TemporaryDirectory(prefix="qv-web-") as scratch:
        copy_folder(folder, scratch, case)
        with Served(scratch) as url:
            address = pathlib.Path(scratch, "index.html").as_uri() if case.from_file else url + "index.html"
            page = browser.open(address, before_load=case.before_load, scripts=case.scripts)
            if case.scripts:
                page.wait_for(f"{case.name}: the page's verdict", SETTLED, timeout=30)
            else:
                page.wait_for(f"{case.name}: the page to load", "document.readyState === 'complete'",
                              timeout=30)
            words = page.evaluate(SHOWN_WORDS)
            save_shot(page, case.name)
            expected = [refusal_reason(page) if w is WHY_REFUSED else w for w in case.words]
            check(all(w in words for w in expected) and "|" not in words,
                  f"{case.name}: the page says so, alone: {words!r}")
            check(not any(j in words for j in JARGON), f"{case.name}: in plain words")
            if case.scripts:
                check(page.evaluate("document.getElementById('fullscreen').hidden"),
                      f"{case.name}: no full-screen button over the words")
                check(page_run.exit_code(page) == case.exit_code,
                      f"{case.name}: the program's exit code is {case.exit_code} ({page_run.exit_code(page)})")
                check(page.evaluate(FRAMES) == 0, f"{case.name}: no frame was drawn")
            errors = [e for e in page.console_errors() if not (case.missing and "404" in e)]
            check(not errors, f"{case.name}: no other errors in the console ({errors})")


def check_failures(browser, folder, check, save_shot):
    for case in CASES:
        check_case(browser, folder, case, check, save_shot)
