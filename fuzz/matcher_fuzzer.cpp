// Entries and paths from raw bytes: the matcher and the evaluation agree with plain reference versions of the rules.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <spdlog/sinks/null_sink.h>

#include "fuzz_check.h"
#include "grinding/grind_rules.h"
#include "shell/plugin_log.h"
#include "standin.h"

namespace {

char16_t Fold(char16_t unit) { return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit; }

// The rule written out plainly: the entry up to its first NUL, one code unit a
// byte, found anywhere in the path with 'a'-'z' folded and all else exact.
bool ReferenceMatch(const std::string& entry, const std::u16string& path) {
  std::u16string wide;
  for (const char c : entry) {
    if (c == '\0') {
      break;
    }
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  }
  if (wide.empty()) {
    return true;
  }
  for (std::size_t i = 0; i + wide.size() <= path.size(); ++i) {
    if (std::equal(wide.begin(), wide.end(), path.begin() + static_cast<std::ptrdiff_t>(i),
                   [](char16_t a, char16_t b) { return Fold(a) == Fold(b); })) {
      return true;
    }
  }
  return false;
}

bool AnyMatch(const std::vector<std::string>& list, const std::u16string& path) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& e) { return ReferenceMatch(e, path); });
}

GrindVerdict ReferenceVerdict(const GrindSettings& settings, const std::u16string& path) {
  if (AnyMatch(settings.blacklist, path)) {
    return GrindVerdict::ForcePrevent;
  }
  if (!settings.whitelist.empty()) {
    return AnyMatch(settings.whitelist, path) ? GrindVerdict::Allow : GrindVerdict::Unchanged;
  }
  return AnyMatch(settings.ignore_list, path) ? GrindVerdict::Unchanged : GrindVerdict::Allow;
}

void SetUpOnce() {
  static const bool done = [] {
    standin::Reset();
    standin::SetRecording(false);
    standin::LogSinks().push_back(std::make_shared<spdlog::sinks::null_sink_mt>());
    CreatePluginLog();
    return true;
  }();
  (void)done;
}

}  // namespace

// Byte 0 picks each entry's list, byte 1 the length of the entry part; the rest
// is the path, two bytes a code unit.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  SetUpOnce();
  const uint8_t lists = data[0];
  const std::size_t entry_size = std::min<std::size_t>(data[1], size - 2);
  const std::string entry(reinterpret_cast<const char*>(data + 2), entry_size);
  std::u16string units;
  for (std::size_t i = 2 + entry_size; i + 1 < size; i += 2) {
    units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  {
    const FString path = standin::HostString(units);
    FUZZ_CHECK(EntryMatchesPath(entry, path) == ReferenceMatch(entry, units));

    // Up to four entries, split at '|', each to the list its two bits of byte 0 name.
    GrindSettings settings;
    settings.debug = (size & 1) != 0;
    std::size_t start = 0;
    for (int i = 0; i < 4 && start <= entry.size(); ++i) {
      std::size_t end = entry.find('|', start);
      if (end == std::string::npos) {
        end = entry.size();
      }
      const std::string piece = entry.substr(start, end - start);
      switch ((lists >> (2 * i)) & 3) {
        case 0: settings.blacklist.push_back(piece); break;
        case 1: settings.whitelist.push_back(piece); break;
        case 2: settings.ignore_list.push_back(piece); break;
        default: break;
      }
      start = end + 1;
    }
    grind_settings = settings;
    const bool bit = (size & 2) != 0;
    FUZZ_CHECK(EvaluateGrindRules(path, [bit] { return bit; }) == ReferenceVerdict(settings, units));
  }
  FUZZ_CHECK(standin::AllocatorReport().empty());
  return 0;
}
