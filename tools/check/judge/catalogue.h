// The known item paths qorvelle-check judges: the bundled catalogue and a server's own lists, in the host's form.
#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

#include "judge/host_form.h"

// The longest line an item list, standard input's PATHs or a server's log may hold: far longer than any path (a log's
// longer lines are counted as odd and passed over, never held).
constexpr std::size_t kMaxLine = std::size_t{64} * 1024;

// One line, its "\n" dropped, at most kMaxLine bytes: false at the end of the
// stream, or when the line goes on past the bound (`line` then holds one byte
// more than kMaxLine).
bool ReadBoundedLine(std::istream& in, std::string& line);

// One path a line in any form ToHostForm takes, each turned into the host's
// form; blank lines and lines starting with # are skipped. A line that is no
// path is taken as written, with a note in `notes` naming its file and line,
// as a PATH argument is. Throws std::runtime_error naming the file and line of
// a line that is not UTF-8, for a file where no line is a path, a line longer
// than kMaxLine, and when the file is no regular file or cannot be read.
std::vector<std::string> ReadItemList(const std::filesystem::path& file, std::vector<std::string>* notes);

// A line of an item list or of standard input: blank or a # comment.
bool IsSkippedLine(const std::string& line);

// The known items: the bundled catalogue (when `bundled`) and the lists of
// `item_files`, in the host's form, sorted, each once.
std::vector<std::string> KnownItems(bool bundled, const std::vector<std::string>& item_files);

// The bundled catalogue beside the program: items/asa-items.txt.
std::filesystem::path BundledCatalogue();
