// The HTTP service on libmicrohttpd: GET and HEAD /board.png, /board.gif,
// /board.svg and /board.pdf, GET, HEAD and POST /game.png and /game.gif, GET
// /health and /metrics, the front page (GET /, with /page.js and /page.css)
// unless turned off, with the
// errors, entity tags,
// cache and limits of a service that can face the public. It listens on one
// address and runs its handlers on a pool of epoll threads of the library's,
// which answer from the cache and never wait on a drawing: a picture to draw
// goes to `Studios` drawing threads of ours (DrawingQueue) while its
// connection is suspended. A request that finds every drawing thread busy and
// `Queue` others already waiting to draw is answered 503, and so is
// the first request of a connection over its address's limit, which then
// ends.
//
// libmicrohttpd's own connection timeout counts only idleness, so a client
// that sends one byte a second would hold its connection for ever: a watcher
// thread of ours cuts (shutdown) any connection that has not sent its whole
// request, or not read its answer, within the timeout of its start or of the
// end of its previous request.
//
// Owns the daemon, its threads and the watcher; the constructor starts
// them, the destructor stops them at once. Drain stops accepting and waits
// for the requests in flight. Raises on start only.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "serve/access_log.h"
#include "serve/board_query.h"
#include "serve/listen_address.h"
#include "serve/picture_studio.h"

namespace velmora {

struct ServiceSettings {
  ListenAddress Listen;
  unsigned Studios = 1;  // requests drawing at once
  unsigned Queue = 64;   // requests waiting to draw at most
  std::size_t CacheBytes = 64u << 20;
  ServiceLimits Limits;
  std::size_t MaxUriBytes = 8192;
  std::size_t MaxBodyBytes = 1u << 20;
  unsigned MaxConnections = 1024;
  // As many as the service takes: behind a reverse proxy (docs/deploy/) every
  // connection comes from the proxy's address.
  unsigned MaxConnectionsPerAddress = 1024;
  unsigned TimeoutSeconds = 10;
  // What pictures, renderers, drawings and bodies may hold in all
  // (MemoryBudget); RequestMemory gives it for a --max-memory.
  std::size_t RequestMemoryBytes = std::size_t{512} << 20;
  bool Page = true;              // GET /, /page.js and /page.css
  std::string ProgramDirectory;  // ends in "/": where the shipped fonts are
  std::string Build;             // BuildIdentity of the program and its fonts
  FontShelf Fonts;               // every font a request may name
};

// The bytes a connection may hold in the library's own buffers.
std::size_t ConnectionMemoryBytes(const ServiceSettings& settings);

// What the requests may hold under maxBytes for the whole process, which held
// residentBytes before serving: the rest less every connection's buffers, a
// stack a thread, and an eighth for the allocator's own. Raises the
// conversion error "--max-memory N MB leaves too little for ...: give at
// least M MB" when that is less than the cache and one drawing at the
// largest size.
std::size_t RequestMemory(std::size_t maxBytes, std::size_t residentBytes,
                          const ServiceSettings& settings);

class HttpService {
 public:
  // Listens and starts serving. Raises "Unable to listen on <address>: <the
  // system's text>" (input/output error) when the address cannot be had.
  // log may be null (no access log); it must outlive the service.
  HttpService(ServiceSettings settings, const AccessLog* log);
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;
  ~HttpService();

  // The port listened on, the one the system picked for port 0.
  std::uint16_t Port() const;

  // Stops accepting connections, answers the requests in flight (with
  // "Connection: close"), those whose bytes have arrived included, waiting
  // at most grace for them, then stops.
  void Drain(std::chrono::milliseconds grace);

  class Implementation;

 private:
  std::unique_ptr<Implementation> implementation_;
};

}  // namespace velmora
