// qorvelle-host: plays the AsaApi host and the game around the real plugin library, driven by a script.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host_lines.h"
#include "host_log_file.h"
#include "output.h"
#include "plugin_loader.h"
#include "program.h"
#include "rcon_port.h"
#include "script_words.h"
#include "simulated_host.h"
#include "standin.h"
#include "utf8_path.h"

#ifndef QORVELLE_PLUGIN_FILE_NAME
#error "QORVELLE_PLUGIN_FILE_NAME names the plugin library built beside this program"
#endif

namespace {

// Printed by --help after Help() has put the fault table in place of the word FAULTS. That word
// must stay in the text, and its first appearance must be the placeholder. The two blanks after it
// indent the "fault clear" line once the table's last line break stands before them.
const char kHelpText[] =
    R"help(usage: qorvelle-host [--server-dir DIR] [--plugin FILE] [--trace] [--dir-encoding ansi|utf8]
                     [--host-log [--host-log-size BYTES] [--host-log-start TIME]]
                     [--rcon-port N --rcon-password-file FILE] [SCRIPT]
       qorvelle-host --version

Plays the AsaApi host and the game around the Qorvelle plugin library, running
SCRIPT (default, or "-": standard input): start and stop load FILE (default: the
plugin built beside this program) with the platform's loader at the first of
them and call its Plugin_Init and Plugin_Unload; a server's life loads the
copies install-plugin puts in the plugin's folder, as the host does.
DIR is what the host reports as its current directory (default: the working
directory); the plugin reads DIR/ArkApi/Plugins/Qorvelle/config.json. DIR must
be an existing folder; the simulator makes only ArkApi/Plugins/Qorvelle inside
it, and writes and removes config.json there, so never give it a live
server's folder.
--host-log also writes the host's own log file, as the real host does:
DIR/logs/ArkApi_<process id>_<YYYY-MM-DD_hh-mm>.log, the plugin's lines and
the host's own (logger "API"), among them "Loaded plugin Qorvelle V1 (No
description)" after each start, each "MM/DD/YY HH:MM [logger][level] message"
and CRLF; before a line would take it past BYTES (--host-log-size, 1048576 by
default) it begins a new part, keeping five older ones (.1.log the newest to
.5.log). --host-log-start names the log by TIME (YYYY-MM-DD_hh-mm) instead of
now, for tests whose starts come within one minute (the host's names say
nothing finer, and Windows process ids do not grow).
--dir-encoding (Windows build) chooses how the host's GetCurrentDir gives a
folder with non-ASCII letters: "ansi" (default) in the process's ANSI code
page, as the narrow Windows calls give it, characters it cannot hold as "?";
"utf8" in UTF-8. On Linux the folder is always the file system's own bytes.
--rcon-port listens for RCON on 127.0.0.1:N (0: any free port, said on the
first line, "rcon-port: N") with the password FILE's first line holds, as a
live server's RCONPort does with its ServerAdminPassword; the script word
rcon-serve serves one client.

Script: one command a line; blank lines and lines starting with # are skipped.
TEXT is a JSON string literal: "", "\u0000", "\u00e9", "\ud83d\ude00".
  start                  call Plugin_Init of FILE -> start: ok | start: exception: WHAT
  stop                   call Plugin_Unload       -> stop: ok | stop: exception: WHAT
  write-config TEXT      write config.json: TEXT in UTF-8, each \xHH escape the byte HH
  remove-config          remove config.json: a file, or the empty folder that
                         config-folder makes; anything else is a script error
  config-folder          replace config.json with an empty folder
  add TEXT [bit=0|1] [engram] [blueprint] [no-owner] [bypass[=N]] [bools=N] [no-class]
                         the game adds an item whose class's blueprint path is TEXT;
                         bypass=N: the tenth parameter arrives as the byte N
                         (0-255; bare bypass is 1); bools=N: every other bool
                         parameter arrives as the byte N, and the game checks
                         that each reaches its own function unchanged
                                                  -> add: bit=B | add: error: WHAT
  add-class CLASSPATH [flags as for add]
                         the same for a class whose path is CLASSPATH
                         (/Game/.../Name.Name_C): the host makes its blueprint
                         path as a live host does, Blueprint'/Game/.../Name.Name'
