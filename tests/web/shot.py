# SPDX-License-Identifier: MIT
"""scripts/web --shot: the built page in headless Chromium, one screenshot.

Usage: shot.py BUILD_BIN_FOLDER OUT.png
"""

import sys
import time

import chromium
import page_run
from served import Served


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    folder, out = sys.argv[1], sys.argv[2]
    with Served(folder) as url, chromium.Browser() as browser:
        page = browser.open(url + "index.html")
        page_run.wait_running(page, at_least=30)
        time.sleep(0.2)
        png = page.screenshot_png()
    with open(out, "wb") as f:
        f.write(png)
    print(f"Saved {out}")


if __name__ == "__main__":
    main()
