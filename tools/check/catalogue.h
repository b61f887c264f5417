// The known item paths qorvelle-check judges: the bundled catalogue and a server's own lists, in the host's form.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host_form.h"

// One path a line in any form ToHostForm takes, each turned into the host's
// form; blank lines and lines starting with # are skipped. Throws
// std::runtime_error naming the file and line of a line that is no path (or not
// UTF-8), and when the file cannot be read.
std::vector<std::string> ReadItemList(const std::filesystem::path& file);

// A line of an item list or of standard input: blank or a # comment.
bool IsSkippedLine(const std::string& line);

// The known items: the bundled catalogue (when `bundled`) and the lists of
// `item_files`, in the host's form, sorted, each once.
std::vector<std::string> KnownItems(bool bundled, const std::vector<std::string>& item_files);

// The bundled catalogue beside the program: items/asa-items.txt.
std::filesystem::path BundledCatalogue();
