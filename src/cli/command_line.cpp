/*
 * Parses velmora's command line and runs the subcommand it names. The Add functions bind options
 * to plain structs that CLI11 fills, the RequestOf family turns those into requests, and
 * RunVelmoraCommand hands the request to the command and maps errors to an exit status. The look
 * options come from the library's option table: they are registered, checked and applied by row
 * number, so the texts must stay parallel to LookOptions(). Values are checked during parsing and
 * applied afterwards; the settings file then fills in around what the command line gave.
 */
#include "cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "base/exit_status.h"
#include "base/filesystem.h"
#include "base/messages.h"
#include "cli/batch_command.h"
#include "cli/check_font_command.h"
#include "cli/check_pieces_command.h"
#include "cli/game_command.h"
#include "cli/render_command.h"
#include "cli/specimen_sheet.h"
#include "font/font_search.h"
#include "settings/path_rules.h"
#include "settings/settings.h"
#include "velmora/color.h"
#include "velmora/error.h"
#include "velmora/option_table.h"
#include "velmora/options.h"
#include "velmora/request.h"
#include "velmora/shipped_fonts.h"
#include "velmora/version.h"

namespace velmora {

namespace {

constexpr char Prefix[] = "velmora: ";
constexpr char Version[] = "velmora " VELMORA_VERSION;
constexpr char DefaultOutput[] = "diagram.png";
constexpr unsigned MaxJobs = 1024;
constexpr char PngExtension[] = ".png";

// The texts of the option table's rows as given on the command line, by
// row: CLI11 writes into them, so they stay where they are.
struct LookTexts {
  LookTexts()
      : Texts(LookOptions().size()),
        Lists(LookOptions().size()),
        On(std::make_unique<bool[]>(LookOptions().size())),
        Off(std::make_unique<bool[]>(LookOptions().size())) {}

