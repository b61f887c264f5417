// The stand-in's one state object, its call record, and the switches for the host's bad days.
#include "state.h"

#include "host_lines.h"
#include "utf8_path.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include <spdlog/details/log_msg.h>

namespace standin::detail {

State& TheState() {
  static State state;
  return state;
}

void Refuse(const std::string& what) {
  std::fprintf(stderr, "stand-in host: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

void HostLine(spdlog::level::level_enum level, const std::string& message) {
  // The list is copied under the lock and the sinks run after it is released, so a sink that comes
  // back into this state does not deadlock on the non-recursive mutex. The copied pointers also
  // keep each sink alive while it is written to.
  std::vector<spdlog::sink_ptr> sinks;
  {
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    sinks = TheState().sinks;
  }
  const spdlog::details::log_msg line(hostkit::kHostLogger, level, message);
  for (const spdlog::sink_ptr& sink : sinks) {
    sink->log(line);
    sink->flush();
  }
}

void HostEndsProcess(const std::string& message) {
  HostLine(spdlog::level::critical, message);
  std::fprintf(stderr, "stand-in host: the host ends the process: %s\n", message.c_str());
  std::fflush(stderr);
  // The host waits 10 seconds before it ends the process; nothing here waits on them.
  std::fflush(stdout);
  // _Exit runs no destructors or atexit handlers and need not flush stdio, so both streams are
  // flushed before it.
  std::_Exit(kHostEndedProcess);
}

void Record(const char* op, std::string_view detail) {
  State& state = TheState();
  // Read without the lock to keep an unobserved call cheap. The value may be stale while another
  // thread switches recording, so recording and observer are looked at again under the lock.
  if (!state.listening.load(std::memory_order_relaxed)) {
    return;
  }
  const std::string op_text = op;
  const std::string detail_text(detail);
  std::function<void(const std::string&, const std::string&)> observer;
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (state.recording) {
      // Op "Strnicmp" with detail "5" is kept as "Strnicmp 5"; without a detail the op stands
      // alone, with no trailing space.
      state.calls.push_back(detail_text.empty() ? op_text : op_text + " " + detail_text);
    }
    // Copied so that it is called with the mutex free: an observer may itself call Calls or
    // SetCallObserver, and replacing it meanwhile does not destroy the copy that is running.
    observer = state.observer;
  }
  if (observer) {
    observer(op_text, detail_text);
  }
}

// The caller holds the state's mutex, since recording and observer are plain fields.
void UpdateListening(State& state) { state.listening = state.recording || static_cast<bool>(state.observer); }

namespace {

std::string DefaultCurrentDir() {
  std::error_code error;
  std::string dir = GenericUtf8(std::filesystem::current_path(error));
  // "/srv//" becomes "/srv", while the size test leaves a lone "/" as it is.
  while (dir.size() > 1 && dir.back() == '/') {
    dir.pop_back();
  }
  return dir;
}

}  // namespace

}  // namespace standin::detail

namespace standin {

using detail::TheState;

// Leaves live_blocks and next_block_id alone: blocks handed out before a reset stay known, and
// their ids are not used again.
void Reset() {
  detail::State& state = TheState();
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.recording = true;
    state.calls.clear();
    state.observer = nullptr;
    state.violations.clear();
    state.current_dir = detail::DefaultCurrentDir();
    state.sinks.clear();
    state.attachments.clear();
    state.calling_module.clear();
    state.hooks_do_not_throw = false;
    state.console_commands.clear();
    state.rcon_commands.clear();
    state.messages.clear();
    state.rcon_replies.clear();
    state.messenger_paths.clear();
    state.last_messenger.reset();
    detail::UpdateListening(state);
  }
  ClearFaults();
  SetProductionSpeed(false);
}

void SetProductionSpeed(bool on) {
  detail::State& state = TheState();
  // Turning it on also stops recording and drops the observer, so listening becomes false and
  // Record returns at once. Turning it off brings neither back. Both setters lock the mutex, so
  // the caller must not hold it.
  if (on) {
    SetRecording(false);
    SetCallObserver(nullptr);
  }
  state.production_speed = on;
}

const std::vector<FaultInfo>& FaultTable() {
  // clang-format off
  static const std::vector<FaultInfo> table = {
      {Fault::MallocNull, "malloc-null",
       "\"FMemory.Malloc(unsigned__int64,unsignedint)\" returns null (the host's FString constructors keep working)"},
      {Fault::InstallFails, "install-fails",
       "the attach fails: InstallDetour logs the host's \"Hook failed\" line, nulls the call-through and returns false"},
      {Fault::NoMessenger, "no-messenger", "GetPluginMessenger returns an empty handle"},
      {Fault::GameUpdate, "game-update",
       "the host's offsets no longer know AddItem's name text, as after a game update that renamed it"},
  };
  // clang-format on
  return table;
}

void SetFault(Fault fault, bool on) {
  detail::State& state = TheState();
  const auto index = static_cast<std::size_t>(fault);
  // A fault's value is its index in both the table and the array, so the rows must stand in enum
  // order and match the array's length. A fault added in one place only is refused here instead of
  // flipping another's switch.
  if (index >= std::size(state.faults) || FaultTable().size() != std::size(state.faults) ||
      FaultTable()[index].fault != fault) {
    detail::Refuse("a fault the stand-in's table does not hold in its place");
  }
  state.faults[index] = on;
}

bool FaultOn(Fault fault) { return TheState().faults[static_cast<std::size_t>(fault)].load(); }

void ClearFaults() {
  for (const FaultInfo& row : FaultTable()) {
    SetFault(row.fault, false);
  }
}

void SetHooksDoNotThrow(bool on) {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  TheState().hooks_do_not_throw = on;
}

void SetCallingModule(const std::string& module) {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  TheState().calling_module = module;
}

std::vector<std::string> ReleaseModule(const std::string& module) {
  std::vector<std::string> released;
  detail::State& state = TheState();
  const std::lock_guard<std::mutex> lock(state.mutex);
  // Generic because the two command lists hold different handler types. erase returns the entry
  // after the erased one, so the iterator is advanced only when nothing was removed.
  const auto release = [&](auto& commands, const char* what) {
    for (auto at = commands.begin(); at != commands.end();) {
      if (at->owner == module) {
        released.push_back(std::string(what) + " " + ToUtf8(at->name));
        at = commands.erase(at);
      } else {
        ++at;
      }
    }
  };
  release(state.console_commands, "RemovedConsoleCommand");
  release(state.rcon_commands, "RemovedRconCommand");
  for (auto at = state.attachments.begin(); at != state.attachments.end();) {
    if (at->owner == module) {
      *at->original = nullptr;
      released.emplace_back("DisabledHook AddItem");
      at = state.attachments.erase(at);
    } else {
      ++at;
    }
  }
  return released;
}

void WriteHostLine(spdlog::level::level_enum level, const std::string& message) { detail::HostLine(level, message); }

void SetCurrentDir(const std::string& dir) {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  TheState().current_dir = dir;
}

std::vector<spdlog::sink_ptr>& LogSinks() { return TheState().sinks; }

// Returns a copy, so the caller can go through it while other threads go on recording.
std::vector<std::string> Calls() {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().calls;
}

void ClearCalls() {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  TheState().calls.clear();
}

void SetRecording(bool on) {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  TheState().recording = on;
  detail::UpdateListening(TheState());
}

void SetCallObserver(std::function<void(const std::string&, const std::string&)> observer) {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  TheState().observer = std::move(observer);
  detail::UpdateListening(TheState());
}

}  // namespace standin
