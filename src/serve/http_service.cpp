/*
 * Answers HTTP requests for boards, games, the page, health and metrics through libmicrohttpd, and
 * draws pictures on threads apart from the library's. A request starts in Begin, goes through
 * Handle to Serve, once for its headers, once for each piece of body and once for the answer, and
 * ends in Complete. A picture comes from the cache or becomes a queued job while its connection is
 * suspended; the job leaves its answer in the request's state, and the resumed connection sends
 * it. A watcher thread goes through the open connections, shared under a mutex, and cuts those
 * past their deadline.
 */
#include "serve/http_service.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/file_descriptor.h"
#include "serve/drawing_queue.h"
#include "serve/entity_tag.h"
#include "serve/front_page.h"
#include "serve/game_request.h"
#include "serve/memory_budget.h"
#include "serve/picture_studio.h"
#include "serve/response_cache.h"
#include "serve/service_metrics.h"
#include "velmora/error.h"

namespace velmora {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char PagePath[] = "/";
constexpr char PageScriptPath[] = "/page.js";
constexpr char PageStylePath[] = "/page.css";
constexpr char BoardPath[] = "/board.png";
constexpr char SvgBoardPath[] = "/board.svg";
constexpr char PdfBoardPath[] = "/board.pdf";
constexpr char GifBoardPath[] = "/board.gif";
constexpr char GamePath[] = "/game.png";
constexpr char GifGamePath[] = "/game.gif";
constexpr char HealthPath[] = "/health";
constexpr char MetricsPath[] = "/metrics";
constexpr char ReadMethods[] = "GET, HEAD";
constexpr char GameMethods[] = "GET, HEAD, POST";
constexpr char TextType[] = "text/plain; charset=utf-8";
constexpr char MetricsType[] = "text/plain; version=0.0.4; charset=utf-8";
constexpr char HtmlType[] = "text/html; charset=utf-8";
constexpr char ScriptType[] = "text/javascript; charset=utf-8";
constexpr char StyleType[] = "text/css; charset=utf-8";
// Send gives this to answers that carry a picture, a 304 among them, and Never to the rest, so
// that an error on a picture's URL is not remembered by a cache.
constexpr char ForEver[] = "public, max-age=31536000, immutable";
constexpr char Never[] = "no-store";
constexpr int ListenBacklog = 1024;
constexpr std::size_t SmallestConnectionMemory = 64u << 10;
// A connection may outlive its deadline by about this long, as Watch looks only once an interval.
constexpr auto WatchInterval = std::chrono::milliseconds(100);

// Watch compares this count with one from the same clock, so both sides must keep to Clock and its
// unit.
std::int64_t NanosecondsFromNow(unsigned seconds) {
  return (Clock::now() + std::chrono::seconds(seconds)).time_since_epoch().count();
}

// What the watcher knows of a connection.
struct ConnectionState {
  int Fd = -1;
  // Also the key into perAddress_, so it must not change between the opening and the closing of
  // the connection.
  std::string Client;                     // its address
  bool OverAddressLimit = false;          // more from its address than they may have
  // Set by the library's threads and read by the watcher, hence atomic. The initial 0 lies in the
  // past: a real deadline must be stored before the watcher can see the connection.
  std::atomic<std::int64_t> Deadline{0};  // steady clock nanoseconds
  std::atomic<bool> Busy{false};          // drawing: the server's time, not the client's
};

// What a handler decided; Send alone turns it into a library response. Picture, when set, is the
// body and Text is ignored; with NotModified the body is empty and Picture only supplies the
// entity tag.
struct Answer {
  unsigned Status = 200;
  std::string Text;  // the body of a text answer
  // Type, Allow and Policy are borrowed pointers, so what they point to must outlive the answer,
  // including its wait in the drawing queue.
  const char* Type = TextType;
  std::shared_ptr<const EncodedPicture> Picture;  // the body of a picture
  const char* Allow = nullptr;
  const char* Policy = nullptr;  // Content-Security-Policy
  bool NotModified = false;
  bool Close = false;  // end the connection after this answer
};

// One request, from its request line to its completion.
struct RequestState {
  Clock::time_point Start = Clock::now();
  std::chrono::system_clock::time_point When = std::chrono::system_clock::now();
  // As the client sent it, query included and escapes not decoded; Path is the decoded part before
  // the query.
  std::string Uri;
  std::string Client;
  std::string Method;
  std::string Version;
  // Filled by the first call of Serve, as are Method and Version. A request that ends before that
  // is counted and logged with them empty and a Status of 0.
  std::string Path;
  bool Started = false;
  bool Answered = false;
  std::string Body;
  // Grown before Body is, so that the budget can refuse a piece before memory is taken for it.
  MemoryReservation BodyHeld;
  unsigned Status = 0;
  std::uint64_t Bytes = 0;
  double RenderSeconds = 0;
  std::optional<Answer> Drawn;  // by a drawing thread, for the resumed connection
};

// The numeric address without its port, or "-" if it is unknown or of another family. All the
// unknown ones therefore share one count in perAddress_.
std::string ClientOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (info == nullptr || info->client_addr == nullptr) return "-";
  char text[INET6_ADDRSTRLEN] = "-";
  const sockaddr* address = info->client_addr;
  if (address->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  } else if (address->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
              sizeof text);
  }
  return text;
}

