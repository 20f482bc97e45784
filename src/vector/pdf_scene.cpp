#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>

#include "base/messages.h"
#include "layout/board_request.h"
#include "layout/caption_layout.h"
#include "raster/board_paint.h"
#include "vector/piece_interior.h"
#include "vector/vector_picture.h"
#include "velmora/error.h"

namespace velmora {

namespace {

constexpr char Creator[] = "velmora";

// Where the font face finds the outlines of its glyphs.
const cairo_user_data_key_t FontKey{};

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct FontFaceDeleter {
  void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};

void Check(cairo_status_t status) {
  if (status == CAIRO_STATUS_SUCCESS) return;
  if (status == CAIRO_STATUS_NO_MEMORY) {
    throw VelmoraError(ErrorKind::OutOfMemory, messages::OutOfMemory);
  }
  throw VelmoraError(ErrorKind::InputOutput, std::string("Unable to draw the vector picture: ") +
                                                 cairo_status_to_string(status));
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  auto& file = *static_cast<std::vector<std::uint8_t>*>(closure);
  try {
    file.insert(file.end(), data, data + length);
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_NO_MEMORY;
  }
  return CAIRO_STATUS_SUCCESS;
}

// Adds the path to the context's, each point through place.
template <typename Place>
void AddPath(cairo_t* context, const ScenePath& path, Place place) {
  for (const PathCommand& command : path.Commands) {
    const auto& [p0, p1, p2] = command.Points;
    switch (command.Step) {
      case PathStep::Move: {
        const ScenePoint to = place(p0);
        cairo_move_to(context, to.X, to.Y);
        break;
      }
      case PathStep::Line: {
        const ScenePoint to = place(p0);
        cairo_line_to(context, to.X, to.Y);
        break;
      }
      case PathStep::Cubic: {
        const ScenePoint c1 = place(p0), c2 = place(p1), to = place(p2);
        cairo_curve_to(context, c1.X, c1.Y, c2.X, c2.Y, to.X, to.Y);
        break;
      }
      case PathStep::Close: cairo_close_path(context); break;
      case PathStep::Circle: {
        // Placing mirrors the plane, which turns the winding over; only the
        // windings' agreement counts for the non-zero rule.
        const ScenePoint centre = place(p0);
        cairo_new_sub_path(context);
        if (command.Clockwise) {
          cairo_arc_negative(context, centre.X, centre.Y, command.Radius, 0, -2 * std::numbers::pi);
        } else {
          cairo_arc(context, centre.X, centre.Y, command.Radius, 0, 2 * std::numbers::pi);
        }
        cairo_close_path(context);
        break;
      }
    }
  }
}

// A glyph of the user font: the code's outline, with the em as font space's
// unit and y downward, as cairo's glyphs are.
cairo_status_t RenderGlyph(cairo_scaled_font_t* scaled, unsigned long glyph, cairo_t* context,
                           cairo_text_extents_t* extents) {
  const auto* glyphs = static_cast<const GlyphOutlines*>(
      cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(scaled), &FontKey));
  AddPath(context, glyphs->Outline(static_cast<std::uint32_t>(glyph)), [](ScenePoint point) {
    return ScenePoint{point.X, -point.Y};
  });
  cairo_fill(context);
  extents->x_advance = 1;
  return CAIRO_STATUS_SUCCESS;
}

std::unique_ptr<cairo_font_face_t, FontFaceDeleter> GlyphFont(const GlyphOutlines& glyphs) {
  std::unique_ptr<cairo_font_face_t, FontFaceDeleter> face(cairo_user_font_face_create());
  cairo_user_font_face_set_render_glyph_func(face.get(), RenderGlyph);
  Check(cairo_font_face_set_user_data(face.get(), &FontKey, const_cast<GlyphOutlines*>(&glyphs),
                                      nullptr));
  return face;
}

void SetColor(cairo_t* context, const agg::rgba8& color) {
  cairo_set_source_rgba(context, color.r / 255.0, color.g / 255.0, color.b / 255.0,
                        color.a / 255.0);
}

std::unique_ptr<cairo_surface_t, SurfaceDeleter> Surface(double width, double height,
                                                         std::vector<std::uint8_t>& file) {
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Append, &file, width, height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, Creator);
  // No date: the same picture is the same bytes whenever it is drawn.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
  return std::unique_ptr<cairo_surface_t, SurfaceDeleter>(surface);
}

// The scene's plane on the page: y downward from the board's top, the
// caption's band below it.
struct Page {
  double Side = 0;
  double Size = 0;  // a square

  ScenePoint operator()(ScenePoint point) const { return {point.X, Side - point.Y}; }
  void Cell(cairo_t* context, CellPosition cell) const {
    cairo_rectangle(context, Size * cell.Column, Side - Size * (cell.Row + 1), Size, Size);
  }
};

void FillCell(cairo_t* context, const Page& page, const CellFill& fill) {
  SetColor(context, fill.Color);
  page.Cell(context, fill.Cell);
  cairo_fill(context);
}

// Samples of the glow's strength as the stops of a radial gradient: its
// strength is straight between the samples, on which its bends fall.
constexpr int GlowStops = 20;

