// The service's pure parts: frame areas, the cache's bound, entity tags,
// listen addresses, access-log lines and the studio pool's queue.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "png/animated_png.h"
#include "serve/access_log.h"
#include "serve/drawing_queue.h"
#include "serve/entity_tag.h"
#include "serve/game_request.h"
#include "serve/http_service.h"
#include "serve/listen_address.h"
#include "serve/memory_budget.h"
#include "serve/picture_studio.h"
#include "serve/response_cache.h"
#include "support/error_assertions.h"
#include "velmora/shipped_fonts.h"

#if defined(__SANITIZE_ADDRESS__)
// Declared by hand; the AddressSanitizer runtime supplies it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace velmora {
namespace {

// The bytes allocated now, by whichever allocator the build has.
std::size_t AllocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer replaces malloc, so glibc's own figures would miss these blocks.
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  // Large blocks, such as pixel buffers, may be mapped on their own and are counted in hblkhd, not
  // in uordblks.
  return info.uordblks + info.hblkhd;
#endif
}

// The strings below are built from this one, so it has to stay above them: within a file, such
// objects are initialised in order of definition.
const std::string Fonts = VELMORA_SOURCE_DIR "/fonts/";
const std::string CaptionFont = Fonts + "caption/DejaVuSans.ttf";
const std::string ShippedFontFiles[] = {Fonts + "tolvendi/tolvfont.ttf",
                                        Fonts + "tolvendi-sans/tolvfont-sans.ttf",
                                        Fonts + "tolvendi-serif/tolvfont-serif.ttf",
                                        Fonts + "tolvendi-small/tolvfont-small.ttf"};
constexpr char Italian[] = "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3";

// Whether body raises an error of kind whose message matches pattern.
bool Raises(ErrorKind kind, const std::string& pattern, const std::function<void()>& body) {
  // The match is anchored at the start, with the kind's own prefix, but not at the end; a pattern
  // that must cover the whole message brings its own $.
  const std::string text = testing::RaisedErrorText(body);
  return std::regex_search(text, std::regex("^" + testing::ErrorText(kind, "") + pattern));
}

// The key serves as both the look's key and the canonical text, so requests with different keys
// count as different looks and different pictures.
BoardRequest RequestOf(const DiagramOptions& options, const std::string& key) {
  ResolvedRequest resolved;
  resolved.Options = options;
  return {std::get<Fen>(ParseFen(Italian)), {DiagramRequest(), resolved, key}, key};
}

TEST(ChangedArea, BoundsEveryDifferingPixel) {
  constexpr std::int32_t Width = 5, Height = 4;
  struct Case {
    std::vector<std::pair<int, int>> changed;  // (x, y)
    PixelArea expected;
  };
  // Areas are x, y, width, height. Changes at (3, 0) and (1, 2) span columns 1 to 3 and rows 0 to
  // 2, giving {1, 0, 3, 3}. Equal pictures still give one pixel, because an animated PNG's frame
  // cannot be empty.
  const Case cases[] = {
      {{}, {0, 0, 1, 1}},
      {{{2, 1}}, {2, 1, 1, 1}},
      {{{4, 3}}, {4, 3, 1, 1}},
      {{{0, 0}, {4, 3}}, {0, 0, 5, 4}},
      {{{3, 0}, {1, 2}}, {1, 0, 3, 3}},
  };
  const std::vector<std::uint8_t> before(Width * Height * 4, 7);
  for (const Case& c : cases) {
    std::vector<std::uint8_t> after = before;
    // Only the alpha byte, to show each of the four bytes counts.
    for (const auto& [x, y] : c.changed) after[(y * Width + x) * 4 + 3] = 8;
    EXPECT_EQ(ChangedArea(before.data(), after.data(), Width, Height), c.expected);
  }
}

std::shared_ptr<const EncodedPicture> PictureOf(std::size_t bytes) {
  // The tag is one byte long, which the sums in the cache test count on.
  return std::make_shared<EncodedPicture>(
      EncodedPicture{std::vector<std::uint8_t>(bytes), "t", {}});
}

