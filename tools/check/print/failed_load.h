// What a file that fails to load does on a live server, in the one wording every output uses.
#pragma once

// At a start with the file: the plugin fails its load, so it installs no detour.
inline constexpr char kFailedAtStart[] =
    "at a server's start with it the plugin installs no detour and judges no item (the game's own setting stands), "
    "and no reload changes that until a restart";
// Reloaded into a server that started well: the lists go empty, and every item the detour judges is allowed.
inline constexpr char kFailedOnReload[] =
    "reloaded into a running server it empties every list, and every item is made grindable";
// Above a failed file's verdict groups: they are a reload's, not a start's.
inline constexpr char kFailedGroupsCaveat[] =
    "the file fails to load: at a server's start no item is judged (the game's own setting stands), and no reload "
    "changes that until a restart; the groups below are a reload's after a good start, with every list empty";
// Above the verdict groups of a server folder the host runs no Qorvelle from.
inline constexpr char kRunsNoQorvelleGroupsCaveat[] =
    "the host runs no Qorvelle from this server folder: no item is judged there (the game's own setting stands); the "
    "groups below are what this file does where the host runs the plugin";