// The message framing a request's headers leave ambiguous, which a proxy
// before us may read otherwise: Content-Length more than once, or beside
// Transfer-Encoding.
struct FramingHeaders {
  unsigned ContentLengths = 0;
  bool TransferEncoding = false;
};

// Called by the library for each header. Names are compared without regard to case, as HTTP has
// them, and MHD_YES asks for the next header.
MHD_Result CountFramingHeader(void* headers, MHD_ValueKind, const char* key, const char*) {
  auto& framing = *static_cast<FramingHeaders*>(headers);
  if (strcasecmp(key, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0) ++framing.ContentLengths;
  if (strcasecmp(key, MHD_HTTP_HEADER_TRANSFER_ENCODING) == 0) framing.TransferEncoding = true;
  return MHD_YES;
}

// Needs the URI as sent, since a decoded one no longer shows %00. Two Content-Length headers are
// refused even if they agree; one alone, or Transfer-Encoding alone, passes.
std::optional<std::string> FramingProblem(MHD_Connection* connection, const std::string& uri) {
  // The library decodes %00 into the end of a C string: what follows would
  // be dropped unseen, and the request served as another.
  if (uri.find("%00") != std::string::npos) return "the URI holds %00, a NUL byte";
  FramingHeaders framing;
  MHD_get_connection_values(connection, MHD_HEADER_KIND, CountFramingHeader, &framing);
  if (framing.ContentLengths > 1) return "Content-Length is given more than once";
  if (framing.ContentLengths == 1 && framing.TransferEncoding) {
    return "Content-Length and Transfer-Encoding are both given";
  }
  return std::nullopt;
}

// The state Notify stored in the socket's context, or null if there is none; callers check for
// null.
ConnectionState* ConnectionOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info == nullptr ? nullptr : static_cast<ConnectionState*>(info->socket_context);
}

// The value is null for a parameter without an equals sign: "?a" gives nullopt, "?a=" an empty
// string. A repeated name gives an entry each time.
MHD_Result CollectArgument(void* parameters, MHD_ValueKind, const char* key, const char* value) {
  auto& list = *static_cast<std::vector<QueryParameter>*>(parameters);
  list.push_back({key, value == nullptr ? std::nullopt : std::optional<std::string>(value)});
  return MHD_YES;
}

std::vector<QueryParameter> QueryOf(MHD_Connection* connection) {
  std::vector<QueryParameter> parameters;
  MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, CollectArgument, &parameters);
  return parameters;
}

// Makes sure the body ends in a newline: "ok" goes out as three bytes, and a text that ends in one
// already is left as it is.
Answer TextAnswer(unsigned status, std::string text, const char* type = TextType) {
  if (text.empty() || text.back() != '\n') text += '\n';
  Answer answer;
  answer.Status = status;
  answer.Text = std::move(text);
  answer.Type = type;
  return answer;
}

// Frees the shared pointer Send allocated for one response. Until the library calls this the
// picture's bytes stay alive, even if the cache has let the picture go.
void ReleasePicture(void* picture) {
  delete static_cast<std::shared_ptr<const EncodedPicture>*>(picture);
}

// SO_REUSEADDR lets a restarted service bind while connections of the previous one linger in
// TIME_WAIT. Any failing step throws, with the system's reason in the message.
FileDescriptor ListenOn(const ServiceSettings& settings) {
  const ListenAddress& listen = settings.Listen;
  const int family = listen.Ipv6 ? AF_INET6 : AF_INET;
  FileDescriptor socket(::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  const int on = 1;
  const socklen_t length = listen.Ipv6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  if (!socket.IsOpen() ||
      ::setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&listen.Socket), length) != 0 ||
      ::listen(socket.Get(), ListenBacklog) != 0) {
    const std::uint16_t port =
        ntohs(listen.Ipv6 ? reinterpret_cast<const sockaddr_in6*>(&listen.Socket)->sin6_port
                          : reinterpret_cast<const sockaddr_in*>(&listen.Socket)->sin_port);
    throw VelmoraError(ErrorKind::InputOutput, "Unable to listen on " +
                                                   AddressUrl(listen, port).substr(7) + ": " +
                                                   std::strerror(errno));
  }
  return socket;
}

