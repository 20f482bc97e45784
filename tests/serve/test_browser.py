"""A page in a real browser: headless Chromium loads <img> tags that point at
`velmora serve`, and the page reports each image's natural size and a pixel
read back through a canvas, which must be the picture's own; and SVG files
of different boards inlined in one page each show their own board."""

import html
import io
import json
import os
import re
import subprocess
import tempfile
import unittest
import urllib.parse

from PIL import Image

from browser import BROWSER, browser_environment, browser_flags
from service import Service

PAGE = """<!DOCTYPE html>
<html><body>
%s
<pre id="result">loading</pre>
<script>
window.addEventListener("load", () => {
  const found = [];
  for (const image of document.images) {
    const canvas = document.createElement("canvas");
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const x = Number(image.dataset.x), y = Number(image.dataset.y);
    found.push({width: image.naturalWidth, height: image.naturalHeight,
                pixel: Array.from(context.getImageData(x, y, 1, 1).data)});
  }
  document.getElementById("result").textContent = JSON.stringify(found);
});
</script>
</body></html>
"""
# (query, the pixel read back)
IMAGES = [
    ({"fen": "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "size": "32"},
     (5, 5)),
    ({"fen": "8/8/4k3/8/3K4/8/8/8", "size": "24", "orientation": "black", "squares": "d4"},
     (24 * 5 + 12, 24 * 5 + 12)),
    ({"fen": "8/8/8/8/8/8/8/8", "size": "16", "frame": "0", "ink": "102030",
      "background": "F0E0D0"}, (3, 3)),
]


# Two boards whose SVG files, inlined in one page, once shared their ids, so
# the second showed the first one's glyphs.
INLINED = [
    {"fen": "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", "size": "24"},
    {"fen": "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "size": "24",
     "arrows": "g1f3", "check": "e8"},
]
INLINED_SIDE = 240
INLINED_SQUARE = 24
# The mean difference per colour channel between Chromium's drawing of an
# SVG and the PNG of the same board, in the square of the picture where it
# is largest: the two anti-alias thin lines a little differently, while a
# glyph of another board's shows as a square many times further away.
INLINED_TOLERANCE = 8.0


def worst_square_difference(first, second):
    worst = 0
    for top in range(0, first.height, INLINED_SQUARE):
        for left in range(0, first.width, INLINED_SQUARE):
            box = (left, top, left + INLINED_SQUARE, top + INLINED_SQUARE)
            pixels = list(zip(first.crop(box).getdata(), second.crop(box).getdata()))
            total = sum(abs(a - b) for p, q in pixels for a, b in zip(p[:3], q[:3]))
            worst = max(worst, total / (3 * len(pixels)))
    return worst


class BrowserPageTest(unittest.TestCase):
    def screenshot(self, page_text, width, height):
        with tempfile.TemporaryDirectory() as directory:
            page = os.path.join(directory, "page.html")
            with open(page, "w", encoding="utf-8") as out:
                out.write(page_text)
            shot = os.path.join(directory, "shot.png")
            run = subprocess.run(
                [BROWSER, *browser_flags(os.path.join(directory, "profile")),
                 "--hide-scrollbars", "--force-device-scale-factor=1",
                 "--window-size=%d,%d" % (width, height), "--screenshot=" + shot,
                 "file://" + page],
                capture_output=True, timeout=120, check=False, env=browser_environment(directory))
            self.assertEqual(run.returncode, 0, run.stderr.decode()[-2000:])
            return Image.open(shot).convert("RGB")

    def test_svg_files_inlined_in_one_page(self):
        service = Service()
        try:
            files, pictures = [], []
            for query in INLINED:
                status, _, body = service.get("/board.svg?" + urllib.parse.urlencode(query))
                self.assertEqual(status, 200)
                text = body.decode()
                files.append(text[text.index("<svg"):])
                status, _, body = service.get("/board.png?" + urllib.parse.urlencode(query))
                self.assertEqual(status, 200)
                pictures.append(Image.open(io.BytesIO(body)).convert("RGB"))
        finally:
            self.assertEqual(service.stop(), 0)
        side = INLINED_SIDE
        page = ("<!DOCTYPE html><html><head><style>body { margin: 0; } svg { display: block; "
                "width: %dpx; height: %dpx; }</style></head><body>%s</body></html>"
                % (side, side, "\n".join(files)))
        shot = self.screenshot(page, side, side * len(files))
        for index, picture in enumerate(pictures):
            with self.subTest(board=INLINED[index]["fen"]):
                self.assertEqual(picture.size, (side, side))
                drawn = shot.crop((0, side * index, side, side * (index + 1)))
                own = worst_square_difference(drawn, picture)
                self.assertLessEqual(own, INLINED_TOLERANCE)
                self.assertGreater(worst_square_difference(drawn, pictures[1 - index]),
                                   3 * INLINED_TOLERANCE)

    def test_images_in_a_page(self):
        service = Service()
        try:
            base = "http://127.0.0.1:%d/board.png?" % service.port
            tags = "\n".join(
                '<img crossorigin="anonymous" data-x="%d" data-y="%d" src="%s">'
                % (x, y, html.escape(base + urllib.parse.urlencode(query)))
                for query, (x, y) in IMAGES)
            with tempfile.TemporaryDirectory() as directory:
                page = os.path.join(directory, "page.html")
                with open(page, "w", encoding="utf-8") as out:
                    out.write(PAGE % tags)
                run = subprocess.run(
                    [BROWSER, *browser_flags(os.path.join(directory, "profile")),
                     "--virtual-time-budget=10000", "--dump-dom", "file://" + page],
                    capture_output=True, timeout=120, check=False,
                    env=browser_environment(directory))
            self.assertEqual(run.returncode, 0, run.stderr.decode()[-2000:])
            match = re.search(r'<pre id="result">(.*?)</pre>', run.stdout.decode(), re.S)
            self.assertIsNotNone(match, run.stdout.decode()[-2000:])
            found = json.loads(html.unescape(match.group(1)))
            self.assertEqual(len(found), len(IMAGES))
            for (query, (x, y)), seen in zip(IMAGES, found):
                with self.subTest(query=query):
                    status, _, body = service.get("/board.png?" + urllib.parse.urlencode(query))
                    self.assertEqual(status, 200)
                    picture = Image.open(io.BytesIO(body)).convert("RGBA")
                    self.assertEqual((seen["width"], seen["height"]), picture.size)
                    self.assertEqual(tuple(seen["pixel"]), picture.getpixel((x, y)))
        finally:
            self.assertEqual(service.stop(), 0)


if __name__ == "__main__":
    unittest.main()
