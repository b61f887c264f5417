// What the plugin adds to each AddItem call, and how the cost grows with lists, paths and files.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <spdlog/sinks/null_sink.h>
#include <nlohmann/json.hpp>

#include "grinding/add_item_detour.h"
#include "grinding/grind_rules.h"
#include "log/plugin_log.h"
#include "settings/settings_loader.h"
#include "standin.h"

namespace {

UPrimalItem game_result;

// The game's own AddItem reduced to nothing, so what is measured is the plugin.
UPrimalItem* TrivialGameAddItem(UPrimalInventoryComponent* inventory, FItemNetInfo& item, bool, bool, bool, FItemNetID*,
                                bool, bool, bool, AShooterCharacter*, bool, bool, bool, bool, bool, bool) {
  benchmark::DoNotOptimize(inventory);
  benchmark::DoNotOptimize(&item);
  return &game_result;
}

std::u16string PathOfLength(std::size_t length) {
  const std::u16string part = u"/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Stone_C";
  std::u16string path;
  while (path.size() < length) {
    path += part;
  }
  path.resize(length);
  return path;
}

struct Game {
  AController owner{1};
  UPrimalInventoryComponent inventory{&owner};
  UClass item_class;
  FItemNetInfo item;
  FItemNetID id;
  AShooterCharacter character;

  explicit Game(std::u16string path) : item_class{std::move(path)} { item.item_archetype = &item_class; }

  UPrimalItem* Add(AddItemFn add, bool bypass = false) {
    return add(&inventory, item, false, true, false, &id, true, false, true, &character, bypass, false, true, false,
               true, false);
  }
};

void SetUpHost() {
  static const bool done = [] {
    standin::Reset();
    standin::SetRecording(false);
    standin::LogSinks().push_back(std::make_shared<spdlog::sinks::null_sink_mt>());
    CreatePluginLog();
    GameAddItem = &TrivialGameAddItem;
    return true;
  }();
  (void)done;
}

void SetLists(std::size_t entries, std::size_t match_at, const std::u16string& path) {
  const std::unique_lock<SettingsLock> lock(grind_settings_mutex);
  grind_settings = GrindSettings{};
  for (std::size_t i = 0; i < entries; ++i) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "NoSuchItem_%05zu", i);
    grind_settings.blacklist.emplace_back(entry);
  }
  if (match_at < entries) {
    std::string tail;
    for (std::size_t i = path.size() - 12; i < path.size(); ++i) {
      tail.push_back(static_cast<char>(path[i]));
    }
    grind_settings.blacklist[match_at] = tail;
  }
}

// ---- pass-through ------------------------------------------------------------

void BM_GameAddItemAlone(benchmark::State& state) {
  SetUpHost();
  Game game(PathOfLength(100));
  // Called through a pointer, as the detour calls it.
  AddItemFn volatile game_function = &TrivialGameAddItem;
  for (auto _ : state) {
    benchmark::DoNotOptimize(game.Add(game_function));
  }
}
BENCHMARK(BM_GameAddItemAlone);

enum PassThrough { kBypass, kNoOwner, kEngram, kBlueprint };

void BM_PassThrough(benchmark::State& state) {
  SetUpHost();
  SetLists(0, 0, u"");
  Game game(PathOfLength(100));
  const auto kind = static_cast<PassThrough>(state.range(0));
  if (kind == kNoOwner) {
    game.inventory.owner = nullptr;
  } else if (kind == kEngram) {
    game.item.flags |= 1u << FItemNetInfo::kEngramBit;
  } else if (kind == kBlueprint) {
    game.item.flags |= 1u << FItemNetInfo::kBlueprintBit;
  }
  const char* const names[] = {"bypass", "no-owner", "engram", "blueprint"};
  state.SetLabel(names[kind]);
  for (auto _ : state) {
    benchmark::DoNotOptimize(game.Add(&AddItemDetour, kind == kBypass));
  }
}
BENCHMARK(BM_PassThrough)->DenseRange(kBypass, kBlueprint);

// The same four beside the stand-in game's own AddItem, which builds its records
// and checks what reaches it: the ratio against a game function with a body.
void BM_StandinGameAddItem(benchmark::State& state) {
  SetUpHost();
  SetLists(0, 0, u"");
  const bool detour = state.range(0) >= 0;
  if (detour) {
    InstallDetour(kAddItemSignature, &AddItemDetour, &GameAddItem);
  }
  standin::AddItemRequest request;
  request.path = PathOfLength(100);
  request.bypass = state.range(0) == kBypass;
  request.owner = state.range(0) != kNoOwner;
  request.engram = state.range(0) == kEngram;
  request.blueprint = state.range(0) == kBlueprint;
  const char* const names[] = {"no detour", "bypass", "no-owner", "engram", "blueprint"};
  state.SetLabel(names[state.range(0) + 1]);
  for (auto _ : state) {
    benchmark::DoNotOptimize(standin::AddItem(request));
  }
  if (detour) {
    RemoveDetour(kAddItemSignature, &AddItemDetour);
  }
  GameAddItem = &TrivialGameAddItem;
}
BENCHMARK(BM_StandinGameAddItem)->DenseRange(-1, kBlueprint);

// ---- a full evaluation -------------------------------------------------------

