#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "image_fixtures.h"

namespace platform {

void PrintTo(const Canvas::RowRun& run, std::ostream* out) {
  *out << "rows [" << run.begin << ", " << run.end << ") columns [" << run.left << ", " << run.right
       << ")";
}

namespace {

using testing::MakeFont;
using testing::SolidImage;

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
    for (int x = 0; x < Canvas::kWidth; ++x) count += canvas.Pixel(x, y) == colour;
  }
  return count;
}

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
    EXPECT_EQ(CountPixels(canvas, kRed), (e.x1 - e.x0) * (e.y1 - e.y0));
  }
}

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
    image.SetColor(200.7f, 100.2f, 0);
    image.DrawImage(SolidImage(2, 2, c.alpha, c.alpha, c.alpha, c.alpha), 5, 5, 0);
    EXPECT_EQ(image.Pixel(6, 6), c.pixel) << int{c.alpha};
  }
}

TEST(Canvas, WhiteLeavesAnImageUnchanged) {
  Canvas canvas;
  canvas.DrawImage(SolidImage(3, 2, 12, 34, 56), 100, 200, 0);
  EXPECT_EQ(Drawn(canvas), (Box{100, 200, 103, 202}));
  EXPECT_EQ(canvas.Pixel(102, 201), 0x0c2238ffu);
}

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
  canvas.DrawImage(nullptr, 10, 10, 0);
  canvas.DrawImage(SolidImage(4, 4, 255, 0, 0), 10, 10, 1);
  EXPECT_EQ(Drawn(canvas), Box{});
}

TEST(Canvas, WritesItsPictureAsPng) {
  Canvas canvas;
  canvas.SetColor(171.6f, 37.2f, 104.4f);
  canvas.FillRect(1, 2, 3, 4);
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
  EXPECT_EQ(image->rgba, canvas.Rgba());
  EXPECT_FALSE(canvas.WritePng("/nonexistent-folder/x.png"));
}

using Runs = std::vector<Canvas::RowRun>;

TEST(CanvasChanges, TheFirstTakeHasEveryRowAndTheNextOnlyWhatChanged) {
  Canvas canvas;
  EXPECT_EQ(canvas.TakeChangedRows(), (Runs{{0, Canvas::kHeight, 0, Canvas::kWidth}}));
  EXPECT_EQ(canvas.TakeChangedRows(), Runs{});
  canvas.SetColor(255, 0, 0);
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
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.SetFont(TestFont());
    picture(canvas);
    canvas.TakeChangedRows();
    c.draw(canvas);
    EXPECT_EQ(canvas.TakeChangedRows(), c.changed) << c.what;
  }
}

}  // namespace
}  // namespace platform
