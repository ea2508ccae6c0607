// Stands in for the editor while it plays, until the editor draws its screen:
// the desktop platform with an application that draws what a playing editor
// draws. A pattern view of 32 text lines repainted whole (cleared first) on
// every frame of row 0, a new page every 32 rows; a play marker that moves
// one text line per row; the header bar and status text, the channel line and
// the PLAY/STOP word on every frame; four level meters that jump up at every
// row and fall by 2 pixels per frame. Four updates per row, 50 per second.
#include <filesystem>
#include <string>

#include "platform/desktop/desktop_platform.h"

namespace {

class PlayingOverlay : public platform::App {
 public:
  explicit PlayingOverlay(platform::Services& services) : services_(services) {}

  int Create() override {
    services_.timer.SetUpdateRate(50);
    return 0;
  }

  int Update() override {
    if (++tick_ == 4) {
      tick_ = 0;
      if (++row_ == 32) {
        row_ = 0;
        ++page_;
      }
    }
    return 0;
  }

  int Render() override {
    platform::Canvas& canvas = services_.canvas;
    if (row_ == 0) {
      canvas.Clear(0, 0, 0);
      canvas.SetColor(148, 144, 164);
      for (int line = 0; line < 32; ++line) {
        const std::string text = std::to_string(page_ * 32 + line) + ": C-2F1 A#3A2 ---00 E-1 4 ";
        canvas.DrawText(platform::String(text.c_str()), 2, 12 + 12 * line);
      }
    }
    canvas.SetColor(0, 0, 0);
    canvas.DrawLine(2, 12.0f * row_ - 10, 303, 12.0f * row_ - 10);
    canvas.SetColor(255, 255, 0);
    canvas.DrawLine(2, 12.0f * row_ + 2, 303, 12.0f * row_ + 2);

    canvas.SetColor(86, 60, 106);
    canvas.FillRect(520, 323, 570, 16);
    canvas.FillRect(4, 408, 380, 16);
    canvas.SetColor(40, 40, 80);
    canvas.FillRect(2, 0, 640, 14);
    canvas.SetColor(255, 255, 0);
    canvas.DrawText("                                           Playing...", 0, -1);
    canvas.SetColor(148, 144, 164);
    canvas.DrawText("POS CHN1  CHN2  CHN3  CHN4  POS ## Status: ", 0, -1);
    canvas.DrawText("    on    on    on    on   FLW:On", 0, 408);
    canvas.DrawText("STOP HOME", 520, 323);
    for (int channel = 0; channel < 4; ++channel) {
      int& level = levels_[channel];
      if (tick_ == 0) level = 8 * (8 + channel);
      level = level - 2 < 2 ? 2 : (level - 2 > 64 ? 64 : level - 2);
      const float x = 407.0f + 22.0f * channel;
      canvas.SetColor(86, 60, 106);
      canvas.FillRect(x, 348, 16, -64);
      canvas.SetColor(79.0f + level, 95.0f - level, 151.0f - level);
      canvas.FillRect(x, 348, 16, static_cast<float>(-level));
    }
    return 0;
  }

 private:
  platform::Services& services_;
  int tick_ = 0;
  int row_ = 0;
  int page_ = 0;
  int levels_[4] = {};
};

}  // namespace

int main() {
  // The build's data folder (for the default font) lies beside bench/.
  platform::DesktopPlatform desktop(
      std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "data");
  PlayingOverlay overlay(desktop.services());
  desktop.RegisterApp(overlay);
  desktop.Start();
  desktop.Run();
}