  std::vector<std::string> Texts;
  std::vector<std::vector<std::string>> Lists;
  // Plain arrays because CLI11 binds a flag to a real bool, which std::vector<bool> cannot offer a
  // reference to. make_unique starts them out false.
  std::unique_ptr<bool[]> On;   // a switch's flag
  std::unique_ptr<bool[]> Off;  // a switch's off flag
};

// What the render options hold as given, before the settings file and the
// defaults fill in the rest.
struct RenderOptions {
  std::string Fen;
  std::string Moves;
  std::string Pgn;
  std::size_t Game = 1;
  std::size_t Ply = 0;
  std::string Output = DefaultOutput;
  std::string Config;
  LookTexts Look;
};

struct BatchOptions {
  RenderOptions Look;
  // The same name stands for standard input here and for standard output in an output option.
  std::string Input = StandardOutputName;
  std::string Directory;
  // hardware_concurrency may return 0 when the count is unknown, and at least one worker is
  // needed.
  unsigned Jobs = std::max(1u, std::thread::hardware_concurrency());
  // One shard out of one, which holds every index, since i mod 1 is 0.
  std::string Part = "0/1";
  bool SkipExisting = false;
  bool Quiet = false;
  std::string MaxMemory;  // empty: half the machine's memory
  bool Pgn = false;
  std::string Plies = "last";
};

struct GameOptions {
  RenderOptions Look;
  std::string Pgn;
  std::size_t Game = 1;
  std::uint16_t Delay = DefaultFrameDelay;
  std::uint16_t LastDelay = DefaultLastFrameDelay;
  std::uint32_t Loop = 0;
};

struct CheckFontOptions {
  std::string Font;
  bool Pieces = false;
  std::string Sheet;
  std::int32_t Size = DefaultSize;
};

// Accepts a text that parse takes; else its error's message says what the
// text is not.
template <typename Parse>
CLI::Validator TextCheck(Parse parse) {
  // CLI11 takes an empty string from a validator as success and any other text as the error to
  // show. The exception must be caught here, as it is not one that the parser reports.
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
  // The kind is kept, since the exit status is derived from it; only the message gains the
  // option's name.
  return VelmoraError(failure.Kind(), "--config: " + failure.Message());
}

// The settings file of --config, which must exist: velmora2's reader takes a
// missing file for one without settings.
Settings ConfiguredSettings(const std::string& path) {
  // Raised as for any file named; what LoadSettings raises is the file's.
  if (const FileKind kind = KindOf(path);
      kind == FileKind::Missing || kind == FileKind::Directory) {
    // Called for the error it raises. It stands outside the try below, so that message does not
    // get the "--config: " prefix.
    OpenRegularFile(path);
  }
  try {
    return LoadSettings(path);
  } catch (const VelmoraError& failure) {
    throw ConfigError(failure);
  }
}

// The row's name on the command line.
std::string FlagOf(const LookOption& option) {
  // A row may have an off flag alone, and an error about it still needs a name to show.
  return std::string(option.Flag.empty() ? option.OffFlag : option.Flag);
}

// The rows given on the command line applied to the request.
void ApplyGiven(const LookTexts& texts, const CLI::App& command, DiagramRequest& request) {
  const std::span<const LookOption> rows = LookOptions();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const LookOption& option = rows[row];
    if (option.Kind == OptionKind::Switch) {
      // With both flags of a switch given, the off value is applied second.
      if (texts.On[row]) ApplyOption(option, request, "1");
      if (texts.Off[row]) ApplyOption(option, request, "0");
    } else if (texts.Off[row]) {
      // The off flag of an option that takes a value. The parser refuses the two together, so no
      // given value is passed over here.
      ApplyOption(option, request, "0");
    } else if (option.List && !texts.Lists[row].empty()) {
      std::string joined;
      // CLI11 has split the list at its commas and gathered repeated options, so the items are put
      // back into the single text ApplyOption takes: "a,b" followed by "c" becomes "a,b,c".
      for (const std::string& item : texts.Lists[row]) joined += (joined.empty() ? "" : ",") + item;
      ApplyOption(option, request, joined);
    } else if (!option.Flag.empty() && command.count(std::string(option.Flag)) > 0) {
      // Asks whether the option was given and not whether its text is empty, so an explicit empty
      // value is applied too. The test for a flag comes first because count throws for a name the
      // command lacks.
      ApplyOption(option, request, texts.Texts[row]);
    }
  }
}

// The settings file's look under what the command line gives: its colours
// under the theme's, its font and (in pixels) its size unless given.
void ApplySettings(const Settings& settings, DiagramRequest& request) {
  const auto colour = [](std::int32_t rgb) {
    return ColorFromRgb(static_cast<std::uint32_t>(rgb));
  };
  request.Options.Ink = colour(settings.Text);
  request.Options.Background = colour(settings.Background);
  request.SquareFallback = {colour(settings.LightSquare), colour(settings.DarkSquare)};
  if (!request.Font) request.Font = settings.Font;
  // Leaves before the size is checked, so an unusable size in the file is no error when the
  // command line gives one or the format is a vector one.
  if (request.Size || IsVector(request.Format)) return;
  try {
    CheckSquareSize(settings.Size);
  } catch (const VelmoraError& failure) {
    throw ConfigError(failure);
  }
  request.Size = settings.Size;
}

// The resolved request of the options given to render or batch, its format
// the path's unless --format is given.
ResolvedRequest LookOf(const LookTexts& texts, const std::string& config, const CLI::App& command,
                       OutputFormat format, const std::string& programDirectory) {
  DiagramRequest request;
  // The caller's format goes in first, so that a --format among the given rows can replace it.
  request.Format = format;
  ApplyGiven(texts, command, request);
  // Has to follow ApplyGiven, which shows the settings what is already taken, and precede the
  // resolving, which fills in what is still open.
  if (!config.empty()) ApplySettings(ConfiguredSettings(config), request);
  try {
    return ResolveWithInstalledFonts(std::move(request), programDirectory);
  } catch (const OptionError& error) {
    // The library names the request's field; the user knows the flag, so the message is put under
    // the flag of the row for that field.
    throw VelmoraError(error.Kind(),
                       FlagOf(*OptionOfField(error.Field())) + ": " + error.Message());
  }
}

// Serves both render and game. The latter lacks --moves, --pgn and --ply, so its request comes out
// with no Game, and GameRequestOf adds the PGN path and game number itself.
RenderRequest RequestOf(const RenderOptions& options, const CLI::App& command,
                        const std::string& programDirectory) {
  RenderRequest request;
  request.Fen = options.Fen;
  // Moves and games are render's options alone.
  const auto given = [&command](const char* option) {
    // count would throw for an option the command does not have; this lookup returns null instead.
    const CLI::Option* found = command.get_option_no_throw(option);
    return found != nullptr && found->count() > 0;
  };
  // --game is not asked about, as the parser accepts it only together with --pgn.
  if (given("--moves") || given("--pgn") || given("--ply")) {
    GameInput game;
    game.Moves = options.Moves;
    if (given("--pgn")) game.PgnPath = options.Pgn;
    game.Game = options.Game;
    // Left unset when not given, because 0 is a real choice, the starting position, and must
    // differ from the default of all half-moves.
    if (given("--ply")) game.Ply = options.Ply;
    request.Game = game;
  }
  request.Output = options.Output;
  request.Look = LookOf(options.Look, options.Config, command, OutputFormatOfPath(options.Output),
                        programDirectory);
  return request;
}

// Text options check their values as they are parsed, with the library's
// messages.
CLI::Validator RowCheck(const LookOption& option) {
  // The value is applied to a throwaway request, so a bad one fails while parsing and is reported
  // as a usage error. The row is captured by reference and must outlive the parser.
  return TextCheck([&option](const std::string& text) {
    DiagramRequest scratch;
    ApplyOption(option, scratch, text);
  });
}

// The options of how a diagram looks, which render and batch share: the
// option table's rows, and the settings file.
void AddLookOptions(CLI::App* command, LookTexts& texts, std::string& config) {
  const std::span<const LookOption> rows = LookOptions();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const LookOption& option = rows[row];
    const std::string help(option.Help);
    std::string names(option.Flag);
    if (!option.ShortFlag.empty()) names = std::string(option.ShortFlag) + "," + names;
    if (option.Kind == OptionKind::Switch) {
      if (!option.Flag.empty()) command->add_flag(names, texts.On[row], help);
      if (!option.OffFlag.empty()) {
        command->add_flag(std::string(option.OffFlag), texts.Off[row], std::string(option.OffHelp));
      }
      continue;
    }
    // Without allow_extra_args(false) a list option would go on taking the words after its value,
    // a FEN among them. Items are split at commas, and the check below then runs on each.
    CLI::Option* added = option.List ? command->add_option(names, texts.Lists[row], help)
                                           ->delimiter(',')
                                           ->allow_extra_args(false)
                                     : command->add_option(names, texts.Texts[row], help);
    added->type_name(std::string(option.ValueName))->check(RowCheck(option));
    if (!option.Default.empty()) added->default_str(std::string(option.Default));
    if (!option.OffFlag.empty()) {
      command->add_flag(std::string(option.OffFlag), texts.Off[row], std::string(option.OffHelp))
          ->excludes(added);
    }
  }
  command
      ->add_option("--config", config,
                   "Read font, size, background and text from a velmora2 settings file")
      ->type_name("FILE");
}

