"""The service's front page: in headless Chromium, the address opens the page
with its choices, the page's own events change the address and the preview,
and an invalid FEN shows the service's message; over plain HTTP, the page
refers to nothing outside the service, carries its Content-Security-Policy,
is counted in /metrics and goes away with --no-page."""

import html
import io
import json
import re
import unittest
import urllib.parse

from PIL import Image

from browser import Browser
from service import Service

ITALIAN = "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3"
BAD_FEN = "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
POLICY = ("default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
          "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'")
# Kept by the browser before the page's own script runs: what the page's
# Content-Security-Policy refused.
WATCH_POLICY = """
window.refused = [];
document.addEventListener("securitypolicyviolation",
  (event) => window.refused.push(event.violatedDirective + " " + event.blockedURI));
"""
# What the page shows, read back from its DOM.
READ_PAGE = """(() => {
  const value = (selector) => document.querySelector(selector).value;
  const preview = document.getElementById("preview");
  return {
    fen: value('[data-option="fen"]'),
    theme: value('[data-option="theme"]'),
    orientation: value('[data-option="orientation"]'),
    size: value('[data-option="size"]'),
    coordinates: value('[data-option="coordinates"]'),
    sideToMove: document.querySelector('[data-option="sideToMove"]').checked,
    squares: value('[data-option="squares"]'),
    address: location.hash,
    src: preview.src,
    shown: preview.complete && !preview.hidden && preview.naturalWidth > 0,
    width: preview.naturalWidth,
    height: preview.naturalHeight,
    links: Object.fromEntries([...document.querySelectorAll("[data-link]")]
                              .map((link) => [link.dataset.link, link.value])),
    problems: Object.fromEntries([...document.querySelectorAll(".problem")]
                                 .filter((problem) => problem.textContent)
                                 .map((problem) => [problem.id, problem.textContent])),
    refused: window.refused,
  };
})()"""


def query_of(text):
    """The parameters of a query or of an address's fragment, as a dict."""
    return dict(urllib.parse.parse_qsl(text, keep_blank_values=True, strict_parsing=True))


class PageInBrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.service = Service()
        cls.base = "http://127.0.0.1:%d/" % cls.service.port
        try:
            cls.browser = Browser()
            cls.browser.before_each_page(WATCH_POLICY)
        except BaseException:
            cls.service.kill()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        assert cls.service.stop() == 0

    def open(self, fragment):
        self.browser.open(self.base + "#" + urllib.parse.urlencode(fragment))
        return self.settled()

    def settled(self, until="true"):
        """The page once the preview has its picture (or its message) and
        the condition holds."""
        self.assertTrue(self.browser.wait_for(
            "(() => { const p = document.getElementById('preview');"
            " return p.src && (p.complete && p.naturalWidth > 0 || p.hidden) && (%s); })()"
            % until), self.browser.evaluate(READ_PAGE))
        return self.browser.evaluate(READ_PAGE)

    def assert_shows_its_query(self, page, query):
        """The address, the preview and the four links all hold the query,
        and the preview is that query's picture."""
        self.assertEqual(query_of(page["address"][1:]), query)
        source = urllib.parse.urlsplit(page["src"])
        self.assertEqual(source.scheme + "://" + source.netloc + source.path,
                         self.base + "board.png")
        self.assertEqual(query_of(source.query), query)
        self.assertEqual(page["links"], {
            "URL": page["src"],
            "Markdown": "![](%s)" % page["src"],
            "HTML": '<img src="%s" alt="%s">' % (html.escape(page["src"]), html.escape(query["fen"])),
            "BBCode": "[img]%s[/img]" % page["src"]})
        status, _, body = self.service.get(source.path + "?" + source.query)
        self.assertEqual(status, 200)
        picture = Image.open(io.BytesIO(body))
        self.assertTrue(page["shown"], page)
        self.assertEqual((page["width"], page["height"]), picture.size)
        self.assertEqual(page["problems"], {})
        self.assertEqual(page["refused"], [])

    def test_the_address_opens_the_page_with_its_choices(self):
        page = self.open({"fen": ITALIAN, "theme": "brown", "orientation": "black"})
        self.assertEqual((page["fen"], page["theme"], page["orientation"]),
                         (ITALIAN, "brown", "black"))
        self.assertEqual((page["size"], page["coordinates"], page["sideToMove"], page["squares"]),
                         ("48", "outside", False, ""))
        self.assert_shows_its_query(page, {"fen": ITALIAN, "theme": "brown",
                                           "orientation": "black"})
        self.assertEqual(self.browser.exceptions(), [])

    def test_the_page_s_own_events_change_the_address_and_the_preview(self):
        before = self.open({"fen": ITALIAN, "theme": "brown", "orientation": "black"})
        self.browser.evaluate("""(() => {
          const theme = document.querySelector('[data-option="theme"]');
          theme.value = "blue";
          theme.dispatchEvent(new Event("change", {bubbles: true}));
          const coordinates = document.querySelector('[data-option="coordinates"]');
          coordinates.value = "none";
          coordinates.dispatchEvent(new Event("change", {bubbles: true}));
          document.querySelector('[data-option="sideToMove"]').click();
          const ink = document.querySelector('input[type="color"][data-option="ink"]');
          ink.value = "#112233";
          ink.dispatchEvent(new Event("change", {bubbles: true}));
          const background = document.querySelector('[data-option="background-mode"]');
          background.value = "none";
          background.dispatchEvent(new Event("change", {bubbles: true}));
        })()""")
        self.browser.type('[data-option="size"]', "32")
        self.browser.type('[data-option="squares"]', "e4,Rd5")
        page = self.settled("location.hash.includes('squares=')")
        expected = {"fen": ITALIAN, "theme": "blue", "orientation": "black",
                    "coordinates": "none", "sideToMove": "1", "size": "32", "squares": "e4,Rd5", "ink": "112233",
                    "background": "none"}
        self.assert_shows_its_query(page, expected)
        self.assertLess(page["width"], before["width"])
        # An address edited by hand (or a link followed) moves the controls.
        self.browser.evaluate("location.hash = %s" % json.dumps(
            "#" + urllib.parse.urlencode({"fen": ITALIAN, "theme": "green"})))
        page = self.settled("document.querySelector('[data-option=\"theme\"]').value == 'green'")
        self.assertEqual((page["orientation"], page["size"], page["coordinates"], page["sideToMove"]),
                         ("white", "48", "outside", False))
        self.assert_shows_its_query(page, {"fen": ITALIAN, "theme": "green"})

    def test_an_invalid_fen_shows_the_service_s_message_under_its_field(self):
        self.open({"fen": ITALIAN})
        self.browser.type('[data-option="fen"]', BAD_FEN)
        page = self.settled("document.getElementById('problem-fen').textContent != ''")
        status, _, body = self.service.get("/board.png?" + urllib.parse.urlencode({"fen": BAD_FEN}))
        self.assertEqual(status, 400)
        self.assertEqual(page["problems"], {"problem-fen": body.decode().rstrip("\n")})
        self.assertIn("^", page["problems"]["problem-fen"])
        self.assertFalse(page["shown"])
        self.assertEqual(query_of(page["address"][1:]), {"fen": BAD_FEN})
        # Another parameter's message goes under its own control.
        self.browser.type('[data-option="fen"]', ITALIAN)
        self.browser.type('[data-option="squares"]', "z9")
        page = self.settled("document.getElementById('problem-squares').textContent != ''")
        self.assertEqual(list(page["problems"]), ["problem-squares"])
        self.assertTrue(page["problems"]["problem-squares"].startswith("squares: "))
        # Mended, the picture comes back and the message goes.
        self.browser.type('[data-option="squares"]', "e4")
        page = self.settled("!document.getElementById('preview').hidden")
        self.assert_shows_its_query(page, {"fen": ITALIAN, "squares": "e4"})

    def test_moves_play_from_the_position(self):
        self.open({})
        self.assertEqual(self.browser.evaluate(
            "document.querySelector('[data-option=\"fen\"]').value"), "startpos")
        self.browser.type('[data-option="moves"]', "e4 e5 Nf3")
        page = self.settled("location.hash.includes('moves=')")
        self.assert_shows_its_query(page, {"fen": "startpos", "moves": "e4 e5 Nf3"})
        self.browser.type('[data-option="moves"]', "e4 e5 Ke3")
        page = self.settled("document.getElementById('problem-moves').textContent != ''")
        status, _, body = self.service.get("/board.png?" + urllib.parse.urlencode(
            {"fen": "startpos", "moves": "e4 e5 Ke3"}))
        self.assertEqual(status, 400)
        self.assertEqual(page["problems"], {"problem-moves": body.decode().rstrip("\n")})

    def test_text_from_the_address_is_shown_as_text(self):
        markup = '<img src=x onerror="window.hit=1">'
        page = self.open({"fen": ITALIAN, "caption": markup, "theme": markup})
        self.assertEqual(page["theme"], markup)
        self.assertEqual(self.browser.evaluate(
            "document.querySelector('[data-option=\"caption\"]').value"), markup)
        self.assertIsNone(self.browser.evaluate("window.hit"))
        self.assertEqual(self.browser.evaluate("document.images.length"), 1)
        self.assertTrue(page["problems"]["problem-theme"].startswith("theme: "), page)


