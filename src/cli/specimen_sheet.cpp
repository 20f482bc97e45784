#include "cli/specimen_sheet.h"

#include <algorithm>

#include "cli/render_command.h"
#include "png/pixel_buffer.h"
#include "raster/diagram_glyphs.h"
#include "raster/drawing_object.h"
#include "velmora/png_writer.h"

namespace velmora {

namespace {

constexpr int Columns = 10;
const agg::rgba8 Paper(255, 255, 255, 255);
const agg::rgba8 Black(0, 0, 0, 255);
const agg::rgba8 EmBoxColour(220, 60, 60, 255);

// Hexadecimal digits three blocks wide and five high, top row in the high
// bits: the sheet has no font of its own for its labels.
constexpr std::uint16_t DigitBlocks[16] = {
    0b111'101'101'101'111, 0b010'110'010'010'111, 0b111'001'111'100'111, 0b111'001'111'001'111,
    0b101'101'111'001'001, 0b111'100'111'001'111, 0b111'100'111'101'111, 0b111'001'001'001'001,
    0b111'101'111'101'111, 0b111'101'111'001'111, 0b010'101'111'101'101, 0b110'101'110'101'110,
    0b011'100'100'100'011, 0b110'101'101'101'110, 0b111'100'111'100'111, 0b111'100'111'100'100};
constexpr int DigitWidth = 3;
constexpr int DigitHeight = 5;

// Sizes in pixels; y upward from the sheet's bottom edge, as AGG draws.
struct SheetGeometry {
  int Size = 0;
  int Margin = 0;
  int Block = 0;  // side of one block of a label digit
  int Gap = 0;    // between the em square and its label
  int TileHeight = 0;
  int Width = 0;
  int Height = 0;

  SheetGeometry(int size, std::size_t codes)
      : Size(size),
        Margin(std::max(3, size / 4)),
        Block(std::max(1, size / 24)),
        Gap(2 * Block + 1),
        TileHeight(size + Gap + DigitHeight * Block + Margin),
        Width(Margin + Columns * (size + Margin)),
        Height(Margin + static_cast<int>((codes + Columns - 1) / Columns) * TileHeight) {}

  // The origin of the i-th glyph: its em square's lower-left corner.
  int X(std::size_t i) const { return Margin + static_cast<int>(i % Columns) * (Size + Margin); }
  int Y(std::size_t i) const {
    return Height - Margin - static_cast<int>(i / Columns) * TileHeight - Size;
  }
};

class Sheet {
 public:
  explicit Sheet(const SheetGeometry& geometry)
      : width_(geometry.Width),
        pixels_(AllocatePixelBuffer(BytesPerPixel * static_cast<std::uint64_t>(geometry.Width) *
                                    static_cast<std::uint64_t>(geometry.Height))) {}

  std::uint8_t* Pixels() { return pixels_.get(); }

  void FillRect(int x, int y, int width, int height, const agg::rgba8& colour) {
    for (int row = y; row < y + height; ++row) {
      std::uint8_t* p =
          pixels_.get() + (static_cast<std::size_t>(row) * width_ + x) * BytesPerPixel;
      for (int column = 0; column < width; ++column, p += BytesPerPixel) {
        p[0] = colour.b;
        p[1] = colour.g;
        p[2] = colour.r;
        p[3] = colour.a;
      }
    }
  }

  // A one-pixel outline just outside the square.
  void Outline(int x, int y, int side, const agg::rgba8& colour) {
    FillRect(x - 1, y - 1, side + 2, 1, colour);
    FillRect(x - 1, y + side, side + 2, 1, colour);
    FillRect(x - 1, y, 1, side, colour);
    FillRect(x + side, y, 1, side, colour);
  }

  // Two hexadecimal digits, their top edge at top, centred on centreX.
  void Label(std::uint8_t code, int centreX, int top, int block) {
    const int digits[] = {code >> 4, code & 0xF};
    const int width = (2 * DigitWidth + 1) * block;
    for (int d = 0; d < 2; ++d) {
      const int left = centreX - width / 2 + d * (DigitWidth + 1) * block;
      for (int bit = 0; bit < DigitWidth * DigitHeight; ++bit) {
        if ((DigitBlocks[digits[d]] >> (DigitWidth * DigitHeight - 1 - bit) & 1) == 0) continue;
        FillRect(left + bit % DigitWidth * block, top - (bit / DigitWidth + 1) * block, block,
                 block, Black);
      }
    }
  }

 private:
  int width_;
  PixelBuffer pixels_;
};

}  // namespace

void WriteSpecimenSheet(const std::string& path, const Font& font, std::int32_t size,
                        const std::vector<DiagramCode>& codes) {
  const SheetGeometry geometry(size, codes.size());
  Sheet sheet(geometry);
  DrawingObject drawing;
  drawing.attach(sheet.Pixels(), geometry.Width, geometry.Height,
                 static_cast<int>(BytesPerPixel) * geometry.Width);
  drawing.clearAll(Paper);
  drawing.noLine();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    sheet.Outline(geometry.X(i), geometry.Y(i), size, EmBoxColour);
    sheet.Label(codes[i].Code, geometry.X(i) + size / 2, geometry.Y(i) - geometry.Gap,
                geometry.Block);
  }
  SetUpDiagramText(drawing, &font, size, Black);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    drawing.text(geometry.X(i), geometry.Y(i), codes[i].Code);
  }
  PngWriter writer(PngFormat::Rgba, PngCompressor::Zlib);
  WritePicture(path, writer.Encode(BottomUpView(sheet.Pixels(), geometry.Width, geometry.Height)));
}

}  // namespace velmora