CLI::App* AddRender(CLI::App& app, RenderOptions& options) {
  CLI::App* render = app.add_subcommand("render", "Draw one diagram as a PNG, GIF, SVG or PDF");
  render->add_option("FEN", options.Fen,
                     "A whole FEN, or its placement alone; startpos: the starting position");
  render->add_option("--moves", options.Moves,
                     "Moves played from the FEN, in SAN or UCI, such as \"1. e4 e5 2. Nf3\"");
  CLI::Option* pgn = render->add_option(
      "--pgn", options.Pgn, "A game of this PGN file (- for standard input) instead of a FEN");
  // CLI11 looks these names up at once and throws if they are missing, so FEN and --moves have to
  // be added before this line.
  pgn->type_name("FILE")->excludes("FEN")->excludes("--moves");
  render->add_option("--game", options.Game, "The game of the PGN, from 1")
      ->needs(pgn)
      ->check(CLI::PositiveNumber.description(""))
      ->capture_default_str();
  render->add_option("--ply", options.Ply, "Half-moves played (0: the start); default: all");
  render
      ->add_option(
          "-o,--output", options.Output,
          "The picture to write, GIF, SVG or PDF by its extension .gif, .svg or .pdf, else "
          "PNG; "
          "- writes it to standard output")
      ->type_name("FILE")
      ->capture_default_str();
  AddLookOptions(render, options.Look, options.Config);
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
                   "Where the pictures go, NAME.png (or .gif, .svg, .pdf) each")
      ->type_name("DIR")
      ->required();
  batch->add_option("-j,--jobs", options.Jobs, "Worker threads")
      ->type_name("N")
      ->check(CLI::Range(1u, MaxJobs).description(""))
      ->capture_default_str();
  batch->add_option("--shard", options.Part, "Only the lines whose index i has i mod N = K")
      ->type_name("K/N")
      ->check(TextCheck([](const std::string& text) {
        // ParseShard reports a bad text by an empty result, while TextCheck listens for an
        // exception, so one is raised here. The check is what lets BatchRequestOf dereference the
        // parsed shard without a test; the default "0/1" must parse as well.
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
        // An omitted option skips this check, and its empty text then means the default limit.
        if (!ParseByteCount(text)) {
          throw VelmoraError(ErrorKind::Conversion,
                             "'" + text + "' is not a number of bytes such as 512M or 4G");
        }
      }));
  batch->add_flag("--pgn", options.Pgn, "The input is PGN (as a file ending in .pgn is)");
  batch
      ->add_option("--plies", options.Plies,
                   "Of each game of a PGN: all its positions, the last, or the one after K plies")
      ->type_name("all|last|K")
      ->check(TextCheck([](const std::string& text) {
        if (!ParsePlyChoice(text)) {
          throw VelmoraError(ErrorKind::Conversion,
                             "'" + text + "' is not all, last or a number of plies");
        }
      }))
      ->capture_default_str();
  AddLookOptions(batch, options.Look.Look, options.Look.Config);
  return batch;
}

