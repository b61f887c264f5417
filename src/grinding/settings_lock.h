// The lock between evaluations and the loader: shared for evaluations, and a waiting reload goes first.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <shared_mutex>
#include <thread>

// glibc's std::shared_mutex prefers readers: a stream of item additions can keep
// a reload waiting for ever. Here a waiting writer holds new readers back until
// it has had its turn, which is short, since the loader takes the lock only to
// put finished lists in place. Readers pay one uncontended atomic load.
class SettingsLock {
 public:
  void lock() {
    writers_waiting_.fetch_add(1, std::memory_order_acq_rel);
    mutex_.lock();
    held_since_ = std::chrono::steady_clock::now();
  }
  void unlock() {
    last_hold_ns_.store((std::chrono::steady_clock::now() - held_since_).count(), std::memory_order_relaxed);
    mutex_.unlock();
    writers_waiting_.fetch_sub(1, std::memory_order_acq_rel);
  }
  void lock_shared() {
    if (writers_waiting_.load(std::memory_order_acquire) != 0) {
      readers_held_back_.fetch_add(1, std::memory_order_acq_rel);
      while (writers_waiting_.load(std::memory_order_acquire) != 0) {
        std::this_thread::yield();
      }
      readers_held_back_.fetch_sub(1, std::memory_order_acq_rel);
    }
    mutex_.lock_shared();
  }
  void unlock_shared() { mutex_.unlock_shared(); }

  // Whether a writer waits or holds it, for tests that order a reader after it.
  bool WriterWaiting() const { return writers_waiting_.load(std::memory_order_acquire) != 0; }
  // How many readers a waiting writer holds back now, for tests that wait until one is.
  int ReadersHeldBack() const { return readers_held_back_.load(std::memory_order_acquire); }

  // How long the last exclusive hold lasted, for measuring reloads; readers pay
  // nothing for it.
  std::chrono::nanoseconds LastExclusiveHold() const {
    return std::chrono::nanoseconds(last_hold_ns_.load(std::memory_order_relaxed));
  }

 private:
  std::shared_mutex mutex_;
  std::atomic<int> writers_waiting_{0};
  std::atomic<int> readers_held_back_{0};
  std::chrono::steady_clock::time_point held_since_;  // written and read by the holder only
  std::atomic<int64_t> last_hold_ns_{0};
};
