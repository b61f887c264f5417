// Whole item additions through the detour: random flags, bool bytes, lists and paths against the rules written out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <spdlog/sinks/null_sink.h>

#include "fuzz_check.h"
#include "grinding/add_item_detour.h"
#include "grinding/grind_rules.h"
#include "log/plugin_log.h"
#include "standin.h"

namespace {

char16_t Fold(char16_t unit) { return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit; }

bool ReferenceMatch(const std::string& entry, const std::u16string& path) {
  std::u16string wide;
  for (const char c : entry) {
    if (c == '\0') {
      break;
    }
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  }
  for (std::size_t i = 0; i + wide.size() <= path.size(); ++i) {
    bool all = true;
    for (std::size_t k = 0; k < wide.size() && all; ++k) {
      all = Fold(wide[k]) == Fold(path[i + k]);
    }
    if (all) {
      return true;
    }
  }
  return false;
}

bool AnyMatch(const std::vector<std::string>& list, const std::u16string& path) {
  for (const std::string& entry : list) {
    if (ReferenceMatch(entry, path)) {
      return true;
    }
  }
  return false;
}

// The bit the game's own function must see, from the record as the game made it.
bool ReferenceBit(const GrindSettings& settings, const standin::AddItemRequest& request) {
  if (request.bypass != 0 || !request.owner || request.engram || request.blueprint || !request.has_class) {
    return request.force_prevent;
  }
  if (AnyMatch(settings.blacklist, request.path)) {
    return true;
  }
  if (!settings.whitelist.empty()) {
    return AnyMatch(settings.whitelist, request.path) ? false : request.force_prevent;
  }
  return AnyMatch(settings.ignore_list, request.path) ? request.force_prevent : false;
}

void SetUpOnce() {
  static const bool done = [] {
    standin::Reset();
    standin::SetRecording(false);
    standin::LogSinks().push_back(std::make_shared<spdlog::sinks::null_sink_mt>());
    CreatePluginLog();
    InstallDetour(kAddItemSignature, &AddItemDetour, &GameAddItem);
    return true;
  }();
  (void)done;
}

}  // namespace

// Byte 0: flags; byte 1: the tenth parameter; byte 2: the other bools; byte 3:
// each entry's list, two bits each; byte 4: length of the entries, split at '|';
// the rest is the path in UTF-8, so real paths are their own seeds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 5) {
    return 0;
  }
  SetUpOnce();
  const uint8_t flags = data[0];
  standin::AddItemRequest request;
  request.engram = (flags & 1) != 0;
  request.blueprint = (flags & 2) != 0;
  request.owner = (flags & 4) == 0;
  request.has_class = (flags & 8) == 0;
  request.force_prevent = (flags & 16) != 0;
  request.null_result = (flags & 32) != 0;
  request.bypass = data[1];
  if ((flags & 128) != 0) {
    request.bools = data[2];
  }
  const std::size_t entries_size = std::min<std::size_t>(data[4], size - 5);
  const std::string entries(reinterpret_cast<const char*>(data + 5), entries_size);
  request.path =
      standin::FromUtf8(std::string(reinterpret_cast<const char*>(data + 5 + entries_size), size - 5 - entries_size));

  GrindSettings settings;
  settings.debug = (flags & 64) != 0;
  std::size_t start = 0;
  for (int i = 0; i < 4 && start <= entries.size(); ++i) {
    std::size_t end = entries.find('|', start);
    if (end == std::string::npos) {
      end = entries.size();
    }
    const std::string piece = entries.substr(start, end - start);
    switch ((data[3] >> (2 * i)) & 3) {
      case 0: settings.blacklist.push_back(piece); break;
      case 1: settings.whitelist.push_back(piece); break;
      case 2: settings.ignore_list.push_back(piece); break;
      default: break;
    }
    start = end + 1;
  }
  grind_settings = settings;

  // The stand-in's game checks every argument, the record around the bit and the result.
  const standin::AddItemOutcome outcome = standin::AddItem(request);
  if (!outcome.error.empty()) {
    std::fprintf(stderr, "the game's AddItem: %s\n", outcome.error.c_str());
  }
  FUZZ_CHECK(outcome.error.empty());
  FUZZ_CHECK(outcome.game_called);
  FUZZ_CHECK(outcome.force_prevent == ReferenceBit(settings, request));
  FUZZ_CHECK(standin::AllocatorReport().empty());
  return 0;
}
