#include "cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <new>
#include <thread>

#include "base/exit_status.h"
#include "base/filesystem.h"
#include "base/messages.h"
#include "cli/batch_command.h"
#include "cli/check_font_command.h"
#include "cli/render_command.h"
#include "cli/specimen_sheet.h"
#include "font/font_search.h"
#include "settings/path_rules.h"
#include "settings/settings.h"
#include "velmora/color.h"
#include "velmora/error.h"
#include "velmora/options.h"
#include "velmora/shipped_fonts.h"
#include "velmora/square.h"
#include "velmora/theme.h"
#include "velmora/version.h"

namespace velmora {

namespace {

constexpr char Prefix[] = "velmora: ";
constexpr char Version[] = "velmora " VELMORA_VERSION;
constexpr char DefaultOutput[] = "diagram.png";
// Points a square: a common book diagram, 200 pt with the frame.
constexpr std::int32_t DefaultVectorSize = 20;
constexpr unsigned MaxJobs = 1024;
constexpr char PrintTheme[] = "print";
constexpr char PngExtension[] = ".png";

// A settings colour as the options write it.
std::string ColourOption(std::int32_t colour) {
  return ColorText(ColorFromRgb(static_cast<std::uint32_t>(colour)));
}

// What the render options hold as given, before the settings file and the
// defaults fill in the rest.
struct RenderOptions {
  std::string Fen;
  std::string Output = DefaultOutput;
  std::string Size = std::to_string(DefaultSize);
  std::string Font = DefaultFontName;
  std::string Ink = ColourOption(DefaultText);
  std::string Background = ColourOption(DefaultBackground);
  bool Flip = false;
  bool NoCoordinates = false;
  std::string Coordinates = "outside";
  bool NoFrame = false;
  bool Frame = false;
  std::string SvgSize = "pt";
  std::string Pieces;
  std::string Width;
  std::string Scale = "1";
  std::vector<std::string> Marks;
  std::string MarkColour = ColorText(DefaultMarkColor);
  std::vector<std::string> Arrows;
  std::string ArrowColour = ColorText(DefaultArrowColor);
  bool SideToMove = false;
  std::string Theme = PrintTheme;
  std::string Light;
  std::string Dark;
  std::string PieceFill = "auto";
  std::string LastMove;
  std::string LastMoveColour = ColorText(DefaultLastMoveColor);
  std::string Check;
  std::string CheckColour = ColorText(DefaultCheckColor);
  std::string Caption;
  std::string Dpi;
  bool Grey = false;
  std::string Config;
  bool Compact = false;
  bool Rgba = false;
  bool Lenient = false;
  std::string Format;  // empty: taken from the output's extension
};

struct BatchOptions {
  RenderOptions Look;
  std::string Input = StandardOutputName;
  std::string Directory;
  unsigned Jobs = std::max(1u, std::thread::hardware_concurrency());
  std::string Part = "0/1";
  bool SkipExisting = false;
  bool Quiet = false;
  std::string MaxMemory;  // empty: half the machine's memory
};

struct CheckFontOptions {
  std::string Font;
  std::string Sheet;
  std::int32_t Size = DefaultSize;
};

// Accepts a text that parse takes; else its error's message says what the
// text is not.
template <typename Parse>
CLI::Validator TextCheck(Parse parse) {
  return CLI::Validator(
      [parse](std::string& text) {
        try {
          parse(text);
          return std::string();
        } catch (const VelmoraError& error) {
          return error.Message();
        }
      },
      "");
}

VelmoraError ConfigError(const VelmoraError& failure) {
  return VelmoraError(failure.Kind(), "--config: " + failure.Message());
}

// The settings file of --config, which must exist: velmora2's reader takes a
// missing file for one without settings.
Settings ConfiguredSettings(const std::string& path) {
  // Raised as for any file named; what LoadSettings raises is the file's.
  if (const FileKind kind = KindOf(path);
      kind == FileKind::Missing || kind == FileKind::Directory) {
    OpenRegularFile(path);
  }
  try {
    return LoadSettings(path);
  } catch (const VelmoraError& failure) {
    throw ConfigError(failure);
  }
}

// A whole number of pixels or times, as typed.
std::int32_t ParseSize(const std::string& text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < 1) {
    throw VelmoraError(ErrorKind::Conversion, "'" + text + "' is not a whole number above 0");
  }
  return value;
}

// The font to find: as given on the command line or in the settings file;
// else the default, or below 24 px a square the small design, which stays
// clean there.
std::string FontNameOf(const RenderOptions& options, bool given, const Settings& settings,
                       std::int32_t squareSize) {
  if (given) return options.Font;
  if (!options.Config.empty()) return settings.Font;
  return DefaultFontFor(squareSize);
}

// The request of the options given to command, render or batch.
RenderRequest RequestOf(const RenderOptions& options, const CLI::App& command,
                        const std::string& programDirectory) {
  Settings settings;
  settings.Font = DefaultFontName;
  if (!options.Config.empty()) settings = ConfiguredSettings(options.Config);
  const auto given = [&command](const char* option) { return command.count(option) > 0; };

  RenderRequest request;
  request.Fen = options.Fen;
  request.Output = options.Output;
  request.Lenient = options.Lenient;
  request.Format = given("--format") ? ParsePictureFormat(options.Format)
                                     : FormatOfPath(options.Output);
  DiagramOptions& look = request.Options;
  if (given("--size")) {
    look.SquareSize = ParseSquareSize(options.Size);
  } else if (request.Format != PictureFormat::Png) {
    // A settings file's size is in pixels.
    look.SquareSize = DefaultVectorSize;
  } else {
    look.SquareSize = settings.Size;
    try {
      CheckSquareSize(look.SquareSize);
    } catch (const VelmoraError& failure) {
      throw ConfigError(failure);
    }
  }
  look.Font =
      FindFont(FontNameOf(options, given("--font"), settings, look.SquareSize), programDirectory);
  const auto settingsColour = [](std::int32_t colour) {
    return ColorFromRgb(static_cast<std::uint32_t>(colour));
  };
  look.Ink = settingsColour(settings.Text);
  look.Background = settingsColour(settings.Background);
  if (given("--theme")) ApplyTheme(look, options.Theme);
  if (given("--ink")) look.Ink = ParseColor(options.Ink);
  if (given("--background")) look.Background = ParseBackground(options.Background);
  if (given("--light") || given("--dark")) {
    SquareColors squares = look.Squares.value_or(
        SquareColors{settingsColour(settings.LightSquare), settingsColour(settings.DarkSquare)});
    if (given("--light")) squares.Light = ParseColor(options.Light);
    if (given("--dark")) squares.Dark = ParseColor(options.Dark);
    look.Squares = squares;
  }
  look.WhitePieceFill = ParsePieceFill(options.PieceFill);
  if (given("--pieces")) look.Pieces = FindFontFile(options.Pieces);
  look.Flip = options.Flip;
  look.Coordinates = options.NoCoordinates ? CoordinateStyle::None
                                           : ParseCoordinateStyle(options.Coordinates);
  // Inside coordinates are the web's look: the board alone unless the frame is asked for.
  look.Frame = options.Frame || (!options.NoFrame && look.Coordinates != CoordinateStyle::Inside);
  look.SvgSize = ParseSvgUnit(options.SvgSize);
  for (const std::string& mark : options.Marks) look.Marks.push_back(ParseMark(mark));
  if (given("--mark-color")) look.MarkColor = ParseColor(options.MarkColour);
  for (const std::string& arrow : options.Arrows) look.Arrows.push_back(ParseArrow(arrow));
  if (given("--arrow-color")) look.ArrowColor = ParseColor(options.ArrowColour);
  if (given("--last-move")) look.LastMove = ParseMove(options.LastMove);
  if (given("--last-move-color")) look.LastMoveColor = ParseColor(options.LastMoveColour);
  if (given("--check")) look.Check = ParseCheck(options.Check);
  if (given("--check-color")) look.CheckColor = ParseColor(options.CheckColour);
  look.SideToMove = options.SideToMove;
  look.Caption = options.Caption;
  look.CaptionFont = FindCaptionFont(programDirectory);
  // A PNG is indexed unless RGBA is asked for; a vector file is neither,
  // and asking for a compact one is an error (FormatProblem).
  const bool indexed = request.Format == PictureFormat::Png ? !options.Rgba : options.Compact;
  look.Format = indexed ? PngFormat::Indexed : PngFormat::Rgba;
  if (given("--dpi")) look.Dpi = ParseDpi(options.Dpi);
  look.Grey = options.Grey;
  // The size by the picture's width and the screen's density, once the
  // frame is known; the font follows the size unless one is given.
  if (given("--width")) look.SquareSize = SquareSizeForWidth(ParseSize(options.Width), look);
  if (given("--scale")) ApplyScale(look, ParseSize(options.Scale));
  if (given("--width") || given("--scale")) {
    look.Font =
        FindFont(FontNameOf(options, given("--font"), settings, look.SquareSize), programDirectory);
  }
  return request;
}

// The options of how a diagram looks, which render and batch share.
void AddLookOptions(CLI::App* render, RenderOptions& options) {
  render
      ->add_option("-s,--size", options.Size,
                   "Pixels per square, 1 to 3276; points for SVG and PDF, 20 unless given")
      ->type_name("PX|PT")
      ->check(TextCheck([](const std::string& text) { return ParseSquareSize(text); }))
      ->capture_default_str();
  render
      ->add_option("--pieces", options.Pieces,
                   "Pieces from a font with the Unicode chess symbols: a path, or a font's name "
                   "such as \"DejaVu Sans\", \"FreeSerif\", \"Noto Sans Symbols2\" or "
                   "\"Symbola\", over the diagram font's squares or the theme's")
      ->type_name("FONT");
  render
      ->add_option("--width", options.Width,
                   "The largest square size whose picture is at most PX wide (the picture may "
                   "be a few pixels narrower)")
      ->type_name("PX")
      ->excludes("--size")
      ->check(TextCheck(ParseSize));
  render
      ->add_option("--scale", options.Scale,
                   "For high-density screens: N times the size (1 to 4), the PNG's resolution "
                   "96 x N dots per inch unless --dpi")
      ->type_name("N")
      ->check(TextCheck(ParseSize));
  render
      ->add_option("-f,--font", options.Font,
                   "A TrueType diagram font: a path, or tolvendi, tolvendi-serif, tolvendi-sans, "
                   "tolvendi-small; without it, tolvendi-small below 24 px a square")
      ->type_name("FONT")
      ->capture_default_str();
  render
      ->add_option("--theme", options.Theme,
                   "The board's colours: " + ThemeNames() + "; print is the font's own squares")
      ->type_name("NAME")
      ->check(TextCheck([](const std::string& text) {
        DiagramOptions look;
        ApplyTheme(look, text);
      }))
      ->capture_default_str();
  render->add_option("--light", options.Light, "Solid light squares of this colour")
      ->type_name("COLOR")
      ->check(TextCheck(ParseColor));
  render->add_option("--dark", options.Dark, "Solid dark squares of this colour")
      ->type_name("COLOR")
      ->check(TextCheck(ParseColor));
  render
      ->add_option("--piece-fill", options.PieceFill,
                   "The inside of white pieces: a colour, none, or auto (white on solid squares)")
      ->type_name("COLOR|none|auto")
      ->check(TextCheck(ParsePieceFill))
      ->capture_default_str();
  render->add_option("--ink", options.Ink, "The colour of every glyph")
      ->type_name("COLOR")
      ->check(TextCheck(ParseColor))
      ->capture_default_str();
  render->add_option("--background", options.Background, "Behind the glyphs; none is transparent")
      ->type_name("COLOR|none")
      ->check(TextCheck(ParseBackground))
      ->capture_default_str();
  render->add_flag("--flip", options.Flip, "Black at the bottom");
  CLI::Option* coordinates =
      render
          ->add_option("--coordinates", options.Coordinates,
                       "Where the files' letters and the ranks' digits go: outside (in the "
                       "frame), inside (in the corners of the edge squares, without the frame "
                       "unless --frame), none, or all (in the frame on all four sides)")
          ->type_name("STYLE")
          ->check(TextCheck(ParseCoordinateStyle))
          ->capture_default_str();
  render
      ->add_flag("--no-coordinates", options.NoCoordinates,
                 "The frame without rank and file labels: --coordinates none")
      ->excludes(coordinates);
  CLI::Option* noFrame = render->add_flag("--no-frame", options.NoFrame, "The 8 x 8 board alone");
  render
      ->add_flag("--frame", options.Frame,
                 "The frame's plain edges round inside coordinates (the frame is drawn otherwise)")
      ->excludes(noFrame);
  render
      ->add_option("--svg-size", options.SvgSize,
                   "The unit of an SVG's width and height: pt for print, px for pages")
      ->type_name("pt|px")
      ->check(TextCheck(ParseSvgUnit))
      ->capture_default_str();
  render
      ->add_option("--mark", options.Marks,
                   "Squares to fill beneath their glyphs, such as e4,d5; a colour letter G, R, B "
                   "or Y in front gives one its own colour, as in Re4")
      ->type_name("SQUARES")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(TextCheck(ParseMark));
  render->add_option("--mark-color", options.MarkColour, "The colour of marked squares")
      ->type_name("COLOR")
      ->check(TextCheck(ParseColor))
      ->capture_default_str();
  render
      ->add_option("--arrow", options.Arrows,
                   "Arrows over the pieces, such as e2e4,g8f6, or circles on one square, such as "
                   "e4; a colour letter G, R, B or Y in front gives one its own colour, as in "
                   "Ge2e4,Rh7")
      ->type_name("MOVES")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(TextCheck(ParseArrow));
  render->add_option("--arrow-color", options.ArrowColour, "The colour of arrows")
      ->type_name("COLOR")
      ->check(TextCheck(ParseColor))
      ->capture_default_str();
  render
      ->add_option("--last-move", options.LastMove,
                   "Fill both squares of the last move, in UCI such as e2e4 or e7e8q")
      ->type_name("MOVE")
      ->check(TextCheck(ParseMove));
  render->add_option("--last-move-color", options.LastMoveColour, "The colour of the last move")
      ->type_name("COLOR")
      ->check(TextCheck(ParseColor))
      ->capture_default_str();
  render
      ->add_option("--check", options.Check,
                   "A red glow beneath the king in check: its square, or auto for the side to "
                   "move's king when the placement shows it attacked")
      ->type_name("SQUARE|auto")
      ->check(TextCheck(ParseCheck));
  render->add_option("--check-color", options.CheckColour, "The colour of the check's glow")
      ->type_name("COLOR")
      ->check(TextCheck(ParseColor))
      ->capture_default_str();
  render
      ->add_option("--caption", options.Caption,
                   "One line under the board; auto says whose move it is, from the FEN")
      ->type_name("TEXT");
  render
      ->add_flag("--side-to-move", options.SideToMove,
                 "A mark in the frame beside rank 1 (white to move) or rank 8 (black)")
      ->excludes(noFrame);
  render
      ->add_option("--config", options.Config,
                   "Read font, size, background and text from a velmora2 settings file")
      ->type_name("FILE");
  render->add_flag("--rgba", options.Rgba, "An 8-bit RGBA PNG instead of the indexed-colour one");
  render->add_flag("--compact", options.Compact, "An indexed-colour PNG (the default)");
  render->add_option("--dpi", options.Dpi, "The resolution for print, written in the PNG")
      ->type_name("N")
      ->check(TextCheck(ParseDpi));
  render->add_flag("--grey", options.Grey, "A greyscale PNG when every pixel is grey");
  render->add_flag("--lenient", options.Lenient, "Draw the placement unchecked, as velmora2 does");
  render
      ->add_option("--format", options.Format,
                   "png, svg or pdf; for render, the output's extension unless given")
      ->type_name("FORMAT")
      ->check(TextCheck(ParsePictureFormat));
}

CLI::App* AddRender(CLI::App& app, RenderOptions& options) {
  CLI::App* render = app.add_subcommand("render", "Draw one diagram as a PNG, SVG or PDF");
  render->add_option("FEN", options.Fen, "A whole FEN, or its placement alone")->required();
  render
      ->add_option("-o,--output", options.Output,
                   "The picture to write, SVG or PDF by its extension .svg or .pdf, else PNG; "
                   "- writes it to standard output")
      ->type_name("FILE")
      ->capture_default_str();
  AddLookOptions(render, options);
  return render;
}

CLI::App* AddBatch(CLI::App& app, BatchOptions& options) {
  CLI::App* batch = app.add_subcommand("batch", "Draw a diagram for every line of a list");
  batch
      ->add_option("INPUT", options.Input,
                   "Lines of [NAME<TAB>]FEN or EPD; - or nothing reads standard input")
      ->type_name("FILE");
  batch
      ->add_option("-d,--directory", options.Directory,
                   "Where the pictures go, NAME.png (or .svg, .pdf) each")
      ->type_name("DIR")
      ->required();
  batch->add_option("-j,--jobs", options.Jobs, "Worker threads")
      ->type_name("N")
      ->check(CLI::Range(1u, MaxJobs).description(""))
      ->capture_default_str();
  batch->add_option("--shard", options.Part, "Only the lines whose index i has i mod N = K")
      ->type_name("K/N")
      ->check(TextCheck([](const std::string& text) {
        if (!ParseShard(text)) {
          throw VelmoraError(ErrorKind::Conversion,
                             "'" + text + "' is not a shard K/N with 0 <= K < N");
        }
      }))
      ->capture_default_str();
  batch->add_flag("--skip-existing", options.SkipExisting,
                  "Leave a line whose picture exists alone");
  batch->add_flag("-q,--quiet", options.Quiet, "No progress line and no summary");
  batch
      ->add_option("--max-memory", options.MaxMemory,
                   "What the workers may take together, such as 4G; fewer run at once beyond it")
      ->type_name("BYTES")
      ->check(TextCheck([](const std::string& text) {
        if (!ParseByteCount(text)) {
          throw VelmoraError(ErrorKind::Conversion,
                             "'" + text + "' is not a number of bytes such as 512M or 4G");
        }
      }));
  AddLookOptions(batch, options.Look);
  return batch;
}

BatchRequest BatchRequestOf(const BatchOptions& options, const CLI::App& batch,
                            const std::string& programDirectory) {
  BatchRequest request;
  request.Look = RequestOf(options.Look, batch, programDirectory);
  request.Input = options.Input;
  request.Directory = options.Directory;
  request.Jobs = options.Jobs;
  request.Part = *ParseShard(options.Part);
  request.SkipExisting = options.SkipExisting;
  request.Quiet = options.Quiet;
  request.MaxMemory = options.MaxMemory.empty() ? DefaultMaxMemory()
                                                : *ParseByteCount(options.MaxMemory);
  return request;
}

CLI::App* AddCheckFont(CLI::App& app, CheckFontOptions& options) {
  CLI::App* check = app.add_subcommand("check-font", "Check a diagram font's glyphs");
  check
      ->add_option("FONT", options.Font, "A TrueType diagram font: a path or a shipped font's name")
      ->required();
  check->add_option("--sheet", options.Sheet, "Also draw every glyph into this PNG")
      ->type_name("FILE");
  check->add_option("--size", options.Size, "Pixels per glyph on the sheet, 8 to 1024")
      ->type_name("PX")
      ->check(CLI::Range(MinSheetSize, MaxSheetSize).description(""))
      ->capture_default_str();
  return check;
}

// The argument that names a PNG, when one does.
std::optional<std::string> PictureArgument(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (AsciiLowerCase(ExtensionOf(argument)) == PngExtension) return argument;
  }
  return std::nullopt;
}

