// The desktop's modal dialogs: the OK/Cancel box and the file-open dialog,
// each shown by running zenity as a child process and waiting for it. Once
// the window exists, the dialogs are attached to it, so they stay above it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/services.h"

namespace platform {

class ZenityDialogs : public Dialogs {
 public:
  // The file dialog's start folder is resolved against the data folder
  // ("data/songs/" opens <dataFolder>/songs/).
  explicit ZenityDialogs(std::filesystem::path dataFolder);

  // The X window the dialogs belong to; 0 (no X window, e.g. under Wayland)
  // shows them unattached.
  void AttachTo(unsigned long x11Window) { parentWindow_ = x11Window; }

  int Confirm(const String& caption, const String& text, int serious) override;
  String OpenFile(const String& title, const String& filter, const String& startFolder) override;

 private:
  // zenity's general options: modal, and above the parent window if known.
  std::vector<std::string> ParentOptions() const;

  std::filesystem::path dataFolder_;
  unsigned long parentWindow_ = 0;
};

}  // namespace platform