// Asks the kernel rather than the settings, because a socket bound to port 0 gets a port of the
// kernel's choosing. sockaddr_storage has room for either family.
std::uint16_t BoundPort(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.ss_family == AF_INET6
                   ? reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port
                   : reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

// A thread's stack as far as a handler touches it, and its allocator cache.
constexpr std::size_t ThreadBytes = 256u << 10;

// The library's threads. Nothing waits on them but the network, so a thread
// a renderer is plenty; every thread more is a sleep and a wake-up a request.
unsigned ServingThreads(const ServiceSettings& settings) { return std::max(2u, settings.Studios); }

}  // namespace

// Room for twice the longest URI and 16 KB more, but at least 64 KB. A limit of 8192 bytes gives
// 32768, raised to 65536; one of 32768 gives 81920. The constructor passes this to the library and
// RequestMemory counts with it, so the two stay in step.
std::size_t ConnectionMemoryBytes(const ServiceSettings& settings) {
  return std::max(SmallestConnectionMemory, 2 * settings.MaxUriBytes + 16384);
}

// How much of maxBytes requests may use, once the resident memory, every connection's pool and the
// threads are taken off. Four studios make 4 serving, 4 drawing and 2 other threads, 10 in all or
// 2.5 MB. Throws if the rest cannot hold a full cache, one largest drawing and one largest body
// together.
std::size_t RequestMemory(std::size_t maxBytes, std::size_t residentBytes,
                          const ServiceSettings& settings) {
  // The library's pool, the drawing threads, the watcher and the main one.
  const std::size_t threads = ServingThreads(settings) + settings.Studios + 2;
  const std::size_t fixed = residentBytes +
                            settings.MaxConnections * ConnectionMemoryBytes(settings) +
                            threads * ThreadBytes;
  DiagramOptions largest;
  largest.SquareSize = settings.Limits.Picture.MaxSquareSize;
  largest.Caption = "x";
  const std::size_t needed = settings.CacheBytes + RendererBytes(largest) +
                             GameDrawingBytes(largest) + settings.MaxBodyBytes;
  // One eighth stays outside the budget: with 400 MB above fixed, 350 MB are given out. The
  // comparison keeps the unsigned subtraction from wrapping when maxBytes is below fixed.
  const std::size_t rest = maxBytes > fixed ? (maxBytes - fixed) / 8 * 7 : 0;
  if (rest < needed) {
    constexpr std::size_t Megabyte = 1u << 20;
    // Turns the seven eighths round: 70 MB needed asks for 80 MB above fixed. The message then
    // rounds up to a whole megabyte, since rounding down would name an amount that is refused
    // again.
    const std::size_t least = fixed + needed / 7 * 8;
    throw VelmoraError(ErrorKind::Conversion,
                       "--max-memory " + std::to_string(maxBytes / Megabyte) +
                           " MB leaves too little for the cache, the connections and one "
                           "drawing at the largest size: give at least " +
                           std::to_string((least + Megabyte - 1) / Megabyte) + " MB");
  }
  return rest;
}

// One object shared by the library's threads, the drawing threads, the watcher and whoever calls
// Drain. The static callbacks get it back through their self argument.
class HttpService::Implementation {
 public:
  // The initialisers read settings_, not the parameter, which has been moved from by then. The
  // socket is bound before the daemon starts, so a taken port is reported before any request can
  // come in.
  Implementation(ServiceSettings settings, const AccessLog* log)
      : settings_(std::move(settings)),
        log_(log),
        budget_(settings_.RequestMemoryBytes),
        studios_(settings_.Studios, 0, settings_.Fonts, &budget_),
        cache_(settings_.CacheBytes),
        pageHtml_(settings_.Page ? PageHtml(PageOptions(settings_.Limits)) : std::string()),
        drawing_(settings_.Studios, settings_.Queue) {
    FileDescriptor listening = ListenOn(settings_);
    port_ = BoundPort(listening.Get());
    const unsigned threads = ServingThreads(settings_);
    const std::size_t memory = ConnectionMemoryBytes(settings_);
    // Suspending needs its own flag, and the inter-thread channel lets a thread wake the daemon's
    // own, which quiescing it relies on.
    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC | MHD_ALLOW_SUSPEND_RESUME;
    if (settings_.Listen.Ipv6) flags |= MHD_USE_IPv6;
    // The port is 0 because the listening socket is handed over ready made. Begin, Complete and
    // Notify are registered as options; Handle is the main callback.
    daemon_ = MHD_start_daemon(flags, 0, nullptr, nullptr, &Implementation::Handle, this,  //
                               MHD_OPTION_LISTEN_SOCKET, listening.Get(),                  //
                               MHD_OPTION_THREAD_POOL_SIZE, threads,                       //
                               MHD_OPTION_CONNECTION_LIMIT, settings_.MaxConnections,      //
                               MHD_OPTION_CONNECTION_TIMEOUT,
                               settings_.TimeoutSeconds,                    //
                               MHD_OPTION_CONNECTION_MEMORY_LIMIT, memory,  //
                               MHD_OPTION_LISTEN_BACKLOG_SIZE, static_cast<unsigned>(ListenBacklog),
                               MHD_OPTION_URI_LOG_CALLBACK, &Implementation::Begin, this,     //
                               MHD_OPTION_NOTIFY_COMPLETED, &Implementation::Complete, this,  //
                               MHD_OPTION_NOTIFY_CONNECTION, &Implementation::Notify, this,   //
                               MHD_OPTION_END);
    if (daemon_ == nullptr) {
      throw VelmoraError(ErrorKind::InputOutput,
                         "Unable to start the HTTP server on port " + std::to_string(port_));
    }
    listening.Release();  // the daemon's now
    watcher_ = std::jthread([this](std::stop_token stop) { Watch(stop); });
  }

