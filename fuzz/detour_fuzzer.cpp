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
#include "reference_rules.h"
#include "standin.h"

namespace {

// The bit the game's own function must see, from the record as the game made it.
bool ReferenceBit(const GrindSettings& settings, const standin::AddItemRequest& request) {
  if (request.bypass != 0 || !request.owner || request.engram || request.blueprint || !request.has_class) {
    return request.force_prevent;
  }
  if (reference::AnyMatch(settings.blacklist, request.path)) {
    return true;
  }
  if (!settings.whitelist.empty()) {
    return reference::AnyMatch(settings.whitelist, request.path) ? false : request.force_prevent;
  }
  return reference::AnyMatch(settings.ignore_list, request.path) ? request.force_prevent : false;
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
  reference::SplitIntoLists(entries, data[3], settings);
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