TEST(ResponseCache, DropsTheLeastRecentlyUsedToStayWithinItsBytes) {
  // Each entry costs its key (1), its bytes and its tag (1).
  ResponseCache cache(300);
  // Three entries of 100 fill the cache exactly: the limit itself is still allowed.
  cache.Keep("a", PictureOf(98));
  cache.Keep("b", PictureOf(98));
  cache.Keep("c", PictureOf(98));
  EXPECT_EQ(cache.Bytes(), 300u);
  ASSERT_NE(cache.Find("a"), nullptr);  // now b is the oldest
  cache.Keep("d", PictureOf(98));
  EXPECT_EQ(cache.Find("b"), nullptr);
  EXPECT_NE(cache.Find("a"), nullptr);
  EXPECT_NE(cache.Find("c"), nullptr);
  // This costs 200. The lookups above left d as the least recently used and a next, so those two
  // go and c stays: 100 + 200 is 300.
  cache.Keep("e", PictureOf(198));  // makes room for two
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_NE(cache.Find("e"), nullptr);
  cache.Keep("e", PictureOf(8));  // replaced, not added
  EXPECT_EQ(cache.Count(), 2u);
  // The entry c costs 100, and the new e costs 1 + 8 + 1.
  EXPECT_EQ(cache.Bytes(), 110u);
  // At 4 + 299 + 1 = 304 bytes it can never fit, so it is not kept, and nothing else is dropped to
  // make room for it.
  cache.Keep("huge", PictureOf(299));
  EXPECT_EQ(cache.Find("huge"), nullptr);
  EXPECT_EQ(cache.Count(), 2u);
  ResponseCache off(0);
  off.Keep("a", PictureOf(1));
  EXPECT_EQ(off.Find("a"), nullptr);
}

TEST(EntityTag, NamesTheBuildAndTheRequest) {
  const std::string tag = EntityTag("build", "board.png?fen=8");
  EXPECT_EQ(tag.size(), 34u);
  EXPECT_EQ(tag, EntityTag("build", "board.png?fen=8"));
  EXPECT_NE(tag, EntityTag("build2", "board.png?fen=8"));
  EXPECT_NE(tag, EntityTag("build", "board.png?fen=7"));
  // The header may be a list, a star or a weak tag, with spaces around it. A tag counts only as a
  // whole: the last case lacks just its first character.
  const struct {
    std::string header;
    bool matches;
  } cases[] = {{tag, true},
               {"*", true},
               {" " + tag + " ", true},
               {"\"x\", " + tag, true},
               {"W/" + tag, true},
               {"\"x\",\"y\"", false},
               {"", false},
               {tag.substr(1), false}};
  for (const auto& c : cases) EXPECT_EQ(MatchesEntityTag(c.header, tag), c.matches) << c.header;
}

TEST(PictureLibraryFiles, AreTheLoadedLibrariesThatShapeTheBytes) {
  std::set<std::string> names;
  for (const std::string& file : PictureLibraryFiles()) {
    EXPECT_EQ(::access(file.c_str(), R_OK), 0) << file;
    const std::string name = file.substr(file.rfind('/') + 1);
    // Cuts the version off: libz.so.1 becomes libz.so.
    names.insert(name.substr(0, name.find(".so") + 3));
  }
  EXPECT_EQ(names, (std::set<std::string>{"libcairo.so", "libpixman-1.so", "libfreetype.so",
                                          "libdeflate.so", "libz.so"}));
}