  ~Implementation() { Stop(); }

  std::uint16_t Port() const { return port_; }

  // Stops taking connections, gives the requests already here up to grace to finish, then stops
  // whatever is left. draining_ is set first, so that answers from now on tell clients to close.
  void Drain(std::chrono::milliseconds grace) {
    draining_ = true;
    // Quiescing gives the listening socket back to the caller, who must close it; connections
    // already accepted are still served.
    const MHD_socket listening = MHD_quiesce_daemon(daemon_);
    if (listening != MHD_INVALID_SOCKET) ::close(listening);
    const auto end = Clock::now() + grace;
    // Both tests are needed: active_ counts requests from Begin on, and bytes still in a socket
    // have not reached Begin.
    while ((active_.load() > 0 || InputWaiting()) && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Stop();
  }

 private:
  // Runs from the destructor also after Drain, so each step must bear a second call. The library
  // does not allow a daemon to be stopped with connections suspended, hence the drawings go first.
  // Stopping the daemon can still call Complete and Notify, so the members they use must be alive.
  void Stop() {
    // Every connection suspended for a drawing is resumed before the
    // daemon stops.
    drawing_.Finish();
    if (watcher_.joinable()) {
      watcher_.request_stop();
      watcher_.join();
    }
    if (daemon_ != nullptr) MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
  }

  // Whether a connection holds bytes not read yet: a request that has
  // arrived, behind another on a thread busy drawing.
  static bool Unread(const ConnectionState& connection) {
    // FIONREAD tells what waits in the kernel, not what the library has already read. A failing
    // call, as on a descriptor of -1, counts as nothing waiting.
    int bytes = 0;
    return ::ioctl(connection.Fd, FIONREAD, &bytes) == 0 && bytes > 0;
  }

  // The lock keeps Notify from deleting a state while it is looked at.
  bool InputWaiting() {
    const std::lock_guard lock(connectionsMutex_);
    return std::any_of(connections_.begin(), connections_.end(),
                       [](const ConnectionState* connection) { return Unread(*connection); });
  }

  // Cuts the connections past their deadline that are not being drawn for,
  // nor waiting for their thread to read what they sent.
  void Watch(const std::stop_token& stop) {
    // Guards no data; it is there because the condition variable needs a lock to wait with. The
    // predicate is never true, so the wait ends after the interval or at once when a stop is
    // requested.
    std::mutex sleeping;
    std::condition_variable_any wake;
    while (!stop.stop_requested()) {
      {
        std::unique_lock lock(sleeping);
        wake.wait_for(lock, stop, WatchInterval, [] { return false; });
      }
      const std::int64_t now = Clock::now().time_since_epoch().count();
      // Notify takes a state out of the set under this lock before deleting it, so the pointers
      // stay valid for the whole pass.
      const std::lock_guard lock(connectionsMutex_);
      for (ConnectionState* connection : connections_) {
        if (!connection->Busy.load() && connection->Deadline.load() < now && !Unread(*connection)) {
          ::shutdown(connection->Fd, SHUT_RDWR);
          // The socket is shut down but not closed: the descriptor is the library's, which notices
          // the end and closes it. The far deadline keeps the next passes from cutting the same
          // connection again.
          connection->Deadline.store(INT64_MAX);
        }
      }
    }
  }

  // Called by the library when a connection opens and when it closes. The state made at the
  // opening belongs to the socket's context until the closing deletes it.
  static void Notify(void* self, MHD_Connection* connection, void** context,
                     MHD_ConnectionNotificationCode code) {
    auto& service = *static_cast<Implementation*>(self);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      auto state = std::make_unique<ConnectionState>();
      const MHD_ConnectionInfo* info =
          MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
      state->Fd = info == nullptr ? -1 : info->connect_fd;
      // Set before the state enters the set: with the initial 0 the watcher could cut the
      // connection at its next pass.
      state->Deadline = NanosecondsFromNow(service.settings_.TimeoutSeconds);
      state->Client = ClientOf(connection);
      const std::lock_guard lock(service.connectionsMutex_);
      service.connections_.insert(state.get());
      // The count includes this connection: with a limit of 10 the tenth is served and the
      // eleventh marked. The mark stays even if others close, and Refusal answers it.
      state->OverAddressLimit = ++service.perAddress_[state->Client] >
                                service.settings_.MaxConnectionsPerAddress;
      *context = state.release();
      service.metrics_.ConnectionOpened();
    } else if (code == MHD_CONNECTION_NOTIFY_CLOSED && *context != nullptr) {
      auto* state = static_cast<ConnectionState*>(*context);
      {
        const std::lock_guard lock(service.connectionsMutex_);
        service.connections_.erase(state);
        const auto count = service.perAddress_.find(state->Client);
        // An entry goes with its last connection, so the map holds only addresses that are
        // connected now.
        if (--count->second == 0) service.perAddress_.erase(count);
      }
      delete state;
      *context = nullptr;
      service.metrics_.ConnectionClosed();
    }
  }

