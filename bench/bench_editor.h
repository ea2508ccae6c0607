// A started editor on the headless platform for benchmarks: the built assets,
// and sample channels that only count, so a figure is the editor's own cost.
#pragma once

#include <filesystem>

#include "counting_channels.h"
#include "editor/sound_engine.h"
#include "platform/headless.h"

namespace bench {

struct Editor {
  Editor()
      : services{headless.files,  headless.dialogs, channels,
                 headless.canvas, headless.input,   headless.timer},
        engine(services) {
    // The built data folder lies beside the bench/ folder of the build tree.
    headless.InstallAssetsFrom(
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "data");
    engine.StartEditor();
  }
  // One update, with the platform's clearing of hits and characters after it.
  void Update() {
    engine.UpdateEditor();
    headless.input.EndUpdate();
  }

  platform::HeadlessPlatform headless;
  CountingChannels channels;
  platform::Services services;
  editor::SoundEngine engine;
};

}  // namespace bench
