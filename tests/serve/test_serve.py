"""End-to-end tests of `velmora serve` through real HTTP clients on
127.0.0.1 (and ::1): pictures against `velmora render`, errors, entity tags
and the cache, keep-alive and pipelining, many clients, slow clients, limits,
the render queue, the graceful stop, animated games and the access log."""

import concurrent.futures
import io
import json
import os
import re
import socket
import tempfile
import threading
import time
import unittest
import urllib.parse

from PIL import Image, ImageSequence

from service import Service, command_failure, connect, read_response, render

START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
ITALIAN = "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3"
MATE = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3"
PLACEMENT = "8/8/4k3/8/3K4/8/8/8"
OPENING = [START,
           "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
           "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2",
           "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2"]


def board(**query):
    return "/board.png?" + urllib.parse.urlencode(query)


def pixels(png):
    return Image.open(io.BytesIO(png)).convert("RGBA")


class PicturesTest(unittest.TestCase):
    """The pictures of /board.png, .svg and .pdf are the command's bytes, for
    GET and HEAD."""

    @classmethod
    def setUpClass(cls):
        cls.service = Service()

    @classmethod
    def tearDownClass(cls):
        assert cls.service.stop() == 0

    def test_board_equals_the_command(self):
        cases = [
            ({"fen": START}, [START]),
            ({"fen": PLACEMENT, "size": "32"}, ["-s", "32", PLACEMENT]),
            ({"fen": ITALIAN, "orientation": "black", "size": "20"}, ["--flip", "-s", "20", ITALIAN]),
            ({"fen": MATE, "coordinates": "0"}, ["--no-coordinates", MATE]),
            ({"fen": MATE, "frame": "0", "size": "16"}, ["--no-frame", "-s", "16", MATE]),
            ({"fen": START, "ink": "203040", "background": "#F0F0E0"},
             ["--ink", "#203040", "--background", "#F0F0E0", START]),
            ({"fen": ITALIAN, "background": "none"}, ["--background", "none", ITALIAN]),
            ({"fen": START, "font": "tolvendi-serif", "size": "30"},
             ["-f", "tolvendi-serif", "-s", "30", START]),
            ({"fen": ITALIAN, "squares": "e5,c4", "arrows": "c4f7,f3g5"},
             ["--mark", "e5,c4", "--arrow", "c4f7,f3g5", ITALIAN]),
            ({"fen": ITALIAN, "sideToMove": "1"}, ["--side-to-move", ITALIAN]),
            ({"fen": MATE, "compact": "1", "size": "24"}, ["--compact", "-s", "24", MATE]),
            ({"fen": MATE, "compact": "0", "size": "24"}, ["--rgba", "-s", "24", MATE]),
            ({"fen": MATE, "size": "16"}, ["-s", "16", MATE]),
            ({"fen": ITALIAN, "theme": "brown", "orientation": "black"},
             ["--theme", "brown", "--flip", ITALIAN]),
            ({"ink": "000000", "fen": START, "theme": "green"},
             ["--theme", "green", "--ink", "#000000", START]),
            ({"fen": START, "light": "F0D9B5", "dark": "#B58863"},
             ["--light", "#F0D9B5", "--dark", "#B58863", START]),
            ({"fen": START, "light": "F0D9B5"}, ["--light", "#F0D9B5", START]),
            ({"fen": ITALIAN, "theme": "blue", "pieceFill": "FFEEDD"},
             ["--theme", "blue", "--piece-fill", "#FFEEDD", ITALIAN]),
            ({"fen": MATE, "lastMove": "d8h4", "check": "auto", "theme": "grey"},
             ["--last-move", "d8h4", "--check", "auto", "--theme", "grey", MATE]),
            ({"fen": ITALIAN, "check": "e8", "arrows": "Gc4f7,Rf7,e1e2", "squares": "Ye5,c4"},
             ["--check", "e8", "--arrow", "Gc4f7,Rf7,e1e2", "--mark", "Ye5,c4", ITALIAN]),
            ({"fen": ITALIAN, "caption": "Diagram 12: Black to move", "size": "32"},
             ["--caption", "Diagram 12: Black to move", "-s", "32", ITALIAN]),
            ({"fen": ITALIAN, "caption": "auto", "theme": "brown"},
             ["--caption", "auto", "--theme", "brown", ITALIAN]),
            # As people type them: switches as words, names in any case, a
            # FEN with a line's end.
            ({"fen": MATE + "\n", "coordinates": "false", "frame": "True", "theme": "Brown",
              "font": "Tolvendi-Sans", "size": "30"},
             ["--no-coordinates", "--theme", "brown", "-f", "tolvendi-sans", "-s", "30", MATE]),
        ]
        for query, arguments in cases:
            with self.subTest(query=query):
                status, headers, body = self.service.get(board(**query))
                self.assertEqual(status, 200, body)
                self.assertEqual(headers["content-type"], "image/png")
                self.assertEqual(body, render(*arguments))
                status, head, nothing = self.service.request("HEAD", board(**query))
                self.assertEqual((status, nothing), (200, b""))
                self.assertEqual(head["content-length"], str(len(body)))
                self.assertEqual(head["etag"], headers["etag"])

    def test_health(self):
        self.assertEqual(self.service.get("/health")[::2], (200, b"ok\n"))

    # /board.svg and /board.pdf take /board.png's query and give the command's
    # files, with tags and caching of their own.
    def test_vector_boards_equal_the_command(self):
        cases = [
            ({"fen": START, "size": "20"}, ["-s", "20", START]),
            ({"fen": ITALIAN, "orientation": "black", "size": "30", "background": "none",
              "arrows": "Gc4f7,Rf7", "squares": "e5"},
             ["--flip", "-s", "30", "--background", "none", "--arrow", "Gc4f7,Rf7", "--mark", "e5",
              ITALIAN]),
            ({"fen": MATE, "lastMove": "d8h4", "check": "auto", "theme": "brown",
              "caption": "auto", "size": "24"},
             ["--last-move", "d8h4", "--check", "auto", "--theme", "brown", "--caption", "auto",
              "-s", "24", MATE]),
        ]
        for extension, media_type in [("svg", "image/svg+xml"), ("pdf", "application/pdf")]:
            for query, arguments in cases:
                with self.subTest(extension=extension, query=query):
                    target = board(**query).replace("/board.png", "/board." + extension)
                    status, headers, body = self.service.get(target)
                    self.assertEqual(status, 200, body)
                    self.assertEqual(headers["content-type"], media_type)
                    self.assertEqual(headers["cache-control"],
                                     "public, max-age=31536000, immutable")
                    expected = render("--format", extension, *arguments)
                    self.assertEqual(body, expected)
                    png_tag = self.service.get(board(**query))[1]["etag"]
                    self.assertNotEqual(headers["etag"], png_tag)
                    status, head, nothing = self.service.request("HEAD", target)
                    self.assertEqual((status, nothing, head["etag"]), (200, b"", headers["etag"]))
                    self.assertEqual(head["content-length"], str(len(body)))
                    status, _, nothing = self.service.get(target,
                                                          {"If-None-Match": headers["etag"]})
                    self.assertEqual((status, nothing), (304, b""))
        for extension in ["svg", "pdf"]:
            counted = 'velmora_http_requests_total{path="/board.%s",status="304"}' % extension
            self.assertEqual(self.service.counted(counted, len(cases)), len(cases))

    def test_a_bad_query_is_refused_as_for_png(self):
        for extension in ["svg", "pdf"]:
            with self.subTest(extension=extension):
                status, headers, body = self.service.get("/board.%s?fen=%s&size=0"
                                                         % (extension, urllib.parse.quote(START)))
                self.assertEqual(status, 400)
                self.assertEqual((headers["content-type"], body),
                                 ("text/plain; charset=utf-8",
                                  self.service.get(board(fen=START, size="0"))[2]))
                self.assertEqual(self.service.request("POST", "/board." + extension)[0], 405)


