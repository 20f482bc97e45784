"""GIF files read by three decoders of their own: Pillow, ImageMagick and a
headless Chromium page. A still GIF of a picture within its style's palette
decodes to the PNG's very pixels; annotated ones come within 2 a channel on
average; a transparent one is transparent where the PNG is, the PNG's colour
where it is opaque and matted between. An animated GIF from the service has
the APNG's frames (within 2 a channel), delays in hundredths and the loop
asked for."""

import base64
import http.server
import io
import json
import os
import re
import subprocess
import tempfile
import threading
import unittest
import urllib.parse

from PIL import Image, ImageSequence

from browser import BROWSER, browser_environment, browser_flags
from service import PROGRAM, Service

START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8"
SCHOLAR = ["rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
           "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
           "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2",
           "rnbqkbnr/pppp1ppp/8/4p3/4P3/5Q2/PPPP1PPP/RNB1KBNR b KQkq - 1 2",
           "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5Q2/PPPP1PPP/RNB1KBNR w KQkq - 2 3",
           "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR b KQkq - 3 3",
           "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 3 4",
           "r1bqkbnr/pppp1Qpp/2n5/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4"]
SCHOLAR_MOVES = [None, "e2e4", "e7e5", "d1f3", "b8c6", "f1c4", None, "f3f7"]

# Looks whose every pixel is a colour of the style's palette (the PNG is
# indexed).
PLAIN_LOOKS = [
    [START],
    [MIDDLEGAME, "--size", "16", "--flip"],
    [MIDDLEGAME, "--ink", "#102040", "--background", "#F0F0E0", "--no-frame", "--size", "30"],
    [MIDDLEGAME, "--theme", "grey", "--no-coordinates", "--font", "tolvendi-serif"],
    [START, "--font", "tolvendi-sans", "--size", "20"],
]
# Looks of more than 256 colours: marks, arrows, the last move, the check, a
# caption, solid squares.
ANNOTATED_LOOKS = [
    [MIDDLEGAME, "--arrow", "c3d5,Rf6d5,Bd1d4", "--mark", "d5,Ge4", "--caption", "auto"],
    [SCHOLAR[-1], "--last-move", "f3f7", "--check", "auto", "--theme", "blue"],
    [MIDDLEGAME, "--theme", "brown", "--flip"],
    [START, "--light", "#EEEED2", "--dark", "#769656", "--no-frame", "--size", "30"],
]


def program(*arguments):
    run = subprocess.run([PROGRAM, *arguments], capture_output=True, timeout=120, check=False)
    assert run.returncode == 0, (arguments, run.stderr)
    return run.stdout


def render_file(directory, name, arguments):
    path = os.path.join(directory, name)
    program("render", "-o", path, *arguments)
    with open(path, "rb") as picture:
        return picture.read()


def pillow_rgba(data):
    return Image.open(io.BytesIO(data)).convert("RGBA").tobytes()


def magick_rgba(data, coalesce=False):
    """Every frame's RGBA pixels, one after another, as ImageMagick reads them."""
    run = subprocess.run(["convert", "gif:-", *(["-coalesce"] if coalesce else []), "rgba:-"],
                         input=data, capture_output=True, timeout=120, check=True)
    return run.stdout


def mean_difference(a, b):
    assert len(a) == len(b), (len(a), len(b))
    return sum(abs(x - y) for x, y in zip(a, b)) / len(a)


def apng_frames(data):
    return [frame.convert("RGBA").tobytes()
            for frame in ImageSequence.Iterator(Image.open(io.BytesIO(data)))]


