// The grinding decision for one item: its blueprint path against the three lists.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "grinding/settings_lock.h"
#include "host/fstring.h"

struct GrindSettings {
  bool debug = false;
  std::vector<std::string> whitelist;
  std::vector<std::string> blacklist;
  std::vector<std::string> ignore_list;
};

enum class GrindVerdict { ForcePrevent, Allow, Unchanged };

// The one instance, read by every evaluation and refilled in place by the loader.
extern GrindSettings grind_settings;
// Keeps a reload from changing the lists under an evaluation: evaluations share
// it, the loader holds it alone, and only to put the lists in place.
extern SettingsLock grind_settings_mutex;

// True when `entry` (up to its first NUL) occurs in `path`, ASCII letters folded.
bool EntryMatchesPath(const std::string& entry, const FString& path);

// `read_force_prevent` is called at most once, only for the debug line of an
// ignore-list match.
GrindVerdict EvaluateGrindRules(const FString& path, const std::function<bool()>& read_force_prevent);