class ErrorsTest(unittest.TestCase):
    """Every error has its status and a text body; none is a picture."""

    @classmethod
    def setUpClass(cls):
        cls.service = Service("--max-size", "64", "--max-frames", "3", "--max-uri", "1024",
                              "--max-body-kb", "4")

    @classmethod
    def tearDownClass(cls):
        assert cls.service.stop() == 0

    def test_statuses_and_messages(self):
        game = json.dumps({"frames": [{"fen": START}]})
        cases = [
            ("GET", board(size="32"), None, 400, "fen: required"),
            ("GET", board(fen=START, style="nonsense"), None, 400, "style: unknown parameter"),
            ("GET", board(fen=START, size="65"), None, 400, "size: Square size 65 is out of range 1 to 64"),
            ("GET", board(fen=START, size="0"), None, 400, "size: Square size 0 is out of range 1 to 64"),
            ("GET", board(fen=START, size="4x"), None, 400, "size: '4x' is not a number of pixels"),
            ("GET", "/board.png?fen=8/8/8/8/8/8/8/8&size=20&size=20", None, 400,
             "size: given more than once"),
            ("GET", "/board.png?fen=8/8/8/8/8/8/8/8&flip", None, 400, "flip: unknown parameter"),
            ("GET", board(fen=START, ink="reddish"), None, 400, "ink: 'reddish' is not a colour"),
            ("GET", board(fen=START, font="/etc/passwd"), None, 400,
             "font: '/etc/passwd' is not one of the fonts of this service"),
            ("GET", board(fen=START, squares="e4,e9"), None, 400, "squares: 'e9' is not a square"),
            ("GET", board(fen=START, squares=",".join(["e4"] * 65)), None, 400,
             "65 marks are more than the 64 allowed"),
            ("GET", board(fen=START, arrows="e2e2"), None, 400, "arrows: 'e2e2' is not an arrow"),
            ("GET", board(fen=PLACEMENT, sideToMove="1"), None, 400,
             "sideToMove: the FEN gives no side to move"),
            ("GET", board(fen=START, orientation="up"), None, 400, "orientation: 'up' is neither"),
            ("GET", board(fen=START, theme="pink"), None, 400, "theme: 'pink' is not a theme"),
            ("GET", board(fen=START, check="z9"), None, 400, "check: 'z9' is not a square"),
            ("GET", board(fen=START, lastMove="e2"), None, 400, "lastMove: 'e2' is not a move"),
            ("GET", board(fen=START, pieceFill="milk"), None, 400, "pieceFill: 'milk' is not a colour"),
            ("GET", board(fen=START, light="x"), None, 400, "light: 'x' is not a colour"),
            ("GET", "/board.png?fen=" + "8/" * 600, None, 414, "the URI is over 1024 bytes"),
            ("GET", "/nowhere", None, 404, "no such path: /nowhere"),
            ("POST", "/", "", 405, "POST is not allowed on /"),
            ("POST", "/board.png", "", 405, "POST is not allowed on /board.png"),
            ("DELETE", "/health", None, 405, "DELETE is not allowed on /health"),
            ("DELETE", "/game.png", None, 405, "DELETE is not allowed on /game.png"),
            ("GET", "/game.png?moves=e4,e9", None, 400, "moves: 'e9' is not a move"),
            ("GET", "/game.png?moves=e4&delay=-1", None, 400, "delay: must be a whole number"),
            ("POST", "/game.png", "x" * 5000, 413, "the body is over 4096 bytes"),
            ("POST", "/game.png", "{", 400, "the body is not JSON"),
            ("POST", "/game.png", "[]", 400, "the body must be a JSON object"),
            ("POST", "/game.png", "{}", 400, "frames: required"),
            ("POST", "/game.png", json.dumps({"frames": [{"fen": START}] * 4}), 400,
             "frames: 4 given, at most 3"),
            ("POST", "/game.png", json.dumps({"frames": [{"fen": START, "delay": -1}]}), 400,
             "frames[0].delay: must be a whole number"),
            ("POST", "/game.png", json.dumps({"frames": [{"fen": START, "move": "e4"}]}), 400,
             "frames[0].move: unknown"),
            ("POST", "/game.png", json.dumps({"frames": [{"fen": START, "check": "auto"},
                                                         {"fen": START, "lastMove": "e2e9"}]}),
             400, "frames[1].lastMove: 'e2e9' is not a move"),
            ("POST", "/game.png", json.dumps({"frames": [{"fen": "8/8"}]}), 400,
             "invalid FEN: the placement has 2 ranks"),
            ("POST", "/game.png", json.dumps({"frames": [{"fen": START}], "size": 1.5}), 400,
             "size: must be a string, a whole number, true or false"),
            ("POST", "/game.png", json.dumps({"frames": [{"fen": START}], "compact": True}), 400,
             "compact: not an option of a game"),
            ("POST", "/game.png", game, 200, None),
        ]
        for method, target, body, status, message in cases:
            with self.subTest(method=method, target=target[:80]):
                got, headers, text = self.service.request(method, target, body=body)
                self.assertEqual(got, status, text[:200])
                if message is None:
                    self.assertEqual(headers["content-type"], "image/png")
                    continue
                self.assertEqual(headers["content-type"], "text/plain; charset=utf-8")
                self.assertEqual(headers["cache-control"], "no-store")
                self.assertIn(message, text.decode())
                self.assertNotIn("etag", headers)
                if status == 405:
                    self.assertEqual(headers["allow"],
                                     "GET, HEAD, POST" if "game" in target else "GET, HEAD")

    def test_invalid_fen_is_the_command_message(self):
        for fen in ["rnbqkbnr/pppppppp/8/ppppppppp/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
                    "8/8/8/8/8/8/8/7X"]:
            with self.subTest(fen=fen):
                status, _, body = self.service.get(board(fen=fen))
                self.assertEqual(status, 400)
                self.assertEqual(body.decode(), command_failure(fen))


    def test_ambiguous_framing_gets_one_400_and_the_connection_ends(self):
        game = json.dumps({"frames": [{"fen": START}]}).encode()
        after = b"GET /health HTTP/1.1\r\nHost: t\r\n\r\n"
        placement = urllib.parse.quote(PLACEMENT).encode()
        cases = [
            (b"POST /game.png HTTP/1.1\r\nHost: t\r\nContent-Length: %d\r\n"
             b"Content-Length: 5\r\n\r\n" % len(game) + game, "Content-Length"),
            (b"POST /game.png HTTP/1.1\r\nHost: t\r\nContent-Length: 5\r\n"
             b"Content-Length: %d\r\n\r\n" % len(game) + game, "Content-Length"),
            (b"POST /game.png HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n"
             b"Content-Length: 4\r\n\r\n0\r\n\r\n", "Transfer-Encoding"),
            (b"GET /board.png?fen=" + placement + b"%00garbage HTTP/1.1\r\nHost: t\r\n\r\n",
             "%00"),
            (b"GET /board.png%00.x?fen=" + placement + b" HTTP/1.1\r\nHost: t\r\n\r\n", "%00"),
            (b"GET /board.png?fen=" + placement + b"&size=2%000 HTTP/1.1\r\nHost: t\r\n\r\n",
             "%00"),
        ]
        for request, message in cases:
            with self.subTest(request=request[:70]):
                with connect(self.service) as sock:
                    sock.sendall(request + after)
                    received = b""
                    while chunk := sock.recv(65536):
                        received += chunk
                self.assertEqual(received.count(b"HTTP/1.1 "), 1, received)
                status, headers, body = read_response(io.BytesIO(received))
                self.assertEqual(status, 400)
                self.assertEqual(headers["connection"], "close")
                self.assertIn(message, body.decode())


