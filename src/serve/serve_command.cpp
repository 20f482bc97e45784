/*
 * Turns command-line arguments into a running service, and the way it ends into an exit status.
 * The arguments are parsed into ServeOptions, from which SettingsOf builds the ServiceSettings,
 * doing early what can fail: reading the address, finding and loading fonts, dividing the memory.
 * Serve then starts the service, sleeps until a stop signal and drains. The order matters: threads
 * inherit the signal mask of the thread that starts them, and the memory left for requests depends
 * on what the process already holds. Parse errors and VelmoraErrors end as a message on err and a
 * nonzero status.
 */
#include "serve/serve_command.h"

#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <csignal>
#include <fstream>
#include <thread>

#include "base/exit_status.h"
#include "font/font_search.h"
#include "layout/piece_set.h"
#include "serve/entity_tag.h"
#include "serve/http_service.h"
#include "settings/program_location.h"
#include "velmora/error.h"
#include "velmora/options.h"
#include "velmora/shipped_fonts.h"

namespace velmora {

namespace {

constexpr char Prefix[] = "velmora serve: ";
constexpr char DefaultListen[] = "127.0.0.1:8080";
constexpr unsigned MaxThreads = 1024;
constexpr std::size_t Megabyte = 1u << 20;

struct ServeOptions {
  std::string Listen = DefaultListen;
  // hardware_concurrency may return 0 when the count is unknown, and the service needs at least
  // one drawing thread.
  unsigned Threads = std::max(1u, std::thread::hardware_concurrency());
  unsigned Queue = 64;
  std::size_t CacheMegabytes = 64;
  std::size_t MaxMemoryMegabytes = 768;
  // This default and those below taken from ServiceLimits and ServiceSettings are read from
  // default-made objects, so the help text and the service cannot disagree about them.
  std::int32_t MaxSize = ServiceLimits().Picture.MaxSquareSize;
  std::size_t MaxFrames = ServiceLimits().MaxFrames;
  std::size_t MaxUri = ServiceSettings().MaxUriBytes;
  // The option counts kilobytes and the setting bytes: the default of 1048576 bytes shows as 1024,
  // and SettingsOf multiplies it back.
  std::size_t MaxBodyKilobytes = ServiceSettings().MaxBodyBytes / 1024;
  unsigned MaxConnections = ServiceSettings().MaxConnections;
  unsigned MaxPerAddress = ServiceSettings().MaxConnectionsPerAddress;
  unsigned Timeout = ServiceSettings().TimeoutSeconds;
  unsigned Grace = 10;
  std::string AccessLogPath;
  std::vector<std::string> PieceSets;
  bool NoPage = false;
};

// Binds each option to its field by reference, so options must outlive the parse. The fields'
// initial values are what capture_default_str shows in the help, so they must be set before this
// runs. A value outside its Range is a parse error; the empty description keeps the range out of
// the help.
void AddOptions(CLI::App& app, ServeOptions& options) {
  app.add_option("--listen", options.Listen,
                 "ADDRESS:PORT, or [IPV6-ADDRESS]:PORT; port 0 picks one")
      ->type_name("ADDR:PORT")
      ->capture_default_str();
  app.add_option("--threads", options.Threads, "Pictures drawn at once")
      ->type_name("N")
      ->check(CLI::Range(1u, MaxThreads).description(""))
      ->capture_default_str();
  app.add_option("--queue", options.Queue, "Requests waiting to draw before the rest get 503")
      ->type_name("N")
      ->check(CLI::Range(0u, MaxThreads).description(""))
      ->capture_default_str();
  app.add_option("--cache-mb", options.CacheMegabytes, "Megabytes of pictures kept; 0 keeps none")
      ->type_name("N")
      ->check(CLI::Range(std::size_t{0}, std::size_t{1} << 20).description(""))
      ->capture_default_str();
  app.add_option("--max-memory", options.MaxMemoryMegabytes,
                 "Megabytes the service may use in all; requests beyond get 503")
      ->type_name("MB")
      ->check(CLI::Range(std::size_t{16}, std::size_t{1} << 24).description(""))
      ->capture_default_str();
  app.add_option("--max-size", options.MaxSize, "The largest square size a request may ask for")
      ->type_name("PX")
      ->check(CLI::Range(MinSquareSize, MaxSquareSize).description(""))
      ->capture_default_str();
  app.add_option("--max-frames", options.MaxFrames, "The most frames a game may have")
      ->type_name("N")
      ->check(CLI::Range(std::size_t{1}, std::size_t{10000}).description(""))
      ->capture_default_str();
  app.add_option("--max-uri", options.MaxUri, "The longest request URI, in bytes (414 beyond)")
      ->type_name("BYTES")
      ->check(CLI::Range(std::size_t{256}, std::size_t{1} << 16).description(""))
      ->capture_default_str();
  app.add_option("--max-body-kb", options.MaxBodyKilobytes, "The largest game body (413 beyond)")
      ->type_name("KB")
      ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 16).description(""))
      ->capture_default_str();
  app.add_option("--max-connections", options.MaxConnections, "Connections open at once")
      ->type_name("N")
      ->check(CLI::Range(1u, 1u << 20).description(""))
      ->capture_default_str();
  app.add_option("--max-per-address", options.MaxPerAddress,
                 "Connections from one address; more are answered 503")
      ->type_name("N")
      ->check(CLI::Range(1u, 1u << 20).description(""))
      ->capture_default_str();
  app.add_option("--timeout", options.Timeout,
                 "Seconds a connection has to send a request, or to read its answer")
      ->type_name("S")
      ->check(CLI::Range(1u, 3600u).description(""))
      ->capture_default_str();
  app.add_option("--grace", options.Grace, "Seconds to finish requests after SIGTERM or SIGINT")
      ->type_name("S")
      ->check(CLI::Range(0u, 3600u).description(""))
      ->capture_default_str();
  app.add_option("--access-log", options.AccessLogPath, "One line a request; - is standard output")
      ->type_name("FILE|-");
  // The delimiter splits one argument into several names: "DejaVu Sans,Symbola" gives two, and the
  // space stays inside the first.
  app.add_option("--piece-sets", options.PieceSets,
                 "Fonts with the chess symbols a request may name as pieces=, by family name or "
                 "path, comma separated (\"DejaVu Sans,Symbola\"); each found and checked at the "
                 "start")
      ->type_name("FONTS")
      ->delimiter(',');
  app.add_flag("--no-page", options.NoPage,
               "No front page: / answers 404, for a service of images alone");
}