FAULTS  fault clear            all of the above off again
  console [no-player] [TEXT]
                         the console command TEXT (default "Qorvelle.Reload")
                                                  -> message: rgba(R,G,B,A) TEXT
                                                   | console: REPLY (the host's own)
                                                   | console: unknown command
  rcon [ID] [TEXT]       the RCON command TEXT, request id ID (default 1)
                                                  -> rcon: ID N TEXT
                                                   | rcon: unknown command
  rcon-serve             wait (up to 30 s) for one client on --rcon-port and
                         serve it until it closes, each command answered as
                         rcon answers it    -> rcon-port: a line a step

The server's life, as the host runs it, on the folders of DIR/ArkApi/Plugins:
  install-plugin [TEXT]  copy FILE into the plugin's folder as TEXT (default
                         "Qorvelle.dll"; "Qorvelle.dll.ArkApi" is an update)
  write-plugin-info TEXT | remove-plugin-info
                         the plugin's PluginInfo.json, bytes as for write-config
  server-start           the host's start, once a process: for each folder, in
                         the folder's order, the update copied, PluginInfo.json
                         read, the DLL (its name compared as Windows does)
                         loaded, Plugin_Init called and the plugin recorded;
                         then "Loaded all plugins"
  reload-round           one round of the host's automatic update, for each
                         recorded plugin whose .dll.ArkApi waits: unloaded,
                         freed, the update copied, loaded as at a start
  console|rcon "plugins.load NAME" | "plugins.unload NAME"
                         the host's own commands, which answer before any
                         plugin's
  host-setting NAME true|false
                         HooksDoNotThrow (false as shipped),
                         AutomaticPluginReloading, SaveWorldBeforePluginReload
                         (both true as shipped)
  server-exit            the process ends: no Plugin_Unload, no later line
  state                  what the host holds now, from its own records
                         -> state: detour=yes|no plugin=tracked|untracked|none
Each step says what the host did: "host: Plugin_Init NAME: ok", "host:
recorded NAME" (the host keeps the plugin; without it the plugin is loaded but
untracked), "host: LoadLibrary FILE", "host: FreeLibrary NAME", "host:
applied NAME.dll.ArkApi", "host: RemovedConsoleCommand NAME" (what the host
removes of a module after its Plugin_Unload), "host: the process ends".

Output: the lines that reach the host's log sinks, the result lines above, and
with --trace a "trace: " line for each call of the plugin's into the host
(command and detour registry, GetCurrentDir, GetClassBlueprint,
GetPluginMessenger) and each entry of the game's own AddItem.

The host keeps every registration of a command as an entry of its own: the
first of a name answers (the line's first word compared without regard to
case), a removal removes the first. Every install of a detour writes the
game function's raw address as the call-through, then attaches: the first
attach gives the call-through to the game's own code, a later one while a
detour is in place keeps the raw address, which leads back into the newest
detour (an add that calls through into it is refused). A failed attach logs
"[MODULE] Hook failed for NAME" and nulls the call-through; removing a detour
nulls it too. A name the host's offsets do not know ends the process as the
host does: the critical line "Failed to get the offset of 'NAME'." with
"Requested by: plugin MODULE", exit status 3 (with HooksDoNotThrow, for an
install's name: "[MODULE] NAME does not exist" and the install returns false).
The blueprint path of a null class (no-class) is empty; the plugin passes
such records through without asking for it.

A script may begin with a UTF-8 byte-order mark. An error message quotes at
most about 200 characters of the line it is about.

Exit status: 0 when every check held; 1 when an add failed its checks, a
game-allocator block was still live at the end (not after server-exit), or a
block was freed twice or never allocated; 3 when the host ended the process;
2 at once on a script error (with its line number: a bad
command, or one that cannot do its job, such as write-config where it cannot
write), on a bad option, DIR or SCRIPT, and when standard output cannot be
written.
)help";