// Whether the path's extension names a format that is written.
bool HasPictureExtension(const std::string& path) {
  const std::string extension = AsciiLowerCase(ExtensionOf(path));
  for (const PictureFormat format : {PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf}) {
    if (extension == FormatExtension(format)) return true;
  }
  return false;
}

// Why the request cannot be written as asked: a name whose extension is no
// format written, or a terminal as standard output for a binary file.
std::optional<std::string> OutputProblem(const RenderOptions& options) {
  const bool given = !options.Format.empty();
  if (options.Output == StandardOutputName) {
    const bool text = given && ParsePictureFormat(options.Format) == PictureFormat::Svg;
    if (text || ::isatty(STDOUT_FILENO) != 1) return std::nullopt;
    return "-o -: a picture is not written to a terminal; use -o FILE, or a pipe";
  }
  if (given || HasPictureExtension(options.Output)) return std::nullopt;
  return "-o " + options.Output + ": only .png, .svg and .pdf are written; use -o " +
         ReplaceExtension(options.Output, PngExtension) + ", or --format png";
}

int UsageError(const CLI::ParseError& error, const CLI::App& app, std::ostream& err) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    // CLI11 lists them last first.
    std::string extras;
    bool options = false;
    for (const std::string& argument : app.remaining(true)) {
      extras += " " + argument;
      options = options || (argument.size() > 1 && argument.front() == '-');
    }
    err << Prefix << "unexpected arguments:" << extras << '\n';
    if (const auto picture = PictureArgument(app.remaining(true)); picture && !options) {
      // velmora2 takes the picture as a second argument.
      err << Prefix << "use -o " << *picture << " to name the picture\n";
    } else if (!options) {
      // Words that are no options are most likely the rest of an unquoted FEN.
      err << Prefix
          << "a FEN with blanks must be quoted, as in velmora render \"8/8/8/8/8/8/8/8 w - - 0 "
             "1\"\n";
    }
  } else {
    err << Prefix << error.what() << '\n';
  }
  err << Prefix << "see velmora --help\n";
  return UsageStatus;
}

}  // namespace

