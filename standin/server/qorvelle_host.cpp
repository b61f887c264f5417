// qorvelle-host: plays the AsaApi host and the game around the real plugin library, driven by a script.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/base_sink.h>

#include "platform.h"
#include "standin.h"

#ifndef QORVELLE_PLUGIN_FILE_NAME
#error "QORVELLE_PLUGIN_FILE_NAME names the plugin library built beside this program"
#endif

namespace {

const char kHelp[] =
    R"help(usage: qorvelle-host [--server-dir DIR] [--plugin FILE] [--trace] [--dir-encoding ansi|utf8] [SCRIPT]
       qorvelle-host --version

Plays the AsaApi host and the game around the Qorvelle plugin library: loads FILE
(default: the plugin built beside this program) with the platform's loader, finds
Plugin_Init and Plugin_Unload, and runs SCRIPT (default, or "-": standard input).
DIR is what the host reports as its current directory (default: the working
directory); the plugin reads DIR/ArkApi/Plugins/Qorvelle/config.json. DIR must
be an existing folder; the simulator makes only ArkApi/Plugins/Qorvelle inside
it, and writes and removes config.json there, so never give it a live
server's folder.
--dir-encoding (Windows build) chooses how the host's GetCurrentDir gives a
folder with non-ASCII letters: "ansi" (default) in the process's ANSI code
page, as the narrow Windows calls give it, characters it cannot hold as "?";
"utf8" in UTF-8. On Linux the folder is always the file system's own bytes.

Script: one command a line; blank lines and lines starting with # are skipped.
TEXT is a JSON string literal: "", "\u0000", "\u00e9", "\ud83d\ude00".
  start                  call Plugin_Init         -> start: ok | start: exception: WHAT
  stop                   call Plugin_Unload       -> stop: ok | stop: exception: WHAT
  write-config TEXT      write config.json, one byte per character U+0000..U+00FF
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
  fault malloc-null      "FMemory.Malloc(unsigned__int64,unsignedint)" returns null
                         (the host's FString constructors keep working)
  fault install-fails    InstallDetour returns false and leaves AddItem undetoured
  fault no-messenger     GetPluginMessenger returns an empty handle
  fault clear            all of the above off again
  console [no-player]    the console command Qorvelle.Reload
                                                  -> message: rgba(R,G,B,A) TEXT
                                                   | console: unknown command
  rcon [ID]              the RCON command Qorvelle.Reload, request id ID (default 1)
                                                  -> rcon: ID N TEXT
                                                   | rcon: unknown command

Output: the lines that reach the host's log sinks, the result lines above, and
with --trace a "trace: " line for each call of the plugin's into the host
(command and detour registry, GetCurrentDir, GetClassBlueprint,
GetPluginMessenger) and each entry of the game's own AddItem.

The host keeps one handler per command name and one detour for AddItem: a
repeated registration of a command, or another detour, replaces the one in
place; installing the same detour again leaves it and its call-through as they
are; removing what is not there does nothing. The blueprint path of a null class (no-class) is empty; the plugin
passes such records through without asking for it.

A script may begin with a UTF-8 byte-order mark. An error message quotes at
most about 200 characters of the line it is about.

Exit status: 0 when every check held; 1 when an add failed its checks, a
game-allocator block was still live at the end, or a block was freed twice or
never allocated; 2 at once on a script error (with its line number: a bad
command, or one that cannot do its job, such as write-config where it cannot
write), on a bad option, DIR or SCRIPT, and when standard output cannot be
written.
)help";

// Cleared by the first write to standard output that fails.
bool stdout_ok = true;

void WriteLine(const std::string& line) {
  std::string out = line;
  out.push_back('\n');
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    stdout_ok = false;
  }
}

// The host's one shared sink: each line as its formatter makes it, on standard output.
class StdoutSink : public spdlog::sinks::base_sink<std::mutex> {
 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t buffer;
    formatter_->format(msg, buffer);
    std::string line(buffer.data(), buffer.size());
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
      line.pop_back();
    }
    WriteLine(line);
  }
  void flush_() override { std::fflush(stdout); }
};