// The help with a line or more for each fault of the stand-in's own table.
std::string Help() {
  std::string faults;
  for (const standin::FaultInfo& row : standin::FaultTable()) {
    std::string line = "  fault " + std::string(row.word);
    // Descriptions start at column 25. The prefix "  fault " takes 8 characters, so a word of 4
    // makes 12 and gets 13 blanks; a word of 17 or more fills the column and sends its description
    // to a line of its own.
    line += line.size() < 25 ? std::string(25 - line.size(), ' ') : "\n" + std::string(25, ' ');
    // Wrapped at blanks to the help's width.
    std::size_t width = line.size() - line.rfind('\n') - 1;
    // Without a line break rfind gives npos, and the unsigned subtraction above wraps round to the
    // full size, so the width starts at 25 either way. The loop has no step of its own: `at` moves
    // past the blank after each word, and past the end of the text after the last one.
    for (std::size_t at = 0; at < std::strlen(row.does);) {
      std::size_t end = std::string(row.does).find(' ', at);
      end = end == std::string::npos ? std::strlen(row.does) : end;
      const std::string word(row.does + at, end - at);
      // A width of 25 means no word stands on this line yet, so a word longer than 55 characters
      // stays whole and runs over. At width 70 a word of 9 letters makes exactly 80 and stays; one
      // of 10 goes to the next line.
      if (width > 25 && width + 1 + word.size() > 80) {
        line += "\n" + std::string(25, ' ');
        width = 25;
      } else if (width > 25) {
        line += ' ';
        ++width;
      }
      line += word;
      width += word.size();
      at = end + 1;
    }
    faults += line + "\n";
  }
  std::string help = kHelpText;
  // The 6 is the length of the placeholder. Were the placeholder gone, find would give npos and
  // replace would throw std::out_of_range.
  help.replace(help.find("FAULTS"), 6, faults);
  return help;
}

// Called for the plugin's calls into the host once main installs it for --trace. An operation in
// neither set is dropped without a line, so a new one has to be entered in one of them, and in the
// help's list, to show up.
void TraceCall(const std::string& op, const std::string& detail) {
  static const std::set<std::string> with_detail = {
      "RegisterConsoleCommand", "RegisterRconCommand", "UnregisterConsoleCommand",
      "UnregisterRconCommand",  "InstallDetour",       "RemoveDetour"};
  static const std::set<std::string> bare = {"GetCurrentDir", "GetClassBlueprint", "GetPluginMessenger", "AddItem"};
  if (with_detail.count(op) != 0) {
    WriteLine("trace: " + op + " " + detail);
  } else if (bare.count(op) != 0) {
    WriteLine("trace: " + op);
  }
}

// Stops at one character, so the root "/" survives, while "/srv/ark//" becomes "/srv/ark".
std::string DropTrailingSeparators(std::string dir) {
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) {
    dir.pop_back();
  }
  return dir;
}

// Returns the exit status so that a caller can report and leave in one statement. The text goes to
// standard error, which keeps standard output for the result lines.
int Usage(const std::string& message) {
  std::cerr << "qorvelle-host: " << message << "\n(see qorvelle-host --help)\n";
  return 2;
}

struct Options {
  bool host_log = false;
  // 1 << 20 is 1048576, the default the help states; change both together.
  std::size_t host_log_rotate_at = std::size_t{1} << 20;
  std::string host_log_start;
  std::string server_dir;
  std::string plugin_file;
  std::string script_file = "-";
  standin::DirEncoding dir_encoding = standin::DirEncoding::Ansi;
  bool trace = false;
  // Optional because 0 is a real choice here, meaning any free port, and so cannot stand for "not
  // given".
  std::optional<uint16_t> rcon_port;
  std::string rcon_password_file;
};