TEST(ParseListenAddress, TakesNumericAddressesWithPorts) {
  const ListenAddress v4 = ParseListenAddress("127.0.0.1:8080");
  // Socket is general storage. The family check next shows that reading it as an IPv4 address is
  // right; the port is in network order.
  const auto* in = reinterpret_cast<const sockaddr_in*>(&v4.Socket);
  EXPECT_EQ(in->sin_family, AF_INET);
  EXPECT_EQ(ntohs(in->sin_port), 8080);
  EXPECT_EQ(AddressUrl(v4, 8080), "http://127.0.0.1:8080");
  // Port 0 asks the system for a free port, so AddressUrl is given the port to show apart from the
  // address.
  const ListenAddress v6 = ParseListenAddress("[::1]:0");
  EXPECT_TRUE(v6.Ipv6);
  EXPECT_EQ(AddressUrl(v6, 4242), "http://[::1]:4242");
  // Refused here are missing addresses or ports, host names, IPv6 without brackets, IPv4 inside
  // them, ports outside 0 to 65535 and trailing characters.
  for (const char* bad : {"", "127.0.0.1", "127.0.0.1:", ":80", "localhost:80", "::1:80", "[::1]80",
                          "[::1]:65536", "1.2.3.4:-1", "[1.2.3.4]:80", "1.2.3.4:8x"}) {
    const std::string raised = testing::RaisedErrorText([&] { ParseListenAddress(bad); });
    // Searching backwards from position 0 can match only at the start, so this tests the message's
    // prefix.
    EXPECT_EQ(raised.rfind("ConversionError: --listen: '", 0), 0u) << bad << ": " << raised;
  }
}

TEST(AccessLogLine, IsTheCommonFormatWithEscapesAndTheRenderTime) {
  AccessRecord record;
  record.Client = "::1";
  record.When = std::chrono::system_clock::from_time_t(1798552640);  // 2026-12-29 13:57:20 UTC
  record.Method = "GET";
  // The quote, backslash, newline and byte 0x80 each come out as \x and two hex digits, so a
  // request can neither close its quoted field nor begin a new log line.
  record.Uri = "/x\"y\\z\n\x80";
  record.Version = "HTTP/1.1";
  record.Status = 404;
  // Zero bytes are logged as "-", as the common log format has it.
  record.Bytes = 0;
  record.RenderSeconds = 0.0125;
  EXPECT_EQ(AccessLogLine(record),
            "::1 - - [29/Dec/2026:13:57:20 +0000] \"GET /x\\x22y\\x5Cz\\x0A\\x80 HTTP/1.1\" 404 - "
            "0.012500\n");
}

TEST(MemoryBudget, ReservationsHoldTheirBytesUntilTheirEnd) {
  MemoryBudget budget(100);
  {
    MemoryReservation first(budget);
    EXPECT_TRUE(first.TryResize(60));
    MemoryReservation second(budget);
    // 60 + 41 is over 100. The refusal leaves the reservation as it was, at 0, and 40 then fits
    // exactly.
    EXPECT_FALSE(second.TryResize(41));
    EXPECT_EQ(second.Bytes(), 0u);
    EXPECT_TRUE(second.TryResize(40));
    EXPECT_EQ(budget.Used(), 100u);
    // Resize throws where TryResize returns false.
    EXPECT_TRUE(Raises(ErrorKind::OutOfMemory,
                       "the service is using the memory --max-memory gives it; try again$",
                       [&] { second.Resize(41); }));
    EXPECT_TRUE(first.TryResize(10));  // shrinking gives back
    // The new size replaces the old one: 10 + 90 fit, whereas 90 on top of the 40 already held
    // would not.
    EXPECT_TRUE(second.TryResize(90));
    // The bytes move with the reservation. If the emptied one gave them back as well, the count
    // after this block would not be 0.
    MemoryReservation moved = std::move(second);
    EXPECT_EQ(moved.Bytes(), 90u);
    EXPECT_EQ(budget.Used(), 100u);
  }
  EXPECT_EQ(budget.Used(), 0u);
  // Without a budget there is nothing to exceed, so even 2^50 bytes are granted.
  MemoryReservation unbounded;
  EXPECT_TRUE(unbounded.TryResize(std::size_t{1} << 50));
}

