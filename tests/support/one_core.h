// Keeps this process to one of the cores it may run on, as `taskset -c N` does, until the object goes.
#pragma once

class OneCore {
 public:
  OneCore();
  ~OneCore();
  OneCore(const OneCore&) = delete;
  OneCore& operator=(const OneCore&) = delete;

  bool held() const { return held_; }

 private:
  bool held_ = false;
};