struct ScriptError {
  std::string message;
};

struct Word {
  std::string text;      // as written
  bool literal = false;  // a JSON string literal
};

// A JSON string literal as UTF-16 code units; \u escapes stand for themselves,
// unpaired surrogates included.
std::u16string DecodeLiteral(const std::string& literal) {
  std::u16string out;
  std::string raw;  // UTF-8 bytes since the last escape
  const auto flush_raw = [&] {
    bool valid = true;
    out += standin::FromUtf8(raw, &valid);
    if (!valid) {
      throw ScriptError{"invalid UTF-8 in " + literal};
    }
    raw.clear();
  };
  const std::size_t end = literal.size() - 1;  // the closing quote
  for (std::size_t i = 1; i < end;) {
    const auto c = static_cast<unsigned char>(literal[i]);
    if (c == '\\') {
      flush_raw();
      if (i + 1 >= end) {
        throw ScriptError{"unfinished escape in " + literal};
      }
      const char e = literal[i + 1];
      i += 2;
      switch (e) {
        case '"': out.push_back(u'"'); break;
        case '\\': out.push_back(u'\\'); break;
        case '/': out.push_back(u'/'); break;
        case 'b': out.push_back(u'\b'); break;
        case 'f': out.push_back(u'\f'); break;
        case 'n': out.push_back(u'\n'); break;
        case 'r': out.push_back(u'\r'); break;
        case 't': out.push_back(u'\t'); break;
        case 'u': {
          if (i + 4 > end) {
            throw ScriptError{"short \\u escape in " + literal};
          }
          uint32_t unit = 0;
          for (int k = 0; k < 4; ++k) {
            const char h = literal[i + static_cast<std::size_t>(k)];
            unit <<= 4;
            if (h >= '0' && h <= '9') {
              unit |= static_cast<uint32_t>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
              unit |= static_cast<uint32_t>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
              unit |= static_cast<uint32_t>(h - 'A' + 10);
            } else {
              throw ScriptError{"bad \\u escape in " + literal};
            }
          }
          out.push_back(static_cast<char16_t>(unit));
          i += 4;
          break;
        }
        default: throw ScriptError{std::string("unknown escape \\") + e + " in " + literal};
      }
      continue;
    }
    if (c < 0x20) {
      throw ScriptError{"control character inside " + literal};
    }
    raw.push_back(static_cast<char>(c));
    ++i;
  }
  flush_raw();
  return out;
}

std::vector<Word> SplitWords(const std::string& line) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    Word word;
    if (line[i] == '"') {
      std::size_t j = i + 1;
      while (j < line.size() && line[j] != '"') {
        j += line[j] == '\\' ? 2U : 1U;
      }
      if (j >= line.size()) {
        throw ScriptError{"unterminated text: " + line.substr(i)};
      }
      word.text = line.substr(i, j + 1 - i);
      word.literal = true;
      i = j + 1;
      if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
        throw ScriptError{"text must be followed by a blank: " + line.substr(i)};
      }
    } else {
      std::size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t') {
        ++j;
      }
      word.text = line.substr(i, j - i);
      i = j;
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::u16string TextArgument(const std::vector<Word>& words, std::size_t index) {
  if (index >= words.size() || !words[index].literal) {
    throw ScriptError{words[0].text + " needs a TEXT argument (a JSON string literal)"};
  }
  return DecodeLiteral(words[index].text);
}

void ExpectArguments(const std::vector<Word>& words, std::size_t most) {
  if (words.size() > most + 1) {
    throw ScriptError{"too many arguments for " + words[0].text};
  }
}

int32_t ParseRequestId(const std::string& text) {
  std::size_t used = 0;
  long long value = 0;
  try {
    value = std::stoll(text, &used, 10);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || value < INT32_MIN || value > INT32_MAX) {
    throw ScriptError{"request id is not a signed 32-bit integer: " + text};
  }
  return static_cast<int32_t>(value);
}

class Host {
 public:
  Host(std::string server_dir, PluginEntryPoints plugin) : server_dir_(std::move(server_dir)), plugin_(plugin) {}