  // Called once the request line is read, before the headers are. The pointer returned becomes the
  // context Handle and Complete receive, and active_ goes up here to come down in Complete.
  static void* Begin(void* self, const char* uri, MHD_Connection* connection) {
    auto& service = *static_cast<Implementation*>(self);
    ++service.active_;
    auto* request = new RequestState;
    request->BodyHeld = MemoryReservation(service.budget_);
    request->Uri = uri;
    request->Client = ClientOf(connection);
    return request;
  }

  // Called however the request ended, a client that went away included, and takes back the state
  // Begin made.
  static void Complete(void* self, MHD_Connection* connection, void** context,
                       MHD_RequestTerminationCode) {
    auto& service = *static_cast<Implementation*>(self);
    std::unique_ptr<RequestState> request(static_cast<RequestState*>(*context));
    *context = nullptr;
    if (ConnectionState* state = ConnectionOf(connection)) {
      // A connection kept open gets the full timeout again to send its next request. The deadline
      // is stored before Busy is cleared, or the watcher could see an idle connection with an old
      // deadline.
      state->Deadline = NanosecondsFromNow(service.settings_.TimeoutSeconds);
      state->Busy = false;
    }
    if (request) {
      service.metrics_.CountRequest(request->Path, request->Status, request->Bytes);
      if (service.log_ != nullptr) {
        service.log_->Write({request->Client, request->When, request->Method, request->Uri,
                             request->Version, request->Status, request->Bytes,
                             request->RenderSeconds});
      }
    }
    // Comes after the metrics and the log, so Drain does not take a request as finished before it
    // is recorded.
    --service.active_;
  }

  // The caller is a C library, through which no exception may pass; running out of memory becomes
  // a 503.
  static MHD_Result Handle(void* self, MHD_Connection* connection, const char* url,
                           const char* method, const char* version, const char* data,
                           std::size_t* dataSize, void** context) {
    auto& service = *static_cast<Implementation*>(self);
    auto& request = *static_cast<RequestState*>(*context);
    try {
      return service.Serve(connection, request, url, method, version, data, dataSize);
    } catch (const std::bad_alloc&) {
      return service.Send(connection, request, TextAnswer(503, "Out of memory"));
    }
  }

  // Setting *dataSize to 0 tells the library a piece has been taken. MHD_YES with nothing queued
  // asks for another call, which brings more body, the end of the request or, after a suspension,
  // the drawn answer.
  MHD_Result Serve(MHD_Connection* connection, RequestState& request, const char* url,
                   const char* method, const char* version, const char* data,
                   std::size_t* dataSize) {
    if (request.Answered) {
      *dataSize = 0;  // the rest of a body already refused
      return MHD_YES;
    }
    if (!request.Started) {
      request.Started = true;
      request.Method = method;
      request.Version = version;
      request.Path = url;
      if (const auto refusal = Refusal(connection, request)) {
        return Send(connection, request, *refusal);
      }
      // An answer queued in this first call would close the connection.
      return MHD_YES;
    }
    if (*dataSize > 0) {
      // Checked for each piece, since a chunked body announces no length. With a limit of 1000 and
      // 900 held, 100 more are taken and 101 are refused.
      if (request.Body.size() + *dataSize > settings_.MaxBodyBytes) {
        *dataSize = 0;
        return Send(connection, request, BodyTooLarge());
      }
      if (!request.BodyHeld.TryResize(request.Body.size() + *dataSize)) {
        *dataSize = 0;
        Answer answer =
            TextAnswer(503, "the service is using the memory --max-memory gives it; try again");
        answer.Close = true;
        return Send(connection, request, answer);
      }
      request.Body.append(data, *dataSize);
      *dataSize = 0;
      return MHD_YES;
    }
    // Must come before the parsing below, which would otherwise start the same request over when
    // its connection is resumed.
    if (request.Drawn) return Send(connection, request, *request.Drawn);
    // Refusal has let POST through for the game paths alone; GET and HEAD go to Read, which passes
    // games on.
    const std::optional<Answer> answer = request.Method == MHD_HTTP_METHOD_POST
                                             ? Game(connection, request)
                                             : Read(connection, request);
    return answer ? Send(connection, request, *answer) : MHD_YES;  // else drawing
  }