// The options, or the exit status to end with at once (help, version, usage).
std::optional<int> ParseArguments(const std::vector<std::string>& args, Options& o) {
  // Kept apart from script_file, whose default "-" may also be given by hand; comparing the name
  // would let a second SCRIPT through after an explicit "-".
  bool script_given = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h" || arg == "--version") {
      // The string Help() returns is a temporary that lives until the end of this full expression,
      // so its c_str() is still valid while fputs reads it.
      std::fputs(arg == "--version" ? "qorvelle-host " QORVELLE_VERSION "\n" : Help().c_str(), stdout);
      // Output is buffered, so a full disk or closed pipe may show only at the flush; it is forced
      // here to turn such a failure into status 2.
      return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 2;
    }
    if (arg == "--trace") {
      o.trace = true;
    } else if (arg == "--host-log") {
      o.host_log = true;
    } else if (arg == "--host-log-size" && i + 1 < args.size()) {
      const std::string& n = args[++i];
      // The digits are checked before std::stoull sees them, so it cannot throw. Twelve digits
      // reach at most 999999999999, well inside unsigned long long.
      if (n.empty() || n.size() > 12 || n.find_first_not_of("0123456789") != std::string::npos) {
        return Usage("--host-log-size takes a whole number of bytes: " + n);
      }
      o.host_log_rotate_at = static_cast<std::size_t>(std::stoull(n));
    } else if (arg == "--host-log-start" && i + 1 < args.size()) {
      const std::string& time = args[++i];
      // The length is part of `digits`, and the test below stops at a false `digits`, so the
      // indexes up to 13 are read only from a text of exactly 16 characters.
      const bool digits = time.size() == 16 && time.find_first_not_of("0123456789-_") == std::string::npos;
      if (!digits || time[4] != '-' || time[7] != '-' || time[10] != '_' || time[13] != '-') {
        return Usage("--host-log-start takes YYYY-MM-DD_hh-mm: " + time);
      }
      o.host_log_start = time;
    } else if ((arg == "--server-dir" || arg == "--plugin") && i + 1 < args.size()) {
      (arg == "--server-dir" ? o.server_dir : o.plugin_file) = args[++i];
    } else if (arg == "--rcon-port" && i + 1 < args.size()) {
      const std::string& n = args[++i];
      // At most five digits keeps std::stoul within range before the comparison: 65535 passes and
      // 65536 is refused. The order matters, since std::stoul throws on an empty text or one
      // without digits.
      if (n.empty() || n.size() > 5 || n.find_first_not_of("0123456789") != std::string::npos ||
          std::stoul(n) > 65535) {
        return Usage("--rcon-port takes a port, 0 to 65535: " + n);
      }
      o.rcon_port = static_cast<uint16_t>(std::stoul(n));
    } else if (arg == "--rcon-password-file" && i + 1 < args.size()) {
      o.rcon_password_file = args[++i];
    } else if (arg == "--dir-encoding" && i + 1 < args.size()) {
      const std::string& value = args[++i];
      if (value != "ansi" && value != "utf8") {
        return Usage("--dir-encoding takes ansi or utf8");
      }
      o.dir_encoding = value == "utf8" ? standin::DirEncoding::Utf8 : standin::DirEncoding::Ansi;
    } else if (arg.rfind("--", 0) == 0) {
      // An option that takes a value but stands last fails its `i + 1` test above and ends up
      // here, hence the double wording. A lone "-" does not match and goes on to be the SCRIPT.
      return Usage("unknown option or missing value: " + arg);
    } else if (!script_given) {
      o.script_file = arg;
      script_given = true;
    } else {
      return Usage("more than one SCRIPT given");
    }
  }
  // Relative paths are the caller's, taken now from the folder it runs in.
  std::error_code error;
  // The error code is not read: when the path cannot be made absolute the result is empty, and the
  // folder test below refuses it with the usage message.
  o.server_dir = DropTrailingSeparators(
      o.server_dir.empty() ? GenericUtf8(std::filesystem::current_path(error))
                           : GenericUtf8(std::filesystem::absolute(PathFromUtf8(o.server_dir), error)));
  // The default is looked for beside the program and not in the working folder, so the simulator
  // can be started from anywhere. Whether the file exists is not checked here.
  o.plugin_file = o.plugin_file.empty() ? Utf8(PathFromUtf8(ExecutableDir()) / QORVELLE_PLUGIN_FILE_NAME)
                                        : Utf8(std::filesystem::absolute(PathFromUtf8(o.plugin_file), error));
  // With an error code the test does not throw; a folder that is missing or cannot be examined
  // counts as no folder.
  if (std::error_code dir_error; !std::filesystem::is_directory(PathFromUtf8(o.server_dir), dir_error)) {
    return Usage("the server folder " + o.server_dir + " is not an existing folder");
  }
  // True when exactly one of the two was given. With a port and no file it compares true with
  // false and refuses; with both or neither the sides are equal.
  if (o.rcon_port.has_value() != !o.rcon_password_file.empty()) {
    return Usage("--rcon-port and --rcon-password-file go together");
  }
  return std::nullopt;
}