  void Run(const std::vector<Word>& words) {
    const std::string& command = words[0].text;
    if (command == "start" || command == "stop") {
      ExpectArguments(words, 0);
      Call(command, command == "start" ? plugin_.init : plugin_.unload);
    } else if (command == "write-config") {
      ExpectArguments(words, 1);
      WriteConfig(TextArgument(words, 1));
    } else if (command == "remove-config") {
      ExpectArguments(words, 0);
      RemoveConfig();
    } else if (command == "config-folder") {
      ExpectArguments(words, 0);
      RemoveConfig();
      MakePluginFolder();
      Check(std::filesystem::create_directory(ConfigPath()), "config-folder");
    } else if (command == "add") {
      Add(words);
    } else if (command == "console") {
      Console(words);
    } else if (command == "rcon") {
      Rcon(words);
    } else if (command == "fault") {
      FaultCommand(words);
    } else {
      throw ScriptError{"unknown command: " + command};
    }
  }

  bool failed() const { return failed_; }

 private:
  std::filesystem::path ConfigPath() const {
    return std::filesystem::u8path(server_dir_) / "ArkApi" / "Plugins" / "Qorvelle" / "config.json";
  }

  static void Call(const std::string& name, void (*entry_point)()) {
    try {
      entry_point();
    } catch (const std::exception& error) {
      WriteLine(name + ": exception: " + error.what());
      return;
    } catch (...) {
      WriteLine(name + ": exception: (not a std::exception)");
      return;
    }
    WriteLine(name + ": ok");
  }

  void WriteConfig(const std::u16string& text) const {
    std::string bytes;
    for (const char16_t unit : text) {
      if (unit > 0xFF) {
        throw ScriptError{"write-config takes characters U+0000..U+00FF only"};
      }
      bytes.push_back(static_cast<char>(unit));
    }
    RemoveConfig();
    MakePluginFolder();
    std::ofstream file(ConfigPath(), std::ios::binary | std::ios::trunc);
    file << bytes;
    file.close();
    Check(!file.fail(), "write-config");
  }

  void Check(bool done, const std::string& what) const {
    if (!done) {
      throw ScriptError{what + ": cannot write " + ConfigPath().generic_u8string()};
    }
  }

  // Only ArkApi/Plugins/Qorvelle, inside a server folder that exists.
  void MakePluginFolder() const {
    std::filesystem::path dir = std::filesystem::u8path(server_dir_);
    for (const char* part : {"ArkApi", "Plugins", "Qorvelle"}) {
      dir /= part;
      std::error_code error;
      std::filesystem::create_directory(dir, error);
      if (error || !std::filesystem::is_directory(dir)) {
        throw ScriptError{"cannot make the folder " + dir.generic_u8string() +
                          (error ? ": " + error.message() : ": something else stands there")};
      }
    }
  }

