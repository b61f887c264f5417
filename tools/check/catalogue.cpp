// Reading item lists: the bundled catalogue and --items files, spawn-command paths normalised.
#include "catalogue.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "platform.h"
#include "standin.h"

namespace {

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

}  // namespace

std::string NormaliseItemPath(const std::string& line) {
  std::string path = Trimmed(line);
  // Blueprint'/Game/A/B.B' (any word before the quote, as the game's commands print it).
  const std::size_t quote = path.find('\'');
  if (quote != std::string::npos && path.size() > quote + 1 && path.back() == '\'') {
    path = path.substr(quote + 1, path.size() - quote - 2);
  }
  if (path.empty() || path[0] != '/' || path.find_first_of(" \t'\"") != std::string::npos) {
    return {};
  }
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot > path.rfind('/') &&
      (path.size() < 2 || path.compare(path.size() - 2, 2, "_C") != 0)) {
    path += "_C";
  }
  return path;
}

std::vector<std::string> ReadItemList(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) {
    throw std::runtime_error("cannot read the item list " + file.generic_u8string());
  }
  std::vector<std::string> paths;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
      line.erase(0, 3);
    }
    const std::string trimmed = Trimmed(line);
    if (trimmed.empty() || trimmed[0] == '#') {
      continue;
    }
    bool valid = true;
    standin::FromUtf8(trimmed, &valid);
    const std::string path = NormaliseItemPath(trimmed);
    if (!valid || path.empty()) {
      throw std::runtime_error(file.generic_u8string() + ":" + std::to_string(number) + ": not an item path" +
                               (valid ? "" : " (not UTF-8)") + ": " + trimmed.substr(0, 200));
    }
    paths.push_back(path);
  }
  return paths;
}

std::string ClassName(const std::string& path) {
  std::string name = path.substr(path.find_last_of("./") + 1);
  if (name.size() > 2 && name.compare(name.size() - 2, 2, "_C") == 0) {
    name.resize(name.size() - 2);
  }
  return name;
}

std::filesystem::path BundledCatalogue() {
  return std::filesystem::u8path(ExecutableDir()) / "items" / "asa-items.txt";
}

std::vector<std::string> KnownItems(bool bundled, const std::vector<std::string>& item_files) {
  std::vector<std::string> items;
  if (bundled) {
    items = ReadItemList(BundledCatalogue());
  }
  for (const std::string& file : item_files) {
    const std::vector<std::string> more = ReadItemList(std::filesystem::u8path(file));
    items.insert(items.end(), more.begin(), more.end());
  }
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());
  return items;
}
