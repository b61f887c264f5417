// What the plugin adds to each AddItem call, beside the floors that the rules allow, on a production-speed host.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/null_sink.h>
#include <nlohmann/json.hpp>

#include "grinding/add_item_detour.h"
#include "grinding/candidate_scan.h"
#include "grinding/grind_rules.h"
#include "log/plugin_log.h"
#include "settings/settings_loader.h"
#include "standin.h"
#include "utf8_path.h"

#ifndef QORVELLE_ITEMS_FILE
#error "QORVELLE_ITEMS_FILE names the real item paths the benchmark takes its paths and entries from"
#endif

namespace {

UPrimalItem game_result;

// The game's own AddItem reduced to nothing, so what is measured is the plugin.
UPrimalItem* TrivialGameAddItem(UPrimalInventoryComponent* inventory, FItemNetInfo& item, GameBool, GameBool, GameBool,
                                FItemNetID*, GameBool, GameBool, GameBool, AShooterCharacter*, GameBool, GameBool,
                                GameBool, GameBool, GameBool, GameBool) {
  benchmark::DoNotOptimize(inventory);
  benchmark::DoNotOptimize(&item);
  return &game_result;
}

// The best plain C++ a detour can be: the sixteen arguments on to the game.
AddItemFn forward_to = &TrivialGameAddItem;
UPrimalItem* Forwarder(UPrimalInventoryComponent* inventory, FItemNetInfo& item, GameBool p2, GameBool p3, GameBool p4,
                       FItemNetID* p5, GameBool p6, GameBool p7, GameBool p8, AShooterCharacter* p9, GameBool p10,
                       GameBool p11, GameBool p12, GameBool p13, GameBool p14, GameBool p15) {
  return forward_to(inventory, item, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15);
}

void SetUpHost(spdlog::sink_ptr sink = std::make_shared<spdlog::sinks::null_sink_mt>()) {
  standin::Reset();
  standin::SetProductionSpeed(true);
  standin::LogSinks().push_back(std::move(sink));
  CreatePluginLog();
  GameAddItem = &TrivialGameAddItem;
}

void SetLists(GrindSettings settings) {
  const std::unique_lock<SettingsLock> lock(grind_settings_mutex);
  grind_settings = std::move(settings);
}

std::vector<std::string> RealPaths() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> read;
    std::ifstream in(QORVELLE_ITEMS_FILE);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) {
        read.push_back(line);
      }
    }
    return read;
  }();
  return paths;
}

std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Real paths of `length` units: the tail (where the class name is) of longer
// ones, or real paths joined with "/" for lengths no real path has.
std::vector<std::u16string> PathsOfLength(std::size_t length) {
  std::vector<std::u16string> out;
  const std::vector<std::string> paths = RealPaths();
  for (std::size_t i = 0; out.size() < 64 && i < paths.size(); i += 67) {
    std::string path = paths[i];
    for (std::size_t k = i + 1; path.size() < length; ++k) {
      path += paths[k % paths.size()];
    }
    out.push_back(Wide(path.substr(path.size() - length)));
  }
  return out;
}

// Entries as administrators write them: class-name fragments and folders of
// real items, none of them in the path they are tested on (the whole path is
// scanned, the common case).
std::vector<std::string> RealEntries() {
  std::vector<std::string> out;
  const std::vector<std::string> paths = RealPaths();
  const char* const fragments[] = {"PrimalItemResource_", "_Element", "Ammo_",  "/Game/Mods/",
                                   "Structure_",          "Tek",      "Saddle", "Skin_",
                                   "Consumable_",         "Weapon"};
  for (const char* fragment : fragments) {
    out.emplace_back(fragment);
  }
  for (std::size_t i = 5; out.size() < 40; i += 113) {
    const std::string& path = paths[i % paths.size()];
    const std::string name = path.substr(path.rfind('.') + 1);
    out.push_back(name.substr(0, std::min<std::size_t>(name.size(), 8 + i % 16)));
  }
  return out;
}

struct Pair {
  std::string entry;
  std::u16string path;
};

