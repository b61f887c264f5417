// How long a reload takes while items are added, against the parse alone, and how long it holds the settings lock.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <spdlog/sinks/null_sink.h>
#include <nlohmann/json.hpp>

#include "grinding/add_item_detour.h"
#include "grinding/grind_rules.h"
#include "log/plugin_log.h"
#include "settings/settings_loader.h"
#include "standin.h"
#include "utf8_path.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes the values by copy, so sorting leaves the caller's order alone, and picks a measured value
// without interpolating. At least one value is required, since size() - 1 would wrap round on an
// empty vector. With 40 values, p = 0.5 gives 19.5, which lround takes up to index 20, and p =
// 0.99 gives 38.61, hence index 39, the maximum itself.
double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
  return values[at];
}

std::filesystem::path ServerWithEntries(std::size_t entries) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qorvelle-reload-bench-" + std::to_string(entries));
  std::filesystem::create_directories(dir / "ArkApi/Plugins/Qorvelle");
  nlohmann::json document = {{"Debug", false}};
  const char* const keys[] = {"Blacklist", "Whitelist", "IgnoreList"};
  for (std::size_t i = 0; i < entries; ++i) {
    // The first push_back on a missing key turns its null into an array. The keys take turns, so
    // 10 entries are split 4, 3 and 3.
    document[keys[i % 3]].push_back("/Game/Mods/SomeMod/Items/PrimalItem_Thing" + std::to_string(i) + ".Thing_C");
  }
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before anyone is given its directory to read.
  std::ofstream(dir / "ArkApi/Plugins/Qorvelle/config.json") << document.dump(2);
  return dir;
}

// The plain version of the same work: nlohmann reading the file.
double MedianParseMs(const std::filesystem::path& file, int rounds) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const Clock::time_point start = Clock::now();
    std::ifstream in(file, std::ios::binary);
    nlohmann::json document;
    in >> document;
    // The clock stops before the document is destroyed, so opening and parsing are timed but
    // freeing the tree is not.
    times.push_back(Ms(Clock::now() - start));
  }
  return Percentile(times, 0.5);
}

int Run(const std::vector<std::size_t>& sizes) {
  standin::Reset();
  standin::SetRecording(false);
  standin::LogSinks().push_back(std::make_shared<spdlog::sinks::null_sink_mt>());
  CreatePluginLog();
  InstallDetour(kAddItemSignature, &AddItemDetour, &GameAddItem);

  std::printf("%8s %7s %10s %10s %10s %10s %12s %12s %9s\n", "entries", "adders", "parse ms", "p50 ms", "p99 ms",
              "max ms", "hold p50 us", "hold max us", "adds/s");
  for (const std::size_t entries : sizes) {
    const std::filesystem::path dir = ServerWithEntries(entries);
    standin::SetCurrentDir(GenericUtf8(dir));
    // With 300 reloads p99 is index 296, the fourth slowest; with 40 it coincides with the
    // maximum, so those two columns print the same figure for the large files.
    const int reloads = entries >= 100000 ? 40 : 300;
    const double parse_ms = MedianParseMs(dir / "ArkApi/Plugins/Qorvelle/config.json", entries >= 100000 ? 9 : 51);
    for (const int adders : {0, 1, 4, 8}) {
      // Loaded once untimed, so that the adders start on the lists of this size rather than those
      // of the previous one.
      LoadSettings();
      std::atomic<bool> stop{false};
      std::atomic<long> adds{0};
      std::vector<std::thread> threads;
      threads.reserve(static_cast<std::size_t>(adders));
      for (int t = 0; t < adders; ++t) {
        threads.emplace_back([&] {
          standin::AddItemRequest request;
          request.path =
              u"/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Stone.PrimalItemResource_Stone_C";
          // Counted locally and added to the shared total once at the end, so the adders don't
          // contend for one counter on every add.
          long done = 0;
          // Relaxed order is enough because the flag publishes no other data; the joins below
          // order the totals.
          while (!stop.load(std::memory_order_relaxed)) {
            standin::AddItem(request);
            ++done;
          }
          adds += done;
        });
      }
      std::vector<double> latency;
      std::vector<double> hold;
      const Clock::time_point began = Clock::now();
      for (int i = 0; i < reloads; ++i) {
        const Clock::time_point start = Clock::now();
        LoadSettings();
        latency.push_back(Ms(Clock::now() - start));
        // Read straight after each load, before the next reload takes the lock again.
        hold.push_back(std::chrono::duration<double, std::micro>(grind_settings_mutex.LastExclusiveHold()).count());
      }
      const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
      stop = true;
      // The threads hold references to stop and adds, so they must end before this scope does, and
      // adds is complete only after the last join.
      for (std::thread& thread : threads) {
        thread.join();
      }
      std::printf("%8zu %7d %10.3f %10.3f %10.3f %10.3f %12.2f %12.2f %9.0f\n", entries, adders, parse_ms,
                  Percentile(latency, 0.5), Percentile(latency, 0.99), Percentile(latency, 1.0), Percentile(hold, 0.5),
                  Percentile(hold, 1.0), static_cast<double>(adds.load()) / seconds);
    }
  }
  RemoveDetour(kAddItemSignature, &AddItemDetour);
  return 0;
}

}  // namespace

// qorvelle_reload_bench [ENTRIES ...]: files of those many entries, 10, 1,000 and 100,000 unless told.
int main(int argc, char** argv) {
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) {
    char* end = nullptr;
    const unsigned long long entries = std::strtoull(argv[i], &end, 10);
    // Rejects an argument without digits, one with trailing characters such as "10k", and zero.
    if (end == argv[i] || *end != '\0' || entries == 0) {
      std::fprintf(stderr, "usage: qorvelle_reload_bench [ENTRIES ...]\n");
      return 64;
    }
    sizes.push_back(static_cast<std::size_t>(entries));
  }
  if (sizes.empty()) {
    sizes = {10, 1000, 100000};
  }
  try {
    return Run(sizes);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qorvelle_reload_bench: %s\n", error.what());
    return 1;
  }
}
