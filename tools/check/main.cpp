// qorvelle-check: what the plugin will make of a config.json and of given items, before a live server sees it.
// The program parses, runs one mode and says how it ended; the modes are the library's.
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "file/config_load.h"
#include "file/plugin_folder.h"
#include "judge/catalogue.h"
#include "modes/check_mode.h"
#include "modes/diff.h"
#include "modes/find.h"
#include "modes/host_log.h"
#include "modes/reload_mode.h"
#include "options/help.h"
#include "options/options.h"
#include "print/answer.h"
#include "program.h"

namespace {

int Usage(const std::string& message) {
  std::cerr << "qorvelle-check: " << message << "\n(see qorvelle-check --help)\n";
  return 64;
}

// Standard output, flushed and checked: a report that was not written is a failure.
bool StdoutWritten() {
  std::cout.flush();
  return !std::cout.fail() && std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

int Run(int argc, char** argv) {
  // On Windows the narrow argv is in the ANSI code page; paths and file names are taken as UTF-8.
  Options o;
  if (const std::optional<std::string> usage = ParseOptions(Utf8Arguments(argc, argv), o)) {
    return Usage(*usage);
  }
  if (o.help) {
    std::cout << HelpText();
    return 0;
  }
  if (o.version) {
    std::cout << "qorvelle-check " QORVELLE_VERSION "\n";
    return 0;
  }
  if (!o.server_dir.empty()) {
    const ServerFolder folder = ServerFolderOf(o.server_dir);
    o.install_root = folder.install_root ? o.server_dir : "";
    o.server_dir = folder.dir;
  }
  const std::vector<std::string> items = KnownItems(o.bundled, o.item_files);
  if (!o.diff.empty()) {
    return PrintAnswer(DiffFiles(o.diff[0], o.diff[1], items), o.as_json);
  }
  if (!o.logs.empty()) {
    return PrintAnswer(ReadHostLogs({o.logs, o.log_items, o.item_files}, Load(o.server_dir, o.config_file), items),
                       o.as_json);
  }
  if (o.find) {
    return PrintAnswer(FindItems(*o.find, items), o.as_json);
  }
  if (!o.reload_host.empty()) {
    std::string problem;
    const std::optional<std::string> password = RconPassword(o, problem);
    if (!password) {
      std::cerr << "qorvelle-check: " << problem << "\n";
      return o.rcon_password_file.empty() ? 64 : 2;
    }
    return ReloadServer(o, items, *password, TcpRconConnect());
  }
  return CheckFile(o, items);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int status = Run(argc, argv);
    if (!StdoutWritten()) {
      std::cerr << "qorvelle-check: cannot write standard output\n";
      return 2;
    }
    return status;
  } catch (const std::bad_alloc&) {
    std::cerr << "qorvelle-check: not enough memory to check this file here\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "qorvelle-check: " << error.what() << "\n";
    return 2;
  }
}
