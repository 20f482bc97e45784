/*
 * Counts events in atomics from many threads and writes them out as Prometheus text. The Count and
 * Connection methods each add to a few counters without a lock, and Text loads them one by one, so
 * a page is no snapshot of a single instant. Cache and studio figures aren't counted here; the
 * caller passes them in as gauges.
 */
#include "serve/service_metrics.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace velmora {

namespace {

// Enough because each counter stands alone: no thread reads other data on the strength of a count.
constexpr auto Relaxed = std::memory_order_relaxed;

// A linear search, fit for these short lists. The callers pass the last index as the fallback, so
// "other" and 0 must stay last in their arrays.
template <typename Array, typename Value>
std::size_t IndexOr(const Array& array, const Value& value, std::size_t otherwise) {
  const auto found = std::find(array.begin(), array.end(), value);
  return found == array.end() ? otherwise : static_cast<std::size_t>(found - array.begin());
}

// Prints bounds in short form, 0.0025 as "0.0025", where std::to_string would give "0.002500".
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

void Head(std::ostringstream& out, const char* name, const char* type, const char* help) {
  out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n';
}

}  // namespace

void ServiceMetrics::CountRequest(std::string_view path, unsigned status, std::uint64_t bytes) {
  const std::size_t pathIndex = IndexOr(Paths, path, Paths.size() - 1);
  const std::size_t statusIndex = IndexOr(Statuses, status, Statuses.size() - 1);
  requests_[pathIndex][statusIndex].fetch_add(1, Relaxed);
  bytesOut_.fetch_add(bytes, Relaxed);
}

void ServiceMetrics::CountRender(double seconds) {
  for (std::size_t i = 0; i < RenderBuckets.size(); ++i) {
    // Buckets are cumulative, as Prometheus expects: 0.03 seconds adds to the six from 0.05 to
    // 2.5. A render of 3 seconds adds to none and shows only in +Inf, which is the total count.
    if (seconds <= RenderBuckets[i]) renderBuckets_[i].fetch_add(1, Relaxed);
  }
  renderCount_.fetch_add(1, Relaxed);
  // Kept as whole nanoseconds so that the sum is an integer add; 0.0125 seconds adds 12500000, and
  // Text divides by 1e9 again.
  renderNanoseconds_.fetch_add(static_cast<std::uint64_t>(seconds * 1e9), Relaxed);
}

void ServiceMetrics::CountCache(bool hit) {
  (hit ? cacheHits_ : cacheMisses_).fetch_add(1, Relaxed);
}

// Each call needs one ConnectionClosed later, or the open gauge drifts; the accepted total never
// falls.
void ServiceMetrics::ConnectionOpened() {
  connectionsAccepted_.fetch_add(1, Relaxed);
  connectionsOpen_.fetch_add(1, Relaxed);
}

void ServiceMetrics::ConnectionClosed() { connectionsOpen_.fetch_sub(1, Relaxed); }

std::string ServiceMetrics::Text(const ServiceGauges& gauges) const {
  std::ostringstream out;
  Head(out, "velmora_http_requests_total", "counter", "Requests answered, by path and status.");
  for (std::size_t p = 0; p < Paths.size(); ++p) {
    for (std::size_t s = 0; s < Statuses.size(); ++s) {
      const std::uint64_t count = requests_[p][s].load(Relaxed);
      // Pairs never seen are left out, so a fresh service doesn't list all 70 combinations of path
      // and status.
      if (count == 0) continue;
      out << "velmora_http_requests_total{path=\"" << Paths[p] << "\",status=\""
          << (Statuses[s] == 0 ? std::string("other") : std::to_string(Statuses[s])) << "\"} "
          << count << '\n';
    }
  }
  Head(out, "velmora_render_seconds", "histogram", "Time to draw and encode a picture.");
  for (std::size_t i = 0; i < RenderBuckets.size(); ++i) {
    out << "velmora_render_seconds_bucket{le=\"" << Number(RenderBuckets[i]) << "\"} "
        << renderBuckets_[i].load(Relaxed) << '\n';
  }
  // Loaded once, because the +Inf bucket and the count must be equal within one page.
  const std::uint64_t renders = renderCount_.load(Relaxed);
  out << "velmora_render_seconds_bucket{le=\"+Inf\"} " << renders << '\n'
      << "velmora_render_seconds_sum "
      << Number(static_cast<double>(renderNanoseconds_.load(Relaxed)) / 1e9)
      << "\nvelmora_render_seconds_count " << renders << '\n';
  Head(out, "velmora_cache_hits_total", "counter", "Pictures answered from the cache.");
  out << "velmora_cache_hits_total " << cacheHits_.load(Relaxed) << '\n';
  Head(out, "velmora_cache_misses_total", "counter",
       "Pictures drawn because the cache lacked them.");
  out << "velmora_cache_misses_total " << cacheMisses_.load(Relaxed) << '\n';
  Head(out, "velmora_cache_bytes", "gauge", "Bytes the cache holds.");
  out << "velmora_cache_bytes " << gauges.CacheBytes << '\n';
  Head(out, "velmora_cache_entries", "gauge", "Pictures the cache holds.");
  out << "velmora_cache_entries " << gauges.CacheEntries << '\n';
  Head(out, "velmora_http_response_bytes_total", "counter", "Bytes of response bodies.");
  out << "velmora_http_response_bytes_total " << bytesOut_.load(Relaxed) << '\n';
  Head(out, "velmora_connections_open", "gauge", "Connections open now.");
  out << "velmora_connections_open " << connectionsOpen_.load(Relaxed) << '\n';
  Head(out, "velmora_connections_total", "counter", "Connections accepted.");
  out << "velmora_connections_total " << connectionsAccepted_.load(Relaxed) << '\n';
  Head(out, "velmora_renders_in_flight", "gauge", "Requests drawing now.");
  out << "velmora_renders_in_flight " << gauges.Drawing << '\n';
  Head(out, "velmora_renders_waiting", "gauge", "Requests waiting to draw.");
  out << "velmora_renders_waiting " << gauges.Waiting << '\n';
  return out.str();
}

}  // namespace velmora