// Every realistic entry against every path of that length that it does not occur in.
std::vector<Pair> RealPairs(std::size_t length) {
  std::vector<Pair> pairs;
  for (const std::u16string& path : PathsOfLength(length)) {
    std::u16string folded = path;
    for (char16_t& unit : folded) {
      unit = FoldAsciiLetter(unit);
    }
    for (const std::string& entry : RealEntries()) {
      std::u16string wide = Wide(entry);
      for (char16_t& unit : wide) {
        unit = FoldAsciiLetter(unit);
      }
      if (folded.find(wide) == std::u16string::npos) {
        pairs.push_back({entry, path});
      }
    }
  }
  return pairs;
}

// The worst case the rule allows: every position a candidate, every comparison
// failing at its last unit.
std::vector<Pair> WorstPairs(std::size_t length) { return {{"aaaaaaab", std::u16string(length, u'a')}}; }

// ---- the detour's pass-through paths ------------------------------------------------

struct Game {
  AController owner{1};
  UPrimalInventoryComponent inventory{&owner};
  UClass item_class{u"/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Stone.PrimalItemResource_Stone_C"};
  FItemNetInfo item;
  FItemNetID id;
  AShooterCharacter character;

  Game() { item.item_archetype = &item_class; }

  UPrimalItem* Add(AddItemFn add, bool bypass) {
    return add(&inventory, item, 0, 1, 0, &id, 1, 0, 1, &character, bypass ? 1 : 0, 0, 1, 0, 1, 0);
  }
};

void BM_ForwarderFloor(benchmark::State& state) {
  SetUpHost();
  Game game;
  AddItemFn volatile detour = &Forwarder;  // called through a pointer, as the game calls a detour
  for (auto _ : state) {
    benchmark::DoNotOptimize(game.Add(detour, true));
  }
}
BENCHMARK(BM_ForwarderFloor);

enum PassThrough { kBypass, kNoOwner, kEngram, kBlueprint };

void PassThroughBenchmark(benchmark::State& state, PassThrough kind) {
  SetUpHost();
  SetLists({});
  Game game;
  if (kind == kNoOwner) {
    game.inventory.owner = nullptr;
  } else if (kind == kEngram) {
    game.item.flags |= 1U << FItemNetInfo::kEngramBit;
  } else if (kind == kBlueprint) {
    game.item.flags |= 1U << FItemNetInfo::kBlueprintBit;
  }
  AddItemFn volatile detour = &AddItemDetour;
  for (auto _ : state) {
    benchmark::DoNotOptimize(game.Add(detour, kind == kBypass));
  }
}
void BM_Bypass(benchmark::State& state) { PassThroughBenchmark(state, kBypass); }
void BM_NoOwner(benchmark::State& state) { PassThroughBenchmark(state, kNoOwner); }
void BM_Engram(benchmark::State& state) { PassThroughBenchmark(state, kEngram); }
void BM_Blueprint(benchmark::State& state) { PassThroughBenchmark(state, kBlueprint); }
BENCHMARK(BM_Bypass);
BENCHMARK(BM_NoOwner);
BENCHMARK(BM_Engram);
BENCHMARK(BM_Blueprint);

// ---- one entry test, and its floors -------------------------------------------------

struct HostPair {
  std::string entry;
  FString path;
  std::vector<int32_t> candidates;  // where the rule calls Strnicmp, in order
};

std::vector<HostPair> ToHost(const std::vector<Pair>& pairs) {
  std::vector<HostPair> out;
  for (const Pair& pair : pairs) {
    HostPair host{pair.entry, FString(pair.path.c_str()), {}};
    const char16_t first = FoldAsciiLetter(static_cast<char16_t>(pair.entry[0]));
    const auto n = static_cast<int32_t>(pair.entry.size());
    const std::u16string rest = Wide(pair.entry.substr(1));
    for (int32_t i = 0; i + n <= host.path.Length(); ++i) {
      if (FoldAsciiLetter(pair.path[static_cast<std::size_t>(i)]) == first) {
        host.candidates.push_back(i);
        if (FGenericPlatformStricmp::Strnicmp(host.path.data + i + 1, rest.c_str(), rest.size()) == 0) {
          break;
        }
      }
    }
    out.push_back(std::move(host));
  }
  return out;
}

