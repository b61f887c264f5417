// The stand-in's one state object, its call record, and the switches for the host's bad days.
#include "state.h"
#include "utf8_path.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace standin::detail {

State& TheState() {
  static State state;
  return state;
}

void Refuse(const std::string& what) {
  std::fprintf(stderr, "stand-in host: %s\n", what.c_str());
  // abort need not flush open streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

void Record(const char* op, std::string_view detail) {
  State& state = TheState();
  if (!state.listening.load(std::memory_order_relaxed)) {
    return;
  }
  const std::string op_text = op;
  const std::string detail_text(detail);
  std::function<void(const std::string&, const std::string&)> observer;
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (state.recording) {
      // Op "Strnicmp" with detail "5" is kept as "Strnicmp 5"; an empty detail adds no trailing
      // blank.
      state.calls.push_back(detail_text.empty() ? op_text : op_text + " " + detail_text);
    }
    // Copied here and run after the unlock: the mutex is not recursive, so an observer that called
    // Calls() under it could deadlock.
    observer = state.observer;
  }
  if (observer) {
    observer(op_text, detail_text);
  }
}

void UpdateListening(State& state) { state.listening = state.recording || static_cast<bool>(state.observer); }

namespace {

std::string DefaultCurrentDir() {
  std::error_code error;
  std::string dir = GenericUtf8(std::filesystem::current_path(error));
  // The size test keeps a bare "/" and guards back() when current_path failed and left the text
  // empty.
  while (dir.size() > 1 && dir.back() == '/') {
    dir.pop_back();
  }
  return dir;
}

}  // namespace

}  // namespace standin::detail

namespace standin {

using detail::TheState;

// Live blocks and the block id counter are left as they are, so a block held across a reset keeps
// its entry.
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
    state.installed_detour = nullptr;
    state.console_commands.clear();
    state.rcon_commands.clear();
    state.messages.clear();
    state.rcon_replies.clear();
    state.messenger_paths.clear();
    state.last_messenger.reset();
    detail::UpdateListening(state);
  }
  // Called after the unlock, since SetProductionSpeed takes the mutex itself when it is turned on.
  ClearFaults();
  SetProductionSpeed(false);
}

// Turning this off does not bring back the recording or observer that turning it on removed; the
// caller sets them again.
void SetProductionSpeed(bool on) {
  detail::State& state = TheState();
  if (on) {
    SetRecording(false);
    SetCallObserver(nullptr);
  }
  state.production_speed = on;
}

// Row order is the Fault value. A new fault needs a row in its place here and one more element in
// State::faults, or SetFault refuses.
const std::vector<FaultInfo>& FaultTable() {
  // clang-format off
  static const std::vector<FaultInfo> table = {
      {Fault::MallocNull, "malloc-null",
       "\"FMemory.Malloc(unsigned__int64,unsignedint)\" returns null (the host's FString constructors keep working)"},
      {Fault::InstallFails, "install-fails", "InstallDetour returns false and leaves AddItem undetoured"},
      {Fault::NoMessenger, "no-messenger", "GetPluginMessenger returns an empty handle"},
      {Fault::RepeatedInstallFails, "repeated-install-fails",
       "InstallDetour answers false for the detour already in place (a second start) and leaves it in place"},
  };
  // clang-format on
  return table;
}

void SetFault(Fault fault, bool on) {
  detail::State& state = TheState();
  const auto index = static_cast<std::size_t>(fault);
  if (index >= std::size(state.faults) || FaultTable().size() != std::size(state.faults) ||
      FaultTable()[index].fault != fault) {
    detail::Refuse("a fault the stand-in's table does not hold in its place");
  }
  state.faults[index] = on;
}

bool FaultOn(Fault fault) { return TheState().faults[static_cast<std::size_t>(fault)].load(); }

void ClearFaults() {
  // Going through SetFault checks every row's place, so a misordered table aborts at the first
  // Reset.
  for (const FaultInfo& row : FaultTable()) {
    SetFault(row.fault, false);
  }
}

void SetCurrentDir(const std::string& dir) {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  TheState().current_dir = dir;
}

// Hands out the live list, which Reset empties, so sinks are added after a Reset.
std::vector<spdlog::sink_ptr>& LogSinks() { return TheState().sinks; }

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

// An empty function ends the observing. A Record call that has already copied the old observer may
// still run it after this returns.
void SetCallObserver(std::function<void(const std::string&, const std::string&)> observer) {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  TheState().observer = std::move(observer);
  detail::UpdateListening(TheState());
}

}  // namespace standin