class CachingTest(unittest.TestCase):
    """Entity tags name the canonical request; 304 and the cache's hits."""

    def test_tags_conditional_requests_and_hits(self):
        service = Service("--cache-mb", "8")
        try:
            status, headers, first = service.get(board(fen=ITALIAN, size="36"))
            self.assertEqual(status, 200)
            tag = headers["etag"]
            self.assertRegex(tag, r'^"[0-9a-f]{32}"$')
            self.assertEqual(headers["cache-control"], "public, max-age=31536000, immutable")
            same = ["/board.png?size=36&fen=" + urllib.parse.quote(ITALIAN),
                    board(fen="  " + ITALIAN, size="36", background="e0e2e4", ink="#625750",
                          orientation="white", coordinates="1", frame="1", font="tolvendi")]
            hits = service.metric("velmora_cache_hits_total")
            for target in same:
                status, headers, body = service.get(target)
                self.assertEqual((status, headers["etag"], body), (200, tag, first))
            self.assertEqual(service.metric("velmora_cache_hits_total"), hits + len(same))
            for other in [board(fen=ITALIAN, size="37"), board(fen=START, size="36"),
                          board(fen=ITALIAN, size="36", orientation="black")]:
                self.assertNotEqual(service.get(other)[1]["etag"], tag)
            for condition in [tag, '"nope", ' + tag, "W/" + tag, "*"]:
                status, headers, body = service.get(board(fen=ITALIAN, size="36"),
                                                    {"If-None-Match": condition})
                self.assertEqual((status, body, headers["etag"]), (304, b"", tag))
            status, _, body = service.get(board(fen=ITALIAN, size="36"),
                                          {"If-None-Match": '"other"'})
            self.assertEqual((status, body), (200, first))
        finally:
            self.assertEqual(service.stop(), 0)

    def test_tags_are_the_same_across_instances_and_off_cache_draws_again(self):
        first, second = Service("--cache-mb", "0"), Service()
        try:
            target = board(fen=MATE, size="20")
            self.assertEqual(first.get(target)[1]["etag"], second.get(target)[1]["etag"])
            self.assertEqual(first.get(target)[0], 200)
            self.assertEqual(first.metric("velmora_cache_hits_total"), 0)
            self.assertEqual(first.metric("velmora_render_seconds_count"), 2)
            # The same tag names the same bytes, drawn twice or by another.
            for target in ["/board.pdf?fen=" + urllib.parse.quote(MATE),
                           "/board.svg?fen=" + urllib.parse.quote(MATE)]:
                answers = [first.get(target)]
                time.sleep(1.1)  # a date in the file would differ by now
                answers += [first.get(target), second.get(target)]
                self.assertEqual(len({(h["etag"], body) for _, h, body in answers}), 1, target)
        finally:
            self.assertEqual(first.stop(), 0)
            self.assertEqual(second.stop(), 0)