  Answer BodyTooLarge() const {
    return TextAnswer(413, "the body is over " + std::to_string(settings_.MaxBodyBytes) +
                               " bytes, the most this service takes");
  }

  // The answer a request gets before anything is read or drawn, if any.
  std::optional<Answer> Refusal(MHD_Connection* connection, const RequestState& request) const {
    // Comes first and closes the connection: with unclear framing nobody can tell where the next
    // request would begin.
    if (const auto problem = FramingProblem(connection, request.Uri)) {
      Answer answer = TextAnswer(400, *problem);
      answer.Close = true;
      return answer;
    }
    const ConnectionState* state = ConnectionOf(connection);
    if (state != nullptr && state->OverAddressLimit) {
      Answer answer = TextAnswer(503, std::to_string(settings_.MaxConnectionsPerAddress) +
                                          " connections from " + state->Client +
                                          " are open, the most one address may have; try again");
      answer.Close = true;
      return answer;
    }
    if (request.Uri.size() > settings_.MaxUriBytes) {
      return TextAnswer(414, "the URI is over " + std::to_string(settings_.MaxUriBytes) +
                                 " bytes, the most this service takes");
    }
    const std::string& path = request.Path;
    // The paths that are only read. With the page turned off its paths are not among them and fall
    // to the 404 below.
    const bool reading = path == BoardPath || path == SvgBoardPath || path == PdfBoardPath ||
                         path == GifBoardPath || path == HealthPath || path == MetricsPath ||
                         IsPagePath(path);
    if (!reading && path != GamePath && path != GifGamePath) {
      return TextAnswer(404, "no such path: " + path);
    }
    const std::string& method = request.Method;
    // A game is posted, or read with its moves in the query.
    const bool posting = method == MHD_HTTP_METHOD_POST;
    const bool allowed = method == MHD_HTTP_METHOD_GET || method == MHD_HTTP_METHOD_HEAD ||
                         (posting && !reading);
    if (!allowed) {
      Answer answer = TextAnswer(405, method + " is not allowed on " + path);
      // DELETE on /game.png is told "GET, HEAD, POST", and POST on /board.png "GET, HEAD".
      answer.Allow = reading ? ReadMethods : GameMethods;
      return answer;
    }
    if (posting) {
      const char* length =
          MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
      // Refuses a large body before any of it arrives. A number too big for strtoull comes back as
      // the largest value and is refused too; a body without the header is measured in Serve.
      if (length != nullptr && std::strtoull(length, nullptr, 10) > settings_.MaxBodyBytes) {
        return BodyTooLarge();
      }
    }
    return std::nullopt;
  }

  bool IsPagePath(const std::string& path) const {
    return settings_.Page && (path == PagePath || path == PageScriptPath || path == PageStylePath);
  }

  // For paths IsPagePath accepts: what is neither script nor style gets the HTML, the only one of
  // the three sent with a policy.
  Answer PageAnswer(const std::string& path) const {
    if (path == PageScriptPath) return TextAnswer(200, std::string(PageScript), ScriptType);
    if (path == PageStylePath) return TextAnswer(200, std::string(PageStyle), StyleType);
    Answer answer = TextAnswer(200, pageHtml_, HtmlType);
    answer.Policy = PagePolicy;
    return answer;
  }

  // The answer, or nothing while the connection waits for its drawing.
  std::optional<Answer> Read(MHD_Connection* connection, RequestState& request) {
    // The page, health and metrics are answered on the library's own thread without the drawing
    // queue, so they still work when that is full.
    if (IsPagePath(request.Path)) return PageAnswer(request.Path);
    if (request.Path == HealthPath) return TextAnswer(200, "ok");
    if (request.Path == MetricsPath) {
      return TextAnswer(
          200,
          metrics_.Text({studios_.Drawing(), drawing_.Waiting(), cache_.Bytes(), cache_.Count()}),
          MetricsType);
    }
    if (request.Path == GamePath || request.Path == GifGamePath) return Game(connection, request);
    try {
      const OutputFormat format = request.Path == BoardPath      ? OutputFormat::Png
                                  : request.Path == SvgBoardPath ? OutputFormat::Svg
                                  : request.Path == GifBoardPath ? OutputFormat::Gif
                                                                 : OutputFormat::Pdf;
      BoardRequest board = ParseBoardQuery(QueryOf(connection), settings_.Limits,
                                           settings_.ProgramDirectory, format);
      // Copied because the board is moved into the job in the call below, while the text is still
      // needed as the cache key.
      const std::string canonical = board.Canonical;
      return Picture(connection, request, canonical, OutputMediaType(format),
                     [board = std::move(board)](PictureStudio& studio) {
                       return studio.Board(board);
                     });
    } catch (const VelmoraError& error) {
      return ErrorAnswer(error);
    }
  }

