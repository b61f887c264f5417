// Replacing a file so that no reader, and no crash, ever finds it partial; and telling a file apart from the one
// standard output writes to.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

// How a replacement is made: the file whose permissions the new one takes (the target's when none), and a last look
// just before the rename, which refuses it by saying why (the target then stays as it is).
struct ReplaceHow {
  const std::filesystem::path* permissions_of = nullptr;
  std::function<std::string()> last_look;
};

// Writes `bytes` to a new file in `target`'s folder, flushed to the disk, then renames it over `target` in one
// step: `target` is either as it was or holds all of `bytes`. Empty when done, else why not (nothing replaced).
std::string ReplaceFileInOneStep(const std::filesystem::path& target, const std::string& bytes,
                                 const ReplaceHow& how = {});

// Removes the new files ReplaceFileInOneStep makes beside `target` that a run killed before its rename left: its own
// names only, and only those older than an hour (a run under way now keeps its own). How many it removed.
std::size_t RemoveLeftoversOf(const std::filesystem::path& target);

// Whether standard output writes to `file` itself (a shell's "> file" has then emptied it).
bool StdoutIsFile(const std::filesystem::path& file);
