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
#include "platform/canvas.h"

#include <algorithm>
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

// The columns [left, right) within which two canvas rows differ; an empty
// range when they are the same.
std::pair<int, int> DifferingColumns(const std::uint8_t* was, const std::uint8_t* now) {
  if (std::memcmp(was, now, static_cast<std::size_t>(Canvas::kWidth) * 4) == 0) return {0, 0};
  const auto same = [&](int column) {
    return std::memcmp(was + column * 4, now + column * 4, 4) == 0;
  };
  int left = 0;
  while (same(left)) ++left;
  int right = Canvas::kWidth;
  while (same(right - 1)) --right;
  return {left, right};
}

}  // namespace

Canvas::Canvas()
    : rgba_(static_cast<std::size_t>(kWidth) * kHeight * 4, 0), rowWritten_(kHeight, 0) {
  Clear(0.0f, 0.0f, 0.0f);
}

void Canvas::Clear(float red, float green, float blue) {
  const std::uint8_t saved[3] = {color_[0], color_[1], color_[2]};
  SetColor(red, green, blue);
  FillPixels(0, 0, kWidth, kHeight);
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
  FillPixels(x0, y0, x1, y1);
}

void Canvas::FillPixels(int x0, int y0, int x1, int y1) {
  if (x0 >= x1 || y0 >= y1) return;
  const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * 4;
  std::uint8_t pattern[kWidth * 4];
  for (std::size_t i = 0; i < rowBytes; i += 4) {
    pattern[i] = color_[0];
    pattern[i + 1] = color_[1];
    pattern[i + 2] = color_[2];
    pattern[i + 3] = 255;
  }
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* row = &rgba_[(static_cast<std::size_t>(y) * kWidth + x0) * 4];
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
  const long long dx = LinePixel(x2) - startX;
  const long long dy = LinePixel(y2) - startY;
  const long long steps = std::max(std::llabs(dx), std::llabs(dy));
  const std::uint8_t value[4] = {color_[0], color_[1], color_[2], 255};
  for (long long i = 0; i < steps; ++i) {
    // Rounded to nearest, halves away from the start.
    const long long offX = (2 * i * dx + (dx < 0 ? -steps : steps)) / (2 * steps);
    const long long offY = (2 * i * dy + (dy < 0 ? -steps : steps)) / (2 * steps);
    const long long px = startX + offX;
    const long long py = startY + offY;
    if (px < 0 || px >= kWidth || py < 0 || py >= kHeight) continue;
    std::uint8_t* pixel = &rgba_[(static_cast<std::size_t>(py) * kWidth + px) * 4];
    if (std::memcmp(pixel, value, sizeof value) == 0) continue;
    std::memcpy(pixel, value, sizeof value);
    rowWritten_[py] = 1;
  }
}

void Canvas::DrawText(const String& text, int x, int y) {
  if (!font_ || !font_->strip || font_->glyphWidth <= 0 || font_->glyphHeight <= 0) return;
  const FontData& font = *font_;
  long long pen = x;
  for (char16_t unit : text.View()) {
    // Codes 32 to 127 have a glyph; any other character is skipped and
    // moves the pen by nothing.
    if (unit < 32 || unit > 127) continue;
    if (pen >= kWidth) break;
    if (pen + font.glyphWidth > 0) {
      Blit(*font.strip, (unit - 32) * font.glyphWidth, 0, font.glyphWidth, font.glyphHeight,
           static_cast<int>(pen), y);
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
  Blit(*image, 0, 0, image->width, image->height, static_cast<int>(px), static_cast<int>(py));
}

void Canvas::Blit(const ImageData& source, int sourceX, int sourceY, int width, int height, int x,
                  int y) {
  // Clip the destination box to the canvas and the source box to the image.
  int x0 = std::max(x, 0);
  int y0 = std::max(y, 0);
  int x1 = std::min({x + width, kWidth, x + source.width - sourceX});
  int y1 = std::min({y + height, kHeight, y + source.height - sourceY});
  if (x0 >= x1 || y0 >= y1) return;
  const unsigned tint[3] = {color_[0], color_[1], color_[2]};
  const std::size_t count = static_cast<std::size_t>(x1 - x0);
  for (int row = y0; row < y1; ++row) {
    const std::uint8_t* from =
        &source.rgba[(static_cast<std::size_t>(sourceY + row - y) * source.width + sourceX +
                      (x0 - x)) *
                     4];
    std::uint8_t* to = &rgba_[(static_cast<std::size_t>(row) * kWidth + x0) * 4];
    bool changed = false;
    for (std::size_t i = 0; i < count; ++i, from += 4, to += 4) {
      const unsigned alpha = from[3];
      if (alpha == 0) continue;
      std::uint8_t value[3];
      if (alpha == 255) {
        // Opaque (most glyph and button pixels): the source replaces the
        // canvas; full white ink takes the tint as it is.
        if (from[0] == 255 && from[1] == 255 && from[2] == 255) {
          value[0] = color_[0];
          value[1] = color_[1];
          value[2] = color_[2];
        } else {
          for (int c = 0; c < 3; ++c)
            value[c] = static_cast<std::uint8_t>(Div255(from[c] * tint[c]));
        }
      } else {
        const unsigned keep = 255 - alpha;
        for (int c = 0; c < 3; ++c) {
          const unsigned src = Div255(from[c] * tint[c]);
          value[c] = static_cast<std::uint8_t>(std::min(255u, src + Div255(to[c] * keep)));
        }
      }
      if (to[0] == value[0] && to[1] == value[1] && to[2] == value[2]) continue;
      to[0] = value[0];
      to[1] = value[1];
      to[2] = value[2];
      changed = true;
    }
    if (changed) rowWritten_[row] = 1;
  }
}

void Canvas::SetFont(const Font& font) {
  if (font) font_ = font;
}

void Canvas::BeginFrame() { SetColor(255.0f, 255.0f, 255.0f); }

std::vector<Canvas::RowRun> Canvas::TakeChangedRows() {
  constexpr std::size_t kRowBytes = static_cast<std::size_t>(kWidth) * 4;
  const bool first = taken_.empty();
  if (first) taken_ = rgba_;
  std::vector<RowRun> runs;
  for (int y = 0; y < kHeight; ++y) {
    if (!rowWritten_[y] && !first) continue;
    rowWritten_[y] = 0;
    int left = 0;
    int right = kWidth;
    if (!first) {
      // A row written over and drawn back (a clear, then the same repaint)
      // is compared with what it was: only a real difference counts.
      std::uint8_t* was = &taken_[y * kRowBytes];
      const std::uint8_t* now = &rgba_[y * kRowBytes];
      std::tie(left, right) = DifferingColumns(was, now);
      if (left >= right) continue;
      std::memcpy(was, now, kRowBytes);
    }
    if (!runs.empty() && runs.back().end == y) {
      RowRun& run = runs.back();
      ++run.end;
      run.left = std::min(run.left, left);
      run.right = std::max(run.right, right);
    } else {
      runs.push_back({y, y + 1, left, right});
    }
  }
  return runs;
}

std::uint32_t Canvas::Pixel(int x, int y) const {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
  const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * kWidth + x) * 4];
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

bool Canvas::WritePng(const std::string& path) const {
  const std::vector<std::uint8_t> png = EncodePng(kWidth, kHeight, rgba_);
  if (png.empty()) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace platform
