// A reload while items are being added: no race, and every verdict is one that a whole settings file gives.
#include <array>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "entry_points/lifecycle.h"
#include "grinding/add_item_detour.h"
#include "grinding/grind_rules.h"
#include "plugin_fixture.h"
#include "settings/settings_loader.h"

namespace {

// Two files that judge the same paths differently, and one the loader rejects
// (its settings are the empty lists).
const std::array<std::string, 3> kFiles = {
    R"({"Debug": true, "Blacklist": ["Element"], "Whitelist": ["Pick", "Hatchet"]})",
    R"({"Debug": false, "Blacklist": ["Pick"], "IgnoreList": ["Element", "Ammo"]})",
    R"({"Debug": 1, "Blacklist": ["Ammo"]})",
};

const std::array<std::u16string, 5> kPaths = {
    u"/Game/PrimalItemResource_Element.PrimalItemResource_Element_C",
    u"/Game/PrimalItem_WeaponMetalPick.PrimalItem_WeaponMetalPick_C",
    u"/Game/PrimalItem_WeaponMetalHatchet.PrimalItem_WeaponMetalHatchet_C",
    u"/Game/PrimalItemAmmo_ArrowStone.PrimalItemAmmo_ArrowStone_C",
    u"/Game/PrimalItemResource_Wood.PrimalItemResource_Wood_C",
};

class ConcurrencyTest : public PluginTest {
 protected:
  ConcurrencyTest() {
    CreateLogger();
    // As a start installs it, so that a start in a test finds it in place and does not chain a second.
    add_item_detour_in_place = InstallDetour(kAddItemSignature, &AddItemDetour, &GameAddItem);
    standin::SetRecording(false);
  }

  void Load(std::size_t file) {
    WriteConfig(kFiles[file]);
    try {
      LoadSettings();
    } catch (const std::exception&) {
      // The rejected file: the lists are empty, which is one of the allowed states.
    }
  }

  static bool BitSeen(const std::u16string& path, bool bit_before) {
    standin::AddItemRequest request;
    request.path = path;
    request.force_prevent = bit_before;
    const standin::AddItemOutcome outcome = standin::AddItem(request);
    EXPECT_EQ(outcome.error, "");
    return outcome.force_prevent;
  }
};

TEST_F(ConcurrencyTest, ReloadDuringAdditionsGivesOnlyWholeFileVerdicts) {
  // What each path gets under each file alone, for both starting bits.
  std::map<std::pair<std::size_t, bool>, std::set<bool>> allowed;
  for (std::size_t file = 0; file < kFiles.size(); ++file) {
    Load(file);
    for (std::size_t p = 0; p < kPaths.size(); ++p) {
      for (const bool bit : {false, true}) {
        allowed[{p, bit}].insert(BitSeen(kPaths[p], bit));
      }
    }
  }

  // Each reload rewrites the file, so the reloader alone writes it.
  constexpr int kAdders = 4;
  constexpr int kAddsPerThread = 3000;
  constexpr int kReloads = 300;
  const auto& expected = allowed;  // read-only from here on, by every thread
  std::atomic<int> wrong{0};
  std::vector<std::thread> adders;
  adders.reserve(kAdders);
  for (int t = 0; t < kAdders; ++t) {
    adders.emplace_back([&, t] {
      for (int i = 0; i < kAddsPerThread; ++i) {
        const std::size_t p = static_cast<std::size_t>(i + t) % kPaths.size();
        const bool bit = (i / static_cast<int>(kPaths.size())) % 2 == 1;
        if (expected.at({p, bit}).count(BitSeen(kPaths[p], bit)) == 0) {
          ++wrong;
        }
      }
    });
  }
  std::thread reloader([&] {
    for (int i = 0; i < kReloads; ++i) {
      Load(static_cast<std::size_t>(i) % kFiles.size());
    }
  });
  for (std::thread& adder : adders) {
    adder.join();
  }
  reloader.join();
  EXPECT_EQ(wrong.load(), 0);
}

// A second start while items are added with debug on and both reload forms run:
// the logger a line is being written through is never freed under it.
TEST_F(ConcurrencyTest, RepeatedStartsBesideAddersAndReloads) {
  WriteConfig(R"({"Debug": true, "Blacklist": ["Element"], "IgnoreList": ["Ammo"]})");
  Plugin_Init();
  constexpr int kAdders = 4;
  constexpr int kAddsPerThread = 2000;
  constexpr int kStarts = 100;
  constexpr int kReloads = 200;
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  threads.reserve(kAdders + 3);
  for (int t = 0; t < kAdders; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kAddsPerThread; ++i) {
        standin::AddItemRequest request;
        request.path = kPaths[static_cast<std::size_t>(i + t) % kPaths.size()];
        if (!standin::AddItem(request).error.empty()) {
          ++failed;
        }
      }
    });
  }
  threads.emplace_back([] {
    for (int i = 0; i < kStarts; ++i) {
      Plugin_Init();
    }
  });
  threads.emplace_back([] {
    APlayerController player;
    for (int i = 0; i < kReloads; ++i) {
      standin::DispatchConsoleCommand(u"Qorvelle.Reload", &player);
    }
  });
  threads.emplace_back([] {
    RCONClientConnection connection{1};
    for (int i = 0; i < kReloads; ++i) {
      standin::DispatchRconCommand(u"Qorvelle.Reload", &connection, i);
    }
  });
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(standin::RconReplies().size(), static_cast<std::size_t>(kReloads));
  Plugin_Unload();
}