std::vector<std::string> ShippedFontFiles(const std::string& programDirectory) {
  std::vector<std::string> files;
  for (const ShippedFont& font : ShippedFonts)
    files.push_back(FindFont(font.Name, programDirectory));
  return files;
}

// The process's resident bytes now, from /proc; 0 when they cannot be read.
std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  // The second number in statm is the resident size in pages, hence the product: 5000 pages of
  // 4096 bytes are 20480000 bytes. A failed read leaves resident at 0.
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// glibc's allocator otherwise keeps an arena for each of the threads that
// allocate (some eighty here) and what is freed in each, and raises its mmap
// threshold as large blocks are freed, keeping freed pictures for good. A
// few arenas, and pictures and frames always mapped on their own, give
// freed memory back.
void BoundAllocator() {
  constexpr int Arenas = 4;
  constexpr int MappedFrom = 256 << 10;
  mallopt(M_ARENA_MAX, Arenas);
  // Setting the threshold at all also turns off glibc's own raising of it, so blocks from 262144
  // bytes up go on being mapped separately.
  mallopt(M_MMAP_THRESHOLD, MappedFrom);
}

ServiceSettings SettingsOf(const ServeOptions& options, const std::string& programDirectory) {
  ServiceSettings settings;
  settings.Listen = ParseListenAddress(options.Listen);
  settings.Studios = options.Threads;
  settings.Queue = options.Queue;
  // The option's range stops at 1048576 megabytes, so the product is at most 2 to the 40th, which
  // a 64-bit size_t holds.
  settings.CacheBytes = options.CacheMegabytes * Megabyte;
  settings.Limits.Picture.MaxSquareSize = options.MaxSize;
  settings.Limits.MaxFrames = options.MaxFrames;
  // Found and checked once, so that a request names a set, never a file.
  for (const std::string& name : options.PieceSets) {
    const std::string file = FindFontFile(name);
    // Loaded only as a check, with the result dropped: a font that fails here stops the start
    // instead of a later request.
    LoadPieceSet(Font::Load(file));
    settings.Limits.PieceSets[PieceSetKey(name)] = file;
  }
  settings.MaxUriBytes = options.MaxUri;
  settings.MaxBodyBytes = options.MaxBodyKilobytes * 1024;
  settings.MaxConnections = options.MaxConnections;
  settings.MaxConnectionsPerAddress = options.MaxPerAddress;
  settings.TimeoutSeconds = options.Timeout;
  settings.Page = !options.NoPage;
  settings.ProgramDirectory = programDirectory;
  // Every shipped font must load: a request may name any of them.
  std::vector<std::string> files = ShippedFontFiles(programDirectory);
  // Must come before the lines that add to files: LoadFonts loads each entry as a font, and the
  // program and the libraries are not fonts.
  settings.Fonts = LoadFonts(files);
  files.insert(files.begin(), ExecutablePath());
  // Captions are set in the shipped text face, which renderers load.
  files.push_back(FindCaptionFont(programDirectory));
  for (std::string& library : PictureLibraryFiles()) files.push_back(std::move(library));
  // files now names the program, the shipped fonts, the caption font and the picture libraries, so
  // the identity covers what shapes a picture besides the request.
  settings.Build = BuildIdentity(files);
  // Comes last for two reasons. RequestMemory reads the settings filled in above, such as the
  // cache size, the connections and the threads, and ResidentBytes has to count the fonts already
  // loaded. Computed earlier, the share for requests would come out too large.
  settings.RequestMemoryBytes =
      RequestMemory(options.MaxMemoryMegabytes * Megabyte, ResidentBytes(), settings);
  return settings;
}