CLI::App* AddGame(CLI::App& app, GameOptions& options) {
  CLI::App* game = app.add_subcommand("game", "Draw a PGN game as an animated PNG or GIF");
  game->add_option("PGN", options.Pgn, "A PGN file; - reads standard input")
      ->type_name("FILE")
      ->required();
  game->add_option("--game", options.Game, "The game of the PGN, from 1")
      ->check(CLI::PositiveNumber.description(""))
      ->capture_default_str();
  game->add_option("--delay", options.Delay, "Milliseconds each position is shown")
      ->type_name("MS")
      ->capture_default_str();
  game->add_option("--last-delay", options.LastDelay, "Milliseconds the last position is shown")
      ->type_name("MS")
      ->capture_default_str();
  game->add_option("--loop", options.Loop, "How many times it plays, 0 for ever")
      ->type_name("N")
      ->check(CLI::Range(0u, 65535u).description(""))
      ->capture_default_str();
  // Replaces the default that RenderOptions shares with render. It must be set before
  // capture_default_str, which copies the value into the help text at that moment.
  options.Look.Output = "game.png";
  game->add_option("-o,--output", options.Look.Output,
                   "The animation to write, a GIF by its extension .gif, else an animated PNG; "
                   "- writes it to standard output")
      ->type_name("FILE")
      ->capture_default_str();
  AddLookOptions(game, options.Look.Look, options.Look.Config);
  return game;
}

// The look's own last move and check are each frame's unless the command
// line gives one.
GameCommandRequest GameRequestOf(const GameOptions& options, const CLI::App& game,
                                 const std::string& programDirectory) {
  GameCommandRequest request;
  request.Look = RequestOf(options.Look, game, programDirectory);
  request.PgnPath = options.Pgn;
  request.Game = options.Game;
  // An absent option and an explicit automatic value both leave the marking to each frame; any
  // other value given fixes it for the whole animation.
  request.LastMove = game.count("--last-move") == 0 || request.Look.Look.LastMoveAuto;
  request.Check = game.count("--check") == 0 || request.Look.Look.Options.Check.Automatic;
  request.Delay = options.Delay;
  request.LastDelay = options.LastDelay;
  request.Plays = options.Loop;
  return request;
}