// Both files blacklist Element: whatever a reload is doing, an evaluation sees
// one file's lists or the other's, never the empty lists of a load in between.
TEST_F(ConcurrencyTest, ReloadBetweenFilesThatBothBlacklistNeverShowsEmptyLists) {
  const std::array<std::string, 2> files = {R"({"Blacklist": ["Element"], "Whitelist": ["Pick"]})",
                                            R"({"Blacklist": ["Pick", "Element"], "IgnoreList": ["Ammo"]})"};
  WriteConfig(files[0]);
  LoadSettings();
  std::atomic<bool> done{false};
  std::atomic<int> allowed{0};
  std::thread adder([&] {
    while (!done.load()) {
      if (!BitSeen(kPaths[0], false)) {
        ++allowed;
      }
    }
  });
  for (int i = 0; i < 400; ++i) {
    WriteConfig(files[static_cast<std::size_t>(i) % files.size()]);
    LoadSettings();
  }
  done = true;
  adder.join();
  EXPECT_EQ(allowed.load(), 0);
}

// An editor that truncates the file and writes it anew while the plugin reloads:
// a load gives one whole file, or says it could not read one, never a mix.
TEST_F(ConcurrencyTest, FileRewrittenInPlaceDuringLoadsIsNeverMixed) {
  // Larger than one read call; the same shape, so a mix parses.
  const std::string a(400000, 'a');
  const std::string b(400000, 'b');
  const auto file_of = [](const std::string& entry) { return R"({"Blacklist": [")" + entry + R"("]})"; };
  WriteConfig(file_of(a));
  constexpr int kRewrites = 1500;
  std::atomic<bool> done{false};
  std::atomic<int> loads{0};
  std::thread writer([&] {
    for (int i = 0; i < kRewrites; ++i) {
      std::ofstream out(ConfigPath(), std::ios::binary | std::ios::trunc);
      out << file_of(i % 2 == 0 ? b : a);
      out.close();
      // Now and then a pause of two whole loads, so that some loads meet a file at rest.
      if (i % 32 == 31) {
        const int seen = loads.load();
        while (loads.load() < seen + 2) {
          std::this_thread::yield();
        }
      }
    }
    done = true;
  });
  int mixed = 0;
  int whole = 0;
  int fell_back = 0;
  while (!done.load()) {
    try {
      LoadSettings();
    } catch (const std::exception&) {
      ++loads;
      continue;  // a read of the truncated file: said, and the lists are empty
    }
    ++loads;
    const std::shared_lock<SettingsLock> lock(grind_settings_mutex);
    if (grind_settings.blacklist.empty()) {
      ++fell_back;  // "cannot be read (it kept changing ...)": the defaults
      continue;
    }
    const std::string& entry = grind_settings.blacklist.at(0);
    if (entry == a || entry == b) {
      ++whole;
    } else {
      ++mixed;
    }
  }
  writer.join();
  // How often a load falls back depends on how the two threads meet, which is the machine's, so it is only said:
  // that a changed read is read again is held, without threads, by
  // SettingsLoaderTest.BytesThatChangeBetweenReadsAreReadAgain.
  EXPECT_EQ(mixed, 0) << "of " << loads.load() << " loads, " << fell_back << " fell back";
  EXPECT_GT(whole, 0);
}

// A reader inside, a writer waiting for it: a reader that comes now waits behind
// the writer, or a stream of item additions, always one of them inside, would
// keep a reload out for ever. The first reader leaves only once the one that
// came is held back, or has got in, which it must not.
TEST(SettingsLockTest, AReaderThatComesWaitsBehindAWaitingWriter) {
  SettingsLock lock;
  std::vector<char> order;
  std::mutex order_mutex;
  const auto record = [&](char who) {
    const std::lock_guard<std::mutex> guard(order_mutex);
    order.push_back(who);
  };
  const auto recorded = [&] {
    const std::lock_guard<std::mutex> guard(order_mutex);
    return order.size();
  };
  lock.lock_shared();  // the first reader
  std::thread writer([&] {
    const std::unique_lock<SettingsLock> exclusive(lock);
    record('W');
  });
  while (!lock.WriterWaiting()) {
    std::this_thread::yield();
  }
  std::thread reader([&] {
    const std::shared_lock<SettingsLock> shared(lock);
    record('R');
  });
  while (lock.ReadersHeldBack() == 0 && recorded() == 0) {
    std::this_thread::yield();
  }
  lock.unlock_shared();
  writer.join();
  reader.join();
  EXPECT_EQ(order, (std::vector<char>{'W', 'R'}));
}

}  // namespace
