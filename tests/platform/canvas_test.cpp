/*
 * Checks the Canvas, a 640 by 475 picture read back as 0xRRGGBBAA through Pixel and as bytes
 * through Rgba, drawn with a current colour and font. The tests cover fills, colour truncation,
 * lines, glyph text and image blending, which ReferenceDraw checks pixel for pixel with
 * premultiplied alpha. They also cover PNG output, the row and column runs TakeChangedRows
 * reports, and repeated drawing sequences compared against a canvas that draws each frame as it
 * comes. Drawn and CountPixels scan every pixel to sum up what a call changed.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "image_fixtures.h"

namespace platform {

// Lets failure messages show a run as its half-open ranges of rows and columns.
void PrintTo(const Canvas::RowRun& run, std::ostream* out) {
  *out << "rows [" << run.begin << ", " << run.end << ") columns [" << run.left << ", " << run.right
       << ")";
}

namespace {

using testing::MakeFont;
using testing::SolidImage;

// Colours as Pixel returns them: red, green and blue from the high byte down, with alpha in the
// low byte.
constexpr std::uint32_t kBlack = 0x000000ff;
constexpr std::uint32_t kRed = 0xff0000ff;

// Where the pixels differ from the background: {x0, y0, x1, y1} (x1, y1
// exclusive), or all zero when nothing was drawn.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "{" << b.x0 << ", " << b.y0 << ", " << b.x1 << ", " << b.y1 << "}";
}

// Starts from an inverted box, x0 at the width and x1 at 0, so the first differing pixel sets all
// four edges. Any drawn pixel makes x1 at least 1, so an x1 of 0 means nothing was drawn and the
// empty Box is returned.
Box Drawn(const Canvas& canvas, std::uint32_t background = kBlack) {
  Box box{Canvas::kWidth, Canvas::kHeight, 0, 0};
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      if (canvas.Pixel(x, y) == background) continue;
      box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
             std::max(box.y1, y + 1)};
    }
  }
  return box.x1 == 0 ? Box{} : box;
}

int CountPixels(const Canvas& canvas, std::uint32_t colour) {
  int count = 0;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    // The comparison adds 1 for each matching pixel and 0 otherwise.
    for (int x = 0; x < Canvas::kWidth; ++x) count += canvas.Pixel(x, y) == colour;
  }
  return count;
}

// A pixel is filled when its centre lies inside the rectangle. For {10.4, 20.6, 5, 3}, the centres
// 10.5 to 14.5 and 21.5 to 23.5 fall inside, giving {10, 21, 15, 24}. Negative sizes extend left
// or up, edges clip at 640 and 475, and a rectangle holding no centre draws nothing.
TEST(Canvas, FillRectCoversWholePixelsAndClips) {
  struct Case {
    float x, y, width, height;
    Box expected;
  };
  const Case cases[] = {
      {10, 20, 5, 3, {10, 20, 15, 23}},
      {10, 50, 5, -20, {10, 30, 15, 50}},  // a negative height extends upward
      {520, 323, 570, 16, {520, 323, 640, 339}},
      {-5, -7, 10, 10, {0, 0, 5, 3}},
      {630, 470, 100, 100, {630, 470, 640, 475}},
      {407, 348, 16, -64, {407, 284, 423, 348}},
      {10.4f, 20.6f, 5, 3, {10, 21, 15, 24}},  // pixels whose centres lie inside
      {0, 0, 1e30f, 1e30f, {0, 0, 640, 475}},
      {10, 10, 5, 0, {}},
      {700, 10, 5, 5, {}},
      {10, 10, 0.2f, 5, {}},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.SetColor(255, 0, 0);
    canvas.FillRect(c.x, c.y, c.width, c.height);
    const Box drawn = Drawn(canvas);
    EXPECT_EQ(drawn, c.expected) << c.x << ", " << c.y << ", " << c.width << ", " << c.height;
    const Box& e = c.expected;
    // The count matches the box's area only when the box is filled solid, without holes.
    EXPECT_EQ(CountPixels(canvas, kRed), (e.x1 - e.x0) * (e.y1 - e.y0));
  }
}

// Each component is cut down to a whole level and held to 0..255: 171.6 becomes 171 (0xab), -4
// becomes 0, 255.9 and 1000 become 255. Clear follows the same rule, checked at the bottom-right
// pixel.
TEST(Canvas, ColourComponentsAreTruncatedToWholeLevels) {
  struct Case {
    float r, g, b;
    std::uint32_t pixel;
  };
  const Case cases[] = {
      {171.6f, 37.2f, 104.4f, 0xab2568ff},               // 171, 37, 104
      {148 / 1.3f, 144 / 1.3f, 164 / 1.3f, 0x716e7eff},  // 113, 110, 126
      {-4.0f, 255.9f, 1000.0f, 0x00ffffff},              // held inside 0..255
      {0.99f, 254.99f, 128.0f, 0x00fe80ff},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.SetColor(c.r, c.g, c.b);
    canvas.FillRect(0, 0, 1, 1);
    EXPECT_EQ(canvas.Pixel(0, 0), c.pixel) << c.r << ", " << c.g << ", " << c.b;
    canvas.Clear(c.r, c.g, c.b);
    EXPECT_EQ(canvas.Pixel(639, 474), c.pixel);
  }
}

// Clear paints with its own colour but leaves the drawing colour red. BeginFrame turns the drawing
// colour back to white and keeps the pixels.
TEST(Canvas, PictureAndColourLastUntilChanged) {
  Canvas canvas;
  canvas.SetColor(255, 0, 0);
  canvas.FillRect(0, 0, 4, 4);
  canvas.Clear(0, 0, 255);  // clearing leaves the drawing colour
  canvas.FillRect(0, 0, 2, 2);
  EXPECT_EQ(canvas.Pixel(1, 1), kRed);
  EXPECT_EQ(canvas.Pixel(3, 3), 0x0000ffffu);

  canvas.BeginFrame();  // white again; the picture stays
  EXPECT_EQ(canvas.Pixel(1, 1), kRed);
  canvas.FillRect(5, 5, 1, 1);
  EXPECT_EQ(canvas.Pixel(5, 5), 0xffffffffu);
}

// The start pixel is drawn and the end pixel is not, so a zero-length line draws nothing.
// Coordinates are cut down to whole pixels: 2.7 to 4.9 covers x 2 and 3. Pixels outside the canvas
// are dropped, so a line on row -10 leaves no mark.
TEST(Canvas, LinesRunFromTheStartPixelUpToTheEndPixel) {
  struct Case {
    float x1, y1, x2, y2;
    std::vector<std::pair<int, int>> pixels;
  };
  const Case cases[] = {
      {2, 5, 6, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
      {6, 5, 2, 5, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},
      {1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}}},
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
      {3, 3, 3, 3, {}},
      {2.7f, 5.2f, 4.9f, 5.8f, {{2, 5}, {3, 5}}},
      {-3, 1, 2, 1, {{0, 1}, {1, 1}}},
      {2, -10, 303, -10, {}},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.SetColor(255, 0, 0);
    canvas.DrawLine(c.x1, c.y1, c.x2, c.y2);
    for (auto [x, y] : c.pixels) EXPECT_EQ(canvas.Pixel(x, y), kRed) << x << ", " << y;
    EXPECT_EQ(CountPixels(canvas, kRed), static_cast<int>(c.pixels.size()))
        << c.x1 << ", " << c.y1 << " to " << c.x2 << ", " << c.y2;
  }
}

TEST(Canvas, TheMarkerLineSpansThePatternPanel) {
  Canvas canvas;
  canvas.SetColor(255, 0, 0);
  // 12 * 5 + 2 = 62; the line covers x 2 to 302, one pixel high.
  canvas.DrawLine(2, 12 * 5 + 2, 303, 12 * 5 + 2);
  EXPECT_EQ(Drawn(canvas), (Box{2, 62, 303, 63}));
}

// Glyphs of 2 x 3 pixels: "A" inks its top-left pixel, "B" its bottom-right,
// every other glyph all six.
Font TestFont() {
  return MakeFont(2, 3, [](int code, int x, int y) -> std::uint8_t {
    if (code == 'A') return x == 0 && y == 0 ? 255 : 0;
    if (code == 'B') return x == 1 && y == 2 ? 255 : 0;
    return 255;
  });
}

// "A" inks (10, 20). "B" starts 2 pixels to the right, so its bottom-right pixel is (13, 22).
TEST(Canvas, TextDrawsGlyphsSideBySide) {
  Canvas canvas;
  canvas.SetFont(TestFont());
  canvas.SetColor(255, 0, 0);
  canvas.DrawText("AB", 10, 20);
  EXPECT_EQ(canvas.Pixel(10, 20), kRed);
  EXPECT_EQ(canvas.Pixel(13, 22), kRed);
  EXPECT_EQ(CountPixels(canvas, kRed), 2);
}

TEST(Canvas, CharactersWithoutAGlyphTakeNoRoom) {
  // "x", then u-umlaut, a line feed, code 31 and code 128, then "x": the two
  // glyphs stand side by side.
  const String text = String(u"x\u00fc\n\x1f\x80x");
  // Only the two "x" glyphs draw, each 2 by 3 pixels: 2 * 6 = 12 pixels in a box 4 wide starting
  // at x 100.
  Canvas canvas;
  canvas.SetFont(TestFont());
  canvas.SetColor(255, 0, 0);
  canvas.DrawText(text, 100, 0);
  EXPECT_EQ(Drawn(canvas), (Box{100, 0, 104, 3}));
  EXPECT_EQ(CountPixels(canvas, kRed), 12);

  Canvas delGlyph;  // 127 has a glyph
  delGlyph.SetFont(TestFont());
  delGlyph.DrawText(String(u"\x7f"), 0, 0);
  EXPECT_EQ(Drawn(delGlyph), (Box{0, 0, 2, 3}));
}

// Without a font, text draws nothing. A null font leaves the current font in place, so "C" still
// draws its six pixels.
TEST(Canvas, NoTextWithoutAFontAndAnEmptyFontChangesNothing) {
  Canvas canvas;
  canvas.DrawText("HELLO", 10, 10);
  EXPECT_EQ(Drawn(canvas), Box{});

  const Font font = TestFont();
  canvas.SetFont(font);
  canvas.SetFont(nullptr);
  EXPECT_EQ(canvas.CurrentFont(), font);
  canvas.DrawText("C", 10, 10);
  EXPECT_EQ(Drawn(canvas), (Box{10, 10, 12, 13}));
}

TEST(Canvas, TextIsClippedAtTheEdges) {
  Canvas canvas;
  canvas.SetFont(TestFont());
  // Only column 0 of the second glyph shows, on rows 0 and 1, giving 2 pixels. The second call
  // leaves columns 637 to 639 on rows 473 and 474, giving 6 more. The colour is the canvas's
  // starting white.
  canvas.DrawText("CC", -3, -1);
  canvas.DrawText("CCCC", 637, 473);
  EXPECT_EQ(CountPixels(canvas, 0xffffffffu), 2 + 3 * 2);
  EXPECT_EQ(canvas.Pixel(0, 0), 0xffffffffu);
  EXPECT_EQ(canvas.Pixel(639, 474), 0xffffffffu);
}

TEST(Canvas, GlyphsAndImagesAreTintedAndBlendedByTheirAlpha) {
  // A half-covered white pixel (premultiplied 128, alpha 128) tinted
  // (200, 100, 0) over blue: source 200*128/255, 100*128/255, 0 plus the
  // background times 127/255.
  struct Case {
    std::uint8_t alpha;
    std::uint32_t pixel;
  };
  // For alpha 128: 200 * 128 / 255 rounds to 100 (0x64) and 100 * 128 / 255 to 50 (0x32). Blue is
  // 255 * 127 / 255 = 127 (0x7f). For alpha 0 the blue background shows unchanged.
  const Case cases[] = {{255, 0xc86400ff}, {128, 0x64327fff}, {0, 0x0000ffff}};
  for (const Case& c : cases) {
    Canvas text;
    text.Clear(0, 0, 255);
    text.SetFont(MakeFont(1, 1, [&](int, int, int) { return c.alpha; }));
    text.SetColor(200, 100, 0);
    text.DrawText("!", 5, 5);
    EXPECT_EQ(text.Pixel(5, 5), c.pixel) << int{c.alpha};

    Canvas image;
    image.Clear(0, 0, 255);
    // The fractions are cut to 200 and 100, so the image must match the text's pixel exactly.
    image.SetColor(200.7f, 100.2f, 0);
    image.DrawImage(SolidImage(2, 2, c.alpha, c.alpha, c.alpha, c.alpha), 5, 5, 0);
    EXPECT_EQ(image.Pixel(6, 6), c.pixel) << int{c.alpha};
  }
}

TEST(Canvas, WhiteLeavesAnImageUnchanged) {
  Canvas canvas;
  canvas.DrawImage(SolidImage(3, 2, 12, 34, 56), 100, 200, 0);
  EXPECT_EQ(Drawn(canvas), (Box{100, 200, 103, 202}));
  // With a white tint the image's bytes 12, 34, 56 come through as 0x0c, 0x22, 0x38.
  EXPECT_EQ(canvas.Pixel(102, 201), 0x0c2238ffu);
}

// The blend, one pixel at a time, as the canvas defines it: each component
// of the premultiplied source times the tint, plus what lay under it times
// one minus the source's alpha, all rounded to nearest.
struct ReferenceDraw {
  std::vector<std::uint32_t> pixels;  // 0xRRGGBBAA, row by row

  // Copies the canvas's current pixels, so the reference blends over the same background.
  explicit ReferenceDraw(const Canvas& canvas) {
    for (int y = 0; y < Canvas::kHeight; ++y)
      for (int x = 0; x < Canvas::kWidth; ++x) pixels.push_back(canvas.Pixel(x, y));
  }
  // x / 255 rounded to nearest, with halves rounded up. 200 * 128 = 25600 gives (51200 + 255) /
  // 510 = 100.
  static unsigned Round255(unsigned x) { return (2 * x + 255) / 510; }
  // The box [sourceX, sourceX + width) x [0, height) of the image, top-left at (x, y).
  void Blit(const ImageData& image, int sourceX, int width, int height, int x, int y,
            const unsigned tint[3]) {
    // Bounded both by the requested box and by the image's own size. Pixels off the canvas are
    // skipped, and source pixels with alpha 0 leave the destination as it was.
    for (int j = 0; j < height && j < image.height; ++j) {
      for (int i = 0; i < width && sourceX + i < image.width; ++i) {
        const int px = x + i;
        const int py = y + j;
        if (px < 0 || px >= Canvas::kWidth || py < 0 || py >= Canvas::kHeight) continue;
        const std::uint8_t* from =
            &image.rgba[(static_cast<std::size_t>(j) * image.width + sourceX + i) * 4];
        if (from[3] == 0) continue;
        std::uint32_t& to = pixels[static_cast<std::size_t>(py) * Canvas::kWidth + px];
        // The result is always opaque; each loop pass places one component at bits 24, 16 and 8.
        std::uint32_t out = 0xff;
        for (int c = 0; c < 3; ++c) {
          const unsigned under = to >> (24 - 8 * c) & 0xff;
          const unsigned value =
              std::min(255u, Round255(from[c] * tint[c]) + Round255(under * (255u - from[3])));
          out |= value << (24 - 8 * c);
        }
        to = out;
      }
    }
  }
};

// Counts every differing pixel but reports only the first three. It then checks every 997th pixel
// of Rgba for red, green, blue and alpha bytes in that order.
void ExpectSamePicture(const Canvas& canvas, const ReferenceDraw& reference, const char* what) {
  int differing = 0;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      const std::uint32_t expected =
          reference.pixels[static_cast<std::size_t>(y) * Canvas::kWidth + x];
      if (canvas.Pixel(x, y) == expected) continue;
      if (++differing <= 3) {
        ADD_FAILURE() << what << ": pixel " << x << ", " << y << " is " << std::hex
                      << canvas.Pixel(x, y) << ", expected " << expected;
      }
    }
  }
  EXPECT_EQ(differing, 0) << what;
  // The bytes handed to the presentation show the same picture.
  const std::vector<std::uint8_t>& rgba = canvas.Rgba();
  for (std::size_t i = 0; i < reference.pixels.size(); i += 997) {
    const std::uint32_t p = reference.pixels[i];
    ASSERT_EQ((std::vector<std::uint8_t>{rgba.begin() + i * 4, rgba.begin() + i * 4 + 4}),
              (std::vector<std::uint8_t>{std::uint8_t(p >> 24), std::uint8_t(p >> 16),
                                         std::uint8_t(p >> 8), std::uint8_t(p)}))
        << what << ": byte " << i * 4;
  }
}

// Glyphs and images are drawn from precomputed masks of their covered pixels
// where they can be; every kind of font and image, drawn whole or cut at any
// edge, must give exactly the pixels of the plain blend. Each is drawn over
// stripes of several colours, after the text it replaces was taken.
TEST(Canvas, GlyphsAndImagesGiveThePixelsOfThePlainBlend) {
  // Fully inked or clear pixels in a pattern that shifts with code, x and y.
  const auto opaque = [](int code, int x, int y) -> std::uint8_t {
    return (code * 7 + x * 3 + y) % 5 < 2 ? 255 : 0;  // ink in the space glyph too
  };
  // Coverage in steps of 51 up to 255, minus 1 in column 2, where a step of 0 wraps to 255.
  const auto partial = [](int code, int x, int y) -> std::uint8_t {
    return static_cast<std::uint8_t>((code * 37 + x * 11 + y * 5) % 6 * 51 - (x == 2));
  };
  const Font editorLike = MakeFont(11, 12, opaque);
  const Font soft = MakeFont(8, 12, partial);
  const Font wide = MakeFont(70, 4, opaque);  // wider than a mask
  Font cut = MakeFont(6, 12, opaque);         // draws only the strip's top five rows
  {
    // A copy that keeps the 12-row strip but claims glyphs 5 rows high.
    auto shorter = std::make_shared<FontData>(*cut);
    shorter->glyphHeight = 5;
    cut = shorter;
  }
  // An image of every kind of pixel (premultiplied): clear, opaque white,
  // opaque colours close to white and far from it, partial coverage.
  constexpr std::uint8_t kKinds[][4] = {
      {0, 0, 0, 0},         {255, 255, 255, 255}, {255, 255, 0, 255},   {255, 255, 254, 255},
      {12, 200, 99, 255},   {90, 90, 90, 90},     {80, 10, 40, 90},     {1, 0, 1, 1},
      {254, 254, 254, 254}, {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}};
  // 33 by 20 pixels: the kind changes every two columns and shifts by five kinds from one row to
  // the next.
  auto mixed = std::make_shared<ImageData>();
  mixed->width = 33;
  mixed->height = 20;
  for (int y = 0; y < mixed->height; ++y) {
    for (int x = 0; x < mixed->width; ++x) {
      const std::uint8_t* kind = kKinds[(x / 2 + 5 * y) % std::size(kKinds)];
      mixed->rgba.insert(mixed->rgba.end(), kind, kind + 4);
    }
  }
  const Image image = mixed;

  struct Case {
    const char* what;
    Font font;  // null: the image
    unsigned tint[3];
    int x, y;
  };
  const Case cases[] = {
      {"opaque ink, tinted", editorLike, {148, 144, 164}, 5, 7},
      {"opaque ink, white", editorLike, {255, 255, 255}, 100, 200},
      {"opaque ink, cut at the left and top", editorLike, {20, 200, 90}, -7, -5},
      {"opaque ink, cut at the right and bottom", editorLike, {20, 200, 90}, 630, 468},
      {"partial coverage, tinted", soft, {200, 100, 0}, 40, 41},
      {"partial coverage, cut at the right", soft, {255, 255, 255}, 635, 300},
      {"a glyph wider than a mask", wide, {90, 80, 70}, -20, 473},
      {"glyphs shorter than their strip", cut, {1, 2, 3}, 300, -2},
      {"an image, white", nullptr, {255, 255, 255}, 200, 100},
      {"an image, tinted", nullptr, {50, 150, 250}, 200, 100},
      {"an image cut at the left and bottom", nullptr, {255, 255, 255}, -10, 465},
      {"an image cut at the right and top", nullptr, {128, 128, 128}, 620, -7},
  };
  const String text = String(u" !AZaz[}~\x7f");
  for (const Case& c : cases) {
    Canvas canvas;
    // Eight 60-pixel bands of different colours, shifted up by 3 pixels, so blends are checked
    // over many backgrounds.
    const auto stripes = [&] {
      for (int band = 0; band < 8; ++band) {
        canvas.SetColor(band * 30, 255 - band * 30, band % 2 * 255);
        canvas.FillRect(0, band * 60 - 3, 640, 60);
      }
    };
    stripes();
    if (c.font) canvas.SetFont(c.font);
    // What is there before: the same drawing in another colour, taken, then
    // the stripes drawn over it again.
    canvas.SetColor(7, 7, 7);
    if (c.font)
      canvas.DrawText(text, c.x, c.y);
    else
      canvas.DrawImage(image, c.x, c.y, 0);
    canvas.TakeChangedRows();
    stripes();

    ReferenceDraw reference(canvas);
    canvas.SetColor(c.tint[0], c.tint[1], c.tint[2]);
    if (c.font) {
      const FontData& font = *c.font;
      // Each character's glyph sits in the strip at (unit - 32) * glyphWidth, and the pen moves on
      // by one glyph width per character.
      int pen = c.x;
      for (char16_t unit : text.View()) {
        reference.Blit(*font.strip, (unit - 32) * font.glyphWidth, font.glyphWidth,
                       font.glyphHeight, pen, c.y, c.tint);
        pen += font.glyphWidth;
      }
      canvas.DrawText(text, c.x, c.y);
    } else {
      reference.Blit(*image, 0, image->width, image->height, c.x, c.y, c.tint);
      canvas.DrawImage(image, c.x, c.y, 0);
    }
    ExpectSamePicture(canvas, reference, c.what);
  }
}

// The top-left corner lands on the pixel whose centre is nearest, so 10.4 and 10.6 give x 10 and y
// 11. The 32 by 36 image is clipped at every edge, and one starting at x 640 or far to the left
// draws nothing.
TEST(Canvas, ImagesArePlacedByTheirTopLeftCornerAndClipped) {
  struct Case {
    float x, y;
    Box expected;
  };
  const Case cases[] = {
      {385, 12, {385, 12, 417, 48}},
      {10.4f, 10.6f, {10, 11, 42, 47}},
      {-30, -20, {0, 0, 2, 16}},
      {630, 470, {630, 470, 640, 475}},
      {640, 0, {}},
      {-1e30f, 0, {}},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.DrawImage(SolidImage(32, 36, 255, 0, 0), c.x, c.y, 0);
    EXPECT_EQ(Drawn(canvas), c.expected) << c.x << ", " << c.y;
  }
}

TEST(Canvas, AMissingImageOrFrameDrawsNothing) {
  Canvas canvas;
  // A null image draws nothing, and neither does frame 1 of this image.
  canvas.DrawImage(nullptr, 10, 10, 0);
  canvas.DrawImage(SolidImage(4, 4, 255, 0, 0), 10, 10, 1);
  EXPECT_EQ(Drawn(canvas), Box{});
}

TEST(Canvas, WritesItsPictureAsPng) {
  Canvas canvas;
  canvas.SetColor(171.6f, 37.2f, 104.4f);
  canvas.FillRect(1, 2, 3, 4);
  // The random seed in the name keeps parallel runs from sharing a file.
  const auto path =
      std::filesystem::temp_directory_path() /
      ("nebb-canvas-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".png");
  ASSERT_TRUE(canvas.WritePng(path.string()));
  const testfiles::Bytes bytes = testfiles::FileBytes(path);
  std::filesystem::remove(path);
  const Image image = DecodeImage(bytes);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, Canvas::kWidth);
  EXPECT_EQ(image->height, Canvas::kHeight);
  // Decoding the written file gives back exactly the canvas's bytes.
  EXPECT_EQ(image->rgba, canvas.Rgba());
  // A folder that does not exist makes WritePng return false.
  EXPECT_FALSE(canvas.WritePng("/nonexistent-folder/x.png"));
}

using Runs = std::vector<Canvas::RowRun>;

TEST(CanvasChanges, TheFirstTakeHasEveryRowAndTheNextOnlyWhatChanged) {
  Canvas canvas;
  // A new canvas reports the whole picture as one run; a second take with nothing drawn between
  // reports none.
  EXPECT_EQ(canvas.TakeChangedRows(), (Runs{{0, Canvas::kHeight, 0, Canvas::kWidth}}));
  EXPECT_EQ(canvas.TakeChangedRows(), Runs{});
  canvas.SetColor(255, 0, 0);
  // Clipped at the bottom edge: rows 470 to 474, column 0 only.
  canvas.FillRect(0, 470, 1, 10);
  EXPECT_EQ(canvas.TakeChangedRows(), (Runs{{470, Canvas::kHeight, 0, 1}}));
  EXPECT_EQ(canvas.TakeChangedRows(), Runs{});
}

TEST(CanvasChanges, OnlyPixelsThatTakeANewValueChangeTheirRowsAndColumns) {
  // Each case draws on a picture already taken: a blue background, a red
  // box on rows 20-22, a white line on rows 10-12 (columns 0-24, 25-74 and
  // 75-99) and white text "CC" on rows 30-32, columns 5-8.
  const auto picture = [](Canvas& canvas) {
    canvas.Clear(0, 0, 255);
    canvas.SetColor(255, 0, 0);
    canvas.FillRect(10, 20, 5, 3);
    canvas.SetColor(255, 255, 255);
    canvas.DrawLine(0, 10, 100, 12);
    canvas.DrawText("CC", 5, 30);
  };
  struct Case {
    const char* what;
    std::function<void(Canvas&)> draw;
    Runs changed;
  };
  const Case cases[] = {
      {"nothing drawn", [](Canvas&) {}, {}},
      {"a fill in the colour already there",
       [](Canvas& c) {
         c.SetColor(0, 0, 255);
         c.FillRect(100, 100, 50, 50);
       },
       {}},
      {"a fill in a new colour",
       [](Canvas& c) {
         c.SetColor(0, 255, 0);
         c.FillRect(100, 100, 50, 2);
       },
       {{100, 102, 100, 150}}},
      {"two boxes far apart, at the left and right edges",
       [](Canvas& c) {
         c.SetColor(0, 255, 0);
         c.FillRect(0, 5, 1, 1);
         c.FillRect(639, 400, 1, -2);
       },
       {{5, 6, 0, 1}, {398, 400, 639, 640}}},
      {"the same line again", [](Canvas& c) { c.DrawLine(0, 10, 100, 12); }, {}},
      {"a line in a new colour",
       [](Canvas& c) {
         c.SetColor(0, 0, 0);
         c.DrawLine(0, 10, 100, 12);
       },
       {{10, 13, 0, 100}}},
      {"the same text again", [](Canvas& c) { c.DrawText("CC", 5, 30); }, {}},
      {"the same text in a new colour",
       [](Canvas& c) {
         c.SetColor(1, 2, 3);
         c.DrawText("CC", 5, 30);
       },
       {{30, 33, 5, 9}}},
      {"an image of the colour already there",
       [](Canvas& c) { c.DrawImage(SolidImage(4, 4, 0, 0, 255), 200, 200, 0); },
       {}},
      {"a transparent image",
       [](Canvas& c) { c.DrawImage(SolidImage(4, 4, 0, 0, 0, 0), 0, 0, 0); },
       {}},
      {"an image of a new colour",
       [](Canvas& c) { c.DrawImage(SolidImage(4, 4, 9, 9, 9), 200, 200, 0); },
       {{200, 204, 200, 204}}},
      {"the whole picture cleared and drawn again", picture, {}},
      {"a box drawn and drawn over with the background again",
       [](Canvas& c) {
         c.SetColor(0, 255, 0);
         c.FillRect(0, 50, 640, 10);
         c.SetColor(0, 0, 255);
         c.FillRect(0, 50, 640, 10);
       },
       {}},
      {"cleared in another colour",
       [](Canvas& c) { c.Clear(0, 0, 0); },
       {{0, Canvas::kHeight, 0, Canvas::kWidth}}},
  };
  // Each case starts on a fresh canvas, so no case sees another's changes. The first take absorbs
  // the base picture, and the second reports only what the case changed.
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.SetFont(TestFont());
    picture(canvas);
    canvas.TakeChangedRows();
    c.draw(canvas);
    EXPECT_EQ(canvas.TakeChangedRows(), c.changed) << c.what;
  }
}

// A canvas that finds a repeated sequence against one that draws every frame
// as it comes (a read right after each Clear makes it draw the sequence as
// it goes): after every take both hold the same pixels and report the same
// rows. Each frame of a case draws on both; a frame without a take reads the
// pixels in the middle of its sequence, and the next frame goes on with it.
TEST(CanvasReplay, ARepeatedSequenceGivesThePixelsAndRowsOfThePlainDrawing) {
  using Draw = std::function<void(Canvas&, bool plain)>;
  // One frame of a case; take false leaves the changed rows untaken, so the next frame goes on
  // from them.
  struct Frame {
    Draw draw;
    bool take = true;
  };
  static const Font font = TestFont();
  // Glyphs of partial coverage, blended with what lies under them.
  static const Font softFont = MakeFont(
      3, 4, [](int code, int x, int y) -> std::uint8_t { return (code + x * y) % 3 * 100; });
  static const Image image = SolidImage(6, 5, 100, 50, 0, 128);
  static const String shared = "ABAB CC";
  struct Picture {
    // Which of the nine drawings gets a different colour or text: 0 the clear, 3 the line, 8 the
    // last text.
    int change = -1;  // the drawing changed: 0 the clear, 3 the middle, 8 the last
    int from = 0;     // the drawings [from, length) are drawn
    int length = 9;
    String text = shared;
    Font textFont = font;
  };
  // Builds a frame of up to nine drawings, 0 to 8, each drawn only when at() includes its index.
  const auto draw = [](Picture p) -> Draw {
    return [=](Canvas& c, bool plain) {
      const auto at = [&](int place) { return p.from <= place && place < p.length; };
      if (at(0)) {
        c.Clear(p.change == 0 ? 1 : 0, 0, 40);
        // The read right after Clear makes the plain canvas draw each step as it comes, as the
        // comment above the test says.
        if (plain) c.Pixel(0, 0);
      }
      c.SetFont(p.textFont);
      c.SetColor(200, 10, 10);
      if (at(1)) c.FillRect(0, 10, 640, 30);
      c.SetColor(255, 255, 255);
      if (at(2)) c.DrawText(p.text, 3, 12);
      c.SetColor(p.change == 3 ? 9 : 10, 200, 10);
      if (at(3)) c.DrawLine(0, 5, 639, 60);
      c.SetFont(font);
      c.SetColor(255, 255, 255);
      if (at(4)) c.DrawText(shared, 630, 20);  // cut at the right edge
      c.SetFont(softFont);
      if (at(5)) c.DrawText(shared, 100, 18);
      if (at(6)) c.DrawImage(image, 20, 8, 0);
      c.SetColor(20, 20, 200);
      if (at(7)) c.FillRect(300, 470, 100, 50);
      c.SetColor(255, 255, 0);
      if (at(8)) c.DrawText(p.change == 8 ? "ABAC CC" : "ABAB CC", 50, 30);
    };
  };
  // Overlay-only frames: the first changes rows of the picture, the second
  // draws some of them back as they were.
  const Frame over = {[](Canvas& c, bool) {
    c.SetFont(font);
    c.SetColor(0, 0, 255);
    c.FillRect(0, 20, 200, 5);
    c.SetColor(255, 255, 255);
    c.DrawText("CCCC", 40, 468);
  }};
  const Frame back = {[](Canvas& c, bool) {
    c.SetColor(200, 10, 10);
    c.FillRect(0, 20, 200, 3);
  }};
  const Frame a = {draw({})};
  const auto then = [](Draw first, Draw second) -> Draw {
    return [=](Canvas& c, bool plain) {
      first(c, plain);
      second(c, plain);
    };
  };
  const Draw yellowAB = [](Canvas& c, bool) {
    c.SetColor(255, 255, 0);
    c.DrawText("AB", 50, 30);
  };
  const Draw paleAB = [](Canvas& c, bool) {
    c.SetColor(255, 255, 1);
    c.DrawText("AB", 50, 30);
  };
  // Fills right after the Clear that cover the window whole, or all but the
  // column at x = 300 above row 150.
  const auto covered = [](int gap, std::uint8_t red) -> Draw {
    return [=](Canvas& c, bool plain) {
      c.Clear(0, 0, 40);
      if (plain) c.Pixel(0, 0);
      c.SetColor(red, 90, 90);
      c.FillRect(0, 0, 300, 475);
      c.FillRect(290, 200, 350, 275);
      c.SetColor(10, 10, 10);
      c.FillRect(300 + gap, 0, 340, 200);
      c.FillRect(300, 150, 340, 50);
      c.SetColor(255, 255, 255);
      c.DrawText(shared, 296, 198);
    };
  };
  struct Case {
    const char* what;
    std::vector<Frame> frames;
  };
  const Case cases[] = {
      {"the same picture again", {a, a, a}},
      {"fills that cover the clear",
       {{covered(0, 90)}, over, {covered(0, 91)}, {covered(0, 90)}, over, {covered(0, 91)}}},
      {"fills that leave a gap",
       {{covered(1, 90)}, over, {covered(0, 91)}, {covered(1, 90)}, over, {covered(1, 91)}}},
      {"the same picture with overlay frames between", {a, over, a, over, back, a, back, a}},
      {"a change at the first drawing", {a, over, {draw({.change = 0})}, {draw({.change = 0})}}},
      {"a change in the middle", {a, over, {draw({.change = 3})}, a}},
      {"a change at the last drawing", {a, {draw({.change = 8})}, over, a}},
      {"a shorter picture", {a, over, {draw({.length = 5})}, a}},
      {"a longer picture", {{draw({.length = 5})}, over, a, {draw({.length = 5})}}},
      {"the same characters in another text", {a, over, {draw({.text = String(u"ABAB CC")})}}},
      {"the same text in another font", {a, over, {draw({.textFont = softFont})}, a}},
      {"the same text in another colour",
       {{then(draw({}), yellowAB)}, over, {then(draw({}), paleAB)}, {then(draw({}), yellowAB)}}},
      {"pixels read in the middle of a repeated picture",
       {a, over, {draw({.length = 4}), false}, {draw({.from = 4})}, over, a}},
      {"cleared twice before a take",
       {a,
        over,
        {then(draw({.change = 3}), draw({}))},
        over,
        a,
        {then(draw({.change = 3}), draw({}))}}},
  };
  // Both canvases take once first, so later takes compare only what the frames changed. Pixels are
  // compared after every frame, and changed rows only after frames that take.
  for (const Case& c : cases) {
    Canvas replay;
    Canvas plain;
    replay.TakeChangedRows();
    plain.TakeChangedRows();
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      const Frame& frame = c.frames[i];
      frame.draw(replay, false);
      frame.draw(plain, true);
      if (frame.take) {
        EXPECT_EQ(replay.TakeChangedRows(), plain.TakeChangedRows()) << c.what << ", frame " << i;
      }
      EXPECT_EQ(replay.Rgba(), plain.Rgba()) << c.what << ", frame " << i;
    }
  }
}

// Clearing and drawing the same picture again after a take reports no run. Pixel (12, 12) is
// white, inked by the top-left pixel of "A".
TEST(CanvasReplay, TheSamePictureWithNothingBetweenChangesNoRow) {
  const auto picture = [](Canvas& c) {
    c.Clear(0, 0, 0);
    c.SetFont(TestFont());
    c.SetColor(255, 0, 0);
    c.FillRect(10, 10, 100, 100);
    c.SetColor(255, 255, 255);
    c.DrawText("ABC", 12, 12);
  };
  Canvas canvas;
  picture(canvas);
  canvas.TakeChangedRows();
  picture(canvas);
  EXPECT_EQ(canvas.TakeChangedRows(), Runs{});
  EXPECT_EQ(canvas.Pixel(12, 12), 0xffffffffu);
}

}  // namespace
}  // namespace platform