void EntryTest(benchmark::State& state, const std::vector<Pair>& pairs) {
  SetUpHost();
  const std::vector<HostPair> host = ToHost(pairs);
  std::size_t next = 0;
  for (auto _ : state) {
    const HostPair& pair = host[next];
    next = next + 1 == host.size() ? 0 : next + 1;
    benchmark::DoNotOptimize(EntryMatchesPath(pair.entry, pair.path));
  }
}

// What the rule asks of the host for the same test, and nothing else: the
// entry's FString, a Strnicmp at each candidate, the release with its lookup.
void PrescribedCalls(benchmark::State& state, const std::vector<Pair>& pairs) {
  SetUpHost();
  const std::vector<HostPair> host = ToHost(pairs);
  std::size_t next = 0;
  for (auto _ : state) {
    const HostPair& pair = host[next];
    next = next + 1 == host.size() ? 0 : next + 1;
    const FString wide(pair.entry.c_str());
    const auto rest = static_cast<uint64_t>(wide.Length() - 1);
    int32_t result = 1;
    for (const int32_t i : pair.candidates) {
      result = FGenericPlatformStricmp::Strnicmp(pair.path.data + i + 1, wide.data + 1, rest);
    }
    benchmark::DoNotOptimize(result);
  }
}

// The fastest allocation-free search of the same entry: folded in advance,
// candidates found as the plugin finds them, the rest compared in place.
void BestPlainSearch(benchmark::State& state, const std::vector<Pair>& pairs) {
  const candidate_scan::Width width = candidate_scan::FastestWidth();
  struct Prepared {
    std::u16string entry;
    std::u16string path;
  };
  std::vector<Prepared> prepared;
  for (const Pair& pair : pairs) {
    std::u16string entry = Wide(pair.entry);
    for (char16_t& unit : entry) {
      unit = FoldAsciiLetter(unit);
    }
    prepared.push_back({entry, pair.path});
  }
  std::size_t next = 0;
  for (auto _ : state) {
    const Prepared& pair = prepared[next];
    next = next + 1 == prepared.size() ? 0 : next + 1;
    const char16_t* path = pair.path.data();
    const char16_t* entry = pair.entry.data();
    const auto n = static_cast<int32_t>(pair.entry.size());
    const bool found = candidate_scan::ForEachCandidate(path, static_cast<int32_t>(pair.path.size()) - n, entry[0],
                                                        width, [&](int32_t i) {
                                                          for (int32_t k = 1; k < n; ++k) {
                                                            if (FoldAsciiLetter(path[i + k]) != entry[k]) {
                                                              return false;
                                                            }
                                                          }
                                                          return true;
                                                        });
    benchmark::DoNotOptimize(found);
  }
}

