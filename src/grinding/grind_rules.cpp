// Blacklist first, then the whitelist or else the ignore list; debug lines only while debug is on.
#include "grinding/grind_rules.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <optional>

#include "grinding/candidate_scan.h"
#include "host/contract/host_api.h"
#include "host/platform/same_text.h"
#include "log/plugin_log.h"

GrindSettings grind_settings;
SettingsLock grind_settings_mutex;

namespace {

// Asked once, when the plugin is loaded.
const candidate_scan::Width kScanWidth = candidate_scan::FastestWidth();

// The path as one byte per code unit up to its first zero, "?" for every unit of
// 128 or more. Paths of 128 units or more get their buffer from the game
// allocator, the rest use the stack; either way it is gone when this goes. When
// the allocator has nothing to give, the line shows the path cut to what the
// stack holds rather than take the server down.
class NarrowPath {
 public:
  explicit NarrowPath(const FString& path) {
    int32_t length = path.Length();
    char* out = inline_;
    if (length >= kInlineSize) {
      heap_ = GetGameFunction<MallocFn>(kMallocName)(static_cast<uint64_t>(length) + 1, 0);
      if (heap_ != nullptr) {
        out = static_cast<char*>(heap_);
      } else {
        length = kInlineSize - 1;
      }
    }
    int32_t n = 0;
    for (; n < length && path.data[n] != 0; ++n) {
      out[n] = path.data[n] < 128 ? static_cast<char>(path.data[n]) : kNarrowedUnit;
    }
    out[n] = '\0';
    text_ = out;
  }
  ~NarrowPath() {
    if (heap_ != nullptr) {
      GetGameFunction<FreeFn>(kFreeName)(heap_);
    }
  }
  NarrowPath(const NarrowPath&) = delete;
  NarrowPath& operator=(const NarrowPath&) = delete;

  const char* c_str() const { return text_; }

 private:
  static constexpr int32_t kInlineSize = 128;
  char inline_[kInlineSize];
  void* heap_ = nullptr;
  const char* text_ = nullptr;
};

// The place of the first entry of `list` that matches, or nothing: the index's candidates in order, when it can
// read the path, else every entry.
std::optional<std::size_t> FirstMatch(const std::vector<std::string>& list, const EntryIndex& index,
                                      const FString& path) {
  if (index.Covers(list.size())) {
    EntryIndex::Candidates candidates;
    if (index.Find(list, path.data, path.Length(), candidates)) {
      for (const uint32_t i : candidates) {
        if (EntryMatchesPath(list[i], path)) {
          return i;
        }
      }
      return std::nullopt;
    }
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (EntryMatchesPath(list[i], path)) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace

bool EntryMatchesPath(const std::string& entry, const FString& path) {
  const FString wide(entry.c_str());
  const int32_t n = candidate_scan::UnitsBeforeZero(wide.data, wide.Length());
  if (n == 0) {
    return true;
  }
  const int32_t h = path.Length();
  if (h < n) {
    return false;
  }
  const auto rest = static_cast<uint64_t>(n - 1);
  const char16_t* tail = wide.data + 1;
  // The host's comparison runs at each candidate in increasing order, as a plain
  // scan would call it; only the search for candidates is faster. A one-unit
  // entry is decided by its first unit alone.
  const char16_t* const units = path.data;
  return candidate_scan::ForEachCandidate(
      units, h - n, FoldAsciiLetter(wide.data[0]), kScanWidth, [units, tail, rest](int32_t i) {
        return rest == 0 || FGenericPlatformStricmp::Strnicmp(units + i + 1, tail, rest) == 0;
      });
}

void IndexLists(GrindSettings& settings) noexcept {
  for (const GrindListInfo& list : kGrindLists) {
    EntryIndex& index = settings.indexes[static_cast<std::size_t>(list.list)];
    try {
      index = EntryIndex::Over(settings.*list.entries);
    } catch (const std::bad_alloc&) {
      index = EntryIndex{};
    }
  }
}

const char* GrindListKey(GrindList list) { return kGrindLists[static_cast<int>(list)].key; }

std::optional<DebugLineRead> ReadDebugLine(std::string_view message) {
  constexpr std::string_view kItem = "Item ";
  if (!SameText(message.substr(0, kItem.size()), kItem)) {
    return std::nullopt;
  }
  for (const GrindRuleInfo& info : kGrindRules) {
    if (info.debug_after_path == nullptr) {
      continue;
    }
    const std::string_view after = info.debug_after_path;
    std::optional<bool> grindable;
    std::string_view rest = message.substr(kItem.size());
    if (info.rule == GrindRule::IgnoreMatch) {
      for (const bool value : {true, false}) {
        const std::string_view word = value ? "true" : "false";
        if (EndsWithText(rest, word)) {
          grindable = value;
          rest.remove_suffix(word.size());
          break;
        }
      }
      if (!grindable) {
        continue;
      }
    }
    if (rest.size() > after.size() && EndsWithText(rest, after)) {
      return DebugLineRead{info.rule, rest.substr(0, rest.size() - after.size()), grindable};
    }
  }
  return std::nullopt;
}

GrindDecision Decide(const GrindSettings& settings, const FString& path) {
  return DecideWith(!settings.whitelist.empty(), [&](GrindList list) {
    return FirstMatch(EntriesOf(settings, list), IndexOf(settings, list), path);
  });
}

GrindVerdict EvaluateGrindRules(const FString& path, const std::function<bool()>& read_force_prevent) {
  const std::shared_lock<SettingsLock> lock(grind_settings_mutex);
  const GrindDecision decision = Decide(grind_settings, path);
  if (!grind_settings.debug) {
    return decision.verdict;
  }
  const char* after_path = RuleInfo(decision.rule).debug_after_path;
  if (after_path != nullptr) {
    const char* grindable = decision.rule != GrindRule::IgnoreMatch ? "" : read_force_prevent() ? "false" : "true";
    PluginLog()->info("Item {}{}{}", NarrowPath(path).c_str(), after_path, grindable);
  }
  return decision.verdict;
}
