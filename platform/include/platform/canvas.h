// The drawing surface: a 640x475 RGBA software canvas that keeps its picture
// between frames (only Clear erases it). Coordinates are window pixels, origin
// top-left, y downward. It keeps track of the rows whose pixels changed, so
// that the desktop platform presents only those; tests read its pixels and can
// write it as PNG.
//
// Clear also starts a recorded sequence: from a Clear on, the picture is a
// pure function of the drawing since, so the canvas records every drawing up
// to the next take and keeps the record of the sequence before. A sequence
// that repeats the one before, drawing for drawing, is not drawn while it
// matches: at its take only the rows changed since the earlier sequence's
// take are drawn again (none, when nothing changed in between). The first
// drawing that differs, or a read of the pixels, draws what was put off and
// goes on drawing as usual; a Clear is drawn only on the rows that the fills
// right after it do not cover whole. None of this can be seen from outside: every
// read and every take gives the pixels of the plain drawing. The editor
// clears before every full repaint, so a repaint of the same picture costs
// no more than its comparison with the last one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/text.h"

namespace platform {

class Canvas {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 475;

  Canvas();

  // Components are floats on a 0..255 scale, truncated to whole levels.
  // Starts a recorded sequence (see above).
  void Clear(float red, float green, float blue);
  void SetColor(float red, float green, float blue);
  // A negative height extends the box upward; clipped to the canvas.
  void FillRect(float x, float y, float width, float height);
  void DrawLine(float x1, float y1, float x2, float y2);
  // Glyphs of the current font, top-left of the first at (x, y); characters
  // without a glyph are skipped and take no room; nothing without a font.
  void DrawText(const String& text, int x, int y);
  // The frame's top-left corner at (x, y), tinted by the current colour.
  void DrawImage(const Image& image, float x, float y, int frame);

  // An empty font leaves the current one; the platform's default font is
  // current until the application sets its own.
  void SetFont(const Font& font);
  const Font& CurrentFont() const { return font_; }
  // Resets the colour to white, as the platform does before every frame.
  void BeginFrame();

  // Rows [begin, end) in which pixels changed, all of them within the
  // columns [left, right).
  struct RowRun {
    int begin;
    int end;
    int left;
    int right;
    bool operator==(const RowRun&) const = default;
  };
  // The runs of rows, top to bottom, whose pixels differ from what they held
  // at the previous call (every row at the first call). Drawing a pixel with
  // the value it already has is no change, and neither is a row cleared and
  // drawn back as it was: a frame that repaints the same picture has none.
  std::vector<RowRun> TakeChangedRows();

  std::uint32_t Pixel(int x, int y) const;  // 0xRRGGBBAA
  const std::vector<std::uint8_t>& Rgba() const;
  bool WritePng(const std::string& path) const;

 private:
  struct InkMasks;
  // One drawing as it reaches the pixels: the box, line ends or position
  // already resolved to pixels, the colour in force, and references to the
  // text, font and image (immutable, so a reference is their content).
  struct Op {
    enum class Kind : std::uint8_t { kClear, kFill, kLine, kText, kImage };
    Kind kind = Kind::kClear;
    std::uint8_t color[3] = {0, 0, 0};
    long long a = 0, b = 0, c = 0, d = 0;
    String text;
    Font font;
    Image image;
    bool Same(const Op& other) const;
  };

  // A drawing of the kind in the colour in force.
  Op NewOp(Op::Kind kind, long long a, long long b, long long c = 0, long long d = 0) const;
  // Draws, puts off or records a drawing, as the sequence stands.
  void Submit(Op op);
  // Draws one drawing in its own colour, on the rows of rowMask_ only when set.
  void Execute(const Op& op);
  // Draws the drawings put off so far, so that the pixels are those drawn.
  void Materialise();
  void MaterialiseForReading() const;
  // At the take that ends a sequence: its pixels as drawn, and its record kept.
  void EndSequence();
  static bool Masked(const std::uint8_t* mask, int row) {
    return mask != nullptr && mask[row] == 0;
  }
  // Whether rowMask_ leaves any of the rows [y0, y1) to draw.
  bool AnyRowDrawn(long long y0, long long y1) const;
  void DrawLinePixels(long long startX, long long startY, long long endX, long long endY);
  void DrawGlyphs(const FontData& font, const String& text, int x, int y);
  void DrawImagePixels(const Image& image, int x, int y);

  // Whole pixels [x0, x1) x [y0, y1), already inside the canvas.
  void FillPixels(int x0, int y0, int x1, int y1);
  // A box of the source image with its top-left at (x, y), tinted and blended.
  void Blit(const Image& source, int sourceX, int sourceY, int width, int height, int x, int y);
  // The same for one whole cell of an image cut into cells of cellWidth
  // columns, drawn from the cell's precomputed masks.
  void BlitCell(const InkMasks& masks, int cell, int height, int x, int y);
  // Null for cells too wide for a mask.
  const InkMasks* MasksOf(const Image& image, int cellWidth);

  std::vector<std::uint8_t> rgba_;
  // Per row: a drawing changed one of its pixels since the last take.
  std::vector<std::uint8_t> rowWritten_;
  // The picture at the last take; empty before the first.
  std::vector<std::uint8_t> taken_;
  // The masks of the fonts and images drawn lately, newest last.
  std::vector<std::shared_ptr<const InkMasks>> inkMasks_;
  std::uint8_t color_[3] = {255, 255, 255};
  Font font_;

  // From a Clear to the next take.
  bool recording_ = false;
  // The sequence so far repeats the record before, drawing for drawing.
  bool matching_ = false;
  // The sequence so far is its Clear and fills only.
  bool leadingFills_ = false;
  // The drawings of the sequence are put off while either holds; those
  // before drawn_ are drawn.
  std::size_t drawn_ = 0;
  std::vector<Op> current_;
  std::vector<Op> previous_;
  // Per row: the picture changed since the take that ended the previous
  // sequence (by the takes since; the writes since the last take are in
  // rowWritten_).
  std::vector<std::uint8_t> changedSince_;
  // While a sequence is drawn again: the rows it may write.
  const std::uint8_t* rowMask_ = nullptr;
  // The rows a Clear put off is drawn on (see Materialise).
  std::vector<std::uint8_t> clearRows_;
};

}  // namespace platform