void BM_EntryTest(benchmark::State& state) { EntryTest(state, RealPairs(static_cast<std::size_t>(state.range(0)))); }
void BM_PrescribedCallsFloor(benchmark::State& state) {
  PrescribedCalls(state, RealPairs(static_cast<std::size_t>(state.range(0))));
}
void BM_BestPlainSearch(benchmark::State& state) {
  BestPlainSearch(state, RealPairs(static_cast<std::size_t>(state.range(0))));
}
void BM_EntryTestWorstCase(benchmark::State& state) {
  EntryTest(state, WorstPairs(static_cast<std::size_t>(state.range(0))));
}
void BM_PrescribedCallsFloorWorstCase(benchmark::State& state) {
  PrescribedCalls(state, WorstPairs(static_cast<std::size_t>(state.range(0))));
}
void BM_BestPlainSearchWorstCase(benchmark::State& state) {
  BestPlainSearch(state, WorstPairs(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_EntryTest)->Arg(40)->Arg(100)->Arg(300);
BENCHMARK(BM_PrescribedCallsFloor)->Arg(40)->Arg(100)->Arg(300);
BENCHMARK(BM_BestPlainSearch)->Arg(40)->Arg(100)->Arg(300);
BENCHMARK(BM_EntryTestWorstCase)->Arg(40)->Arg(100)->Arg(300);
BENCHMARK(BM_PrescribedCallsFloorWorstCase)->Arg(40)->Arg(100)->Arg(300);
BENCHMARK(BM_BestPlainSearchWorstCase)->Arg(40)->Arg(100)->Arg(300);

// ---- whole evaluations: the slope per entry, and the price of debug lines -----------

// Arguments: entries in the blacklist (none matching), path length.
// A blacklist of `entries` realistic entries none of which occurs in a path of `length` units, the last one
// replaced by a piece of the path when `last_matches`.
GrindSettings EvaluatedLists(std::size_t entries, std::size_t length, bool last_matches) {
  const std::u16string units = PathsOfLength(length)[0];
  std::vector<std::string> absent;  // entries that do not occur in this path
  for (const Pair& pair : RealPairs(length)) {
    if (pair.path == units) {
      absent.push_back(pair.entry);
    }
  }
  GrindSettings settings;
  for (std::size_t i = 0; i < entries; ++i) {
    // "~" occurs in no path, so a repeated entry still matches nothing.
    // Appended, not "~" + string: GCC 12's -Wrestrict misreads that form's inlined insert in C++20.
    std::string entry = absent[i % absent.size()];
    if (i >= absent.size()) {
      entry += '~';
      entry += std::to_string(i);
    }
    settings.blacklist.push_back(std::move(entry));
  }
  if (last_matches) {
    const std::u16string piece = units.substr(length / 2, 12);
    settings.blacklist.back() = std::string(piece.begin(), piece.end());
  }
  return settings;
}

// The decision over a blacklist of range(0) entries for a path of range(1) units, none matching or (range(2)) the
// last one; with the loader's index of the list, or (Plain) without, as every list was scanned before the index.
void Evaluation(benchmark::State& state, bool indexed) {
  SetUpHost();
  const auto length = static_cast<std::size_t>(state.range(1));
  GrindSettings settings = EvaluatedLists(static_cast<std::size_t>(state.range(0)), length, state.range(2) != 0);
  if (indexed) {
    IndexLists(settings);
  }
  SetLists(std::move(settings));
  const FString path(PathsOfLength(length)[0].c_str());
  for (auto _ : state) {
    benchmark::DoNotOptimize(EvaluateGrindRules(path, [] { return false; }));
  }
  SetLists({});
}
void BM_Evaluation(benchmark::State& state) { Evaluation(state, true); }
void BM_EvaluationPlain(benchmark::State& state) { Evaluation(state, false); }
BENCHMARK(BM_Evaluation)->ArgsProduct({{1, 10, 100, 1000, 10000, 100000}, {40, 100, 300}, {0, 1}});
BENCHMARK(BM_EvaluationPlain)->ArgsProduct({{1, 10, 100, 1000, 10000, 100000}, {40, 100, 300}, {0, 1}});

// Empty lists, so the cost is the line: none, one to a sink that drops it, one to a file.
void DebugLine(benchmark::State& state, bool debug, spdlog::sink_ptr sink) {
  SetUpHost(std::move(sink));
  SetLists(GrindSettings{debug, {}, {}, {}});
  const FString path(PathsOfLength(100)[0].c_str());
  for (auto _ : state) {
    benchmark::DoNotOptimize(EvaluateGrindRules(path, [] { return false; }));
  }
  SetLists({});
}
void BM_DebugOff(benchmark::State& state) { DebugLine(state, false, std::make_shared<spdlog::sinks::null_sink_mt>()); }
void BM_DebugLineNullSink(benchmark::State& state) {
  DebugLine(state, true, std::make_shared<spdlog::sinks::null_sink_mt>());
}
void BM_DebugLineFileSink(benchmark::State& state) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "qorvelle-bench-debug.log";
  DebugLine(state, true, std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), true));
  SetUpHost();  // lets go of the file sink
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}
BENCHMARK(BM_DebugOff);
BENCHMARK(BM_DebugLineNullSink);
BENCHMARK(BM_DebugLineFileSink);

