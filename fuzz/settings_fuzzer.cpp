// Any bytes as config.json: the loader returns or throws a std::exception, and keeps exactly what the file says.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <spdlog/sinks/null_sink.h>
#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "grinding/grind_rules.h"
#include "log/plugin_log.h"
#include "settings/settings_loader.h"
#include "standin.h"
#include "utf8_path.h"

namespace {

// One server folder per process, removed when the fuzzer exits, with the plugin logger writing nowhere.
struct ServerDir {
  // The random suffix gives each process its own folder, so fuzzers running side by side do not
  // overwrite each other's config.json.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qorvelle-fuzz-" + std::to_string(std::random_device{}()));
  ServerDir() = default;
  ServerDir(const ServerDir&) = delete;
  ServerDir& operator=(const ServerDir&) = delete;
  ~ServerDir() {
    // The error_code overload reports a failed removal instead of throwing, since an exception
    // leaving a destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

std::filesystem::path ConfigFile() {
  // Both statics are set up once, on the first call, and the folder must come first because the
  // lambda below builds the path from it.
  static const ServerDir server;
  static const std::filesystem::path file = [] {
    const std::filesystem::path& dir = server.dir;
    std::filesystem::create_directories(dir / "ArkApi/Plugins/Qorvelle");
    standin::Reset();
    standin::SetRecording(false);
    standin::SetCurrentDir(GenericUtf8(dir));
    standin::LogSinks().push_back(std::make_shared<spdlog::sinks::null_sink_mt>());
    CreatePluginLog();
    return dir / "ArkApi/Plugins/Qorvelle/config.json";
  }();
  return file;
}

// The string elements of `key`'s array, as the file holds them.
std::vector<std::string> StringsOf(const nlohmann::json& document, const char* key) {
  // A missing key, a value that is not an array or a top level that is not an object all give an
  // empty list. Order and duplicates stay, other types are skipped: ["a", 1, "a"] gives "a", "a".
  std::vector<std::string> strings;
  if (document.is_object() && document.contains(key) && document.at(key).is_array()) {
    for (const nlohmann::json& element : document.at(key)) {
      if (element.is_string()) {
        strings.push_back(element.get<std::string>());
      }
    }
  }
  return strings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The temporary stream is closed at the end of this statement, so the whole input is on disk
  // before LoadSettings runs. Truncation drops the tail of a longer earlier input.
  std::ofstream(ConfigFile(), std::ios::binary | std::ios::trunc) << bytes;

  // nlohmann's own reading of the same bytes, as the reference.
  nlohmann::json reference;
  bool readable = true;
  std::string reference_error;  // the library's own message for what goes wrong
  try {
    // Extraction stops after the first complete value, so bytes that follow it do not make the
    // input unreadable.
    std::istringstream in(bytes, std::ios::binary);
    in >> reference;
  } catch (const nlohmann::json::exception& error) {
    readable = false;
    reference_error = error.what();
  }
  const bool has_debug = readable && reference.is_object() && reference.contains("Debug");
  const bool boolean_debug = has_debug && reference.at("Debug").is_boolean();
  // A Debug of another type, such as 1, parses well but must still fail to load. Asking the
  // library for a bool here yields the message to expect.
  if (has_debug && !boolean_debug) {
    try {
      (void)reference.at("Debug").get<bool>();
    } catch (const nlohmann::json::exception& error) {
      reference_error = error.what();
    }
  }

  const bool debug_before = (size % 2) == 0;
  // The "old" entries show whether a load replaces the lists rather than adding to them, and the
  // parity of the size lets debug start from either value.
  grind_settings = GrindSettings{debug_before, {"old"}, {"old"}, {"old"}};
  bool threw = false;
  std::string error_text;
  try {
    LoadSettings();
  } catch (const std::exception& error) {  // anything else escapes, and libFuzzer reports it
    threw = true;
    error_text = error.what();
  }

  // A top level such as [] is readable and must not throw; it leaves the lists empty and debug as
  // it was.
  FUZZ_CHECK(threw == (!readable || (has_debug && !boolean_debug)));
  if (threw) {
    FUZZ_CHECK(error_text == reference_error);
    // A failed load must still drop the old entries, while debug keeps its earlier value.
    FUZZ_CHECK(grind_settings.whitelist.empty());
    FUZZ_CHECK(grind_settings.blacklist.empty());
    FUZZ_CHECK(grind_settings.ignore_list.empty());
    FUZZ_CHECK(grind_settings.debug == debug_before);
  } else {
    FUZZ_CHECK(grind_settings.whitelist == StringsOf(reference, "Whitelist"));
    FUZZ_CHECK(grind_settings.blacklist == StringsOf(reference, "Blacklist"));
    FUZZ_CHECK(grind_settings.ignore_list == StringsOf(reference, "IgnoreList"));
    FUZZ_CHECK(grind_settings.debug == (boolean_debug ? reference.at("Debug").get<bool>() : debug_before));
  }
  FUZZ_CHECK(standin::AllocatorReport().empty());
  return 0;
}
