// A board scene (board_scene.h) as an SVG document for print and for web
// pages, written as text here rather than through cairo, whose SVG surface
// can neither name the parts of a picture nor keep its ids apart from
// another picture's on the same page.
//
// The document is the raster renderer's picture as filled paths. Each
// distinct glyph (the diagram font's, the white pieces' insides, the
// caption's letters) is defined once and placed with <use> at every cell that
// shows it. Every id starts with a prefix taken from a hash of the document,
// so that two different pictures inlined in one page never share an id and
// the same picture always has the same bytes. The parts carry class names a
// page can style and script: "square light e4", "piece white knight e4",
// "lastmove e2", "mark e4", "check e1", "arrow g1 f3", "circle e5",
// "coordinate file a", "coordinate rank 1", "frame", "side-to-move white",
// "caption". <title> and <desc> say what the picture shows.
//
// Coordinates are in scene units (one square SquareSize units); the
// document's width and height state them in points or in pixels. Pure; raises
// only "Out of memory" (out-of-memory error).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/board_scene.h"
#include "vector/vector_faces.h"
#include "velmora/options.h"

namespace velmora {

struct SvgDocument {
  std::string Title;        // the caption, else the FEN
  std::string Description;  // the FEN
  SvgUnit Unit = SvgUnit::Points;
};

// The path data of the glyphs written so far, kept between the documents of
// one renderer (one pair of faces), since writing them is most of an SVG's
// cost. It holds at most MaxPaths paths and forgets them all when full, so
// that captions in many scripts cannot grow it without bound. One thread at
// a time.
class SvgPathCache {
 public:
  static constexpr std::size_t MaxPaths = 4096;

  // The path of key, made by make on its first use.
  const std::string& Path(std::uint64_t key, const std::function<std::string()>& make);

 private:
  std::unordered_map<std::uint64_t, std::string> paths_;
};

// The document of the scene; cache may be null.
std::vector<std::uint8_t> WriteSvg(const BoardScene& scene, const VectorFaces& faces,
                                   const SvgDocument& document, SvgPathCache* cache = nullptr);

}  // namespace velmora
