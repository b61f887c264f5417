// The scratch server folder of --config: a link, never a copy where a link can be made, and always removed.
#include "scratch_server.h"

#include <random>
#include <string>
#include <system_error>

ScratchServer::ScratchServer(const std::filesystem::path& config_file) {
  try {
    Make(config_file);
  } catch (...) {
    Remove();
    throw;
  }
}

void ScratchServer::Make(const std::filesystem::path& config_file) {
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  root_ = temp / ("qorvelle-check-" + std::to_string(std::random_device{}()));
  std::filesystem::path dir = root_;
  for (const char* part : {"", "ArkApi", "Plugins", "Qorvelle"}) {
    dir = *part == '\0' ? dir : dir / part;
    made_.push_back(dir);
    RemoveOnInterrupt({made_.rbegin(), made_.rend()});
    if (!std::filesystem::create_directory(dir)) {
      made_.pop_back();
      throw std::filesystem::filesystem_error("cannot make a scratch folder", dir,
                                              std::make_error_code(std::errc::file_exists));
    }
  }
  const std::filesystem::path link = dir / "config.json";
  made_.push_back(link);
  RemoveOnInterrupt({made_.rbegin(), made_.rend()});
  // Windows gives links to administrators only; there, a copy. A file that is
  // not there, or cannot be read, is left out: the plugin finds none either.
  std::error_code error;
  std::filesystem::create_symlink(std::filesystem::absolute(config_file), link, error);
  if (error && std::filesystem::is_regular_file(config_file, error)) {
    std::filesystem::copy_file(config_file, link, error);
  }
}

ScratchServer::~ScratchServer() { Remove(); }

void ScratchServer::Remove() noexcept {
  RemoveOnInterrupt({});
  std::error_code ignored;
  for (auto path = made_.rbegin(); path != made_.rend(); ++path) {
    std::filesystem::remove(*path, ignored);
  }
  made_.clear();
}
