"""A page in a real browser: headless Chromium loads <img> tags that point at
`velmora serve`, and the page reports each image's natural size and a pixel
read back through a canvas, which must be the picture's own."""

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

from browser import BROWSER, browser_flags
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


class BrowserPageTest(unittest.TestCase):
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
                    capture_output=True, timeout=120, check=False)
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