  // Reached by POST with the whole body collected, or by GET and HEAD with the game in the query.
  // Only errors of parsing are caught here; those of drawing are caught in Drawing.
  std::optional<Answer> Game(MHD_Connection* connection, RequestState& request) {
    try {
      const OutputFormat format = request.Path == GifGamePath ? OutputFormat::Gif
                                                              : OutputFormat::Png;
      GameRequest game =
          request.Method == MHD_HTTP_METHOD_POST
              ? ParseGameRequest(request.Body, settings_.Limits, settings_.ProgramDirectory, format)
              : ParseGameQuery(QueryOf(connection), settings_.Limits, settings_.ProgramDirectory,
                               format);
      const std::string canonical = game.Canonical;
      return Picture(connection, request, canonical, OutputMediaType(format),
                     [game = std::move(game)](PictureStudio& studio) { return studio.Game(game); });
    } catch (const VelmoraError& error) {
      return ErrorAnswer(error);
    }
  }

  static Answer ErrorAnswer(const VelmoraError& error) {
    // Errors in what was asked for are 400; lack of memory is 503, to which Send adds Retry-After;
    // the others are 500.
    switch (error.Kind()) {
      case ErrorKind::Conversion:
      case ErrorKind::Range: return TextAnswer(400, error.Message());
      case ErrorKind::OutOfMemory: return TextAnswer(503, error.Message());
      default: return TextAnswer(500, error.Message());
    }
  }