class StillTest(unittest.TestCase):
    """`velmora render -o x.gif` against `-o x.png` of the same options."""

    def pictures(self, arguments, extra=()):
        with tempfile.TemporaryDirectory() as directory:
            return (render_file(directory, "x.png", arguments),
                    render_file(directory, "x.gif", [*arguments, *extra]))

    def test_a_picture_within_its_palette_is_exact_in_pillow_and_imagemagick(self):
        for arguments in PLAIN_LOOKS:
            with self.subTest(arguments=arguments):
                png, gif = self.pictures(arguments)
                self.assertEqual(Image.open(io.BytesIO(png)).mode, "P")
                self.assertEqual(gif[:6], b"GIF89a")
                expected = pillow_rgba(png)
                self.assertEqual(pillow_rgba(gif), expected)
                self.assertEqual(magick_rgba(gif), expected)

    def test_annotated_pictures_stay_within_two_a_channel(self):
        for arguments in ANNOTATED_LOOKS:
            with self.subTest(arguments=arguments):
                png, gif = self.pictures(arguments)
                self.assertEqual(Image.open(io.BytesIO(png)).mode, "RGBA")
                expected = pillow_rgba(png)
                self.assertLessEqual(mean_difference(pillow_rgba(gif), expected), 2)
                self.assertLessEqual(mean_difference(magick_rgba(gif), expected), 2)

    def test_transparent_where_the_png_is_and_matted_edges(self):
        matte = (0x20, 0x40, 0x80)
        png, gif = self.pictures([MIDDLEGAME, "--background", "none", "--size", "24"],
                                 ["--matte", "#204080"])
        source = Image.open(io.BytesIO(png)).convert("RGBA").getdata()
        for name, decoded in (("Pillow", pillow_rgba(gif)), ("ImageMagick", magick_rgba(gif))):
            with self.subTest(decoder=name):
                shown = [tuple(decoded[i:i + 4]) for i in range(0, len(decoded), 4)]
                partial = 0
                for (r, g, b, a), pixel in zip(source, shown):
                    if a == 0:
                        self.assertEqual(pixel[3], 0)
                    elif a == 255:
                        self.assertEqual(pixel, (r, g, b, 255))
                    else:
                        partial += 1
                        matted = tuple((c * a + m * (255 - a) + 127) // 255
                                       for c, m in zip((r, g, b), matte))
                        self.assertEqual(pixel, matted + (255,))
                self.assertGreater(partial, 100)

    def test_batch_writes_gif_files(self):
        with tempfile.TemporaryDirectory() as directory:
            listing = os.path.join(directory, "list.txt")
            with open(listing, "w", encoding="ascii") as out:
                out.write("start\t%s\nmiddle\t%s\n" % (START, MIDDLEGAME))
            output = os.path.join(directory, "out")
            program("batch", listing, "-d", output, "--format", "gif", "-q", "--size", "20")
            self.assertEqual(sorted(os.listdir(output)), ["middle.gif", "start.gif"])
            with open(os.path.join(output, "start.gif"), "rb") as picture:
                gif = picture.read()
            self.assertEqual(pillow_rgba(gif),
                             pillow_rgba(render_file(directory, "s.png", [START, "--size", "20"])))

    def test_the_command_animates_a_game_as_gif(self):
        with tempfile.TemporaryDirectory() as directory:
            pgn = os.path.join(directory, "game.pgn")
            with open(pgn, "w", encoding="ascii") as out:
                out.write("[White \"A\"]\n\n1. e4 e5 2. Qf3 Nc6 3. Bc4 d6 4. Qxf7# 1-0\n")
            files = {}
            for name in ("game.gif", "game.png"):
                path = os.path.join(directory, name)
                program("game", pgn, "-o", path, "--size", "20", "--delay", "250", "--loop", "3",
                        "--theme", "green")
                with open(path, "rb") as animation:
                    files[name] = animation.read()
            gif = Image.open(io.BytesIO(files["game.gif"]))
            self.assertEqual(files["game.gif"][:6], b"GIF89a")
            self.assertEqual(gif.info["loop"], 2)
            self.assertEqual([frame.info["duration"] for frame in ImageSequence.Iterator(gif)],
                             [250] * 7 + [3000])
            for index, (a, b) in enumerate(zip(apng_frames(files["game.gif"]),
                                               apng_frames(files["game.png"]))):
                self.assertLessEqual(mean_difference(a, b), 2, index)
            run = subprocess.run([PROGRAM, "game", pgn, "-o", os.path.join(directory, "x.svg")],
                                 capture_output=True, timeout=60, check=False)
            self.assertEqual((run.returncode, run.stderr.decode()),
                             (2, "velmora: an animation is written as PNG or GIF only\n"))

    def test_a_write_error_names_the_file_and_leaves_nothing(self):
        with tempfile.TemporaryDirectory() as directory:
            target = os.path.join(directory, "missing", "x.gif")
            run = subprocess.run([PROGRAM, "render", "-o", target, START],
                                 capture_output=True, timeout=60, check=False)
            self.assertEqual(run.returncode, 1)
            self.assertIn(target, run.stderr.decode())
            run = subprocess.run([PROGRAM, "render", "--format", "gif", "-o", "/dev/full", START],
                                 capture_output=True, timeout=60, check=False)
            self.assertEqual(run.returncode, 1)
            self.assertIn('"/dev/full"', run.stderr.decode())
            self.assertEqual(os.listdir(directory), [])


