// A live server's own log held against the checked file: what the server loaded and decided, and what the file
// decides now for the same paths.
#pragma once

#include <string>
#include <vector>

#include "file/config_load.h"

struct LogRequest {
  std::vector<std::string> files;       // "-" for standard input; a folder for the host's log files in it
  std::string items_out;                // --log-items: where to write the paths the catalogue lacks (empty: nowhere)
  std::vector<std::string> item_files;  // --items: read by the run too, so never written over
  bool as_json = false;
};

// Reads the logs, prints what they show beside `loaded` (the file checked now) over the known `items`, and returns
// the exit status: 0 when the log agrees with the file, 1 when it shows disagreements, 2 when a log cannot be read.
int ReadHostLogs(const LogRequest& request, const Loaded& loaded, const std::vector<std::string>& items);
