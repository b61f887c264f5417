// A server folder of qorvelle-check's own, so that --config FILE is read where the plugin would look for it.
#pragma once

#include <filesystem>
#include <vector>

// Made in the temp folder, holding ArkApi/Plugins/Qorvelle/config.json as a
// link to the file (a copy where links cannot be made). Gone when this goes, and
// when the program is interrupted or terminated. Throws a filesystem_error when
// the temp folder cannot be used.
class ScratchServer {
 public:
  explicit ScratchServer(const std::filesystem::path& config_file);
  ~ScratchServer();
  ScratchServer(const ScratchServer&) = delete;
  ScratchServer& operator=(const ScratchServer&) = delete;

  const std::filesystem::path& Dir() const { return root_; }

 private:
  void Make(const std::filesystem::path& config_file);
  void Remove() noexcept;
  std::filesystem::path root_;
  std::vector<std::filesystem::path> made_;  // deepest last
};

// Until the next call, an interrupt or termination removes these (files, then
// empty folders, in order) before the program ends as the signal would end it.
void RemoveOnInterrupt(const std::vector<std::filesystem::path>& paths);