def game_body(**look):
    frames = [{"fen": fen, "delay": 10 * (i + 1) + 4} for i, fen in enumerate(SCHOLAR)]
    for frame, move in zip(frames, SCHOLAR_MOVES):
        if move:
            frame["lastMove"] = move
    frames[-1]["check"] = "auto"
    return dict(look, frames=frames)


class ServiceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.service = Service()

    @classmethod
    def tearDownClass(cls):
        assert cls.service.stop() == 0

    def test_board_gif_has_the_pngs_pixels_its_own_tag_and_type(self):
        query = urllib.parse.urlencode({"fen": START, "size": "20", "orientation": "black"})
        status, headers, gif = self.service.get("/board.gif?" + query)
        self.assertEqual(status, 200, gif)
        self.assertEqual(headers["content-type"], "image/gif")
        _, png_headers, png = self.service.get("/board.png?" + query)
        self.assertEqual(pillow_rgba(gif), pillow_rgba(png))
        self.assertNotEqual(headers["etag"], png_headers["etag"])
        status, _, _ = self.service.get("/board.gif?" + query,
                                        headers={"If-None-Match": headers["etag"]})
        self.assertEqual(status, 304)
        matted = self.service.get("/board.gif?" + query + "&background=none&matte=black")
        self.assertEqual(matted[0], 200)
        self.assertNotEqual(matted[1]["etag"], headers["etag"])
        # A request is counted once its answer is sent: the last may lag.
        self.assertTrue(self.service.wait_for_metric(
            'velmora_http_requests_total{path="/board.gif",status="200"}', 2))

    def test_a_bad_query_is_refused_as_for_png(self):
        query = urllib.parse.urlencode({"fen": START, "matte": "reddish"})
        gif = self.service.get("/board.gif?" + query)
        self.assertEqual(gif[0], 400)
        self.assertEqual(gif[2], self.service.get("/board.png?" + query)[2])
        self.assertIn(b"matte: 'reddish' is not a colour", gif[2])

    def test_game_gif_has_the_apngs_frames_delays_and_loop(self):
        for loop in (None, 3):
            with self.subTest(loop=loop):
                body = game_body(size=24, theme="brown", **({} if loop is None else {"loop": loop}))
                status, headers, gif = self.service.request("POST", "/game.gif", json.dumps(body))
                self.assertEqual(status, 200, gif)
                self.assertEqual(headers["content-type"], "image/gif")
                status, apng_headers, apng = self.service.request("POST", "/game.png",
                                                                  json.dumps(body))
                self.assertEqual(status, 200, apng)
                self.assertNotEqual(headers["etag"], apng_headers["etag"])
                expected = apng_frames(apng)
                animation = Image.open(io.BytesIO(gif))
                self.assertEqual(animation.n_frames, len(SCHOLAR))
                self.assertEqual(animation.info.get("loop"), 0 if loop is None else loop - 1)
                self.assertEqual(Image.open(io.BytesIO(apng)).info["loop"], loop or 0)
                for index, frame in enumerate(ImageSequence.Iterator(animation)):
                    self.assertLessEqual(
                        mean_difference(frame.convert("RGBA").tobytes(), expected[index]), 2)
                    # 14 ms is 1 hundredth, 24 ms 2 and so on: 10 ms a hundredth.
                    self.assertEqual(frame.info["duration"], 10 * (index + 1))
                frames = magick_rgba(gif, coalesce=True)
                size = len(expected[0])
                self.assertEqual(len(frames), size * len(SCHOLAR))
                for index in range(len(SCHOLAR)):
                    self.assertLessEqual(
                        mean_difference(frames[index * size:(index + 1) * size], expected[index]),
                        2)

    def test_later_frames_hold_only_what_changed(self):
        gif = self.service.request("POST", "/game.gif", json.dumps(game_body(size=24)))[2]
        run = subprocess.run(["identify", "-format", "%W %H %w %h %X %Y\n", "gif:-"], input=gif,
                             capture_output=True, timeout=60, check=True)
        frames = [list(map(int, re.sub(r"\+", "", line).split()))
                  for line in run.stdout.decode().splitlines()]
        self.assertEqual(frames[0][2:4], frames[0][0:2])
        for width, height, w, h, _, _ in frames[1:]:
            self.assertLess(w * h, width * height / 2)

    def test_a_game_by_its_moves_is_the_posted_pgns(self):
        query = urllib.parse.urlencode({"moves": "e4 e5 Qf3 Nc6 Bc4 d6 Qxf7", "size": "16",
                                        "delay": "500", "lastDelay": "2000", "loop": "2"})
        pgn = {"pgn": "1. e4 e5 2. Qf3 Nc6 3. Bc4 d6 4. Qxf7#", "size": 16, "delay": 500,
               "lastDelay": 2000, "loop": 2}
        for path in ("/game.gif", "/game.png"):
            with self.subTest(path=path):
                status, headers, data = self.service.get(path + "?" + query)
                self.assertEqual(status, 200, data)
                posted = self.service.request("POST", path, json.dumps(pgn))
                self.assertEqual((posted[1]["etag"], posted[2]), (headers["etag"], data))
                animation = Image.open(io.BytesIO(data))
                self.assertEqual(animation.n_frames, 8)
                self.assertEqual([frame.info["duration"]
                                  for frame in ImageSequence.Iterator(animation)],
                                 [500] * 7 + [2000])
                self.assertEqual(animation.info["loop"], 1 if path == "/game.gif" else 2)
        gif = apng_frames(self.service.get("/game.gif?" + query)[2])
        apng = apng_frames(self.service.get("/game.png?" + query)[2])
        for index, (a, b) in enumerate(zip(gif, apng)):
            self.assertLessEqual(mean_difference(a, b), 2, index)

    def test_a_bad_game_is_refused(self):
        body = dict(game_body(), loop=-1)
        status, _, answer = self.service.request("POST", "/game.gif", json.dumps(body))
        self.assertEqual((status, answer.decode()),
                         (400, "loop: must be a whole number of plays from 0 (for ever) to 65535\n"))


