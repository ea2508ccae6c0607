// The software canvas. Fills and lines write the current colour as it is
// (alpha is always 1). Images and glyphs are blended the way the platform's
// drawing state says, source factor one and destination factor one minus
// source alpha, on pixels premultiplied at load time: each source pixel is
// first multiplied component by component by the current colour (the tint),
// its alpha is the glyph's or image's own coverage, and the canvas stays
// opaque. Pixel positions follow the pixel-centre rule: a box covers the
// pixels whose centres lie inside it, so whole-number coordinates cover
// exactly the pixels from x to x + width - 1. Every write that changes a
// pixel marks its row; writes of the value already there mark nothing.
//
// The record of a sequence holds each drawing as it reaches the pixels, so
// that drawing it again, whole or on some rows, gives the same pixels; the
// drawings between a take and the next Clear draw nothing that a sequence
// needs, and are not recorded.
#include "platform/canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <utility>

namespace platform {

namespace {

// Whole levels by truncation; anything outside 0..255 (or not a number) is
// held at the nearest end of the range.
std::uint8_t Level(float component) {
  if (!(component > 0.0f)) return 0;
  if (component >= 255.0f) return 255;
  return static_cast<std::uint8_t>(component);
}

// x / 255 rounded to nearest, exact for 0 <= x <= 255 * 255.
inline unsigned Div255(unsigned x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// The first pixel whose centre lies at or after the edge, held inside
// [0, limit] so that huge or infinite edges cannot overflow.
int EdgeToPixel(double edge, int limit) {
  const double pixel = std::ceil(edge - 0.5);
  if (!(pixel > 0.0)) return 0;
  if (pixel >= limit) return limit;
  return static_cast<int>(pixel);
}

// The pixel that contains a line's end point, held far enough out that a
// line leaving the canvas keeps its slope where it crosses the canvas.
long long LinePixel(float coordinate) {
  constexpr double kFar = 1 << 20;
  const double pixel = std::floor(static_cast<double>(coordinate));
  if (std::isnan(pixel)) return 0;
  return static_cast<long long>(std::clamp(pixel, -kFar, kFar));
}

std::uint32_t Load(const std::uint8_t* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

void Store(std::uint8_t* at, std::uint32_t word) { std::memcpy(at, &word, sizeof word); }

std::uint32_t Word(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const std::uint8_t bytes[4] = {r, g, b, 255};
  return Load(bytes);
}

// Writes a pixel and tells whether that changed it. No branch on the
// pixel's values: glyph ink is too irregular for a branch to be predicted.
bool Write(std::uint8_t* canvas, std::size_t at, std::uint32_t value) {
  const std::uint32_t was = Load(canvas + at);
  Store(canvas + at, value);
  return was != value;
}

// A source pixel tinted and blended over the canvas pixel `to`; the canvas
// stays opaque.
std::uint32_t Blended(const std::uint8_t* from, const std::uint8_t* to, const unsigned tint[3]) {
  const unsigned alpha = from[3];
  std::uint8_t value[3];
  if (alpha == 255) {
    for (int c = 0; c < 3; ++c) value[c] = static_cast<std::uint8_t>(Div255(from[c] * tint[c]));
  } else {
    const unsigned keep = 255 - alpha;
    for (int c = 0; c < 3; ++c) {
      const unsigned src = Div255(from[c] * tint[c]);
      value[c] = static_cast<std::uint8_t>(std::min(255u, src + Div255(to[c] * keep)));
    }
  }
  return Word(value[0], value[1], value[2]);
}

// The columns [left, right) within which two canvas rows differ, known to
// differ somewhere.
std::pair<int, int> DifferingColumns(const std::uint8_t* was, const std::uint8_t* now) {
  const auto same = [&](int column) { return Load(was + column * 4) == Load(now + column * 4); };
  int left = 0;
  while (same(left)) ++left;
  int right = Canvas::kWidth;
  while (same(right - 1)) --right;
  return {left, right};
}

}  // namespace

// Every row of every cell of an image (a font strip's glyphs, or a whole
// image as one cell) as masks of the pixels that draw something, bit i for
// column i: a glyph is mostly fully transparent pixels, which draw nothing
// and need not be looked at.
struct Canvas::InkMasks {
  static constexpr int kMaxWidth = 64;
  Image image;
  int cellWidth = 0;
  int cells = 0;
  // Per line (row * cells + cell).
  std::vector<std::uint64_t> white;  // opaque white ink: the tint as it is
  std::vector<std::uint64_t> other;  // any other covered pixel, tinted and blended
  // A cell of white ink only, at most kMaxWidth rows high, drawn whole and
  // inside the canvas (most glyphs) is its list of ink pixels: the canvas
  // byte offset of each from the cell's top-left corner, and its row. Cell c
  // has entries [inkFirst[c], inkFirst[c + 1]); inkOnly[c] says it may use them.
  std::vector<std::uint32_t> inkAt;
  std::vector<std::uint8_t> inkRow;
  std::vector<std::size_t> inkFirst;
  std::vector<std::uint8_t> inkOnly;
  std::vector<std::uint64_t> inkRows;  // per cell: bit r for a row with ink
};

Canvas::Canvas()
    : rgba_(static_cast<std::size_t>(kWidth) * kHeight * 4, 0),
      rowWritten_(kHeight, 0),
      changedSince_(kHeight, 0),
      clearRows_(kHeight, 0) {
  Clear(0.0f, 0.0f, 0.0f);
}

bool Canvas::Op::Same(const Op& other) const {
  if (kind != other.kind || a != other.a || b != other.b || c != other.c || d != other.d ||
      std::memcmp(color, other.color, sizeof color) != 0) {
    return false;
  }
  if (font != other.font || image != other.image) return false;
  return text.SharesBufferWith(other.text) || text == other.text;
}

Canvas::Op Canvas::NewOp(Op::Kind kind, long long a, long long b, long long c, long long d) const {
  Op op;
  op.kind = kind;
  std::memcpy(op.color, color_, sizeof color_);
  op.a = a;
  op.b = b;
  op.c = c;
  op.d = d;
  return op;
}

void Canvas::Clear(float red, float green, float blue) {
  Op op;
  op.kind = Op::Kind::kClear;
  op.color[0] = Level(red);
  op.color[1] = Level(green);
  op.color[2] = Level(blue);
  // What the sequence so far drew or put off is all covered now; the rows it
  // drew on are marked, as any drawing's.
  current_.clear();
  drawn_ = 0;
  recording_ = true;
  matching_ = !previous_.empty();
  leadingFills_ = true;
  Submit(std::move(op));
}

void Canvas::Submit(Op op) {
  // A caller that clears once and draws on for ever would grow the record
  // without end; past this it is drawn as it comes, and the record before
  // stays the one to compare with.
  constexpr std::size_t kMaxRecorded = std::size_t{1} << 16;
  if (recording_ && current_.size() >= kMaxRecorded) {
    Materialise();
    recording_ = false;
    current_.clear();
    drawn_ = 0;
  }
  if (!recording_) {
    Execute(op);
    return;
  }
  const std::size_t next = current_.size();
  matching_ = matching_ && next < previous_.size() && op.Same(previous_[next]);
  leadingFills_ = leadingFills_ && (next == 0 || op.kind == Op::Kind::kFill);
  current_.push_back(std::move(op));
  if (!matching_ && !leadingFills_) Materialise();
}

void Canvas::Materialise() {
  std::size_t i = drawn_;
  if (i == current_.size()) return;
  if (i == 0) {
    // The Clear, on the rows that the fills right after it do not cover
    // whole: there, they would write over it before anything sees it.
    std::vector<const Op*> fills;
    for (std::size_t k = 1; k < current_.size() && current_[k].kind == Op::Kind::kFill; ++k)
      fills.push_back(&current_[k]);
    std::sort(fills.begin(), fills.end(), [](const Op* l, const Op* r) { return l->a < r->a; });
    for (int y = 0; y < kHeight; ++y) {
      long long reach = 0;
      for (const Op* fill : fills) {
        if (y < fill->b || y >= fill->d) continue;
        if (fill->a > reach) break;
        reach = std::max(reach, fill->c);
      }
      clearRows_[y] = reach < kWidth;
    }
    rowMask_ = clearRows_.data();
    Execute(current_[0]);
    rowMask_ = nullptr;
    i = 1;
  }
  for (; i < current_.size(); ++i) Execute(current_[i]);
  drawn_ = current_.size();
}

void Canvas::MaterialiseForReading() const {
  // Reading must see the pixels the drawing so far gives; drawing what was put
  // off changes what the canvas holds, not what it shows.
  if (recording_ && drawn_ < current_.size()) const_cast<Canvas*>(this)->Materialise();
}

bool Canvas::AnyRowDrawn(long long y0, long long y1) const {
  if (rowMask_ == nullptr) return true;
  for (long long y = std::max(y0, 0LL); y < std::min(y1, static_cast<long long>(kHeight)); ++y) {
    if (rowMask_[y] != 0) return true;
  }
  return false;
}

void Canvas::Execute(const Op& op) {
  std::uint8_t saved[3];
  std::memcpy(saved, color_, sizeof color_);
  std::memcpy(color_, op.color, sizeof color_);
  switch (op.kind) {
    case Op::Kind::kClear:
      FillPixels(0, 0, kWidth, kHeight);
      break;
    case Op::Kind::kFill:
      FillPixels(static_cast<int>(op.a), static_cast<int>(op.b), static_cast<int>(op.c),
                 static_cast<int>(op.d));
      break;
    case Op::Kind::kLine:
      DrawLinePixels(op.a, op.b, op.c, op.d);
      break;
    case Op::Kind::kText:
      if (AnyRowDrawn(op.b, op.b + op.font->glyphHeight)) {
        DrawGlyphs(*op.font, op.text, static_cast<int>(op.a), static_cast<int>(op.b));
      }
      break;
    case Op::Kind::kImage:
      if (AnyRowDrawn(op.b, op.b + op.image->height)) {
        DrawImagePixels(op.image, static_cast<int>(op.a), static_cast<int>(op.b));
      }
      break;
  }
  std::memcpy(color_, saved, sizeof color_);
}

void Canvas::SetColor(float red, float green, float blue) {
  color_[0] = Level(red);
  color_[1] = Level(green);
  color_[2] = Level(blue);
}

void Canvas::FillRect(float x, float y, float width, float height) {
  // A negative extent reaches back from the given corner (upward for the
  // height, to the left for the width).
  double left = x;
  double right = static_cast<double>(x) + width;
  double top = y;
  double bottom = static_cast<double>(y) + height;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const int x0 = EdgeToPixel(left, kWidth);
  const int x1 = EdgeToPixel(right, kWidth);
  const int y0 = EdgeToPixel(top, kHeight);
  const int y1 = EdgeToPixel(bottom, kHeight);
  if (x0 >= x1 || y0 >= y1) return;
  if (!recording_) return FillPixels(x0, y0, x1, y1);
  Submit(NewOp(Op::Kind::kFill, x0, y0, x1, y1));
}

void Canvas::FillPixels(int x0, int y0, int x1, int y1) {
  if (x0 >= x1 || y0 >= y1) return;
  const std::uint32_t word = Word(color_[0], color_[1], color_[2]);
  const std::size_t count = static_cast<std::size_t>(x1 - x0);
  std::uint32_t pattern[kWidth];
  std::fill_n(pattern, count, word);
  const std::size_t rowBytes = count * 4;
  const std::uint8_t* const mask = rowMask_;
  for (int y = y0; y < y1; ++y) {
    if (Masked(mask, y)) continue;
    std::uint8_t* row = &rgba_[(static_cast<std::size_t>(y) * kWidth + x0) * 4];
    // A row that holds the colour already stays as it is.
    if (std::memcmp(row, pattern, rowBytes) == 0) continue;
    std::memcpy(row, pattern, rowBytes);
    rowWritten_[y] = 1;
  }
}

void Canvas::DrawLine(float x1, float y1, float x2, float y2) {
  // One pixel wide, from the pixel holding the start point up to but not
  // including the pixel holding the end point (as line rasterisers leave
  // the last pixel to the next segment); a line of no length draws nothing.
  const long long startX = LinePixel(x1);
  const long long startY = LinePixel(y1);
  const long long endX = LinePixel(x2);
  const long long endY = LinePixel(y2);
  if (startX == endX && startY == endY) return;
  if (!recording_) return DrawLinePixels(startX, startY, endX, endY);
  Submit(NewOp(Op::Kind::kLine, startX, startY, endX, endY));
}

void Canvas::DrawLinePixels(long long startX, long long startY, long long endX, long long endY) {
  const long long dx = endX - startX;
  const long long dy = endY - startY;
  const long long steps = std::max(std::llabs(dx), std::llabs(dy));
  const std::uint32_t value = Word(color_[0], color_[1], color_[2]);
  const std::uint8_t* const mask = rowMask_;
  for (long long i = 0; i < steps; ++i) {
    // Rounded to nearest, halves away from the start.
    const long long offX = (2 * i * dx + (dx < 0 ? -steps : steps)) / (2 * steps);
    const long long offY = (2 * i * dy + (dy < 0 ? -steps : steps)) / (2 * steps);
    const long long px = startX + offX;
    const long long py = startY + offY;
    if (px < 0 || px >= kWidth || py < 0 || py >= kHeight || Masked(mask, static_cast<int>(py)))
      continue;
    rowWritten_[py] |= Write(rgba_.data(), (static_cast<std::size_t>(py) * kWidth + px) * 4, value);
  }
}

void Canvas::DrawText(const String& text, int x, int y) {
  if (!font_ || !font_->strip || font_->glyphWidth <= 0 || font_->glyphHeight <= 0) return;
  if (!recording_) return DrawGlyphs(*font_, text, x, y);
  Op op = NewOp(Op::Kind::kText, x, y);
  op.text = text;
  op.font = font_;
  Submit(std::move(op));
}

void Canvas::DrawGlyphs(const FontData& font, const String& text, int x, int y) {
  const InkMasks* masks = MasksOf(font.strip, font.glyphWidth);
  long long pen = x;
  for (char16_t unit : text.View()) {
    // Codes 32 to 127 have a glyph; any other character is skipped and
    // moves the pen by nothing.
    if (unit < 32 || unit > 127) continue;
    if (pen >= kWidth) break;
    if (pen + font.glyphWidth > 0) {
      if (masks != nullptr && unit - 32 < masks->cells) {
        BlitCell(*masks, unit - 32, font.glyphHeight, static_cast<int>(pen), y);
      } else {
        // A glyph too wide for a mask, or cut off by the strip's right edge.
        Blit(font.strip, (unit - 32) * font.glyphWidth, 0, font.glyphWidth, font.glyphHeight,
             static_cast<int>(pen), y);
      }
    }
    pen += font.glyphWidth;
  }
}

void Canvas::DrawImage(const Image& image, float x, float y, int frame) {
  // Images are loaded as a single frame; a missing image or another frame
  // number draws nothing.
  if (!image || frame != 0) return;
  const double px = std::ceil(static_cast<double>(x) - 0.5);
  const double py = std::ceil(static_cast<double>(y) - 0.5);
  if (!(px > -image->width && px < kWidth && py > -image->height && py < kHeight)) return;
  if (!recording_) return DrawImagePixels(image, static_cast<int>(px), static_cast<int>(py));
  Op op = NewOp(Op::Kind::kImage, static_cast<int>(px), static_cast<int>(py));
  op.image = image;
  Submit(std::move(op));
}

void Canvas::DrawImagePixels(const Image& image, int x, int y) {
  if (const InkMasks* masks = MasksOf(image, image->width)) {
    BlitCell(*masks, 0, image->height, x, y);
  } else {
    Blit(image, 0, 0, image->width, image->height, x, y);
  }
}

void Canvas::Blit(const Image& image, int sourceX, int sourceY, int width, int height, int x,
                  int y) {
  const ImageData& source = *image;
  // Clip the destination box to the canvas and the source box to the image.
  int x0 = std::max(x, 0);
  int y0 = std::max(y, 0);
  int x1 = std::min({x + width, kWidth, x + source.width - sourceX});
  int y1 = std::min({y + height, kHeight, y + source.height - sourceY});
  if (x0 >= x1 || y0 >= y1) return;
  const unsigned tint[3] = {color_[0], color_[1], color_[2]};
  std::uint8_t* canvas = rgba_.data();
  const std::uint8_t* const mask = rowMask_;
  for (int row = y0; row < y1; ++row) {
    if (Masked(mask, row)) continue;
    const std::uint8_t* from =
        &source.rgba[(static_cast<std::size_t>(sourceY + row - y) * source.width + sourceX +
                      (x0 - x)) *
                     4];
    bool changed = false;
    for (int column = x0; column < x1; ++column, from += 4) {
      if (from[3] == 0) continue;
      const std::size_t at = (static_cast<std::size_t>(row) * kWidth + column) * 4;
      changed |= Write(canvas, at, Blended(from, canvas + at, tint));
    }
    rowWritten_[row] |= changed;
  }
}

void Canvas::BlitCell(const InkMasks& masks, int cell, int height, int x, int y) {
  const ImageData& source = *masks.image;
  // The canvas rows [y0, y1) and the cell's columns [lo, hi) that are drawn.
  const int y0 = std::max(y, 0);
  const int y1 = std::min({y + height, kHeight, y + source.height});
  const int lo = std::max(0, -x);
  const int hi = std::min(masks.cellWidth, kWidth - x);
  if (lo >= hi || y0 >= y1) return;
  // Rows held back by a mask take the general path, which goes row by row.
  if (rowMask_ == nullptr && masks.inkOnly[cell] && lo == 0 && hi == masks.cellWidth && y0 == y &&
      y1 == y + source.height) {
    // Straight down the list of ink pixels; the rows that changed are
    // marked afterwards.
    const std::uint32_t ink = Word(color_[0], color_[1], color_[2]);
    std::uint8_t* corner = &rgba_[(static_cast<std::size_t>(y) * kWidth + x) * 4];
    const std::size_t first = masks.inkFirst[cell];
    const std::size_t last = masks.inkFirst[cell + 1];
    // Over rows already marked (most often by the fill just under the text)
    // the ink needs no check of what it replaces.
    bool marked = true;
    for (std::uint64_t rows = masks.inkRows[cell]; rows != 0 && marked; rows &= rows - 1)
      marked = rowWritten_[y + std::countr_zero(rows)] != 0;
    if (marked) {
      for (std::size_t k = first; k < last; ++k) Store(corner + masks.inkAt[k], ink);
      return;
    }
    std::uint64_t changedRows = 0;
    for (std::size_t k = first; k < last; ++k) {
      changedRows |= std::uint64_t{Write(corner, masks.inkAt[k], ink)} << masks.inkRow[k];
    }
    for (; changedRows != 0; changedRows &= changedRows - 1)
      rowWritten_[y + std::countr_zero(changedRows)] = 1;
    return;
  }
  const std::uint64_t columns = (hi == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << hi) - 1) &
                                ~((std::uint64_t{1} << lo) - 1);
  const unsigned tint[3] = {color_[0], color_[1], color_[2]};
  const bool whiteTint = tint[0] == 255 && tint[1] == 255 && tint[2] == 255;
  const std::uint32_t ink = Word(color_[0], color_[1], color_[2]);
  std::uint8_t* canvas = rgba_.data();
  const std::uint8_t* const mask = rowMask_;
  for (int row = y0; row < y1; ++row) {
    if (Masked(mask, row)) continue;
    const std::size_t line = static_cast<std::size_t>(row - y) * masks.cells + cell;
    std::uint64_t white = masks.white[line] & columns;
    std::uint64_t other = masks.other[line] & columns;
    if ((white | other) == 0) continue;
    // The canvas offset of the cell's column 0, which may lie left of the canvas.
    const std::ptrdiff_t origin = (static_cast<std::ptrdiff_t>(row) * kWidth + x) * 4;
    bool changed = false;
    if (rowWritten_[row]) {
      for (; white != 0; white &= white - 1)
        Store(canvas + static_cast<std::size_t>(origin + std::countr_zero(white) * 4), ink);
    }
    for (; white != 0; white &= white - 1) {
      const int i = std::countr_zero(white);
      changed |= Write(canvas, static_cast<std::size_t>(origin + i * 4), ink);
    }
    const std::uint8_t* from = &source.rgba[(static_cast<std::size_t>(row - y) * source.width +
                                             static_cast<std::size_t>(cell) * masks.cellWidth) *
                                            4];
    for (; other != 0; other &= other - 1) {
      const int i = std::countr_zero(other);
      const std::size_t at = static_cast<std::size_t>(origin + i * 4);
      // White leaves an opaque pixel as it is.
      const std::uint32_t value = whiteTint && from[i * 4 + 3] == 255
                                      ? Load(from + i * 4)
                                      : Blended(from + i * 4, canvas + at, tint);
      changed |= Write(canvas, at, value);
    }
    rowWritten_[row] |= changed;
  }
}

const Canvas::InkMasks* Canvas::MasksOf(const Image& image, int cellWidth) {
  if (cellWidth <= 0 || cellWidth > InkMasks::kMaxWidth) return nullptr;
  for (auto it = inkMasks_.rbegin(); it != inkMasks_.rend(); ++it) {
    if ((*it)->image == image && (*it)->cellWidth == cellWidth) return it->get();
  }
  auto made = std::make_shared<InkMasks>();
  const ImageData& source = *image;
  made->image = image;
  made->cellWidth = cellWidth;
  made->cells = source.width / cellWidth;
  const std::size_t lines = static_cast<std::size_t>(source.height) * made->cells;
  made->white.assign(lines, 0);
  made->other.assign(lines, 0);
  for (int row = 0; row < source.height; ++row) {
    for (int column = 0; column < made->cells * cellWidth; ++column) {
      const std::uint8_t* from =
          &source.rgba[(static_cast<std::size_t>(row) * source.width + column) * 4];
      if (from[3] == 0) continue;
      const std::size_t line = static_cast<std::size_t>(row) * made->cells + column / cellWidth;
      const std::uint64_t bit = std::uint64_t{1} << (column % cellWidth);
      const bool white = from[3] == 255 && from[0] == 255 && from[1] == 255 && from[2] == 255;
      (white ? made->white : made->other)[line] |= bit;
    }
  }
  for (int cell = 0; cell < made->cells; ++cell) {
    made->inkFirst.push_back(made->inkAt.size());
    bool inkOnly = source.height <= InkMasks::kMaxWidth;
    for (int row = 0; row < source.height; ++row) {
      const std::size_t line = static_cast<std::size_t>(row) * made->cells + cell;
      if (made->other[line] != 0) inkOnly = false;
      for (std::uint64_t white = made->white[line]; white != 0; white &= white - 1) {
        made->inkAt.push_back(
            static_cast<std::uint32_t>((row * kWidth + std::countr_zero(white)) * 4));
        made->inkRow.push_back(static_cast<std::uint8_t>(row));
      }
    }
    made->inkOnly.push_back(inkOnly);
    std::uint64_t rows = 0;
    for (std::size_t k = made->inkFirst.back(); k < made->inkRow.size(); ++k)
      rows |= std::uint64_t{1} << made->inkRow[k];
    made->inkRows.push_back(rows);
  }
  made->inkFirst.push_back(made->inkAt.size());
  // The editor draws with two fonts and two button sheets; a few more are
  // kept so that alternating between them never builds the masks again.
  constexpr std::size_t kKept = 8;
  if (inkMasks_.size() >= kKept) inkMasks_.erase(inkMasks_.begin());
  inkMasks_.push_back(std::move(made));
  return inkMasks_.back().get();
}

void Canvas::SetFont(const Font& font) {
  if (font) font_ = font;
}

void Canvas::BeginFrame() { SetColor(255.0f, 255.0f, 255.0f); }

void Canvas::EndSequence() {
  if (matching_ && current_.size() == previous_.size()) {
    // The same sequence again: the canvas holds its picture already, but
    // on the rows changed since the take that ended the one before.
    bool any = false;
    for (int y = 0; y < kHeight; ++y) {
      changedSince_[y] |= rowWritten_[y];
      any |= changedSince_[y] != 0;
    }
    if (any) {
      rowMask_ = changedSince_.data();
      for (const Op& op : current_) Execute(op);
      rowMask_ = nullptr;
    }
  } else {
    Materialise();
  }
  recording_ = false;
  matching_ = false;
  leadingFills_ = false;
  std::swap(previous_, current_);
  current_.clear();
  drawn_ = 0;
}

std::vector<Canvas::RowRun> Canvas::TakeChangedRows() {
  constexpr std::size_t kRowBytes = static_cast<std::size_t>(kWidth) * 4;
  const bool endsSequence = recording_;
  if (endsSequence) EndSequence();
  const bool first = taken_.empty();
  if (first) taken_ = rgba_;
  std::vector<RowRun> runs;
  for (int y = 0; y < kHeight; ++y) {
    if (!rowWritten_[y] && !first) continue;
    rowWritten_[y] = 0;
    int left = 0;
    int right = kWidth;
    if (!first) {
      // A row written over and drawn back (a fill, then the same text again)
      // is compared with what it was: only a real difference counts.
      std::uint8_t* was = &taken_[y * kRowBytes];
      const std::uint8_t* now = &rgba_[y * kRowBytes];
      if (std::memcmp(was, now, kRowBytes) == 0) continue;
      std::tie(left, right) = DifferingColumns(was, now);
      std::memcpy(was + left * 4, now + left * 4, static_cast<std::size_t>(right - left) * 4);
    }
    // Only the rows a take finds changed can differ from the picture at the
    // take before: the others were either not written or compared equal.
    changedSince_[y] = 1;
    if (!runs.empty() && runs.back().end == y) {
      RowRun& run = runs.back();
      ++run.end;
      run.left = std::min(run.left, left);
      run.right = std::max(run.right, right);
    } else {
      runs.push_back({y, y + 1, left, right});
    }
  }
  // The picture is now the one of the record just kept.
  if (endsSequence) std::fill(changedSince_.begin(), changedSince_.end(), std::uint8_t{0});
  return runs;
}

const std::vector<std::uint8_t>& Canvas::Rgba() const {
  MaterialiseForReading();
  return rgba_;
}

std::uint32_t Canvas::Pixel(int x, int y) const {
  MaterialiseForReading();
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
  const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * kWidth + x) * 4];
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

bool Canvas::WritePng(const std::string& path) const {
  MaterialiseForReading();
  const std::vector<std::uint8_t> png = EncodePng(kWidth, kHeight, rgba_);
  if (png.empty()) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace platform