  // A file, or the empty folder config-folder makes; anything else stays, as a script error.
  void RemoveConfig() const {
    const std::filesystem::path path = ConfigPath();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
      return;
    }
    if (status.type() == std::filesystem::file_type::directory && !std::filesystem::is_empty(path, error)) {
      throw ScriptError{"config.json is a folder that is not empty; it is left as it is: " + path.generic_u8string()};
    }
    if (!std::filesystem::remove(path, error) || error) {
      throw ScriptError{"cannot remove " + path.generic_u8string() + (error ? ": " + error.message() : "")};
    }
  }

  void Add(const std::vector<Word>& words) {
    standin::AddItemRequest request;
    request.path = TextArgument(words, 1);
    for (std::size_t i = 2; i < words.size(); ++i) {
      const std::string& flag = words[i].text;
      if (flag == "bit=0" || flag == "bit=1") {
        request.force_prevent = flag == "bit=1";
      } else if (flag == "engram") {
        request.engram = true;
      } else if (flag == "blueprint") {
        request.blueprint = true;
      } else if (flag == "no-owner") {
        request.owner = false;
      } else if (flag == "bypass") {
        request.bypass = 1;
      } else if (flag.rfind("bypass=", 0) == 0) {
        request.bypass = ParseByte(flag, flag.substr(7));
      } else if (flag.rfind("bools=", 0) == 0) {
        request.bools = ParseByte(flag, flag.substr(6));
      } else if (flag == "no-class") {
        request.has_class = false;
      } else {
        throw ScriptError{"unknown flag for add: " + flag};
      }
    }
    const standin::AddItemOutcome outcome = standin::AddItem(request);
    if (!outcome.error.empty()) {
      failed_ = true;
      std::cerr << "qorvelle-host: add: " << outcome.error << "\n";
      WriteLine("add: error: " + outcome.error);
      return;
    }
    WriteLine(std::string("add: bit=") + (outcome.force_prevent ? "1" : "0"));
  }

  static uint8_t ParseByte(const std::string& flag, const std::string& digits) {
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(digits) > 255) {
      throw ScriptError{flag + ": N is a byte, 0-255 in decimal"};
    }
    return static_cast<uint8_t>(std::stoi(digits));
  }

  static void FaultCommand(const std::vector<Word>& words) {
    ExpectArguments(words, 1);
    const std::string which = words.size() == 2 ? words[1].text : "";
    if (which == "malloc-null") {
      standin::SetFault(standin::Fault::MallocNull, true);
    } else if (which == "install-fails") {
      standin::SetFault(standin::Fault::InstallFails, true);
    } else if (which == "no-messenger") {
      standin::SetFault(standin::Fault::NoMessenger, true);
    } else if (which == "clear") {
      standin::ClearFaults();
    } else {
      throw ScriptError{"fault takes malloc-null, install-fails, no-messenger or clear"};
    }
  }

  static void Console(const std::vector<Word>& words) {
    ExpectArguments(words, 1);
    bool with_player = true;
    if (words.size() == 2) {
      if (words[1].text != "no-player") {
        throw ScriptError{"unknown flag for console: " + words[1].text};
      }
      with_player = false;
    }
    APlayerController player;
    const std::size_t before = standin::Messages().size();
    if (!standin::DispatchConsoleCommand(u"Qorvelle.Reload", with_player ? &player : nullptr)) {
      WriteLine("console: unknown command");
      return;
    }
    const std::vector<standin::ColoredMessage> messages = standin::Messages();
    for (std::size_t i = before; i < messages.size(); ++i) {
      const MessageColor& c = messages[i].color;
      WriteLine(fmt::format("message: rgba({},{},{},{}) {}", c.r, c.g, c.b, c.a, standin::ToUtf8(messages[i].text)));
    }
  }

  static void Rcon(const std::vector<Word>& words) {
    ExpectArguments(words, 1);
    const int32_t id = words.size() == 2 ? ParseRequestId(words[1].text) : 1;
    RCONClientConnection connection{1};
    const std::size_t before = standin::RconReplies().size();
    if (!standin::DispatchRconCommand(u"Qorvelle.Reload", &connection, id)) {
      WriteLine("rcon: unknown command");
      return;
    }
    const std::vector<standin::RconReply> replies = standin::RconReplies();
    for (std::size_t i = before; i < replies.size(); ++i) {
      WriteLine(fmt::format("rcon: {} {} {}", replies[i].request_id, replies[i].n, standin::ToUtf8(replies[i].text)));
    }
  }

  std::string server_dir_;
  PluginEntryPoints plugin_;
  bool failed_ = false;
};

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

std::string DropTrailingSeparators(std::string dir) {
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) {
    dir.pop_back();
  }
  return dir;
}

int Usage(const std::string& message) {
  std::cerr << "qorvelle-host: " << message << "\n(see qorvelle-host --help)\n";
  return 2;
}

