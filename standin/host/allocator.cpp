// The game allocator: every block counted and guarded, every bad free, bad alignment and stray write recorded, and
// the host's strings built in it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host_strings.h"
#include "state.h"

namespace standin::detail {

namespace {

// As wide as malloc's own alignment, so a guarded block is aligned as a plain one.
constexpr std::size_t kGuardSize = 16;
constexpr unsigned char kGuardByte = 0xFD;

unsigned char* Raw(void* block) { return static_cast<unsigned char*>(block) - kGuardSize; }

// What is wrong with the block's guards, or nothing. Called with the state's mutex held.
std::string GuardDamage(void* block, const State::Block& info) {
  const unsigned char* raw = Raw(block);
  const auto intact = [](const unsigned char* guard) {
    for (std::size_t i = 0; i < kGuardSize; ++i) {
      if (guard[i] != kGuardByte) {
        return false;
      }
    }
    return true;
  };
  // The words only for a damaged guard: this runs at every free.
  const auto which = [&] {
    return "FMemory block " + BlockName(info.id) + " of " + std::to_string(info.size) + " bytes";
  };
  if (!intact(raw)) {
    return which() + " was written before its start";
  }
  if (!intact(raw + kGuardSize + info.size)) {
    return which() + " was written past its end";
  }
  return {};
}

void AddViolation(State& state, std::string violation) {
  std::fprintf(stderr, "stand-in host: %s\n", violation.c_str());
  state.violations.push_back(std::move(violation));
}

}  // namespace

std::string BlockName(uint64_t id) {
  // Appended, not "#" + string: GCC 12's -Wrestrict misreads that form's inlined insert in C++20.
  std::string name = "#";
  name += std::to_string(id);
  return name;
}

void* Allocate(uint64_t size, uint64_t* id_out) {
  const auto bytes = static_cast<std::size_t>(size);
  auto* raw = static_cast<unsigned char*>(std::malloc(bytes + 2 * kGuardSize));
  if (raw == nullptr) {
    Refuse("the game allocator is out of memory");
  }
  std::memset(raw, kGuardByte, kGuardSize);
  std::memset(raw + kGuardSize + bytes, kGuardByte, kGuardSize);
  void* block = raw + kGuardSize;
  State& state = TheState();
  const std::lock_guard<std::mutex> lock(state.mutex);
  const uint64_t id = state.next_block_id++;
  state.live_blocks[block] = {id, bytes};
  *id_out = id;
  return block;
}

void* GameMalloc(uint64_t size, uint32_t alignment) {
  if (ProductionSpeed()) {
    return std::malloc(size == 0 ? 1 : static_cast<std::size_t>(size));
  }
  // The game's allocator is called with alignment 0 (its default); anything else is a caller's mistake.
  if (alignment != 0) {
    State& state = TheState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    AddViolation(state, "FMemory.Malloc asked for alignment " + std::to_string(alignment) + ", not 0");
  }
  if (FaultOn(Fault::MallocNull)) {
    Record("Malloc", "-> null");
    return nullptr;
  }
  uint64_t id = 0;
  void* block = Allocate(size, &id);
  if (Listening()) {
    Record("Malloc", BlockName(id));
  }
  return block;
}

void GameFree(void* block) {
  if (ProductionSpeed()) {
    std::free(block);
    return;
  }
  State& state = TheState();
  std::string detail = "(refused)";
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.live_blocks.find(block);
    if (block != nullptr && found != state.live_blocks.end()) {
      if (state.listening.load(std::memory_order_relaxed)) {
        detail = BlockName(found->second.id);
      }
      if (std::string damage = GuardDamage(block, found->second); !damage.empty()) {
        AddViolation(state, std::move(damage));
      }
      state.live_blocks.erase(found);
      std::free(Raw(block));
    } else {
      char text[96];
      std::snprintf(text, sizeof text, "FMemory.Free of a block that is not live: %p", block);
      AddViolation(state, block == nullptr ? "FMemory.Free called with a null pointer" : text);
    }
  }
  Record("Free", detail);
}

// Grows or shrinks a block as the game's does: a new block, the old one's bytes up to the smaller size, the old
// one freed; a null block is a new one, a size of 0 a Free. The engine's strings grow by it, so it keeps working
// while Malloc is set to fail, as the host's FString constructors do.
void* GameRealloc(void* block, uint64_t size, uint32_t alignment) {
  if (ProductionSpeed()) {
    return std::realloc(block, static_cast<std::size_t>(size));
  }
  State& state = TheState();
  if (alignment != 0) {
    const std::lock_guard<std::mutex> lock(state.mutex);
    AddViolation(state, "FMemory.Realloc asked for alignment " + std::to_string(alignment) + ", not 0");
  }
  if (size == 0) {
    if (block != nullptr) {
      GameFree(block);
    }
    return nullptr;
  }
  std::size_t old_size = 0;
  if (block != nullptr) {
    const std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.live_blocks.find(block);
    if (found == state.live_blocks.end()) {
      char text[96];
      std::snprintf(text, sizeof text, "FMemory.Realloc of a block that is not live: %p", block);
      AddViolation(state, text);
      return nullptr;
    }
    old_size = found->second.size;
  }
  uint64_t id = 0;
  void* grown = Allocate(size, &id);
  if (Listening()) {
    Record("Realloc", BlockName(id));
  }
  if (block != nullptr) {
    std::memcpy(grown, block, std::min(old_size, static_cast<std::size_t>(size)));
    GameFree(block);
  }
  return grown;
}

FString MakeFString(const char16_t* units, std::size_t length, const char* op) {
  FString result;
  if (length == 0) {
    Record(op, "-> null");
    return result;
  }
  uint64_t id = 0;
  result.data = hostkit::UnitsOver(
      units, length, [&](std::size_t bytes) { return ProductionSpeed() ? std::malloc(bytes) : Allocate(bytes, &id); });
  result.count = static_cast<int32_t>(length + 1);
  result.capacity = result.count;
  if (Listening()) {
    Record(op, "-> " + BlockName(id));
  }
  return result;
}

}  // namespace standin::detail

namespace standin {

std::size_t LiveBlocks() {
  const std::lock_guard<std::mutex> lock(detail::TheState().mutex);
  return detail::TheState().live_blocks.size();
}

std::vector<std::string> Violations() {
  const std::lock_guard<std::mutex> lock(detail::TheState().mutex);
  return detail::TheState().violations;
}

std::string AllocatorReport() {
  {
    // The end of a run: a stray write into a block that is still live counts too, once.
    detail::State& state = detail::TheState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    for (auto& [block, info] : state.live_blocks) {
      if (std::string damage = detail::GuardDamage(block, info); !damage.empty()) {
        detail::AddViolation(state, std::move(damage));
        std::memset(detail::Raw(block), detail::kGuardByte, detail::kGuardSize);
        std::memset(detail::Raw(block) + detail::kGuardSize + info.size, detail::kGuardByte, detail::kGuardSize);
      }
    }
  }
  std::string report;
  const std::size_t live = LiveBlocks();
  if (live != 0) {
    report = std::to_string(live) + " game-allocator block(s) still live";
  }
  for (const std::string& violation : Violations()) {
    report += (report.empty() ? "" : "; ") + violation;
  }
  return report;
}

}  // namespace standin