class PageOverHttpTest(unittest.TestCase):
    def test_the_page_refers_to_nothing_else_and_carries_its_policy(self):
        service = Service()
        try:
            status, headers, page = service.get("/")
            self.assertEqual(status, 200)
            self.assertEqual(headers["content-type"], "text/html; charset=utf-8")
            self.assertEqual(headers["content-security-policy"], POLICY)
            self.assertNotIn("unsafe", headers["content-security-policy"])
            text = page.decode()
            references = re.findall(r'(?:src|href)="([^"]*)"', text)
            self.assertEqual(sorted(references), ["page.css", "page.js"])
            self.assertNotIn("<script>", text)  # no inline script: the table is data
            for path, media in (("/page.js", "text/javascript"), ("/page.css", "text/css")):
                status, headers, body = service.get(path)
                self.assertEqual((status, headers["content-type"]), (200, media + "; charset=utf-8"))
                text += body.decode()
            self.assertEqual(re.findall(r"https?://", text), [])
            table = json.loads(re.search(
                r'<script type="application/json" id="table">(.*?)</script>', text, re.S).group(1))
            self.assertIn("theme", [option["name"] for option in table["options"]])
            status, headers, body = service.request("HEAD", "/")
            self.assertEqual((status, body), (200, b""))
        finally:
            self.assertEqual(service.stop(), 0)

    def test_metrics_count_the_page(self):
        service = Service()
        try:
            for path in ("/", "/", "/page.js"):
                self.assertEqual(service.get(path)[0], 200)
            self.assertEqual(
                service.counted('velmora_http_requests_total{path="/",status="200"}', 2), 2)
            self.assertEqual(
                service.counted('velmora_http_requests_total{path="/page.js",status="200"}', 1), 1)
        finally:
            self.assertEqual(service.stop(), 0)

    def test_no_page_leaves_the_pictures_alone(self):
        service = Service("--no-page")
        try:
            for path in ("/", "/page.js", "/page.css"):
                status, _, body = service.get(path)
                self.assertEqual((status, body.decode()), (404, "no such path: %s\n" % path))
            self.assertEqual(service.get("/board.png?fen=8/8/8/8/8/8/8/8")[0], 200)
            self.assertEqual(
                service.counted('velmora_http_requests_total{path="/",status="404"}', 1), 1)
        finally:
            self.assertEqual(service.stop(), 0)


if __name__ == "__main__":
    unittest.main()
