// The game allocator: every block counted, every bad free recorded, and the host's strings built in it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state.h"

namespace standin::detail {

std::string BlockName(uint64_t id) { return "#" + std::to_string(id); }

void* Allocate(uint64_t size, uint64_t* id_out) {
  void* block = std::malloc(size == 0 ? 1 : static_cast<std::size_t>(size));
  if (block == nullptr) {
    Refuse("the game allocator is out of memory");
  }
  State& state = TheState();
  const std::lock_guard<std::mutex> lock(state.mutex);
  const uint64_t id = state.next_block_id++;
  state.live_blocks[block] = id;
  *id_out = id;
  return block;
}

void* GameMalloc(uint64_t size, uint32_t /*alignment*/) {
  if (ProductionSpeed()) {
    return std::malloc(size == 0 ? 1 : static_cast<std::size_t>(size));
  }
  if (TheState().fault_malloc_null.load()) {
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
        detail = BlockName(found->second);
      }
      state.live_blocks.erase(found);
      std::free(block);
    } else {
      char text[96];
      std::snprintf(text, sizeof text, "FMemory.Free of a block that is not live: %p", block);
      state.violations.emplace_back(block == nullptr ? "FMemory.Free called with a null pointer" : text);
      std::fprintf(stderr, "stand-in host: %s\n", state.violations.back().c_str());
    }
  }
  Record("Free", detail);
}

FString MakeFString(const char16_t* units, std::size_t length, const char* op) {
  FString result;
  if (length == 0) {
    Record(op, "-> null");
    return result;
  }
  uint64_t id = 0;
  result.data = static_cast<char16_t*>(ProductionSpeed() ? std::malloc((length + 1) * sizeof(char16_t))
                                                         : Allocate((length + 1) * sizeof(char16_t), &id));
  std::memcpy(result.data, units, length * sizeof(char16_t));
  result.data[length] = 0;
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
