// The service's counters, written in the Prometheus text format for
// GET /metrics: requests by path and status, a histogram of render times,
// cache hits and misses, response bytes, connections open and accepted.
// Counting is lock-free and safe on any number of threads; the paths and
// statuses are fixed lists (any other falls in "other"), so a client cannot
// grow the output.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// What the text shows beside the counters, read when it is written.
struct ServiceGauges {
  unsigned Drawing = 0;  // requests holding a studio
  unsigned Waiting = 0;  // requests waiting for one
  std::size_t CacheBytes = 0;
  std::size_t CacheEntries = 0;
};

class ServiceMetrics {
 public:
  static constexpr std::array<std::string_view, 12> Paths = {
      "/",          "/page.js",  "/page.css", "/board.png", "/board.gif", "/board.svg",
      "/board.pdf", "/game.png", "/game.gif", "/health",    "/metrics",   "other"};
  static constexpr std::array<unsigned, 10> Statuses = {200, 304, 400, 404, 405,
                                                        413, 414, 500, 503, 0};  // 0: other
  static constexpr std::array<double, 11> RenderBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                           0.1,   0.25,   0.5,   1.0,  2.5};

  void CountRequest(std::string_view path, unsigned status, std::uint64_t bytes);
  void CountRender(double seconds);
  void CountCache(bool hit);
  void ConnectionOpened();
  void ConnectionClosed();

  std::string Text(const ServiceGauges& gauges) const;

 private:
  using Counter = std::atomic<std::uint64_t>;
  std::array<std::array<Counter, Statuses.size()>, Paths.size()> requests_{};
  std::array<Counter, RenderBuckets.size()> renderBuckets_{};
  Counter renderCount_{0};
  Counter renderNanoseconds_{0};
  Counter cacheHits_{0};
  Counter cacheMisses_{0};
  Counter bytesOut_{0};
  Counter connectionsAccepted_{0};
  std::atomic<std::int64_t> connectionsOpen_{0};
};

}  // namespace velmora
