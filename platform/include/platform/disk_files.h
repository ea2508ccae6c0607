// Files of a data folder on disk, shared by the desktop and the headless
// platform.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/services.h"

namespace platform {

// The data folder beside the running executable (found from its own path,
// not from the working directory).
std::filesystem::path DataFolderBesideExecutable();

class DiskFiles : public Files {
 public:
  explicit DiskFiles(std::filesystem::path dataFolder);

  std::filesystem::path Resolve(const String& path) const override;
  String ReadText(const String& path, std::uint64_t maxBytes) override;
  std::optional<std::vector<std::uint8_t>> ReadBytes(const String& path,
                                                     std::uint64_t maxBytes) override;
  std::unique_ptr<FileStream> OpenWrite(const String& path) override;
  String NameInFolder(const String& folder, const String& pickedPath) const override;
  void RemoveLeftoverTemporaries(const String& folder) override;

  const std::filesystem::path& DataFolder() const { return dataFolder_; }

  // Test hook: writes fail once this many bytes of a stream have been
  // written (a full disk part-way through a save). Empty: no limit.
  void FailWritesAfter(std::optional<std::size_t> bytes) { failAfter_ = bytes; }

 private:
  std::filesystem::path dataFolder_;
  std::optional<std::size_t> failAfter_;
};

}  // namespace platform
