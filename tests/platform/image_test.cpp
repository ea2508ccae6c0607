/*
 * Checks image and font decoding and loading. DecodeImage turns PNG bytes into premultiplied RGBA,
 * or gives no image for broken, damaged or oversized input, and LoadImage and LoadFont read
 * through a Files implementation. An in-memory Files maps paths to bytes, so the missing-file and
 * bad-file cases are exact. The asset tests decode the pictures the build placed in the data
 * folder and count the inked pixels to confirm that every font glyph and button face is there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "damaged_media.h"
#include "file_helpers.h"
#include "platform/canvas.h"
#include "platform/media.h"
#include "platform/services.h"

namespace platform {
namespace {

// Files held in memory, by path.
class MemoryFiles : public Files {
 public:
  // Only ReadBytes holds data. It looks the path up by its UTF-8 form and gives nullopt when the
  // path is absent, which is the missing-file case for the loaders; its second argument is
  // ignored, and the other members return empty results.
  std::filesystem::path Resolve(const String& path) const override { return path.ToUtf8(); }
  String ReadText(const String&, std::uint64_t) override { return {}; }
  std::optional<std::vector<std::uint8_t>> ReadBytes(const String& path, std::uint64_t) override {
    const auto found = files.find(path.ToUtf8());
    if (found == files.end()) return std::nullopt;
    return found->second;
  }
  std::unique_ptr<FileStream> OpenWrite(const String&) override { return nullptr; }
  String NameInFolder(const String&, const String&) const override { return {}; }
  void RemoveLeftoverTemporaries(const String&) override {}

  std::map<std::string, std::vector<std::uint8_t>> files;
};

std::vector<std::uint8_t> TwoPixelPng() {
  // An opaque orange pixel and a half-transparent white one.
  return EncodePng(2, 1, {255, 128, 0, 255, 255, 255, 255, 128});
}

TEST(Image, DecodesPngWithPremultipliedPixels) {
  const Image image = DecodeImage(TwoPixelPng());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->height, 1);
  // The white pixel at alpha 128 premultiplies to 255 × 128 / 255 = 128 in each component, while
  // the opaque orange pixel is unchanged.
  EXPECT_EQ(image->rgba, (std::vector<std::uint8_t>{255, 128, 0, 255, 128, 128, 128, 128}));
}

TEST(Image, BrokenBytesGiveNoImage) {
  const std::vector<std::uint8_t> png = TwoPixelPng();
  // The inputs are empty, too short for a header, cut at 20 bytes, cut at half, and a run of one
  // repeated byte; each must give no image, and the size is printed to tell the failures apart.
  const std::vector<std::vector<std::uint8_t>> broken = {
      {},
      {0x00, 0x01, 0x02, 0x03},
      std::vector<std::uint8_t>(png.begin(), png.begin() + 20),  // cut short
      std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2),
      std::vector<std::uint8_t>(1000, 0x89),
  };
  for (const auto& bytes : broken) EXPECT_FALSE(DecodeImage(bytes)) << bytes.size();
}

// Files that once made a decoder fault, allocate gigabytes or work for
// seconds: each is no image, quietly.
TEST(Image, DamagedAndOversizedFilesGiveNoImage) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // 4096 is accepted in either dimension while 4097 is refused even with all its pixels present,
  // and a 4096 × 4096 header with no pixel data is refused too.
  const Case cases[] = {
      {"the only image-data chunk is empty", damaged::PngWithEmptyFirstIdat(false)},
      {"105 bytes, an image-data chunk claiming 2 GiB", damaged::PngWithHugeChunkLength("IDAT")},
      {"105 bytes, a text chunk claiming 2 GiB", damaged::PngWithHugeChunkLength("tEXt")},
      {"a 38-byte TGA of 65535 x 65535", damaged::TgaWithHugeDimensions()},
      {"4097 pixels wide", damaged::PngClaiming(4097, 1)},
      {"4097 pixels high", damaged::PngClaiming(1, 4097)},
      {"4096 x 4096 without pixels", damaged::PngClaiming(4096, 4096)},
      {"a 4097 x 1 picture with its pixels",
       EncodePng(4097, 1, std::vector<std::uint8_t>(4097 * 4, 9))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty buffer would fail for a trivial reason and prove nothing, so every case must hold
    // bytes.
    ASSERT_FALSE(c.bytes.empty());
    EXPECT_FALSE(DecodeImage(c.bytes));
  }
  // Pins the sizes of these inputs so the cases keep pairing a tiny file with a huge claim.
  ASSERT_EQ(damaged::PngWithHugeChunkLength("IDAT").size(), 105u);
  ASSERT_EQ(damaged::TgaWithHugeDimensions().size(), 38u);
}

TEST(Image, EmptyImageDataChunksBeforeThePixelsAreSkipped) {
  // With true, an empty image-data chunk comes before the real one, and the decoder reads past it
  // to one red pixel.
  const Image image = DecodeImage(damaged::PngWithEmptyFirstIdat(true));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 1);
  EXPECT_EQ(image->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255}));
}

TEST(Image, TheLargestPictureLoads) {
  // 4096 × 2 sits exactly at the width limit and must still decode.
  const Image image = DecodeImage(EncodePng(4096, 2, std::vector<std::uint8_t>(4096 * 2 * 4, 255)));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 4096);
}

TEST(Image, LoadingReadsThroughTheFiles) {
  MemoryFiles files;
  files.files["button1.png"] = TwoPixelPng();
  files.files["broken.png"] = {1, 2, 3};
  // LoadImage gives a null image both when the file is absent and when its bytes do not decode.
  EXPECT_TRUE(LoadImage(files, "button1.png"));
  EXPECT_FALSE(LoadImage(files, "missing.png"));
  EXPECT_FALSE(LoadImage(files, "broken.png"));

  // Drawing what failed to load draws nothing.
  Canvas canvas;
  // Drawing a null image must leave every byte of the canvas unchanged.
  const std::vector<std::uint8_t> before = canvas.Rgba();
  canvas.DrawImage(LoadImage(files, "missing.png"), 0, 0, 0);
  EXPECT_EQ(canvas.Rgba(), before);
}

TEST(Font, GlyphsAreTheStripWidthDiv96ByItsHeight) {
  struct Case {
    int width, height;
    int glyphWidth;  // 0: no font
  };
  // Glyph width is the strip width divided by 96, rounded down. 96 × 8 + 95 = 863 gives 8, and the
  // strip keeps all 863 columns; 96 gives 1; 95 gives 0, which means no font.
  const Case cases[] = {{96 * 11, 12, 11}, {96 * 8 + 95, 12, 8}, {96, 3, 1}, {95, 12, 0}};
  for (const Case& c : cases) {
    MemoryFiles files;
    files.files["font.png"] =
        EncodePng(c.width, c.height, std::vector<std::uint8_t>(c.width * c.height * 4, 255));
    const Font font = LoadFont(files, "font.png");
    if (c.glyphWidth == 0) {
      EXPECT_FALSE(font) << c.width;
      continue;
    }
    ASSERT_TRUE(font) << c.width;
    EXPECT_EQ(font->glyphWidth, c.glyphWidth);
    EXPECT_EQ(font->glyphHeight, c.height);
    EXPECT_EQ(font->strip->width, c.width);
  }
  MemoryFiles none;
  // A font file that is absent also gives no font.
  EXPECT_FALSE(LoadFont(none, "editorfont.png"));
}

// The generated assets, as the build wrote them into the data folder.
Image BuiltAsset(const std::string& name) {
  // NEBB_DATA_DIR comes from the build, so these tests read the files the build generated.
  return DecodeImage(testfiles::FileBytes(std::filesystem::path(NEBB_DATA_DIR) / name));
}

// Counts the pixels with nonzero alpha in the half-open box [x0, x1) × [y0, y1); index (y × width
// + x) × 4 + 3 is that pixel's alpha byte.
int InkInBox(const ImageData& image, int x0, int y0, int x1, int y1) {
  int ink = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x)
      ink += image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] != 0;
  }
  return ink;
}

TEST(Assets, FontsHoldAGlyphForEveryPrintableCode) {
  struct Case {
    const char* name;
    int glyphWidth;
  };
  for (const Case& c : {Case{"editorfont.png", 11}, Case{"platform_font.png", 8}}) {
    const Image strip = BuiltAsset(c.name);
    ASSERT_TRUE(strip) << c.name;
    EXPECT_EQ(strip->width, 96 * c.glyphWidth);
    EXPECT_EQ(strip->height, 12);
    // Code 32 occupies the first cell, starting at x 0.
    EXPECT_EQ(InkInBox(*strip, 0, 0, c.glyphWidth, 12), 0) << "space is blank";
    for (int code = 33; code < 128; ++code) {
      // Code c sits in cell c − 32, so its columns start at (c − 32) × glyph width.
      const int x = (code - 32) * c.glyphWidth;
      EXPECT_GT(InkInBox(*strip, x, 0, x + c.glyphWidth, 12), 0) << c.name << " code " << code;
    }
  }
  // The editor's "[" fills its cell: the cursor mark and the logo's blocks.
  const Image editor = BuiltAsset("editorfont.png");
  ASSERT_TRUE(editor);
  // '[' is code 91, so its cell starts at 59 × 11 = 649, and all 11 × 12 = 132 of its pixels must
  // have ink.
  const int bracket = ('[' - 32) * 11;
  EXPECT_EQ(InkInBox(*editor, bracket, 0, bracket + 11, 12), 11 * 12);
}

TEST(Assets, ButtonSheetsCoverTheirHitAreas) {
  const Image spinner = BuiltAsset("button1.png");
  ASSERT_TRUE(spinner);
  EXPECT_EQ(spinner->width, 32);
  EXPECT_EQ(spinner->height, 12);
  const Image navRow = BuiltAsset("button_navrow.png");
  ASSERT_TRUE(navRow);
  EXPECT_EQ(navRow->width, 32);
  EXPECT_EQ(navRow->height, 36);

  // Each button's face is opaque inside its hit area: the spinner halves are
  // 16 wide from y 2, the insert and delete buttons 32 wide from y 14 and 26.
  struct Area {
    const ImageData* image;
    int x0, y0, x1, y1;
  };
  // Each box starts one column inside its area's left edge and stops one column short of its right
  // edge.
  const Area areas[] = {
      {spinner.get(), 1, 2, 15, 11}, {spinner.get(), 17, 2, 31, 11}, {navRow.get(), 1, 2, 15, 11},
      {navRow.get(), 17, 2, 31, 11}, {navRow.get(), 1, 14, 31, 23},  {navRow.get(), 1, 26, 31, 35},
  };
  for (const Area& a : areas) {
    // Every pixel in the box must have ink, so the expected count is the box's full area.
    EXPECT_EQ(InkInBox(*a.image, a.x0, a.y0, a.x1, a.y1), (a.x1 - a.x0) * (a.y1 - a.y0))
        << a.x0 << ", " << a.y0;
  }
}

}  // namespace
}  // namespace platform
