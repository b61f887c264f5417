// Control of the stand-in host and game: their state, the calls they recorded, and the checks they keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game.h"
#include "host/contract/host_api.h"
#include "host_text.h"

#define STANDIN_API ASAAPI_API

namespace standin {

// Clears commands, detours, replies, recorded calls and violations, and gives the
// host its default current directory and no sinks. Live blocks are left as they
// are so that a leak is still seen after a reset.
STANDIN_API void Reset();

// ---- the host's bad days ----------------------------------------------------
// Each switch changes one answer and leaves every check on; Reset turns all off.
// What each does is said once, in the table FaultTable returns.
enum class Fault {
  MallocNull,
  InstallFails,
  NoMessenger,
  GameUpdate,
};
struct FaultInfo {
  Fault fault;
  const char* word;  // qorvelle-host's script word: "fault WORD"
  const char* does;  // what the host then does, for --help and the docs
};
// Every fault, one row each, in the order of the enum.
STANDIN_API const std::vector<FaultInfo>& FaultTable();
STANDIN_API void SetFault(Fault fault, bool on);
STANDIN_API bool FaultOn(Fault fault);
// Every fault of the table off.
STANDIN_API void ClearFaults();

// ---- the host's settings and modules ----------------------------------------
// HooksDoNotThrow in the host's settings (false as shipped): SetHook on a name the host's offsets lack logs an error
// and returns false instead of ending the process.
STANDIN_API void SetHooksDoNotThrow(bool on);
// The module the host calls into from now on, by its name (the DLL's file name without extension): what it
// registers and attaches is that module's.
STANDIN_API void SetCallingModule(const std::string& module);
// What the host does after a module's Plugin_Unload: removes every command and disables every detour the module
// still holds. Says each, as "RemovedConsoleCommand NAME" and the like, for the trace.
STANDIN_API std::vector<std::string> ReleaseModule(const std::string& module);
// The exit status of a process the host ended (a plugin asked for a name its offsets lack).
inline constexpr int kHostEndedProcess = 3;
// A line of the host's own logger into every shared sink, in the host's pattern.
STANDIN_API void WriteHostLine(spdlog::level::level_enum level, const std::string& message);

// ---- speed ---------------------------------------------------------------------
// A host as fast as a production one, for benchmarks only: plain malloc and free
// for the game allocator with no bookkeeping (no block counts, no refused frees),
// and recording and observing off. Switch it only while no block is live; Reset
// turns it off.
STANDIN_API void SetProductionSpeed(bool on);

// ---- what the host reports -------------------------------------------------
STANDIN_API void SetCurrentDir(const std::string& dir);
// How a Windows host's narrow text names a folder with non-ASCII letters.
enum class DirEncoding {
  Ansi,  // the process's ANSI code page, as the narrow Windows calls give it; what it cannot hold as "?"
  Utf8,
};
// `dir` as the host's current directory would report it, without a trailing
// separator. On Linux it is the file system's bytes, whatever the encoding.
STANDIN_API std::string HostDirText(const std::filesystem::path& dir, DirEncoding encoding);
// The host's shared sink list, the same one GetLogSinks hands out.
STANDIN_API std::vector<spdlog::sink_ptr>& LogSinks();

// ---- recorded calls --------------------------------------------------------
// Each host and game operation the plugin reaches, in order, as "Operation detail"
// (for instance "GetBitField FItemNetInfo.bIsEngram" or "Free #3").
STANDIN_API std::vector<std::string> Calls();
STANDIN_API void ClearCalls();
// Recording is on after Reset; benchmarks turn it off.
STANDIN_API void SetRecording(bool on);
// Called with the operation and its detail for every call, recorded or not.
STANDIN_API void SetCallObserver(std::function<void(const std::string& op, const std::string& detail)> observer);

// ---- the game allocator ----------------------------------------------------
STANDIN_API std::size_t LiveBlocks();
// Every misuse seen: a free of a block that is not live, a free of null.
STANDIN_API std::vector<std::string> Violations();
// The check every test ends with: empty when no block is live and no misuse was
// seen, otherwise what is wrong, in one line.
STANDIN_API std::string AllocatorReport();

// ---- the game's AddItem ----------------------------------------------------
struct AddItemRequest {
  // What the host's GetClassBlueprint returns for the item's class, or, with
  // `class_path`, the class's path, from which it builds Blueprint'...' itself.
  std::u16string path;
  bool class_path = false;
  bool force_prevent = false;  // bForcePreventGrinding as the record brings it
  bool engram = false;
  bool blueprint = false;
  bool owner = true;      // the inventory has an owning controller
  uint8_t bypass = 0;     // the tenth parameter's byte: any non-zero byte is true
  bool has_class = true;  // false: the record's class pointer is null
  bool null_result = false;
  // The byte every other bool parameter arrives as; unset, they alternate 0 and 1.
  std::optional<uint8_t> bools;
};

struct AddItemOutcome {
  bool game_called = false;
  bool force_prevent = false;  // the bit as the game's own function saw it
  std::string error;           // empty when every check held
};

// The game calls AddItem for a fresh inventory and record, through whatever is
// installed for the AddItem signature, and checks what reached its own function.
STANDIN_API AddItemOutcome AddItem(const AddItemRequest& request);

// ---- commands --------------------------------------------------------------
struct ColoredMessage {
  APlayerController* player;
  MessageColor color;
  std::u16string text;
};
struct RconReply {
  RCONClientConnection* connection;
  int32_t request_id;
  int32_t n;
  std::u16string text;
};

// Run the first handler registered under the command line's first word, compared without regard to ASCII case, with
// the whole line; false when there is none.
STANDIN_API bool DispatchConsoleCommand(const std::u16string& line, APlayerController* player);
STANDIN_API bool DispatchRconCommand(const std::u16string& line, RCONClientConnection* connection, int32_t request_id);
STANDIN_API bool HasConsoleCommand(const std::u16string& name);
STANDIN_API bool HasRconCommand(const std::u16string& name);
// Whether some detour is attached on AddItem.
STANDIN_API bool DetourInstalled();

STANDIN_API std::vector<ColoredMessage> Messages();
STANDIN_API std::vector<RconReply> RconReplies();
// The module paths the plugin identified itself by.
STANDIN_API std::vector<std::u16string> MessengerPaths();
// True while someone other than the host still holds a messenger handle.
STANDIN_API bool MessengerHeld();

// A game string of exactly these code units, NULs included (the host's own
// constructors stop at the first NUL). The caller owns it.
STANDIN_API FString HostString(const std::u16string& units);

// Text and the host's path form (IApiUtils::GetClassBlueprint's Blueprint' + class path without "_C" + '), as
// the host kit has them: one copy for the stand-in and qorvelle-check's own host.
using hostkit::BlueprintPathOf;
using hostkit::FromUtf8;
using hostkit::ToUtf8;

}  // namespace standin