// Arguments: entries in the blacklist, path length, 1 for a match half-way.
void BM_FullEvaluation(benchmark::State& state) {
  SetUpHost();
  const auto entries = static_cast<std::size_t>(state.range(0));
  const auto length = static_cast<std::size_t>(state.range(1));
  const bool typical = state.range(2) == 1;
  const std::u16string path = PathOfLength(length);
  SetLists(entries, typical ? entries / 2 : entries, path);
  Game game(path);
  for (auto _ : state) {
    benchmark::DoNotOptimize(game.Add(&AddItemDetour));
  }
  const std::size_t tested = typical && entries > 0 ? entries / 2 + 1 : entries;
  state.SetLabel(typical ? "match half-way" : "no match");
  if (tested > 0) {
    state.counters["per_entry"] = benchmark::Counter(
        static_cast<double>(tested), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }
}
BENCHMARK(BM_FullEvaluation)->ArgsProduct({{0, 10, 100, 1000}, {40, 100, 300}, {0, 1}})->Unit(benchmark::kMicrosecond);

// ---- the matcher -------------------------------------------------------------

void BM_EntryMatchesPath(benchmark::State& state) {
  SetUpHost();
  const std::u16string units = PathOfLength(static_cast<std::size_t>(state.range(0)));
  const FString path(units.c_str());
  const std::string entry = "NoSuchItem_00001";
  for (auto _ : state) {
    benchmark::DoNotOptimize(EntryMatchesPath(entry, path));
  }
}
BENCHMARK(BM_EntryMatchesPath)->Arg(40)->Arg(100)->Arg(300);

char16_t Fold(char16_t unit) { return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit; }

// The same search on a prepared wide copy of the entry: no host string per test.
void BM_ReferenceSearch(benchmark::State& state) {
  const std::u16string path = PathOfLength(static_cast<std::size_t>(state.range(0)));
  const std::u16string entry = u"NoSuchItem_00001";
  for (auto _ : state) {
    bool found = false;
    for (std::size_t i = 0; !found && i + entry.size() <= path.size(); ++i) {
      found = std::equal(entry.begin(), entry.end(), path.begin() + static_cast<std::ptrdiff_t>(i),
                         [](char16_t a, char16_t b) { return Fold(a) == Fold(b); });
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ReferenceSearch)->Arg(40)->Arg(100)->Arg(300);

void BM_SharedLock(benchmark::State& state) {
  for (auto _ : state) {
    const std::shared_lock<SettingsLock> lock(grind_settings_mutex);
    benchmark::DoNotOptimize(&lock);
  }
}
BENCHMARK(BM_SharedLock);

// ---- the loader --------------------------------------------------------------

std::filesystem::path ServerWithEntries(std::size_t entries) {
  static std::map<std::size_t, std::filesystem::path> made;
  auto& dir = made[entries];
  if (dir.empty()) {
    dir = std::filesystem::temp_directory_path() / ("qorvelle-bench-" + std::to_string(entries));
    std::filesystem::create_directories(dir / "ArkApi/Plugins/Qorvelle");
    nlohmann::json document = {{"Debug", false}};
    const char* const keys[] = {"Blacklist", "Whitelist", "IgnoreList"};
    for (std::size_t i = 0; i < entries; ++i) {
      document[keys[i % 3]].push_back("/Game/Mods/SomeMod/Items/PrimalItem_Thing" + std::to_string(i) + ".Thing_C");
    }
    std::ofstream(dir / "ArkApi/Plugins/Qorvelle/config.json") << document.dump(2);
  }
  return dir;
}

void BM_LoadSettings(benchmark::State& state) {
  SetUpHost();
  standin::SetCurrentDir(ServerWithEntries(static_cast<std::size_t>(state.range(0))).generic_u8string());
  for (auto _ : state) {
    LoadSettings();
  }
  SetLists(0, 0, u"");
}
BENCHMARK(BM_LoadSettings)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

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

// Prints the runs as usual, then the ratios the figures are read by.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.repetition_index <= 0) {
        ns_[run.benchmark_name()] = run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMicrosecond ? 1e3 : 1);
      }
    }
  }

  void PrintRatios() const {
    std::printf("\n%-44s %12s\n", "ratio", "value");
    const auto ratio = [this](const std::string& label, const std::string& a, const std::string& b) {
      if (ns_.count(a) != 0 && ns_.count(b) != 0) {
        std::printf("%-44s %12.2f\n", label.c_str(), ns_.at(a) / ns_.at(b));
      }
    };
    const char* const kinds[] = {"bypass", "no-owner", "engram", "blueprint"};
    for (int k = 0; k < 4; ++k) {
      ratio(std::string("pass-through ") + kinds[k] + " / game alone", "BM_PassThrough/" + std::to_string(k),
            "BM_GameAddItemAlone");
    }
    for (int k = 0; k < 4; ++k) {
      ratio(std::string("pass-through ") + kinds[k] + " / stand-in game alone",
            "BM_StandinGameAddItem/" + std::to_string(k), "BM_StandinGameAddItem/-1");
    }
    for (const char* length : {"40", "100", "300"}) {
      ratio(std::string("EntryMatchesPath / reference, path ") + length, std::string("BM_EntryMatchesPath/") + length,
            std::string("BM_ReferenceSearch/") + length);
    }
    for (const char* entries : {"10", "1000", "100000"}) {
      ratio(std::string("LoadSettings / nlohmann read, ") + entries + " entries",
            std::string("BM_LoadSettings/") + entries, std::string("BM_NlohmannRead/") + entries);
    }
    ratio("shared lock / one EntryMatchesPath (100)", "BM_SharedLock", "BM_EntryMatchesPath/100");
  }

 private:
  std::map<std::string, double> ns_;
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
