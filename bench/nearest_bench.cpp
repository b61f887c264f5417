// qorvelle-check's typo suggestions: the letter-pair index against measuring every known class name, on entries that
// match nothing (typos of real class names), per entry.
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "judge/catalogue.h"
#include "judge/nearest_names.h"

namespace {

const std::vector<std::string>& Items() {
  static const std::vector<std::string> items = [] {
    std::vector<std::string> read;
    std::ifstream in(QORVELLE_ITEMS_FILE);
    for (std::string line; std::getline(in, line);) {
      read.push_back(line);
    }
    return read;
  }();
  return items;
}

// Two to four letters of a real class name changed to rare ones, as the entries of bench/unmatched_bench.sh.
std::vector<std::string> Typos(std::size_t n) {
  std::mt19937 random(1);
  std::vector<std::string> typos;
  for (std::size_t i = 0; i < n; ++i) {
    std::string name = ClassName(Items()[random() % Items().size()]);
    name = name.substr(random() % (name.size() / 3 + 1));
    for (int edits = 2 + static_cast<int>(random() % 3); edits > 0; --edits) {
      name[random() % name.size()] = "qxzjkvw"[random() % 7];
    }
    typos.push_back(name);
  }
  return typos;
}

void BM_NearestByIndex(benchmark::State& state) {
  const NearestNames nearest(Items());
  const std::vector<std::string> typos = Typos(1000);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(nearest.Of(typos[i++ % typos.size()]));
  }
}
BENCHMARK(BM_NearestByIndex);

void BM_NearestByEveryName(benchmark::State& state) {
  const NearestNames nearest(Items());
  const std::vector<std::string> typos = Typos(1000);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(nearest.OfEveryName(typos[i++ % typos.size()]));
  }
}
BENCHMARK(BM_NearestByEveryName);

}  // namespace

BENCHMARK_MAIN();