class ConnectionsTest(unittest.TestCase):
    """Keep-alive, pipelining, many clients, slow clients and limits."""

    def test_keep_alive_and_pipelined_requests(self):
        service = Service()
        try:
            connection = service.connection()
            for fen in OPENING:
                connection.request("GET", board(fen=fen, size="16"))
                response = connection.getresponse()
                self.assertEqual(response.status, 200)
                self.assertEqual(response.read(), render("-s", "16", fen))
            connection.close()
            # The one kept alive, and the one asking for the metrics.
            self.assertEqual(service.metric("velmora_connections_total"), 2)
            with connect(service) as sock:
                sock.sendall(b"".join(
                    b"GET %s HTTP/1.1\r\nHost: test\r\n\r\n" % board(fen=fen, size="16").encode()
                    for fen in OPENING))
                stream = sock.makefile("rb")
                for fen in OPENING:
                    status, _, body = read_response(stream)
                    self.assertEqual((status, body), (200, render("-s", "16", fen)))
        finally:
            self.assertEqual(service.stop(), 0)

    def test_two_hundred_concurrent_clients(self):
        # At the defaults: behind a proxy every client comes from its address.
        service = Service()
        try:
            queries = [board(fen=fen, size=str(size)) for fen in OPENING for size in (16, 24)]
            expected = {q: service.get(q)[2] for q in queries}
            barrier = threading.Barrier(200, timeout=60)

            def client(index):
                target = queries[index % len(queries)]
                connection = service.connection()
                connection.connect()
                barrier.wait()
                try:
                    connection.request("GET", target)
                    response = connection.getresponse()
                    return target, response.status, response.read()
                finally:
                    connection.close()

            with concurrent.futures.ThreadPoolExecutor(200) as pool:
                results = list(pool.map(client, range(200)))
            self.assertEqual(len(results), 200)
            for target, status, body in results:
                self.assertEqual((status, body), (200, expected[target]))
        finally:
            self.assertEqual(service.stop(), 0)

    def test_a_slow_client_is_dropped_while_others_are_served(self):
        service = Service("--timeout", "2")
        try:
            request = b"GET /health HTTP/1.1\r\nHost: slow\r\n\r\n"
            outcome = {}

            def slow():
                with connect(service) as sock:
                    start = time.monotonic()
                    try:
                        for byte in request:
                            sock.sendall(bytes([byte]))
                            time.sleep(1)
                        outcome["answer"] = sock.recv(100)
                    except OSError as error:
                        outcome["error"] = error
                    outcome["seconds"] = time.monotonic() - start

            slow_client = threading.Thread(target=slow)
            slow_client.start()
            served = 0
            while slow_client.is_alive() and served < 200:
                self.assertEqual(service.get("/health")[0], 200)
                served += 1
                time.sleep(0.05)
            slow_client.join()
            self.assertNotIn("answer", outcome, "the slow client got its answer")
            self.assertLess(outcome["seconds"], len(request) - 5)
            self.assertGreater(served, 10)
        finally:
            self.assertEqual(service.stop(), 0)

    def test_connections_over_the_per_address_limit_are_answered_503(self):
        service = Service("--max-per-address", "3")
        try:
            held = [connect(service) for _ in range(3)]
            for sock in held:  # each answered, so counted
                sock.sendall(b"GET /health HTTP/1.1\r\nHost: t\r\n\r\n")
                self.assertEqual(read_response(sock.makefile("rb"))[0], 200)
            with connect(service) as refused:
                refused.sendall(b"GET /health HTTP/1.1\r\nHost: t\r\n\r\n"
                                b"GET /health HTTP/1.1\r\nHost: t\r\n\r\n")
                received = b""
                while chunk := refused.recv(65536):
                    received += chunk
            self.assertEqual(received.count(b"HTTP/1.1 "), 1, received)
            status, headers, body = read_response(io.BytesIO(received))
            self.assertEqual((status, headers["retry-after"], headers["connection"]),
                             (503, "1", "close"))
            self.assertIn("3 connections from 127.0.0.1", body.decode())
            for sock in held:
                sock.sendall(b"GET /health HTTP/1.1\r\nHost: t\r\n\r\n")
                self.assertEqual(read_response(sock.makefile("rb"))[0], 200)
                sock.close()
            # Served again once the service has seen the three go.
            deadline = time.monotonic() + 30
            while service.get("/health")[0] != 200:
                self.assertLess(time.monotonic(), deadline, "still refused")
                time.sleep(0.05)
            self.assertEqual(
                service.counted('velmora_http_requests_total{path="/health",status="503"}', 1), 1)
        finally:
            self.assertEqual(service.stop(), 0)

    def test_ipv6_loopback(self):
        try:
            with socket.socket(socket.AF_INET6) as probe:
                probe.bind(("::1", 0))
        except OSError as error:
            self.skipTest("no IPv6 loopback here: %s" % error)
        service = Service(listen="[::1]:0")
        try:
            self.assertEqual(service.host, "::1")
            self.assertEqual(service.get(board(fen=START, size="8"))[2], render("-s", "8", START))
        finally:
            self.assertEqual(service.stop(), 0)


