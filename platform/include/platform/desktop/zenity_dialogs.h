// The desktop's modal dialogs: the OK/Cancel box and the file-open dialog,
// each shown by running zenity as a child process and waiting for it.
#pragma once

#include <filesystem>

#include "platform/services.h"

namespace platform {

class ZenityDialogs : public Dialogs {
 public:
  // The file dialog's start folder is resolved against the data folder
  // ("data/songs/" opens <dataFolder>/songs/).
  explicit ZenityDialogs(std::filesystem::path dataFolder);

  int Confirm(const String& caption, const String& text, int serious) override;
  String OpenFile(const String& title, const String& filter, const String& startFolder) override;

 private:
  std::filesystem::path dataFolder_;
};

}  // namespace platform