void FillGlow(cairo_t* context, const Page& page, const CellFill& glow) {
  const ScenePoint centre =
      page({page.Size * (glow.Cell.Column + 0.5), page.Size * (glow.Cell.Row + 0.5)});
  cairo_pattern_t* gradient =
      cairo_pattern_create_radial(centre.X, centre.Y, 0, centre.X, centre.Y, page.Size / 2);
  const agg::rgba8& c = glow.Color;
  for (int stop = 0; stop <= GlowStops; ++stop) {
    const double at = static_cast<double>(stop) / GlowStops;
    cairo_pattern_add_color_stop_rgba(gradient, at, c.r / 255.0, c.g / 255.0, c.b / 255.0,
                                      c.a / 255.0 * GlowStrength(at));
  }
  cairo_set_source(context, gradient);
  cairo_pattern_destroy(gradient);
  page.Cell(context, glow.Cell);
  cairo_fill(context);
}

void FillInside(cairo_t* context, const Page& page, const PieceFillCell& fill,
                const GlyphOutlines& glyphs) {
  const GlyphCell& piece = fill.Piece;
  SetColor(context, fill.Color);
  AddPath(context, PieceInterior(glyphs.Outline(piece.Glyph)), [&](ScenePoint point) {
    return page({page.Size * (piece.Column + point.X), page.Size * (piece.Row + point.Y)});
  });
  cairo_fill(context);
}

// The frame's glyphs in the coordinate colour as one path: filled cell by
// cell, a rasteriser covers the pixels where two cells meet twice at part
// strength, and the line shows a seam there. The board's glyphs go in the
// ink, each distinct one a glyph of a Type 3 font.
void DrawGlyphs(cairo_t* context, const Page& page, const BoardScene& scene,
                const GlyphOutlines& outlines) {
  for (const GlyphCell& cell : scene.Glyphs) {
    if (IsBoardGlyph(cell.Glyph)) continue;
    AddPath(context, outlines.Outline(cell.Glyph), [&](ScenePoint point) {
      return page({page.Size * (cell.Column + point.X), page.Size * (cell.Row + point.Y)});
    });
  }
  SetColor(context, scene.CoordinateInk);
  cairo_fill(context);
  const auto glyphFont = GlyphFont(outlines);
  cairo_set_font_face(context, glyphFont.get());
  cairo_set_font_size(context, page.Size);
  std::vector<cairo_glyph_t> glyphs;
  for (const GlyphCell& cell : scene.Glyphs) {
    if (!IsBoardGlyph(cell.Glyph)) continue;
    const ScenePoint origin = page({page.Size * cell.Column, page.Size * cell.Row});
    glyphs.push_back({cell.Glyph, origin.X, origin.Y});
  }
  SetColor(context, scene.Ink);
  cairo_show_glyphs(context, glyphs.data(), static_cast<int>(glyphs.size()));
}

// The lines set as the raster renderer sets them (caption_layout.h), the
// letters of each face in a run of their own.
void DrawCaption(cairo_t* context, const BoardScene& scene, const CaptionFaces& faces) {
  const CaptionGlyphs placed = PlaceCaptionGlyphs(scene.Caption, faces, scene.Width, scene.Height,
                                                  scene.SquareSize, scene.CaptionLines);
  if (placed.Glyphs.empty()) return;
  SetColor(context, scene.CoordinateInk);
  for (std::size_t face = 0; face < faces.size(); ++face) {
    std::vector<cairo_glyph_t> glyphs;
    for (const CaptionGlyph& glyph : placed.Glyphs) {
      if (glyph.Face == face) glyphs.push_back({glyph.Code, glyph.X, glyph.Y});
    }
    if (glyphs.empty()) continue;
    const auto font = GlyphFont(*faces[face]);
    cairo_set_font_face(context, font.get());
    cairo_set_font_size(context, placed.Ppem);
    cairo_show_glyphs(context, glyphs.data(), static_cast<int>(glyphs.size()));
  }
}

// Beneath or over the glyphs, what lies beneath them drawn before them looks
// the same.
void Draw(cairo_t* context, const BoardScene& scene, const VectorFaces& faces) {
  const Page page = {static_cast<double>(scene.Width), static_cast<double>(scene.SquareSize)};
  if (scene.Background) {
    SetColor(context, *scene.Background);
    cairo_paint(context);
  }
  for (const CellFill& square : scene.Squares) FillCell(context, page, square);
  for (const CellFill& fill : scene.Underlay) FillCell(context, page, fill);
  if (scene.Check) FillGlow(context, page, *scene.Check);
  if (faces.Pieces != nullptr) {
    for (const PieceFillCell& fill : scene.Fills) FillInside(context, page, fill, *faces.Pieces);
    DrawGlyphs(context, page, scene, *faces.Pieces);
  }
  for (const FilledPath& filled : scene.Overlay) {
    SetColor(context, filled.Color);
    AddPath(context, filled.Path, page);
    cairo_fill(context);
  }
  if (!scene.Caption.empty() && !faces.Caption.empty()) DrawCaption(context, scene, faces.Caption);
}

}  // namespace

std::vector<std::uint8_t> DrawPdfScene(const BoardScene& scene, const VectorFaces& faces) {
  std::vector<std::uint8_t> file;
  {
    const auto surface = Surface(scene.Width, scene.Height, file);
    Check(cairo_surface_status(surface.get()));
    {
      const std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
      Draw(context.get(), scene, faces);
      Check(cairo_status(context.get()));
    }
    cairo_surface_finish(surface.get());
    Check(cairo_surface_status(surface.get()));
  }
  return file;
}

}  // namespace velmora