def long_game(frames):
    """A game body that takes a while to draw: frames at a large size."""
    return json.dumps({"frames": [{"fen": OPENING[i % len(OPENING)], "delay": 10}
                                  for i in range(frames)], "size": 128})


class LoadTest(unittest.TestCase):
    """The render queue's 503 and the graceful stop."""

    def test_a_full_queue_answers_503(self):
        service = Service("--threads", "1", "--queue", "0", "--max-frames", "100")
        try:
            game = {}
            drawing = threading.Thread(target=lambda: game.update(
                answer=service.request("POST", "/game.png", long_game(100))))
            drawing.start()
            self.assertTrue(service.wait_for_metric("velmora_renders_in_flight", 1))
            status, headers, body = service.get(board(fen=MATE, size="17"))
            drawing.join(120)
            self.assertEqual(status, 503)
            self.assertEqual(headers["retry-after"], "1")
            self.assertIn("every renderer is busy", body.decode())
            self.assertEqual(game["answer"][0], 200)
            self.assertEqual(service.get(board(fen=MATE, size="17"))[0], 200)
        finally:
            self.assertEqual(service.stop(), 0)

    def test_requests_beyond_max_memory_are_answered_503(self):
        import subprocess
        from service import PROGRAM
        run = subprocess.run([PROGRAM, "serve", "--max-memory", "20", "--threads", "4",
                              "--cache-mb", "1"],
                             capture_output=True, timeout=30, check=False)
        self.assertEqual(run.returncode, 2)
        least = re.search(rb"--max-memory 20 MB leaves too little for the cache, the "
                          rb"connections and one drawing at the largest size: give at least "
                          rb"(\d+) MB", run.stderr)
        self.assertIsNotNone(least, run.stderr)
        # Room for one game at the largest size at a time, not four.
        service = Service("--max-memory", str(int(least.group(1)) + 16), "--threads", "4",
                          "--cache-mb", "1")
        try:
            games = [json.dumps({"frames": [{"fen": fen, "lastMove": move}
                                            for fen, move in zip(OPENING, ["e2e4", "e7e5",
                                                                           "g1f3", "b8c6"])],
                                 "size": 128, "light": "%06x" % (0x808080 + index)})
                     for index in range(8)]
            with concurrent.futures.ThreadPoolExecutor(8) as pool:
                answers = list(pool.map(lambda body: service.request("POST", "/game.png", body),
                                        games))
            statuses = sorted(status for status, _, _ in answers)
            self.assertIn(200, statuses)
            self.assertIn(503, statuses)
            self.assertEqual(set(statuses), {200, 503})
            for status, headers, body in answers:
                if status == 503:
                    self.assertEqual(headers["retry-after"], "1")
                    self.assertIn("--max-memory", body.decode())
            # What the drawings held is given back once they are answered.
            for body in games:
                self.assertEqual(service.request("POST", "/game.png", body)[0], 200)
        finally:
            self.assertEqual(service.stop(), 0)

    def test_sigterm_finishes_the_requests_in_flight(self):
        service = Service("--threads", "1", "--grace", "100")
        self.addCleanup(service.kill)
        results = []
        sent = [threading.Event() for _ in range(4)]

        def client(index):
            connection = service.connection()
            try:
                connection.request("POST", "/game.png", long_game(8 + index))
                sent[index].set()
                response = connection.getresponse()
                results.append((response.status, response.read()))
            finally:
                connection.close()

        clients = [threading.Thread(target=client, args=(i,)) for i in range(4)]
        for thread in clients:
            thread.start()
        for event in sent:
            self.assertTrue(event.wait(60))
        self.assertTrue(service.wait_for_metric("velmora_renders_in_flight", 1))
        service.signal()
        for thread in clients:
            thread.join(120)
        self.assertEqual(service.stop(), 0)
        self.assertEqual(sorted(Image.open(io.BytesIO(body)).n_frames
                                for status, body in results if status == 200),
                         [8, 9, 10, 11])
        with self.assertRaises(OSError):
            connect(service).close()