int RunVelmoraCommand(const std::vector<std::string>& arguments,
                      const std::string& programDirectory, std::ostream& out, std::ostream& err) {
  CLI::App app("Chess diagrams from FEN, typeset with a TrueType chess font.", "velmora");
  app.set_version_flag("--version", Version);
  app.require_subcommand(1);
  app.footer("velmora serve [OPTIONS]: diagrams over HTTP; see velmora serve --help");
  RenderOptions renderOptions;
  BatchOptions batchOptions;
  CheckFontOptions checkOptions;
  CLI::App* render = AddRender(app, renderOptions);
  CLI::App* batch = AddBatch(app, batchOptions);
  CLI::App* check = AddCheckFont(app, checkOptions);
  try {
    std::vector<const char*> argv = {"velmora"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
      return app.exit(error, out, err);
    return UsageError(error, app, err);
  }
  try {
    if (render->parsed()) {
      if (const auto problem = OutputProblem(renderOptions)) {
        err << Prefix << *problem << '\n';
        return UsageStatus;
      }
      return RunRender(RequestOf(renderOptions, *render, programDirectory), err);
    }
    if (batch->parsed())
      return RunBatch(BatchRequestOf(batchOptions, *batch, programDirectory), err);
    CheckFontRequest request{FindFont(checkOptions.Font, programDirectory), std::nullopt,
                             checkOptions.Size};
    if (check->count("--sheet") > 0) request.Sheet = checkOptions.Sheet;
    // A sheet on standard output leaves it no room for the report.
    std::ostream& report = request.Sheet == StandardOutputName ? err : out;
    const int status = RunCheckFont(request, report);
    if (!report.flush()) {
      err << Prefix << "Unable to write to standard output: " << std::strerror(errno) << '\n';
      return FailureStatus;
    }
    return status;
  } catch (const VelmoraError& error) {
    err << Prefix << error.Message() << '\n';
    return ExitStatusOf(error.Kind());
  } catch (const std::bad_alloc&) {
    err << Prefix << messages::OutOfMemory << '\n';
    return FailureStatus;
  }
}

}  // namespace velmora