BatchRequest BatchRequestOf(const BatchOptions& options, const CLI::App& batch,
                            const std::string& programDirectory) {
  BatchRequest request;
  request.Look =
      LookOf(options.Look.Look, options.Look.Config, batch, OutputFormat::Png, programDirectory);
  request.Input = options.Input;
  request.Directory = options.Directory;
  request.Jobs = options.Jobs;
  request.Part = *ParseShard(options.Part);
  request.SkipExisting = options.SkipExisting;
  request.Quiet = options.Quiet;
  // A set Plies is what marks the input as PGN. The extension is compared in lower case, so
  // "GAMES.PGN" counts, whereas PGN on standard input needs --pgn. For a list of positions --plies
  // has no effect.
  if (options.Pgn || AsciiLowerCase(ExtensionOf(options.Input)) == ".pgn") {
    request.Plies = ParsePlyChoice(options.Plies);
  }
  request.MaxMemory = options.MaxMemory.empty() ? DefaultMaxMemory()
                                                : *ParseByteCount(options.MaxMemory);
  return request;
}

CLI::App* AddCheckFont(CLI::App& app, CheckFontOptions& options) {
  CLI::App* check = app.add_subcommand("check-font", "Check a diagram font's glyphs");
  check
      ->add_option("FONT", options.Font, "A TrueType diagram font: a path or a shipped font's name")
      ->required();
  // Kept in a variable because --pieces, added next, excludes it: the piece report draws no sheet.
  CLI::Option* sheet =
      check->add_option("--sheet", options.Sheet, "Also draw every glyph into this PNG")
          ->type_name("FILE");
  check
      ->add_flag("--pieces", options.Pieces,
                 "FONT is a font for a piece set (a path or a family name, as render's --pieces): "
                 "report its chess symbols")
      ->excludes(sheet);
  check->add_option("--size", options.Size, "Pixels per glyph on the sheet, 8 to 1024")
      ->type_name("PX")
      ->check(CLI::Range(MinSheetSize, MaxSheetSize).description(""))
      ->capture_default_str();
  return check;
}

// The argument that names a PNG, when one does.
std::optional<std::string> PictureArgument(const std::vector<std::string>& arguments) {
  // The first match wins, and the test goes by the extension alone; the file need not exist.
  for (const std::string& argument : arguments) {
    if (AsciiLowerCase(ExtensionOf(argument)) == PngExtension) return argument;
  }
  return std::nullopt;
}

// Whether the path's extension names a format that is written.
bool HasPictureExtension(const std::string& path) {
  const std::string extension = AsciiLowerCase(ExtensionOf(path));
  for (const OutputFormat format : AllOutputFormats) {
    if (extension == OutputExtension(format)) return true;
  }
  return false;
}

// Why the request cannot be written as asked: a name whose extension is no
// format written, or a terminal as standard output for a binary file.
std::optional<std::string> OutputProblem(const RenderOptions& options) {
  // The row number is the distance from the table's start, which works because OptionOfField
  // points into the array LookOptions() spans. LookTexts uses the same number for the option's
  // text.
  const std::string& format =
      options.Look.Texts[static_cast<std::size_t>(OptionOfField("Format") - LookOptions().data())];
  const bool given = !format.empty();
  if (options.Output == StandardOutputName) {
    // SVG is text and may go to a terminal. On a pipe or a file isatty does not return 1, so the
    // other formats pass there.
    const bool text = given && ParseOutputFormat(format) == OutputFormat::Svg;
    if (text || ::isatty(STDOUT_FILENO) != 1) return std::nullopt;
    return "-o -: a picture is not written to a terminal; use -o FILE, or a pipe";
  }
  // An explicit --format settles the matter, whatever the file is called.
  if (given || HasPictureExtension(options.Output)) return std::nullopt;
  // For "-o board.jpg" the message proposes "-o board.png".
  return "-o " + options.Output + ": only .png, .gif, .svg and .pdf are written; use -o " +
         ReplaceExtension(options.Output, PngExtension) + ", or --format png";
}

