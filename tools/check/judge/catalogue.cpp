// Reading item lists: the bundled catalogue and --items files, every path in the host's form.
#include "judge/catalogue.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "host_text.h"
#include "judge/host_form.h"
#include "program.h"
#include "utf8_path.h"

// Turns item lists into one sorted set of paths in the host's form. KnownItems reads the bundled
// catalogue and then each extra file through ReadItemList, which takes bounded lines from
// ReadBoundedLine, passes over blank and # lines, and converts the rest with ToHostForm. A file
// that is probably the wrong one is refused with an exception, while single odd lines are kept and
// noted. Duplicates are removed at the very end, once different spellings of a path have become
// equal.
bool IsSkippedLine(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  return first == std::string::npos || line[first] == '#';
}

// Lines that ToHostForm does not recognise still go into the result, in file order with the
// others. `notes` may be null, which drops their warnings but not the checks that throw.
std::vector<std::string> ReadItemList(const std::filesystem::path& file, std::vector<std::string>* notes) {
  // Only a regular file: a folder or a device reads as nothing (an empty list that silences every no-match
  // finding), a FIFO with no writer waits forever.
  std::error_code error;
  const std::filesystem::file_type type = std::filesystem::status(file, error).type();
  if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found) {
    throw std::runtime_error("the item list " + GenericUtf8(file) + " is " +
                             (type == std::filesystem::file_type::directory ? "a folder"
                              : type == std::filesystem::file_type::fifo    ? "a FIFO"
                                                                            : "a device") +
                             ", not a file");
  }
  std::ifstream in(file, std::ios::binary);
  if (in.is_open() && type != std::filesystem::file_type::regular) {
    // Windows' NUL and COM1 open, and are in no folder.
    throw std::runtime_error("the item list " + GenericUtf8(file) + " is a device, not a file");
  }
  if (!in.is_open()) {
    throw std::runtime_error("cannot read the item list " + GenericUtf8(file));
  }
  std::vector<std::string> paths;
  std::vector<std::string> taken_as_written;
  std::string line;
  // The loop ends both at the end of the stream and at an overlong line; `line` keeps its content,
  // which the size test after the loop uses to tell them apart.
  for (int number = 1; ReadBoundedLine(in, line); ++number) {
    // A UTF-8 byte order mark is removed before the skip test, or a # comment on the first line
    // would be taken for a path.
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
      line.erase(0, 3);
    }
    if (IsSkippedLine(line)) {
      continue;
    }
    bool valid = true;
    hostkit::FromUtf8(line, &valid);
    // Cannot be npos: IsSkippedLine has already passed over lines without a visible character.
    const std::size_t first = line.find_first_not_of(" \t");
    if (!valid) {
      throw std::runtime_error(GenericUtf8(file) + ":" + std::to_string(number) +
                               ": not an item path (not UTF-8): " + line.substr(first, 200));
    }
    const ItemText item = ToHostForm(line);
    if (!item.recognised) {
      // As a PATH argument of the same text is: taken as written, with a warning.
      taken_as_written.push_back(GenericUtf8(file) + ":" + std::to_string(number) + ": " + line.substr(first, 200));
    }
    paths.push_back(item.path);
  }
  if (line.size() > kMaxLine) {
    throw std::runtime_error("the item list " + GenericUtf8(file) + " has a line longer than " +
                             std::to_string(kMaxLine) + " bytes, which no item path is: is it the right file?");
  }
  if (in.bad()) {
    throw std::runtime_error("the item list " + GenericUtf8(file) + " could not be read to its end");
  }
  // Refused only when every path line is unrecognised; one good path is enough to accept the file.
  // A file of comments and blank lines alone gives an empty list without an error.
  if (!paths.empty() && taken_as_written.size() == paths.size()) {
    throw std::runtime_error("the item list " + GenericUtf8(file) + " holds no item path (its first line: " +
                             taken_as_written.front() + "): is it the right file?");
  }
  if (notes != nullptr) {
    for (const std::string& where : taken_as_written) {
      notes->push_back(where +
                       ": not an item path: a live server hands the plugin Blueprint'/Game/.../Name.Name', "
                       "never such a text; taken as written");
    }
  }
  return paths;
}

// A blank line returns true with `line` empty, so callers must not take emptiness for the end.
bool ReadBoundedLine(std::istream& in, std::string& line) {
  line.clear();
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    if (c == '\n') {
      return true;
    }
    // A line of exactly kMaxLine bytes still passes, since its newline is seen before this test.
    if (line.size() == kMaxLine) {
      line.push_back(static_cast<char>(c));  // one past the bound: the caller tells a line too long
      return false;
    }
    line.push_back(static_cast<char>(c));
  }
  // A last line without a newline is delivered as a line; the next call finds nothing and returns
  // false.
  return !line.empty();
}

std::filesystem::path BundledCatalogue() { return PathFromUtf8(ExecutableDir()) / "items" / "asa-items.txt"; }

std::vector<std::string> KnownItems(bool bundled, const std::vector<std::string>& item_files) {
  std::vector<std::string> items;
  if (bundled) {
    items = ReadItemList(BundledCatalogue(), nullptr);
  }
  for (const std::string& file : item_files) {
    std::vector<std::string> notes;
    const std::vector<std::string> more = ReadItemList(PathFromUtf8(file), &notes);
    // At most five notes a file are printed in full: with seven, five are shown and the next
    // message counts the other 2.
    for (std::size_t i = 0; i < notes.size() && i < 5; ++i) {
      std::cerr << "qorvelle-check: warning: " << notes[i] << "\n";
    }
    if (notes.size() > 5) {
      std::cerr << "qorvelle-check: warning: " << notes.size() - 5 << " more lines of " << file
                << " are not item paths, each taken as written\n";
    }
    items.insert(items.end(), more.begin(), more.end());
  }
  std::sort(items.begin(), items.end());
  // std::unique drops only equal neighbours, so the sort has to come first. "/Game/A.A_C" and
  // "/Game/A.A" both arrive as "Blueprint'/Game/A.A'" and leave one entry.
  items.erase(std::unique(items.begin(), items.end()), items.end());
  return items;
}