// The script's stream, opened, or the usage status when it cannot be.
std::optional<int> OpenScript(const std::string& script_file, std::ifstream& stream) {
  // The stream stays closed for "-"; main reads std::cin in its place.
  if (script_file == "-") {
    return std::nullopt;
  }
  // Linux lets a folder be opened for reading and fails only at the read, so without this test a
  // folder would pass for an empty script.
  if (std::error_code error; std::filesystem::is_directory(PathFromUtf8(script_file), error)) {
    return Usage("the script " + script_file + " is a folder");
  }
  // Binary mode leaves the line ends as they are in the file; RunScript removes the carriage
  // return itself, which gives the same result on Windows and Linux.
  stream.open(PathFromUtf8(script_file), std::ios::binary);
  if (!stream.is_open()) {
    return Usage("cannot read the script " + script_file);
  }
  return std::nullopt;
}

// Every line of the script through the host; 2 at the first that fails, else nothing.
std::optional<int> RunScript(std::istream& script, SimulatedHost& host) {
  std::string line;
  // Blank and comment lines are counted too, so the number in an error message is the one an
  // editor shows.
  for (int number = 1; std::getline(script, line); ++number) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    // Notepad begins a UTF-8 file with a byte-order mark.
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
      // Removed before the test for "#", since a comment on the first line would otherwise begin
      // with the mark and be run as a command.
      line.erase(0, 3);
    }
    // The first character that is not a blank decides, so an indented "#" also starts a comment.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') {
      continue;
    }
    try {
      // Checked for each command and not once after server-exit, so blank lines and comments may
      // still follow it. Throwing puts the message through the handler below, which adds the line
      // number.
      if (host.exited()) {
        throw ScriptError{"server-exit ended the process: no command can follow it"};
      }
      host.Run(SplitWords(line));
    } catch (const ScriptError& script_error) {
      // ScriptError does not derive from std::exception, so it needs this handler of its own
      // beside the one below.
      std::cerr << "qorvelle-host: line " << number << ": " << Shortened(script_error.message) << "\n";
      return 2;
    } catch (const std::exception& other) {
      // Whatever else a step throws ends the script in the same way, with its line number, instead
      // of ending the process through std::terminate.
      std::cerr << "qorvelle-host: line " << number << ": " << Shortened(other.what()) << "\n";
      return 2;
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  // The condition tests whether a status is present, not its value, so the 0 of --help and
  // --version ends the program as well.
  if (const std::optional<int> status = ParseArguments(Utf8Arguments(argc, argv), o)) {
    return *status;
  }
  std::ifstream script_stream;
  if (const std::optional<int> status = OpenScript(o.script_file, script_stream)) {
    return *status;
  }
  // A reference, because streams cannot be copied; script_stream is declared in main so that it
  // outlives the run.
  std::istream& script = o.script_file == "-" ? std::cin : script_stream;

  standin::Reset();
  standin::SetRecording(false);
  standin::SetCurrentDir(standin::HostDirText(PathFromUtf8(o.server_dir), o.dir_encoding));
  standin::LogSinks().push_back(std::make_shared<StdoutSink>());
  std::shared_ptr<HostLogFile> host_log;
  if (o.host_log) {
    // Shared between the list of sinks, which gets the plugin's lines, and the OnStart callback
    // below, which writes the host's own line.
    host_log = std::make_shared<HostLogFile>(PathFromUtf8(o.server_dir), o.host_log_rotate_at, o.host_log_start);
    standin::LogSinks().push_back(host_log);
  }
  if (o.trace) {
    standin::SetCallObserver(&TraceCall);
  }

  // The host knows a module by its file's name.
  standin::SetCallingModule(Utf8(PathFromUtf8(o.plugin_file).stem()));
  SimulatedHost host(o.server_dir, o.plugin_file);
  if (o.rcon_port) {
    std::ifstream file(PathFromUtf8(o.rcon_password_file), std::ios::binary);
    std::string password;
    // An empty file yields no line, so std::getline fails and the file is refused just like one
    // that cannot be opened.
    if (!file || !std::getline(file, password)) {
      return Usage("cannot read a password from " + o.rcon_password_file);
    }
    // A file saved with Windows line ends would leave a carriage return in the password, and
    // RconPort compares the whole text, so what a client sends would not match.
    if (!password.empty() && password.back() == '\r') {
      password.pop_back();
    }
    std::string problem;
    std::unique_ptr<TcpListener> listener = TcpListener::OnLoopback(*o.rcon_port, problem);
    if (!listener) {
      std::cerr << "qorvelle-host: " << problem << "\n";
      return 2;
    }
    // Ownership passes along: the listener moves into the port, and the port into the host below.
    // `listener` is null from here on, so the number has to be asked of the port.
    auto port = std::make_unique<RconPort>(std::move(listener), password);
    // std::endl flushes, so a program reading through a pipe learns the number before the script
    // runs. With --rcon-port 0 this line is how it finds out which port was picked.
    std::cout << "rcon-port: " << port->Port() << std::endl;
    host.ListenForRcon(std::move(port));
  }
  if (host_log) {
    // Written straight to the log file object and not through the sinks, so the line does not
    // appear on standard output. The lambda holds its own share of the log and keeps it alive.
    host.OnStart([host_log] { host_log->HostLine(hostkit::LoadedPluginLine("Qorvelle", "1", "No description")); });
  }
  // A script error leaves before the checks below, so its 2 is not replaced by 1 and no allocator
  // report is printed for a run cut short.
  if (const std::optional<int> status = RunScript(script, host)) {
    return *status;
  }
  bool failed = host.failed();
  // Removed once the script is done, so that calls made later, such as while `host` is destroyed
  // at the end of main, add no trace line after standard output has been checked.
  standin::SetCallObserver(nullptr);
  // A process the server ended keeps whatever its plugins held.
  const std::string allocator = host.exited() ? "" : standin::AllocatorReport();
  // Any text in the report counts as a failed check. After server-exit the text is empty by
  // choice, so only host.failed() decides then.
  if (!allocator.empty()) {
    std::cerr << "qorvelle-host: at exit: " << allocator << "\n";
    failed = true;
  }
  // Tested last, after the script's result lines, and its 2 takes precedence over a failed check:
  // with output lost, a caller could not rely on the lines it received.
  if (!StdoutWritten()) {
    std::cerr << "qorvelle-host: cannot write standard output\n";
    return 2;
  }
  return failed ? 1 : 0;
}