// Used both for blocking and for waiting, so the two sets stay the same: sigwait needs the signals
// it waits for to be blocked.
sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  return signals;
}

int Serve(const ServeOptions& options, const std::string& programDirectory, std::ostream& out) {
  // Blocked before any thread starts, so that only sigwait sees them.
  sigset_t blocked = StopSignals();
  // Blocked but not waited for: a write to a connection its client has closed then fails with
  // EPIPE instead of ending the process.
  sigaddset(&blocked, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
  // Before the settings are built, so that the fonts loaded there are already allocated under
  // these bounds.
  BoundAllocator();
  const ServiceSettings settings = SettingsOf(options, programDirectory);
  // Declared before the service, so destroyed after it: the service keeps using the log until its
  // own destructor is done. Without a path the service gets a null log.
  std::optional<AccessLog> log;
  if (!options.AccessLogPath.empty()) log.emplace(options.AccessLogPath);
  HttpService service(settings, log ? &*log : nullptr);
  // Prints the port really bound, which matters when port 0 was asked for. The endl flushes, so a
  // program reading this through a pipe sees the line at once.
  out << "listening on " << AddressUrl(settings.Listen, service.Port()) << std::endl;
  const sigset_t stop = StopSignals();
  int signal = 0;
  // A nonzero result is an error, not a signal, so the wait starts again. A stop signal that came
  // during the start has stayed pending and is taken here at once.
  while (sigwait(&stop, &signal) != 0) {}
  // The stop signals are still blocked, so a second one does not cut the grace period short.
  service.Drain(std::chrono::seconds(options.Grace));
  return SuccessStatus;
}

}  // namespace

int RunServeCommand(const std::vector<std::string>& arguments, const std::string& programDirectory,
                    std::ostream& out, std::ostream& err) {
  CLI::App app(
      "Serve diagrams over HTTP: GET /board.png?fen=... (or /board.gif, /board.svg, /board.pdf "
      "with the same query), /game.png or /game.gif (POST, or GET with moves=), /health, "
      "/metrics, and at / a page that shows a diagram and writes its URL.",
      "velmora serve");
  ServeOptions options;
  AddOptions(app, options);
  try {
    // The parser skips the first entry as the program's name. The others point into arguments,
    // which must stay unchanged until the parse is over.
    std::vector<const char*> argv = {"velmora serve"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& error) {
    // CLI11 reports --help as an exception too, with the code Success; app.exit prints the help to
    // out and returns 0. Other parse errors go to err and return UsageStatus.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
      return app.exit(error, out, err);
    err << Prefix << error.what() << '\n' << Prefix << "see velmora serve --help\n";
    return UsageStatus;
  }
  // Covers the whole run, so an unusable address, a missing font or too small a --max-memory each
  // give one prefixed line and the status of the error's kind.
  try {
    return Serve(options, programDirectory, out);
  } catch (const VelmoraError& error) {
    err << Prefix << error.Message() << '\n';
    return ExitStatusOf(error.Kind());
  }
}

}  // namespace velmora
