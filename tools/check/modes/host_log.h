// A live server's own log held against the checked file: what the server loaded and decided, and what the file
// decides now for the same paths.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "file/config_load.h"
#include "judge/verdict.h"
#include "log/log_reader.h"
#include "print/answer.h"

struct LogRequest {
  std::vector<std::string> files;       // "-" for standard input; a folder for the host's log files in it
  std::string items_out;                // --log-items: where to write the paths the catalogue lacks (empty: nowhere)
  std::vector<std::string> item_files;  // --items: read by the run too, so never written over
};

struct LogAnswer {
  Problem problem;  // a log that cannot be read, or a --log-items that cannot be written
  std::string config;
  LoadOutcome outcome = LoadOutcome::Missing;
  LogReader log;
  std::vector<std::string> recent_only;  // the folders whose starts all began within a day of the newest
  std::vector<std::pair<std::size_t, Verdict>> disagree;  // a decision of the log, and what the file decides now
  std::vector<std::size_t> narrowed;                      // decisions of a path the log narrowed: not held against it
  std::set<std::string> unknown;                          // paths the catalogue lacks
  std::string items_out;                                  // where they were written; empty when nowhere
  int status = 0;  // 0 the log agrees with the file, 1 it shows disagreements, 2 a problem
};

// Reads the logs and holds what they show against `loaded` (the file checked now) over the known `items`; writes the
// paths the catalogue lacks where asked.
LogAnswer ReadHostLogs(const LogRequest& request, const Loaded& loaded, const std::vector<std::string>& items);

std::string TextOf(const LogAnswer& answer);
nlohmann::json JsonOf(const LogAnswer& answer);
inline int StatusOf(const LogAnswer& answer) { return answer.status; }
inline Problem ProblemOf(const LogAnswer& answer) { return answer.problem; }