TEST(RendererBytes, BoundsWhatARendererAndItsWriterAllocate) {
  const Fen position = std::get<Fen>(ParseFen(Italian));
  for (const std::string& file : ShippedFontFiles) {
    const std::shared_ptr<const Font> font = Font::Load(file);
    for (const std::int32_t size : {8, 16, 48, 128}) {
      // Variant 0 is plain, 1 has a short caption, 2 a transparent background, 3 is flipped with
      // an arrow and written as RGBA, and 4 has a long caption.
      for (int variant = 0; variant < 5; ++variant) {
        DiagramOptions options;
        options.SquareSize = size;
        options.CaptionFont = CaptionFont;
        if (variant == 1) options.Caption = "White to play";
        if (variant == 4) {
          options.Caption =
              "White to play and win: the rook lifts to the third rank, then "
              "the queen takes on h7 with check";
        }
        if (variant == 2) options.Background.reset();
        if (variant == 3) {
          options.Flip = true;
          options.Arrows = {{{4, 1}, {4, 3}}};
        }
        SCOPED_TRACE(file + " at " + std::to_string(size) + ", variant " + std::to_string(variant));
        // Taken once the font, options and trace text exist, so the difference is what the
        // renderer and writer hold.
        const std::size_t before = AllocatedBytes();
        Renderer renderer(font, options);
        PngWriter writer(variant == 3 ? PngFormat::Rgba : PngFormat::Indexed);
        // All three ways of drawing run before measuring, so buffers made on first use are counted
        // too.
        renderer.RenderPng(position, writer);
        renderer.Render(position);
        renderer.Png(writer);
        const std::size_t allocated = AllocatedBytes() - before;
        EXPECT_LE(allocated, RendererBytes(options));
        // Close where it matters, not a bound of everything: the pictures
        // dominate from 48 px.
        if (size >= 48) {
          // The estimate may be at most three times what was allocated: an estimate of 30 MB needs
          // at least 10 MB in use.
          EXPECT_GE(allocated * 3, RendererBytes(options));
        }
      }
    }
  }
}

TEST(StudioPool, DrawsWithinItsBudgetTakingBackWhatIdleStudiosKeep) {
  const FontShelf fonts = LoadFonts({ShippedFontFiles[0]});
  DiagramOptions options;
  options.Font = ShippedFontFiles[0];
  options.SquareSize = 64;
  const std::size_t renderer = RendererBytes(options);
  // Room for one renderer of this size but not for two.
  MemoryBudget budget(renderer + renderer / 2);
  // Two studios and no waiting places, so the two leases below can be held side by side.
  StudioPool pool(2, 0, fonts, &budget);
  std::optional<StudioPool::Lease> first = pool.Acquire();
  std::optional<StudioPool::Lease> second = pool.Acquire();
  EXPECT_FALSE((**first).Board(RequestOf(options, "a")).empty());
  EXPECT_EQ(budget.Used(), renderer);
  // The first keeps its renderer while it draws: the second has no room.
  EXPECT_TRUE(Raises(ErrorKind::OutOfMemory, "the service is using the memory",
                     [&] { (**second).Board(RequestOf(options, "b")); }));
  first.reset();  // idle now, its renderer taken back when needed
  EXPECT_FALSE((**second).Board(RequestOf(options, "b")).empty());
  EXPECT_EQ(budget.Used(), renderer);
  // Twice the square size means about four times the pixels, more than the budget holds even with
  // nothing else in use.
  options.SquareSize = 128;
  EXPECT_TRUE(Raises(ErrorKind::OutOfMemory, "the service is using the memory",
                     [&] { (**second).Board(RequestOf(options, "c")); }));
  // The second studio gave up its smaller renderer before it was refused, so nothing remains
  // reserved.
  EXPECT_EQ(budget.Used(), 0u);
}

TEST(PictureStudio, DrawsAWholeGameWithOneRendererWhateverItsFramesLastMoves) {
  const std::string program = VELMORA_COMPANION_BINARY;
  const std::string directory = program.substr(0, program.rfind('/') + 1);
  const FontShelf fonts = LoadFonts({FindFont(DefaultFontName, directory)});
  std::string frames;
  for (const char* move : {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4"}) {
    // The frames differ in their last move alone, and a comma goes before every frame but the
    // first.
    frames += std::string(frames.empty() ? "" : ",") + R"({"fen": ")" + Italian +
              R"(", "lastMove": ")" + move + R"(", "check": "auto"})";
  }
  const GameRequest game =
      ParseGameRequest(R"({"size": 24, "frames": [)" + frames + "]}", ServiceLimits(), directory);
  // A gigabyte is far more than one small renderer needs, so the figure below shows what the game
  // used and not what the budget allowed.
  MemoryBudget budget(std::size_t{1} << 30);
  StudioPool pool(1, 0, fonts, &budget);
  std::optional<StudioPool::Lease> studio = pool.Acquire();
  EXPECT_FALSE((**studio).Game(game).empty());
  // Exactly one renderer's worth is reserved after five frames; one for each last move would show
  // up as a multiple.
  EXPECT_EQ(budget.Used(), RendererBytes(game.Look.Resolved.Options));
}

