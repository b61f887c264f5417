// The known item paths qorvelle-check judges: the bundled catalogue and a server's own lists.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// One path a line; blank lines and lines starting with # are skipped, and the
// Blueprint'/Game/.../Name.Name' form of spawn commands becomes
// /Game/.../Name.Name_C. Throws std::runtime_error naming the file and line of a
// line that is no path (or not UTF-8), and when the file cannot be read.
std::vector<std::string> ReadItemList(const std::filesystem::path& file);

// A line as an item path, normalised as above; empty when the line holds none.
std::string NormaliseItemPath(const std::string& line);

// The class name in a path: what follows its last "." (or "/"), without "_C".
std::string ClassName(const std::string& path);

// The known items: the bundled catalogue (when `bundled`) and the lists of
// `item_files`, sorted, each once.
std::vector<std::string> KnownItems(bool bundled, const std::vector<std::string>& item_files);

// The bundled catalogue beside the program: items/asa-items.txt.
std::filesystem::path BundledCatalogue();