PAGE = """<!DOCTYPE html>
<html><body>
<script>
const stills = %s;
const games = %s;
function bytes(text) {
  return Uint8Array.from(atob(text), c => c.charCodeAt(0));
}
function pixelsOf(source, width, height) {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext("2d");
  context.drawImage(source, 0, 0);
  return context.getImageData(0, 0, width, height).data;
}
function compare(a, b) {
  let sum = 0, differing = 0;
  for (let i = 0; i < a.length; i += 4) {
    let pixel = 0;
    for (let c = 0; c < 4; ++c) pixel += Math.abs(a[i + c] - b[i + c]);
    sum += pixel;
    if (pixel) ++differing;
  }
  return {mean: sum / a.length, differing: differing};
}
function load(type, text) {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = reject;
    image.src = "data:" + type + ";base64," + text;
  });
}
async function frames(type, text) {
  const decoder = new ImageDecoder({data: bytes(text), type: type});
  await decoder.tracks.ready;
  const track = decoder.tracks.selectedTrack;
  await decoder.completed;
  const result = {count: track.frameCount, repetitions: track.repetitionCount,
                  durations: [], pixels: []};
  for (let i = 0; i < track.frameCount; ++i) {
    const frame = (await decoder.decode({frameIndex: i})).image;
    result.durations.push(frame.duration / 1000);
    result.pixels.push(pixelsOf(frame, frame.displayWidth, frame.displayHeight));
    frame.close();
  }
  return result;
}
async function run() {
  const found = {stills: [], games: []};
  for (const [png, gif] of stills) {
    const a = await load("image/png", png), b = await load("image/gif", gif);
    found.stills.push(Object.assign({width: b.naturalWidth, height: b.naturalHeight},
        compare(pixelsOf(a, a.naturalWidth, a.naturalHeight),
                pixelsOf(b, b.naturalWidth, b.naturalHeight))));
  }
  for (const [apng, gif] of games) {
    const a = await frames("image/png", apng), b = await frames("image/gif", gif);
    found.games.push({count: b.count, apngCount: a.count, repetitions: b.repetitions,
                      durations: b.durations,
                      differences: b.pixels.map((p, i) => compare(p, a.pixels[i]).mean)});
  }
  return found;
}
run().then(found => found, error => ({error: String(error)})).then(found => {
  fetch("/result", {method: "POST", body: JSON.stringify(found)});
});
</script>
</body></html>
"""