// The settings lock as evaluations take it, from 1, 4 and 8 threads at once.
void BM_SharedLock(benchmark::State& state) {
  for (auto _ : state) {
    const std::shared_lock<SettingsLock> lock(grind_settings_mutex);
    benchmark::DoNotOptimize(&lock);
  }
}
BENCHMARK(BM_SharedLock)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

// ---- the loader ----------------------------------------------------------------------

std::filesystem::path ServerWithEntries(std::size_t entries) {
  static std::map<std::size_t, std::filesystem::path> made;
  auto& dir = made[entries];
  if (dir.empty()) {
    dir = std::filesystem::temp_directory_path() / ("qorvelle-bench-" + std::to_string(entries));
    std::filesystem::create_directories(dir / "ArkApi/Plugins/Qorvelle");
    nlohmann::json document = {{"Debug", false}};
    const char* const keys[] = {"Blacklist", "Whitelist", "IgnoreList"};
    const std::vector<std::string> paths = RealPaths();
    for (std::size_t i = 0; i < entries; ++i) {
      document[keys[i % 3]].push_back(paths[i % paths.size()] + (i < paths.size() ? "" : std::to_string(i)));
    }
    std::ofstream(dir / "ArkApi/Plugins/Qorvelle/config.json") << document.dump(2);
  }
  return dir;
}

void BM_LoadSettings(benchmark::State& state) {
  SetUpHost();
  standin::SetCurrentDir(GenericUtf8(ServerWithEntries(static_cast<std::size_t>(state.range(0)))));
  for (auto _ : state) {
    LoadSettings();
  }
  SetLists({});
}
BENCHMARK(BM_LoadSettings)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The plain version of the same work: the library reading the same file.
void BM_NlohmannRead(benchmark::State& state) {
  const std::filesystem::path file =
      ServerWithEntries(static_cast<std::size_t>(state.range(0))) / "ArkApi/Plugins/Qorvelle/config.json";
  for (auto _ : state) {
    std::ifstream in(file, std::ios::binary);
    nlohmann::json document;
    in >> document;
    benchmark::DoNotOptimize(document);
  }
}
BENCHMARK(BM_NlohmannRead)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The index's own build over the lists of the loader's files, and its memory beside the entries' own text.
void BM_IndexLists(benchmark::State& state) {
  SetUpHost();
  standin::SetCurrentDir(GenericUtf8(ServerWithEntries(static_cast<std::size_t>(state.range(0)))));
  LoadSettings();
  GrindSettings lists;
  {
    const std::shared_lock<SettingsLock> lock(grind_settings_mutex);
    lists = grind_settings;
  }
  for (auto _ : state) {
    IndexLists(lists);
    benchmark::DoNotOptimize(lists.indexes);
  }
  std::size_t text = 0;
  std::size_t index = 0;
  for (const GrindListInfo& list : kGrindLists) {
    for (const std::string& entry : EntriesOf(lists, list.list)) {
      text += entry.size();
    }
    index += IndexOf(lists, list.list).Bytes();
  }
  state.counters["index_per_text_byte"] = static_cast<double>(index) / static_cast<double>(text);
  SetLists({});
}
BENCHMARK(BM_IndexLists)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ---- the ratios the figures are read by -----------------------------------------------

