// qorvelle-check's options: one table drives their parsing, the list --help prints and which of them go together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
  std::string server_dir;
  std::string install_root;  // the --server-dir given, when it was an install's root that server_dir is inside of
  std::string config_file;
  bool as_json = false;
  bool strict = false;
  bool paths_from_stdin = false;
  bool bundled = true;
  bool show_matches = false;
  bool show_report = false;
  bool fix = false;
  bool write = false;
  bool help = false;
  bool version = false;
  std::optional<std::string> find;
  std::size_t max_findings = 100;
  std::vector<std::string> item_files;
  std::vector<std::string> diff;
  std::vector<std::string> paths;
  std::vector<std::string> logs;
  std::string log_items;
  std::string reload_host;  // --reload: empty when not asked for
  uint16_t reload_port = 0;
  std::string rcon_password_file;
};

// The arguments (args[0] the program) read into `options`; the usage error when they cannot be, or do not go
// together. --help and --version end the reading: nothing after them is looked at.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& options);

// --help's list of the options, two columns, in the table's order.
std::string OptionsHelp();