def encoded(data):
    return base64.b64encode(data).decode("ascii")


def page_result(page, limit=120):
    """What the page posts to /result once its scripts are done, loaded in
    headless Chromium from a server of the test's own on 127.0.0.1. The
    decoders of WebCodecs work off the page's thread, where a virtual time
    budget does not wait for them, so the page says when it is done."""
    posted = {}
    done = threading.Event()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = page.encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_POST(self):
            posted["body"] = self.rfile.read(int(self.headers["Content-Length"]))
            self.send_response(204)
            self.end_headers()
            done.set()

        def log_message(self, *arguments):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    with tempfile.TemporaryDirectory() as directory:
        browser = subprocess.Popen(
            [BROWSER, *browser_flags(os.path.join(directory, "profile")),
             "http://127.0.0.1:%d/" % server.server_address[1]],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            env=browser_environment(directory))
        try:
            finished = done.wait(limit)
        finally:
            browser.terminate()
            try:
                errors = browser.communicate(timeout=30)[1]
            except subprocess.TimeoutExpired:
                browser.kill()
                errors = browser.communicate()[1]
            server.shutdown()
            server.server_close()
    assert finished, "the page posted nothing within %d s: %s" % (limit, errors.decode()[-2000:])
    return json.loads(posted["body"])


class BrowserTest(unittest.TestCase):
    """A Chromium page decodes the GIFs with its own decoder (an <img> for the
    still ones, WebCodecs' ImageDecoder for every frame of the animated ones)
    and compares them with the PNGs it decodes beside them."""

    def test_chromium_decodes_the_pngs_pixels_and_the_apngs_frames(self):
        stills = []
        with tempfile.TemporaryDirectory() as directory:
            for arguments in PLAIN_LOOKS[:3] + ANNOTATED_LOOKS[:1]:
                png = render_file(directory, "x.png", arguments)
                gif = render_file(directory, "x.gif", arguments)
                stills.append([encoded(png), encoded(gif)])
        service = Service()
        try:
            games = []
            for loop in (0, 2):
                body = json.dumps(game_body(size=16, loop=loop))
                apng = service.request("POST", "/game.png", body)[2]
                gif = service.request("POST", "/game.gif", body)[2]
                games.append([encoded(apng), encoded(gif)])
        finally:
            self.assertEqual(service.stop(), 0)
        found = page_result(PAGE % (json.dumps(stills), json.dumps(games)))
        self.assertNotIn("error", found)
        self.assertEqual(len(found["stills"]), len(stills))
        for index, still in enumerate(found["stills"]):
            with self.subTest(still=index):
                if index < 3:
                    self.assertEqual(still["differing"], 0)
                else:
                    self.assertLessEqual(still["mean"], 2)
        self.assertEqual(len(found["games"]), len(games))
        for loop, game in zip((0, 2), found["games"]):
            with self.subTest(loop=loop):
                self.assertEqual(game["count"], len(SCHOLAR))
                self.assertEqual(game["apngCount"], len(SCHOLAR))
                # WebCodecs counts repetitions after the first play, Infinity
                # (null in JSON) for ever.
                self.assertEqual(game["repetitions"], None if loop == 0 else loop - 1)
                self.assertEqual(game["durations"], [10 * (i + 1) for i in range(len(SCHOLAR))])
                for difference in game["differences"]:
                    self.assertLessEqual(difference, 2)


if __name__ == "__main__":
    unittest.main()
