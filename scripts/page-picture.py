#!/usr/bin/env python3
"""Takes the screenshot of the service's front page shown in docs/serve.md
and README.md: `velmora serve` (the program VELMORA_PROGRAM names) on a port
of 127.0.0.1, its page opened on an annotated game's end in headless
Chromium, written as a PNG to the path given."""

import os
import sys
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "serve"))

from browser import Browser  # noqa: E402
from service import Service  # noqa: E402

STATE = {"fen": "startpos", "moves": "e4 e5 Bc4 Nc6 Qh5 Nf6 Qxf7#", "size": "40",
         "theme": "brown", "orientation": "black", "arrows": "Gc4f7,Rf7e8", "lastMove": "auto",
         "check": "auto", "caption": "4. Qxf7#, the scholar's mate"}


def main(path):
    service = Service()
    try:
        browser = Browser(width=1280, height=1020)
        try:
            browser.open("http://127.0.0.1:%d/#%s" % (service.port, urllib.parse.urlencode(STATE)))
            if not browser.wait_for("document.getElementById('preview').complete"
                                    " && document.getElementById('preview').naturalWidth > 0"):
                raise SystemExit("the page's preview did not load")
            with open(path, "wb") as out:
                out.write(browser.screenshot())
        finally:
            browser.close()
    finally:
        service.stop()


if __name__ == "__main__":
    main(sys.argv[1])