// A message quotes at most about 200 characters of a line, however long the line.
std::string Shortened(const std::string& message) {
  constexpr std::size_t kMost = 200;
  if (message.size() <= kMost) {
    return message;
  }
  std::size_t cut = kMost;
  while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) {
    --cut;  // not inside a UTF-8 sequence
  }
  return message.substr(0, cut) + "... (" + std::to_string(message.size() - cut) + " more bytes)";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = Utf8Arguments(argc, argv);
  std::string server_dir;
  std::string plugin_file;
  std::string script_file = "-";
  standin::DirEncoding dir_encoding = standin::DirEncoding::Ansi;
  bool trace = false;
  bool script_given = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h" || arg == "--version") {
      std::fputs(arg == "--version" ? "qorvelle-host " QORVELLE_VERSION "\n" : kHelp, stdout);
      return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 2;
    }
    if (arg == "--trace") {
      trace = true;
    } else if ((arg == "--server-dir" || arg == "--plugin") && i + 1 < args.size()) {
      (arg == "--server-dir" ? server_dir : plugin_file) = args[++i];
    } else if (arg == "--dir-encoding" && i + 1 < args.size()) {
      const std::string& value = args[++i];
      if (value != "ansi" && value != "utf8") {
        return Usage("--dir-encoding takes ansi or utf8");
      }
      dir_encoding = value == "utf8" ? standin::DirEncoding::Utf8 : standin::DirEncoding::Ansi;
    } else if (arg.rfind("--", 0) == 0) {
      return Usage("unknown option or missing value: " + arg);
    } else if (!script_given) {
      script_file = arg;
      script_given = true;
    } else {
      return Usage("more than one SCRIPT given");
    }
  }

  std::error_code error;
  server_dir = server_dir.empty()
                   ? std::filesystem::current_path(error).generic_u8string()
                   : std::filesystem::absolute(std::filesystem::u8path(server_dir), error).generic_u8string();
  server_dir = DropTrailingSeparators(server_dir);
  plugin_file = plugin_file.empty() ? (std::filesystem::u8path(ExecutableDir()) / QORVELLE_PLUGIN_FILE_NAME).u8string()
                                    : std::filesystem::absolute(std::filesystem::u8path(plugin_file), error).u8string();

  if (std::error_code dir_error; !std::filesystem::is_directory(std::filesystem::u8path(server_dir), dir_error)) {
    return Usage("the server folder " + server_dir + " is not an existing folder");
  }
  std::ifstream script_stream;
  if (script_file != "-") {
    if (std::error_code script_error;
        std::filesystem::is_directory(std::filesystem::u8path(script_file), script_error)) {
      return Usage("the script " + script_file + " is a folder");
    }
    script_stream.open(std::filesystem::u8path(script_file), std::ios::binary);
    if (!script_stream.is_open()) {
      return Usage("cannot read the script " + script_file);
    }
  }
  std::istream& script = script_file == "-" ? std::cin : script_stream;

  standin::Reset();
  standin::SetRecording(false);
  standin::SetCurrentDir(standin::HostDirText(std::filesystem::u8path(server_dir), dir_encoding));
  standin::LogSinks().push_back(std::make_shared<StdoutSink>());
  if (trace) {
    standin::SetCallObserver(&TraceCall);
  }

  PluginEntryPoints plugin;
  std::string load_error;
  if (!LoadPluginLibrary(plugin_file, plugin, load_error)) {
    std::cerr << "qorvelle-host: cannot load the plugin " << plugin_file << ": " << load_error << "\n";
    return 2;
  }

  Host host(server_dir, plugin);
  std::string line;
  for (int number = 1; std::getline(script, line); ++number) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    // Notepad begins a UTF-8 file with a byte-order mark.
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
      line.erase(0, 3);
    }
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') {
      continue;
    }
    try {
      host.Run(SplitWords(line));
    } catch (const ScriptError& script_error) {
      std::cerr << "qorvelle-host: line " << number << ": " << Shortened(script_error.message) << "\n";
      return 2;
    } catch (const std::exception& other) {
      std::cerr << "qorvelle-host: line " << number << ": " << Shortened(other.what()) << "\n";
      return 2;
    }
  }

  bool failed = host.failed();
  standin::SetCallObserver(nullptr);
  const std::string allocator = standin::AllocatorReport();
  if (!allocator.empty()) {
    std::cerr << "qorvelle-host: at exit: " << allocator << "\n";
    failed = true;
  }
  if (!stdout_ok || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::cerr << "qorvelle-host: cannot write standard output\n";
    return 2;
  }
  return failed ? 1 : 0;
}