class GameTest(unittest.TestCase):
    """Every frame of a game is the still picture of its position."""

    def test_frames_decode_to_the_still_pictures(self):
        service = Service()
        try:
            fens = OPENING + [OPENING[-1], START]
            moves = [None, "e2e4", "e7e5", "g1f3", "g1f3", None]
            look = {"size": 24, "orientation": "black", "squares": "Re4", "background": "none",
                    "theme": "brown"}
            frames = [{"fen": fen, "delay": 100 * (i + 1)} for i, fen in enumerate(fens)]
            for frame, move in zip(frames, moves):
                if move:
                    frame["lastMove"] = move
            frames[2]["check"] = "d1"
            body = dict(look, frames=frames)
            status, headers, game = service.request("POST", "/game.png", json.dumps(body))
            self.assertEqual(status, 200, game)
            self.assertEqual(headers["content-type"], "image/png")
            animation = Image.open(io.BytesIO(game))
            self.assertEqual(animation.n_frames, len(fens))
            self.assertEqual(animation.info["loop"], 0)
            for index, frame in enumerate(ImageSequence.Iterator(animation)):
                with self.subTest(frame=index):
                    query = dict({k: str(v) for k, v in look.items()}, fen=fens[index])
                    query.update({k: frames[index][k] for k in ("lastMove", "check")
                                  if k in frames[index]})
                    still = service.get(board(**query))[2]
                    self.assertEqual(frame.convert("RGBA").tobytes(), pixels(still).tobytes())
                    self.assertEqual(frame.info["duration"], 100 * (index + 1))
            # Without animation support a viewer shows the image data: the first position.
            self.assertEqual(Image.open(io.BytesIO(game)).convert("RGBA").tobytes(),
                             pixels(service.get(board(fen=fens[0], **{k: str(v) for k, v in
                                                                     look.items()}))[2]).tobytes())
            again = service.request("POST", "/game.png", json.dumps(body))
            self.assertEqual((again[1]["etag"], again[2]), (headers["etag"], game))
        finally:
            self.assertEqual(service.stop(), 0)


