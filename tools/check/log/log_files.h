// The order and age of a folder's host log files, from their names: ArkApi_<process id>_<YYYY-MM-DD_hh-mm>.log and
// its older parts .1.log to .5.log.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The start a log file belongs to: its own name, the older parts (NAME.1.log ...) that of NAME.log.
std::string LogStartOf(const std::string& name);

// The host's log files in a folder, every part, oldest first: by the date and time in ArkApi_<pid>_<date>.log, and
// each start's parts .5.log ... .1.log, then .log.
std::vector<std::filesystem::path> LogFilesIn(const std::filesystem::path& folder);

// Whether every start among a folder's host logs began within 24 hours of the newest: the host deletes its logs
// older than that at each start (DeleteOldLogs, on as shipped), so such a folder shows no older start. False when a
// name carries no time.
bool OnlyRecentStarts(const std::vector<std::filesystem::path>& files);
