// An index of three-unit runs over the known items: a rare run narrows an entry's search to a few items.
#include "judge/item_index.h"

#include <algorithm>

#include "grinding/grind_rules.h"
#include "host_strings.h"
#include "host_text.h"

namespace {

uint64_t Run(const std::u16string& text, std::size_t i) {
  return (uint64_t{text[i]} << 32) | (uint64_t{text[i + 1]} << 16) | text[i + 2];
}

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char16_t UnitOf(char byte) { return hostkit::WidenedUnit(byte); }
char16_t UnitOf(char16_t unit) { return unit; }

}  // namespace

void ItemIndex::Holders::Add(uint32_t item) {
  if (count > 0 && item == last) {
    return;
  }
  // Each item as its distance from the one before, seven bits a byte: most lists step by a few items.
  uint32_t step = count == 0 ? item : item - last;
  while (step >= 0x80) {
    steps.push_back(static_cast<uint8_t>(step | 0x80));
    step >>= 7;
  }
  steps.push_back(static_cast<uint8_t>(step));
  last = item;
  ++count;
}

template <typename Each>
void ItemIndex::Holders::ForEach(Each&& each) const {
  uint32_t item = 0;
  std::size_t at = 0;
  for (uint32_t n = 0; n < count; ++n) {
    uint32_t step = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t byte = steps[at++];
      step |= static_cast<uint32_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) {
        break;
      }
    }
    item = n == 0 ? step : item + step;
    each(item);
  }
}

// An ASCII item's units are its bytes; any other is decoded as the plugin's host string would be.
template <typename Each>
void ItemIndex::WithUnits(std::size_t item, Each&& each) const {
  if (ascii_[item]) {
    each((*items_)[item]);
  } else {
    each(hostkit::FromUtf8((*items_)[item]));
  }
}

std::u16string ItemIndex::Units(std::size_t item) const {
  std::u16string units;
  WithUnits(item, [&](const auto& text) {
    units.resize(text.size());
    std::transform(text.begin(), text.end(), units.begin(), [](auto unit) { return UnitOf(unit); });
  });
  return units;
}

ItemIndex::ItemIndex(const std::vector<std::string>& items) : items_(&items) {
  ascii_.reserve(items.size());
  for (const std::string& item : items) {
    ascii_.push_back(IsAscii(item));
  }
  std::u16string folded;
  for (std::size_t k = 0; k < items.size(); ++k) {
    WithUnits(k, [&](const auto& units) {
      folded.resize(units.size());
      std::transform(units.begin(), units.end(), folded.begin(),
                     [](auto unit) { return FoldAsciiLetter(UnitOf(unit)); });
    });
    for (std::size_t i = 0; i + 2 < folded.size(); ++i) {
      with_run_[Run(folded, i)].Add(static_cast<uint32_t>(k));
    }
  }
  // The lists grew by doubling: a long list would keep up to twice its bytes.
  for (auto& [run, holders] : with_run_) {
    holders.steps.shrink_to_fit();
  }
}

std::vector<std::size_t> ItemIndex::ItemsHolding(const std::string& entry) const {
  std::u16string wanted;
  for (const char byte : CountedEntry(entry)) {
    wanted.push_back(FoldAsciiLetter(hostkit::WidenedUnit(byte)));
  }
  std::vector<std::size_t> holding;
  // Each item folded as it is searched: a folded copy of every item would double the index.
  const auto same = [](char16_t unit, char16_t folded) { return FoldAsciiLetter(unit) == folded; };
  const auto holds = [&](std::size_t k) {
    bool found = wanted.empty();
    if (!found) {
      WithUnits(k, [&](const auto& units) {
        found = std::search(units.begin(), units.end(), wanted.begin(), wanted.end(),
                            [&](auto unit, char16_t folded) { return same(UnitOf(unit), folded); }) != units.end();
      });
    }
    return found;
  };
  if (wanted.size() < 3) {
    for (std::size_t k = 0; k < items_->size(); ++k) {
      if (holds(k)) {
        holding.push_back(k);
      }
    }
    return holding;
  }
  const Holders* rarest = nullptr;
  for (std::size_t i = 0; i + 2 < wanted.size(); ++i) {
    const auto found = with_run_.find(Run(wanted, i));
    if (found == with_run_.end()) {
      return holding;  // no item holds this run, so none holds the entry
    }
    if (rarest == nullptr || found->second.count < rarest->count) {
      rarest = &found->second;
    }
  }
  // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): three units or more make one run at least, which sets it.
  rarest->ForEach([&](uint32_t k) {
    if (holds(k)) {
      holding.push_back(k);
    }
  });
  return holding;
}
