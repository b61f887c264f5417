// Work split over threads: work(i) for each i below `count`, i = 0 on the calling thread; the first failure is
// rethrown once all have ended. Where the system gives no more threads, the rest run on the calling one.
#pragma once

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

template <typename Work>
void OnThreads(std::size_t count, Work&& work) {
  std::vector<std::exception_ptr> failed(count);
  const auto guarded = [&](std::size_t i) {
    try {
      work(i);
    } catch (...) {
      failed[i] = std::current_exception();
    }
  };
  std::vector<std::thread> workers;
  std::size_t here_from = count;
  for (std::size_t i = 1; i < count; ++i) {
    try {
      workers.emplace_back(guarded, i);
    } catch (const std::system_error&) {
      here_from = i;  // no more threads to be had: the rest on this one
      break;
    }
  }
  if (count > 0) {
    guarded(0);
  }
  for (std::size_t i = here_from; i < count; ++i) {
    guarded(i);
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  for (const std::exception_ptr& failure : failed) {
    if (failure) {
      std::rethrow_exception(failure);
    }
  }
}

// `each(begin, end)` over `parts` stretches of [0, count), one a thread, in order of their begin.
template <typename Each>
void InParts(std::size_t count, std::size_t parts, Each&& each) {
  parts = count == 0 ? 1 : std::min(parts == 0 ? 1 : parts, count);
  OnThreads(parts, [&](std::size_t p) { each(count * p / parts, count * (p + 1) / parts); });
}
