// Entries and paths from raw bytes: the matcher and the evaluation agree with plain reference versions of the rules.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "grinding/grind_rules.h"
#include "log/plugin_log.h"
#include "recording_sink.h"
#include "reference_rules.h"
#include "standin.h"

namespace {

// One byte a code unit up to the first zero, "?" for 128 and above.
std::string ReferenceNarrow(const std::u16string& path) {
  std::string out;
  for (const char16_t unit : path) {
    if (unit == 0) {
      break;
    }
    out.push_back(unit < 128 ? static_cast<char>(unit) : '?');
  }
  return out;
}

struct Reference {
  GrindVerdict verdict;
  std::string line;  // with debug on; empty when none
  bool reads_bit;
};

Reference ReferenceEvaluation(const GrindSettings& settings, const std::u16string& path, bool bit) {
  const std::string item = "Item " + ReferenceNarrow(path);
  if (reference::AnyMatch(settings.blacklist, path)) {
    return {GrindVerdict::ForcePrevent, item + " is in the blacklist. Preventing grinding.", false};
  }
  if (!settings.whitelist.empty()) {
    if (reference::AnyMatch(settings.whitelist, path)) {
      return {GrindVerdict::Allow, item + " is in the whitelist. Allowing grinding.", false};
    }
    return {GrindVerdict::Unchanged, "", false};
  }
  if (reference::AnyMatch(settings.ignore_list, path)) {
    return {GrindVerdict::Unchanged, item + " is in the ignore list. Grindable: " + (bit ? "false" : "true"), true};
  }
  return {GrindVerdict::Allow, item + " is not in the ignore list. Allowing grinding.", false};
}

std::shared_ptr<RecordingSink>& Sink() {
  static std::shared_ptr<RecordingSink> sink = [] {
    auto made = std::make_shared<RecordingSink>();
    standin::Reset();
    standin::SetRecording(false);
    standin::LogSinks().push_back(made);
    CreatePluginLog();
    return made;
  }();
  return sink;
}

}  // namespace

// Byte 0 picks each entry's list, byte 1 the length of the entry part; the rest
// is the path, two bytes a code unit.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  RecordingSink& sink = *Sink();
  const uint8_t lists = data[0];
  const std::size_t entry_size = std::min<std::size_t>(data[1], size - 2);
  const std::string entry(reinterpret_cast<const char*>(data + 2), entry_size);
  std::u16string units;
  for (std::size_t i = 2 + entry_size; i + 1 < size; i += 2) {
    units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  {
    const FString path = standin::HostString(units);
    FUZZ_CHECK(EntryMatchesPath(entry, path) == reference::Match(entry, units));

    // Up to four entries, split at '|', each to the list its two bits of byte 0 name.
    GrindSettings settings;
    settings.debug = (size & 1) != 0;
    reference::SplitIntoLists(entry, lists, settings);
    grind_settings = settings;
    const bool bit = (size & 2) != 0;
    const Reference expected = ReferenceEvaluation(settings, units, bit);
    int reads = 0;
    const std::size_t lines_before = sink.Lines().size();
    FUZZ_CHECK(EvaluateGrindRules(path, [bit, &reads] {
                 ++reads;
                 return bit;
               }) == expected.verdict);
    const std::vector<RecordingSink::Line> lines = sink.Lines();
    if (settings.debug && !expected.line.empty()) {
      FUZZ_CHECK(lines.size() == lines_before + 1);
      FUZZ_CHECK(lines.back().level == spdlog::level::info);
      FUZZ_CHECK(lines.back().message == expected.line);
    } else {
      FUZZ_CHECK(lines.size() == lines_before);
    }
    FUZZ_CHECK(reads == (settings.debug && expected.reads_bit ? 1 : 0));
    sink.Clear();

    // Every piece, and each cut short a byte at a time, as one list long enough to be indexed: the index's first
    // match is the plain rule's.
    GrindSettings indexed;
    for (std::size_t start = 0; start <= entry.size();) {
      const std::size_t end = std::min(entry.find('|', start), entry.size());
      for (std::size_t cut = end; cut + 4 > end && cut >= start; --cut) {
        indexed.blacklist.push_back(entry.substr(start, cut - start));
        if (cut == start) {
          break;
        }
      }
      start = end + 1;
    }
    for (std::size_t i = 0; indexed.blacklist.size() < EntryIndex::kShortestList; ++i) {
      indexed.blacklist.push_back(indexed.blacklist[i]);
    }
    IndexLists(indexed);
    const GrindDecision decision = Decide(indexed, path);
    const std::size_t first = decision.list ? decision.index : indexed.blacklist.size();
    FUZZ_CHECK(first == reference::FirstMatch(indexed.blacklist, units));
  }
  FUZZ_CHECK(standin::AllocatorReport().empty());
  return 0;
}