class AccessLogTest(unittest.TestCase):
    def test_one_line_a_request(self):
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "access.log")
            service = Service("--access-log", path)
            try:
                targets = [board(fen=START, size="8"), "/health", "/missing\"quote"]
                answers = [service.get(target) for target in targets]
            finally:
                self.assertEqual(service.stop(), 0)
            with open(path, encoding="ascii") as log:
                lines = log.read().splitlines()
        pattern = (r'127\.0\.0\.1 - - \[\d\d/[A-Z][a-z]{2}/\d{4}:\d\d:\d\d:\d\d \+0000\] '
                   r'"GET (\S+) HTTP/1\.1" (\d{3}) (\d+|-) (\d+\.\d{6})')
        # A line is written when its answer is sent, so the order may differ.
        matches = {}
        for line in lines:
            match = re.fullmatch(pattern, line)
            self.assertIsNotNone(match, line)
            matches[match.group(1)] = match
        self.assertEqual(len(lines), len(targets))
        for target, (status, _, body) in zip(targets, answers):
            with self.subTest(target=target):
                match = matches[target.replace('"', "\\x22")]
                self.assertEqual((int(match.group(2)), match.group(3)), (status, str(len(body))))
        self.assertGreater(float(matches[targets[0]].group(4)), 0)
        self.assertEqual(float(matches["/health"].group(4)), 0)


class CommandLineTest(unittest.TestCase):
    def test_bad_options_and_a_taken_address(self):
        import subprocess
        from service import PROGRAM
        service = Service()
        try:
            cases = [(["--listen", "localhost"], 2, "is not ADDRESS:PORT"),
                     (["--listen", "1.2.3.4.5:80"], 2, "is not an IPv4 address"),
                     (["--listen", "[::1]:99999"], 2, "the port must be a number"),
                     (["--threads", "0"], 2, "--threads"),
                     # The library's largest square, as the command's.
                     (["--max-size", "3277"], 2, "not in range 1 to 3276"),
                     (["--listen", "127.0.0.1:%d" % service.port], 1, "Unable to listen on")]
            for arguments, status, message in cases:
                with self.subTest(arguments=arguments):
                    run = subprocess.run([PROGRAM, "serve", *arguments], capture_output=True,
                                         timeout=30, check=False)
                    self.assertEqual(run.returncode, status)
                    self.assertIn(message, run.stderr.decode())
                    self.assertEqual(run.stdout, b"")
        finally:
            self.assertEqual(service.stop(), 0)


if __name__ == "__main__":
    unittest.main()