  // From the cache, or nothing: then the connection is suspended and a
  // drawing thread resumes it with request.Drawn.
  template <typename Draw>
  std::optional<Answer> Picture(MHD_Connection* connection, RequestState& request,
                                const std::string& canonical, const char* type, Draw draw) {
    Answer answer;
    answer.Type = type;
    // Made from the build and the canonical text, not from the bytes, so a client's copy can be
    // confirmed without the picture being cached or drawn.
    const std::string tag = EntityTag(settings_.Build, canonical);
    const char* ifNoneMatch =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_IF_NONE_MATCH);
    if (ifNoneMatch != nullptr && MatchesEntityTag(ifNoneMatch, tag)) {
      answer.Status = 304;
      answer.NotModified = true;
      // Holds no bytes; it is there so that Send adds the entity tag and the caching header of a
      // picture to the 304.
      answer.Picture = std::make_shared<EncodedPicture>(EncodedPicture{{}, tag, {}});
      return answer;
    }
    answer.Picture = cache_.Find(canonical);
    // Requests answered with 304 above count as neither hit nor miss.
    metrics_.CountCache(answer.Picture != nullptr);
    if (answer.Picture) return answer;
    ConnectionState* state = ConnectionOf(connection);
    // The request is captured by reference, which holds because the library does not complete a
    // request while its connection is suspended. Resuming is therefore left to the returned
    // function: once it runs, another thread may send the answer and free the request.
    auto job = [this, connection, &request, canonical, answer, tag,
                draw = std::move(draw)]() mutable {
      request.Drawn = Drawing(request, canonical, std::move(answer), tag, draw);
      return std::function<void()>([connection] { MHD_resume_connection(connection); });
    };
    // Suspending is handed to the queue instead of being done after TryPush returns, when a
    // drawing thread could already have tried to resume the connection. Busy is set first, so the
    // watcher leaves the connection alone from then on.
    const bool taken = drawing_.TryPush(std::move(job), [&] {
      if (state != nullptr) state->Busy = true;
      MHD_suspend_connection(connection);
    });
    if (!taken) {
      return TextAnswer(503, "every renderer is busy and " + std::to_string(settings_.Queue) +
                                 " requests are waiting; try again");
    }
    return std::nullopt;
  }

  // On a drawing thread: the picture drawn, kept in the cache, or the error.
  template <typename Draw>
  Answer Drawing(RequestState& request, const std::string& canonical, Answer answer,
                 const std::string& tag, Draw& draw) {
    // Errors are turned into answers here, because the connection stays suspended until the job
    // has something to send.
    try {
      std::optional<StudioPool::Lease> studio = studios_.Acquire();
      if (!studio) return TextAnswer(503, "every renderer is busy; try again");
      // Started once a studio is held, so the time reported leaves out the wait for one.
      const auto start = Clock::now();
      auto picture = std::make_shared<EncodedPicture>(
          EncodedPicture{draw(**studio), tag, MemoryReservation(budget_)});
      // Given back before the accounting and caching, so another drawing can use it meanwhile.
      studio.reset();
      // The size is known only after drawing. Capacity is charged, not size, because that is what
      // is allocated; 40000 bytes of it and a key of 200 make 40200 and the struct.
      picture->Held.Resize(picture->Bytes.capacity() + sizeof(EncodedPicture) + canonical.size());
      request.RenderSeconds = std::chrono::duration<double>(Clock::now() - start).count();
      metrics_.CountRender(request.RenderSeconds);
      // The cache and the answer share one picture, so if the cache drops it the answer can still
      // be sent.
      cache_.Keep(canonical, picture);
      answer.Picture = std::move(picture);
      return answer;
    } catch (const VelmoraError& error) {
      return ErrorAnswer(error);
    } catch (const std::bad_alloc&) {
      return TextAnswer(503, "Out of memory");
    }
  }

  // Marks the request answered, so Serve swallows what may still come of its body, then builds and
  // queues the response.
  MHD_Result Send(MHD_Connection* connection, RequestState& request, const Answer& answer) {
    request.Answered = true;
    MHD_Response* response = nullptr;
    if (answer.Picture && !answer.NotModified) {
      const auto& bytes = answer.Picture->Bytes;
      // The library reads straight from the picture's buffer, without a copy. The shared pointer
      // allocated here keeps that buffer alive until ReleasePicture runs; the const_cast only
      // suits the C signature.
      response = MHD_create_response_from_buffer_with_free_callback_cls(
          bytes.size(), const_cast<std::uint8_t*>(bytes.data()), ReleasePicture,
          new std::shared_ptr<const EncodedPicture>(answer.Picture));
      request.Bytes = bytes.size();
    } else {
      const std::string& text = answer.NotModified ? std::string() : answer.Text;
      // Copied by the library, as the text may be gone before the last of it is sent.
      response = MHD_create_response_from_buffer(text.size(), const_cast<char*>(text.data()),
                                                 MHD_RESPMEM_MUST_COPY);
      request.Bytes = text.size();
    }
    if (response == nullptr) return MHD_NO;
    // A HEAD answer has the headers of a GET but no body, so none is counted in the log and the
    // metrics.
    if (request.Method == MHD_HTTP_METHOD_HEAD) request.Bytes = 0;
    if (!answer.NotModified)
      MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.Type);
    const bool picture = answer.Picture != nullptr;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, picture ? ForEver : Never);
    if (picture)
      MHD_add_response_header(response, MHD_HTTP_HEADER_ETAG, answer.Picture->EntityTag.c_str());
    MHD_add_response_header(response, "Access-Control-Allow-Origin", "*");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    if (answer.Policy != nullptr)
      MHD_add_response_header(response, "Content-Security-Policy", answer.Policy);
    if (answer.Allow != nullptr)
      MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, answer.Allow);
    if (answer.Status == 503) MHD_add_response_header(response, MHD_HTTP_HEADER_RETRY_AFTER, "1");
    if (draining_ || answer.Close)
      MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    request.Status = answer.Status;
    if (ConnectionState* state = ConnectionOf(connection)) {
      // The time to send starts now, not before the drawing. As in Complete, the deadline is
      // stored before Busy is cleared.
      state->Deadline = NanosecondsFromNow(settings_.TimeoutSeconds);
      state->Busy = false;
    }
    const MHD_Result queued = MHD_queue_response(connection, answer.Status, response);
    // Gives up only this function's reference; a queued response keeps the library's own until it
    // has been sent.
    MHD_destroy_response(response);
    return queued;
  }

  // Declared first, as the members below are initialised from it in the order they stand here.
  const ServiceSettings settings_;
  // Borrowed, and may be null for no log; it must outlive the service.
  const AccessLog* const log_;
  // Stands before the studios and the cache, so it is destroyed after them and the reservations of
  // cached pictures can still be returned.
  MemoryBudget budget_;
  StudioPool studios_;
  ResponseCache cache_;
  ServiceMetrics metrics_;
  const std::string pageHtml_;  // empty without the page
  // Its jobs use the studios, the cache and the metrics, so it is declared after them and
  // destroyed before them.
  DrawingQueue drawing_;
  std::uint16_t port_ = 0;
  MHD_Daemon* daemon_ = nullptr;
  std::atomic<int> active_{0};
  std::atomic<bool> draining_{false};
  // Guards connections_ and perAddress_. The atomics inside a ConnectionState are used without it.
  std::mutex connectionsMutex_;
  std::unordered_set<ConnectionState*> connections_;
  // Counted here rather than by the library, which can only close.
  std::unordered_map<std::string, unsigned> perAddress_;
  // The last member, so it is destroyed first: a jthread asks its thread to stop and joins it
  // while the mutex and the set still exist.
  std::jthread watcher_;
};

HttpService::HttpService(ServiceSettings settings, const AccessLog* log)
    : implementation_(std::make_unique<Implementation>(std::move(settings), log)) {}

// Defined here because the unique_ptr needs the complete Implementation to delete it.
HttpService::~HttpService() = default;

std::uint16_t HttpService::Port() const { return implementation_->Port(); }

// Ends the service for good: the daemon is stopped when this returns, and the destructor finds
// little left to do.
void HttpService::Drain(std::chrono::milliseconds grace) { implementation_->Drain(grace); }

}  // namespace velmora