// Prints the parser's complaint and returns the usage status. Surplus arguments get a message of
// their own, with a hint that depends on what they look like.
int UsageError(const CLI::ParseError& error, const CLI::App& app, std::ostream& err) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    // CLI11 lists them last first.
    std::string extras;
    bool options = false;
    // Passing true also collects what the subcommands left over, which is where words after
    // "render" end up.
    for (const std::string& argument : app.remaining(true)) {
      extras += " " + argument;
      // A lone "-" is a file name, not an option, hence the test of the length.
      options = options || (argument.size() > 1 && argument.front() == '-');
    }
    err << Prefix << "unexpected arguments:" << extras << '\n';
    // An unknown option among the extras suppresses both hints, since the stray words may be its
    // values. "render FEN out.png" leaves "out.png" over and gets the advice to use "-o out.png".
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
  // CLI11 writes into these structs while parsing and they are read afterwards, so they stay in
  // this scope beside the app.
  RenderOptions renderOptions;
  BatchOptions batchOptions;
  CheckFontOptions checkOptions;
  GameOptions gameOptions;
  // A run builds only the command it names first, whose options are most of
  // a short run's start; help, the version and errors without one build all.
  const std::string first = arguments.empty() ? std::string() : arguments.front();
  const bool named = first == "render" || first == "batch" || first == "game" ||
                     first == "check-font";
  const auto wanted = [&](std::string_view command) { return !named || first == command; };
  // A null pointer means the command was not built for this run, so each use below tests the
  // pointer before asking whether the command was parsed.
  CLI::App* render = wanted("render") ? AddRender(app, renderOptions) : nullptr;
  CLI::App* batch = wanted("batch") ? AddBatch(app, batchOptions) : nullptr;
  CLI::App* game = wanted("game") ? AddGame(app, gameOptions) : nullptr;
  CLI::App* check = wanted("check-font") ? AddCheckFont(app, checkOptions) : nullptr;
  try {
    // The parser expects the program's name first. The pointers refer into arguments, which
    // outlives the call.
    std::vector<const char*> argv = {"velmora"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& error) {
    // CLI11 reports --help and --version by throwing as well; their exit code of success tells
    // them from real errors, and app.exit prints their text.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
      return app.exit(error, out, err);
    return UsageError(error, app, err);
  }
  // Requests are built inside this try too, so a bad settings file or a font that cannot be found
  // is reported like a failure while drawing.
  try {
    if (render != nullptr && render->parsed()) {
      // The FEN may be left out for a PGN game alone.
      if (render->count("FEN") == 0 && render->count("--pgn") == 0) {
        // The parser cannot demand FEN by itself, because --pgn takes its place.
        err << Prefix << "FEN is required\n" << Prefix << "see velmora --help\n";
        return UsageStatus;
      }
      // Tested before the request is built, so a bad output name is reported without loading
      // settings or fonts.
      if (const auto problem = OutputProblem(renderOptions)) {
        err << Prefix << *problem << '\n';
        return UsageStatus;
      }
      return RunRender(RequestOf(renderOptions, *render, programDirectory), err);
    }
    if (batch != nullptr && batch->parsed())
      return RunBatch(BatchRequestOf(batchOptions, *batch, programDirectory), err);
    if (game != nullptr && game->parsed()) {
      if (const auto problem = OutputProblem(gameOptions.Look)) {
        err << Prefix << *problem << '\n';
        return UsageStatus;
      }
      return RunGame(GameRequestOf(gameOptions, *game, programDirectory), err);
    }
    // Exactly one subcommand is required and the other three have returned, so check-font was
    // parsed and check is not null. With --pieces the font is looked up as render looks up a piece
    // font, without the shipped fonts' directory.
    if (checkOptions.Pieces) return RunCheckPieces(FindFontFile(checkOptions.Font), out);
    CheckFontRequest request{FindFont(checkOptions.Font, programDirectory), std::nullopt,
                             checkOptions.Size};
    if (check->count("--sheet") > 0) request.Sheet = checkOptions.Sheet;
    // A sheet on standard output leaves it no room for the report.
    std::ostream& report = request.Sheet == StandardOutputName ? err : out;
    const int status = RunCheckFont(request, report);
    // Output is buffered, so a full disk or similar may show only at the flush; a report that was
    // cut short must not end with the status of a passing font.
    if (!report.flush()) {
      err << Prefix << "Unable to write to standard output: " << std::strerror(errno) << '\n';
      return FailureStatus;
    }
    return status;
  } catch (const VelmoraError& error) {
    err << Prefix << error.Message() << '\n';
    // The status follows the error's kind, which is why the wrappers above keep the kind when they
    // add an option's name.
    return ExitStatusOf(error.Kind());
  } catch (const std::bad_alloc&) {
    err << Prefix << messages::OutOfMemory << '\n';
    return FailureStatus;
  }
}

}  // namespace velmora
