// The service's pure parts: frame areas, the cache's bound, entity tags,
// listen addresses, access-log lines and the studio pool's queue.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <thread>

#include "png/animated_png.h"
#include "serve/access_log.h"
#include "serve/entity_tag.h"
#include "serve/listen_address.h"
#include "serve/picture_studio.h"
#include "serve/response_cache.h"
#include "support/error_assertions.h"

namespace velmora {
namespace {

TEST(ChangedArea, BoundsEveryDifferingPixel) {
  constexpr std::int32_t Width = 5, Height = 4;
  struct Case {
    std::vector<std::pair<int, int>> changed;  // (x, y)
    FrameArea expected;
  };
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
  return std::make_shared<EncodedPicture>(EncodedPicture{std::vector<std::uint8_t>(bytes), "t"});
}

TEST(ResponseCache, DropsTheLeastRecentlyUsedToStayWithinItsBytes) {
  // Each entry costs its key (1), its bytes and its tag (1).
  ResponseCache cache(300);
  cache.Keep("a", PictureOf(98));
  cache.Keep("b", PictureOf(98));
  cache.Keep("c", PictureOf(98));
  EXPECT_EQ(cache.Bytes(), 300u);
  ASSERT_NE(cache.Find("a"), nullptr);  // now b is the oldest
  cache.Keep("d", PictureOf(98));
  EXPECT_EQ(cache.Find("b"), nullptr);
  EXPECT_NE(cache.Find("a"), nullptr);
  EXPECT_NE(cache.Find("c"), nullptr);
  cache.Keep("e", PictureOf(198));  // makes room for two
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_NE(cache.Find("e"), nullptr);
  cache.Keep("e", PictureOf(8));  // replaced, not added
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_EQ(cache.Bytes(), 110u);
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

TEST(ParseListenAddress, TakesNumericAddressesWithPorts) {
  const ListenAddress v4 = ParseListenAddress("127.0.0.1:8080");
  const auto* in = reinterpret_cast<const sockaddr_in*>(&v4.Socket);
  EXPECT_EQ(in->sin_family, AF_INET);
  EXPECT_EQ(ntohs(in->sin_port), 8080);
  EXPECT_EQ(AddressUrl(v4, 8080), "http://127.0.0.1:8080");
  const ListenAddress v6 = ParseListenAddress("[::1]:0");
  EXPECT_TRUE(v6.Ipv6);
  EXPECT_EQ(AddressUrl(v6, 4242), "http://[::1]:4242");
  for (const char* bad : {"", "127.0.0.1", "127.0.0.1:", ":80", "localhost:80", "::1:80", "[::1]80",
                          "[::1]:65536", "1.2.3.4:-1", "[1.2.3.4]:80", "1.2.3.4:8x"}) {
    const std::string raised = testing::RaisedErrorText([&] { ParseListenAddress(bad); });
    EXPECT_EQ(raised.rfind("ConversionError: --listen: '", 0), 0u) << bad << ": " << raised;
  }
}

TEST(AccessLogLine, IsTheCommonFormatWithEscapesAndTheRenderTime) {
  AccessRecord record;
  record.Client = "::1";
  record.When = std::chrono::system_clock::from_time_t(1798552640);  // 2026-12-29 13:57:20 UTC
  record.Method = "GET";
  record.Uri = "/x\"y\\z\n\x80";
  record.Version = "HTTP/1.1";
  record.Status = 404;
  record.Bytes = 0;
  record.RenderSeconds = 0.0125;
  EXPECT_EQ(AccessLogLine(record),
            "::1 - - [29/Dec/2026:13:57:20 +0000] \"GET /x\\x22y\\x5Cz\\x0A\\x80 HTTP/1.1\" 404 - "
            "0.012500\n");
}

TEST(StudioPool, QueuesUpToItsLimitAndTurnsAwayTheRest) {
  const FontShelf fonts;
  StudioPool pool(1, 1, fonts);
  std::optional<StudioPool::Lease> first = pool.Acquire();
  ASSERT_TRUE(first.has_value());
  std::thread waiter([&pool] { EXPECT_TRUE(pool.Acquire().has_value()); });
  for (int i = 0; i < 5000 && pool.Waiting() == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(pool.Waiting(), 1u);
  EXPECT_FALSE(pool.Acquire().has_value());  // one drawing, one waiting
  EXPECT_EQ(pool.Drawing(), 1u);
  first.reset();
  waiter.join();
  EXPECT_EQ(pool.Drawing(), 0u);
  EXPECT_TRUE(pool.Acquire().has_value());
}

}  // namespace
}  // namespace velmora