TEST(RequestMemory, IsWhatTheFixedPartsLeaveAndRefusesTooLittle) {
  ServiceSettings settings;
  constexpr std::size_t Megabyte = 1u << 20;
  const std::size_t budget = RequestMemory(768 * Megabyte, 20 * Megabyte, settings);
  // The share for requests is checked as a range, from 500 up to 768 - 20 - 64 = 684 MB, and not
  // as an exact figure.
  EXPECT_LT(budget, (768 - 20 - 64) * Megabyte);
  EXPECT_GT(budget, 500 * Megabyte);
  // The message must name a sufficient amount, but the pattern leaves the number open.
  EXPECT_TRUE(Raises(ErrorKind::Conversion,
                     "--max-memory 150 MB leaves too little for the cache, the connections and "
                     "one drawing at the largest size: give at least [0-9]+ MB$",
                     [&] { RequestMemory(150 * Megabyte, 20 * Megabyte, settings); }));
}

TEST(StudioPool, QueuesUpToItsLimitAndTurnsAwayTheRest) {
  // An empty shelf will do, as nothing is drawn here.
  const FontShelf fonts;
  StudioPool pool(1, 1, fonts);
  std::optional<StudioPool::Lease> first = pool.Acquire();
  ASSERT_TRUE(first.has_value());
  // Acquire blocks in this thread until the studio is free; the lease it returns ends with the
  // statement, which frees the studio again.
  std::thread waiter([&pool] { EXPECT_TRUE(pool.Acquire().has_value()); });
  // Polls for at least five seconds before giving up, so a waiter that never queues fails the test
  // instead of hanging it.
  for (int i = 0; i < 5000 && pool.Waiting() == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(pool.Waiting(), 1u);
  EXPECT_FALSE(pool.Acquire().has_value());  // one drawing, one waiting
  EXPECT_EQ(pool.Drawing(), 1u);
  // The lease must end before the join: the waiter is blocked until this studio comes back.
  first.reset();
  waiter.join();
  EXPECT_EQ(pool.Drawing(), 0u);
  EXPECT_TRUE(pool.Acquire().has_value());
}

TEST(DrawingQueue, TakesWhatItsThreadsAndQueueHoldRunsAllOfItAndThenRefuses) {
  DrawingQueue queue(1, 1);
  std::mutex gate;
  // Held from the start, so the first job stays on the queue's one thread until the gate opens.
  std::unique_lock closed(gate);
  std::atomic<int> ran{0};
  std::vector<int> order;  // what taken and the jobs saw, in turn
  // A job touches order only while it holds the gate, which keeps it apart from the entries take
  // makes while the gate is closed.
  const auto job = [&] {
    const std::lock_guard wait(gate);
    order.push_back(ran.fetch_add(1) + 10);
    return std::function<void()>();
  };
  int taken = 0;
  const auto take = [&] { order.push_back(++taken); };
  ASSERT_TRUE(queue.TryPush(job, take));  // the thread's
  // Until the thread has picked up the first job, that job fills the single waiting place and the
  // second push would be refused.
  for (int i = 0; i < 5000 && queue.Waiting() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(queue.TryPush(job, take));  // the queue's
  EXPECT_EQ(queue.Waiting(), 1u);
  EXPECT_FALSE(queue.TryPush(job, take));  // one running, one waiting
  // A refused push must not call take, so the count stays at 2.
  EXPECT_EQ(taken, 2);
  closed.unlock();
  // Both jobs have run once Finish returns, which is why ran and order can be read right after it.
  queue.Finish();
  EXPECT_EQ(ran.load(), 2);
  // 1 and 2 come from take as each push was accepted; 10 and 11 come from the jobs, run in the
  // order they were pushed.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 10, 11}));
  EXPECT_FALSE(queue.TryPush(job, take));
  EXPECT_EQ(ran.load(), 2);
}

}  // namespace
}  // namespace velmora
