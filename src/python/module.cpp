// The native part of the Python module velmora (velmora/__init__.py is its
// front): renderers over the diagram library taking the keyword arguments as
// the Python layer hands them over, and the C++ errors turned into the
// module's Python exceptions (velmora/_errors.py).
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "python/keyword_options.h"
#include "python/module_renderer.h"
#include "velmora/animation.h"
#include "velmora/error.h"
#include "velmora/option_table.h"
#include "velmora/pgn.h"
#include "velmora/position.h"
#include "velmora/request.h"

namespace py = pybind11;

namespace velmora {

namespace {

[[noreturn]] void Raise(PyObject* type, const std::string& message) {
  PyErr_SetString(type, message.c_str());
  throw py::error_already_set();
}

// Raises an exception of velmora._errors made from the arguments.
template <typename... Arguments>
[[noreturn]] void RaiseModuleError(const char* name, Arguments&&... arguments) {
  const py::object type = py::module_::import("velmora._errors").attr(name);
  const py::object error = type(std::forward<Arguments>(arguments)...);
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

// The characters of UTF-8 text before the byte at offset, as Python indexes
// a str.
std::size_t CharacterOffset(const std::string& text, std::size_t offset) {
  std::size_t characters = 0;
  for (std::size_t index = 0; index < offset && index < text.size(); index++) {
    if ((static_cast<unsigned char>(text[index]) & 0xC0) != 0x80) characters++;
  }
  return characters + (offset > text.size() ? offset - text.size() : 0);
}

[[noreturn]] void RaiseVelmoraError(const VelmoraError& error) {
  switch (error.Kind()) {
    case ErrorKind::FileOpen:  // only fonts are opened for reading
      RaiseModuleError("FontError", error.Message());
    case ErrorKind::OutOfMemory: Raise(PyExc_MemoryError, error.Message());
    case ErrorKind::Range:
    case ErrorKind::Conversion: Raise(PyExc_ValueError, error.Message());
    default: Raise(PyExc_OSError, error.Message());
  }
}

// The result of call, its C++ errors raised as the module's Python ones.
template <typename Call>
auto Translated(Call&& call) -> decltype(call()) {
  try {
    return call();
  } catch (const FenFailure& failure) {
    const std::string name = failure.Index ? PositionName(*failure.Index) + ": " : "";
    RaiseModuleError("FenError", name + failure.what(), failure.Fen,
                     CharacterOffset(failure.Fen, failure.Offset), failure.Reason,
                     failure.Index ? py::object(py::int_(*failure.Index)) : py::none());
  } catch (const KeywordError& error) {
    Raise(error.What == KeywordError::Problem::Type ? PyExc_TypeError : PyExc_ValueError,
          error.what());
  } catch (const VelmoraError& error) {
    RaiseVelmoraError(error);
  }
}

py::bytes Bytes(const PictureFile& file) {
  return {reinterpret_cast<const char*>(file.data()), file.size()};
}

// Runs the Python signal handlers (Ctrl-C's among them) that are due, from
// a thread without the GIL; raises what they raise (KeyboardInterrupt).
void CheckSignals() {
  const py::gil_scoped_acquire acquire;
  if (PyErr_CheckSignals() != 0) throw py::error_already_set();
}

// Squares of at least this many pixels make pictures that take long enough
// to be drawn on a thread of their own, so that Ctrl-C is heard meanwhile.
constexpr std::int32_t InterruptibleSize = 200;
constexpr std::chrono::milliseconds InterruptPoll{50};

// One picture drawn on a thread of its own, handed over when done.
struct BackgroundDraw {
  std::mutex Mutex;
  std::condition_variable Finished;
  bool Done = false;
  std::exception_ptr Failure;
  PictureFile File;
};

// A ModuleRenderer that refuses to be used by two threads at once, which
// would be a data race, rather than waiting.
class NativeRenderer {
 public:
  NativeRenderer(const std::shared_ptr<const Font>& font, const ResolvedRequest& request)
      : font_(font),
        request_(request),
        renderer_(std::make_shared<ModuleRenderer>(font, request)),
        workers_(font, request) {}

  static std::unique_ptr<NativeRenderer> Create(const Keywords& keywords,
                                                const std::string& fontDirectory) {
    return Translated([&] {
      ResolvedRequest request = RequestOfKeywords(keywords, fontDirectory);
      auto font = Font::Load(request.Options.Font);
      return std::make_unique<NativeRenderer>(std::move(font), std::move(request));
    });
  }

  py::bytes Render(const std::string& fen) {
    const std::unique_lock lock = Claim();
    return Translated([&] {
      if (!renderer_) renderer_ = std::make_shared<ModuleRenderer>(font_, request_);
      if (request_.Options.SquareSize >= InterruptibleSize) return Bytes(DrawInterruptibly(fen));
      const PictureFile* file = nullptr;
      {
        const py::gil_scoped_release release;
        file = &renderer_->Draw(fen);
      }
      return Bytes(*file);
    });
  }

  py::list RenderMany(const std::vector<std::string>& fens, unsigned jobs, bool keep) {
    const std::unique_lock lock = Claim();
    return Translated([&] {
      py::list list;
      const py::gil_scoped_release release;
      workers_.DrawMany(
          fens, jobs, keep,
          [&list](PictureFile&& file) {
            const py::gil_scoped_acquire acquire;
            list.append(Bytes(file));
          },
          CheckSignals);
      return list;
    });
  }

 private:
  std::unique_lock<std::mutex> Claim() {
    std::unique_lock lock(busy_, std::try_to_lock);
    if (!lock.owns_lock()) {
      Raise(PyExc_RuntimeError,
            "this Renderer is drawing on another thread; use one Renderer a thread");
    }
    return lock;
  }

  // Draws on a thread of its own while this one looks for signals. An
  // interrupt is raised at once; the drawing runs on to its end with the
  // renderer, which it then frees, and the next call makes a new one.
  PictureFile DrawInterruptibly(const std::string& fen) {
    auto draw = std::make_shared<BackgroundDraw>();
    std::thread([draw, renderer = renderer_, fen] {
      PictureFile file;
      std::exception_ptr failure;
      try {
        file = renderer->Draw(fen);
      } catch (...) {
        failure = std::current_exception();
      }
      const std::lock_guard lock(draw->Mutex);
      draw->File = std::move(file);
      draw->Failure = failure;
      draw->Done = true;
      draw->Finished.notify_one();
    }).detach();
    const py::gil_scoped_release release;
    std::unique_lock lock(draw->Mutex);
    while (!draw->Finished.wait_for(lock, InterruptPoll, [&] { return draw->Done; })) {
      lock.unlock();
      try {
        CheckSignals();
      } catch (...) {
        renderer_.reset();
        throw;
      }
      lock.lock();
    }
    if (draw->Failure) std::rethrow_exception(draw->Failure);
    return std::move(draw->File);
  }

  std::shared_ptr<const Font> font_;
  ResolvedRequest request_;
  std::shared_ptr<ModuleRenderer> renderer_;  // none after an interrupted drawing
  WorkerRenderers workers_;
  std::mutex busy_;
};

// The option table's rows, in its order, each a dict of its names on every
// front end, its kind, choices, default and help: what the Python layer makes
// its keywords and their help of.
py::list OptionRows() {
  py::list rows;
  for (const LookOption& option : LookOptions()) {
    py::dict row;
    const auto text = [](std::string_view value) { return std::string(value); };
    row["field"] = text(option.Field);
    row["flag"] = text(option.Flag);
    row["short_flag"] = text(option.ShortFlag);
    row["off_flag"] = text(option.OffFlag);
    row["query"] = text(option.Query);
    row["query_off"] = text(option.QueryOff);
    row["query_on"] = text(option.QueryOn);
    row["keyword"] = text(option.Keyword);
    row["off_keyword"] = text(option.OffKeyword);
    row["python_type"] = text(option.PythonType);
    row["kind"] = OptionKindName(option.Kind);
    row["list"] = option.List;
    row["choices"] = text(option.Choices);
    row["default"] = text(option.Default);
    row["help"] = text(option.Help);
    row["off_help"] = text(option.OffHelp);
    rows.append(row);
  }
  return rows;
}

// Bytes to a file replaced whole.
void SaveBytes(const std::string& path, const py::bytes& bytes) {
  const std::string_view view = bytes;
  Translated([&] {
    const py::gil_scoped_release release;
    SaveFile(path, view);
  });
}

// The FEN the moves reach from the start (a FEN or "startpos"), and the last
// move in UCI (None without moves). moves is one text or a list of moves.
py::tuple PlayedMoves(const std::string& start, const py::object& moves) {
  return Translated([&] {
    const Position from = Position::FromText(start);
    const PlayedLine line = py::isinstance<py::str>(moves)
                                ? PlayMoves(from, moves.cast<std::string>())
                                : PlayMoves(from, moves.cast<std::vector<std::string>>());
    const std::optional<Move> last = line.MoveBefore(line.Plies());
    return py::make_tuple(line.Final().Fen(),
                          last ? py::object(py::str(Position::Uci(*last))) : py::none());
  });
}

// Every game of the text as a dict: tags (a list of pairs), san, uci, fens
// (the start's first) and result.
py::list ReadGames(const std::string& text) {
  return Translated([&] {
    py::list games;
    for (const PgnGame& game : ReadPgn(text)) {
      py::dict entry;
      entry["tags"] = game.Tags;
      entry["san"] = game.MainLine.SanMoves();
      std::vector<std::string> ucis;
      for (const Move& move : game.MainLine.Moves) ucis.push_back(Position::Uci(move));
      entry["uci"] = ucis;
      std::vector<std::string> fens;
      for (const Position& position : game.MainLine.Positions) fens.push_back(position.Fen());
      entry["fens"] = fens;
      entry["result"] = game.Result;
      games.append(entry);
    }
    return games;
  });
}

// The animated PNG or GIF (by the keywords' format) of the moves (UCI) from
// the start FEN, drawn with the keywords' look, played plays times (0: for
// ever).
py::bytes Animate(const Keywords& keywords, const std::string& fontDirectory,
                  const std::string& start, const std::vector<std::string>& moves, bool lastMove,
                  bool check, std::uint16_t delay, std::uint16_t lastDelay, std::uint16_t plays) {
  return Translated([&] {
    const ResolvedRequest request = RequestOfKeywords(keywords, fontDirectory);
    if (IsVector(request.Format)) {
      throw KeywordError(KeywordError::Problem::Value, "format", "an animation is a PNG or a GIF");
    }
    const PlayedLine line = PlayMoves(Position::FromText(start), moves);
    std::vector<std::uint8_t> file;
    {
      const py::gil_scoped_release release;
      file = AnimateLine(Font::Load(request.Options.Font), request.Options, line, lastMove, check,
                         delay, lastDelay, {request.Format, plays, request.Matte});
    }
    return Bytes(file);
  });
}

}  // namespace

}  // namespace velmora

PYBIND11_MODULE(_velmora, module) {
  using velmora::NativeRenderer;
  module.doc() = "The native renderers of velmora; use the velmora package instead.";
  py::class_<NativeRenderer>(module, "NativeRenderer")
      .def(py::init(&NativeRenderer::Create), py::arg("keywords"), py::arg("font_directory"))
      .def("render", &NativeRenderer::Render, py::arg("fen"))
      .def("render_many", &NativeRenderer::RenderMany, py::arg("fens"), py::arg("jobs"),
           py::arg("keep"));
  module.def("save_bytes", &velmora::SaveBytes, py::arg("path"), py::arg("data"));
  module.def("play_moves", &velmora::PlayedMoves, py::arg("start"), py::arg("moves"));
  module.def("read_pgn", &velmora::ReadGames, py::arg("text"));
  module.def("animate", &velmora::Animate, py::arg("keywords"), py::arg("font_directory"),
             py::arg("start"), py::arg("moves"), py::arg("last_move"), py::arg("check"),
             py::arg("delay"), py::arg("last_delay"), py::arg("loop"));
  module.def("options", &velmora::OptionRows);
  module.def(
      "format_of_path",
      [](const std::string& path) {
        return velmora::OutputFormatName(velmora::OutputFormatOfPath(path));
      },
      py::arg("path"));
}