// Prints the runs as usual, then the ratios, from the median of the repetitions
// (or the median aggregate, when only aggregates are reported).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const double ns = run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMicrosecond   ? 1e3
                                                     : run.time_unit == benchmark::kMillisecond ? 1e6
                                                                                                : 1.0);
      if (run.run_type == Run::RT_Iteration) {
        times_[run.run_name.str()].push_back(ns);
      } else if (run.aggregate_name == "median") {
        medians_[run.run_name.str()] = ns;
      }
    }
  }

  double Median(const std::string& name) const {
    const auto found = times_.find(name);
    if (found != times_.end() && !found->second.empty()) {
      std::vector<double> sorted = found->second;
      std::sort(sorted.begin(), sorted.end());
      const std::size_t n = sorted.size();
      return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    const auto median = medians_.find(name);
    return median != medians_.end() ? median->second : -1;
  }

  void PrintRatios() const {
    std::printf("\n%-58s %10s %8s\n", "ratio (medians of the repetitions)", "value", "target");
    const auto ratio = [this](const std::string& label, const std::string& a, const std::string& b,
                              const char* target) {
      const double x = Median(a);
      const double y = Median(b);
      if (x > 0 && y > 0) {
        std::printf("%-58s %10.2f %8s\n", label.c_str(), x / y, target);
      }
    };
    ratio("BM_Bypass / BM_ForwarderFloor", "BM_Bypass", "BM_ForwarderFloor", "<= 1.2");
    for (const char* kind : {"BM_NoOwner", "BM_Engram", "BM_Blueprint"}) {
      ratio(std::string(kind) + " / BM_ForwarderFloor", kind, "BM_ForwarderFloor", "");
    }
    for (const char* length : {"40", "100", "300"}) {
      const std::string l = length;
      // NOLINTNEXTLINE(performance-inefficient-string-concatenation): the report's names, made once a run
      ratio("BM_EntryTest/" + l + " / BM_PrescribedCallsFloor/" + l, "BM_EntryTest/" + l,
            "BM_PrescribedCallsFloor/" + l, "<= 1.2");
      // NOLINTNEXTLINE(performance-inefficient-string-concatenation): the report's names, made once a run
      ratio("BM_EntryTest/" + l + " / BM_BestPlainSearch/" + l, "BM_EntryTest/" + l, "BM_BestPlainSearch/" + l, "");
      ratio("  worst case: EntryTest / PrescribedCallsFloor, " + l, "BM_EntryTestWorstCase/" + l,
            "BM_PrescribedCallsFloorWorstCase/" + l, "<= 1.1");
    }
    for (const char* entries : {"10", "1000", "100000"}) {
      const std::string n = entries;
      // NOLINTNEXTLINE(performance-inefficient-string-concatenation): the report's names, made once a run
      ratio("BM_LoadSettings/" + n + " / BM_NlohmannRead/" + n, "BM_LoadSettings/" + n, "BM_NlohmannRead/" + n,
            n == "10" ? "" : "<= 1.1");
    }
    ratio("BM_DebugLineNullSink / BM_DebugOff", "BM_DebugLineNullSink", "BM_DebugOff", "");
    ratio("BM_DebugLineFileSink / BM_DebugOff", "BM_DebugLineFileSink", "BM_DebugOff", "");
    ratio("BM_SharedLock, 8 threads / 1 thread", "BM_SharedLock/real_time/threads:8",
          "BM_SharedLock/real_time/threads:1", "");
    for (const char* entries : {"1000", "100000"}) {
      const std::string n = entries;
      // NOLINTNEXTLINE(performance-inefficient-string-concatenation): the report's names, made once a run
      ratio("BM_IndexLists/" + n + " / BM_NlohmannRead/" + n, "BM_IndexLists/" + n, "BM_NlohmannRead/" + n, "<= 0.5");
    }
    for (const char* length : {"40", "100", "300"}) {
      for (const char* last : {"0", "1"}) {
        const std::string tail = std::string("/") + length + "/" + last;
        const std::string label = std::string(", path ") + length + (last[0] == '1' ? ", last matches" : "");
        // NOLINTNEXTLINE(performance-inefficient-string-concatenation): the report's names, made once a run
        ratio("Evaluation 100000 / 1 entry" + label, "BM_Evaluation/100000" + tail, "BM_Evaluation/1" + tail, "<= 2");
        for (const char* entries : {"1", "10", "100", "1000", "10000", "100000"}) {
          // NOLINTNEXTLINE(performance-inefficient-string-concatenation): the report's names, made once a run
          ratio(std::string("  indexed / plain, ") + entries + " entries" + label,
                std::string("BM_Evaluation/") + entries + tail, std::string("BM_EvaluationPlain/") + entries + tail,
                "<= 1.05");
        }
      }
    }
  }

 private:
  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
