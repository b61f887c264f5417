// Reading item lists: the bundled catalogue and --items files, every path in the host's form.
#include "catalogue.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "host_form.h"
#include "program.h"
#include "standin.h"
#include "utf8_path.h"

// A carriage return counts as blank, so an empty line of a CRLF file is skipped; a # may also
// stand after leading blanks.
bool IsSkippedLine(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  return first == std::string::npos || line[first] == '#';
}

std::vector<std::string> ReadItemList(const std::filesystem::path& file) {
  // A folder or a device opens and reads as nothing: an empty list that silences every no-match finding.
  std::error_code error;
  // With an error code, status does not throw: a missing file passes this check and is reported by
  // the failed open below.
  const std::filesystem::file_type type = std::filesystem::status(file, error).type();
  if (type == std::filesystem::file_type::directory || type == std::filesystem::file_type::character ||
      type == std::filesystem::file_type::block || type == std::filesystem::file_type::socket) {
    throw std::runtime_error("the item list " + GenericUtf8(file) + " is " +
                             (type == std::filesystem::file_type::directory ? "a folder" : "a device") +
                             ", not a file");
  }
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) {
    throw std::runtime_error("cannot read the item list " + GenericUtf8(file));
  }
  std::vector<std::string> paths;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // A UTF-8 byte order mark is removed before the line is judged, so a first line that is a
    // comment or blank is still recognised as one.
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
      line.erase(0, 3);
    }
    if (IsSkippedLine(line)) {
      continue;
    }
    bool valid = true;
    // The converted text is dropped; the call is made for the validity flag alone.
    standin::FromUtf8(line, &valid);
    const ItemText item = ToHostForm(line);
    if (!valid || !item.recognised) {
      // IsSkippedLine let this line through, so it holds a visible character and the search cannot
      // come back empty. The quoted text is cut at 200 bytes to keep the message short.
      const std::size_t first = line.find_first_not_of(" \t");
      throw std::runtime_error(GenericUtf8(file) + ":" + std::to_string(number) + ": not an item path" +
                               (valid ? "" : " (not UTF-8)") + ": " + line.substr(first, 200));
    }
    paths.push_back(item.path);
  }
  // getline ends the loop at the end of the file and on a read error alike; without this check a
  // list cut short by an error would pass as complete.
  if (in.bad()) {
    throw std::runtime_error("the item list " + GenericUtf8(file) + " could not be read to its end");
  }
  return paths;
}

std::filesystem::path BundledCatalogue() { return PathFromUtf8(ExecutableDir()) / "items" / "asa-items.txt"; }

std::vector<std::string> KnownItems(bool bundled, const std::vector<std::string>& item_files) {
  std::vector<std::string> items;
  if (bundled) {
    items = ReadItemList(BundledCatalogue());
  }
  for (const std::string& file : item_files) {
    const std::vector<std::string> more = ReadItemList(PathFromUtf8(file));
    items.insert(items.end(), more.begin(), more.end());
  }
  // unique drops neighbouring duplicates only, so the sort must come first. A path in both the
  // catalogue and a server's list then counts once in every total.
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());
  return items;
}
