// A failed load explained: where the parser stopped, what usually causes that, and what the plugin then does.
#include "file/load_failure.h"

#include <algorithm>

#include <utf8cpp/utf8.h>

#include "file/line_index.h"
#include "print/failed_load.h"

namespace {

std::string Effect() {
  return std::string("the plugin fails the whole load: ") + kFailedAtStart + "; " + kFailedOnReload;
}

bool LooksLikeUtf16(const std::string& bytes) {
  if (bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0) {
    return true;
  }
  std::size_t zeros = 0;
  for (std::size_t i = 0; i < bytes.size() && i < 64; ++i) {
    if (bytes[i] == '\0') {
      ++zeros;
    }
  }
  return bytes.size() >= 4 && zeros * 4 >= std::min<std::size_t>(bytes.size(), 64);
}

// The column (from 1) of the opening quote of the string whose closing quote is at column `at`, else `at`.
std::size_t StringStart(const std::string& line, std::size_t at) {
  if (at < 2 || at > line.size() || line[at - 1] != '"') {
    return at;
  }
  for (std::size_t open = at - 1; open > 0; --open) {
    if (line[open - 1] == '"' && (open < 2 || line[open - 2] != '\\')) {
      return open;
    }
  }
  return at;
}

// `line` begins at `line_begin` in the bytes; `at` is the column (from 1) of the token the parser stopped at.
std::string Hint(const LoadFailure& failure, const std::string& bytes, std::size_t line_begin, const std::string& line,
                 std::size_t at) {
  if (LooksLikeUtf16(bytes)) {
    return "the file looks saved as UTF-16 (Notepad's \"Unicode\"): save it as UTF-8";
  }
  const std::size_t at_byte = *failure.byte;
  // The library reads a stream up to a NUL byte, as if the file ended there.
  const std::size_t readable = std::min(bytes.size(), bytes.find('\0'));
  if (utf8::find_invalid(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(readable)) <
      bytes.begin() + static_cast<std::ptrdiff_t>(std::min(readable, at_byte))) {
    return "the file holds a byte that is not UTF-8 (it was saved as Latin-1 or ANSI?): save it as UTF-8";
  }
  if (HoldsNoText(bytes)) {
    return bytes.rfind(kByteOrderMark, 0) == 0
               ? "the file is empty but for its byte-order mark: {} is the smallest valid file"
               : "the file is empty: {} is the smallest valid file";
  }
  const std::size_t start = at > 0 ? at - 1 : 0;
  const std::string rest = line.substr(std::min(start, line.size()));
  if (line.find("//") != std::string::npos || line.find("/*") != std::string::npos) {
    return "JSON has no comments: remove the // or /* */ text";
  }
  if (!rest.empty() && rest[0] == '\'') {
    return "JSON strings take double quotes (\"), not single ones";
  }
  // What came before the token, on this line or one above.
  const std::size_t token = std::min(line_begin + start, bytes.size());
  const std::size_t previous = token == 0 ? std::string::npos : bytes.find_last_not_of(" \t\r\n", token - 1);
  const char before = previous == std::string::npos ? '\0' : bytes[previous];
  const auto starts = [&](const char* word) { return rest.rfind(word, 0) == 0; };
  if (start > 0 && start <= line.size() && line[start - 1] == '\\') {
    return "a backslash starts an escape in a JSON string: paths take forward slashes, as the game writes them "
           "(/Game/...), and a backslash itself is written \\\\";
  }
  if (starts("\xE2\x80\x9C") || starts("\xE2\x80\x9D") || starts("\xE2\x80\x98") || starts("\xE2\x80\x99")) {
    return "curly quotes are not JSON's: write straight double quotes (\"), as a plain-text editor does";
  }
  const bool word = !rest.empty() && ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z') ||
                                      rest[0] == '/' || rest[0] == '_');
  if (word && before == '"') {
    return "a double quote inside an entry ends it here: the inner quotes of a pasted spawn command are written "
           "\\\" (or keep only the path, Blueprint'/Game/.../Name.Name')";
  }
  if (!rest.empty() && (rest[0] == ']' || rest[0] == '}') && before == ',') {
    return "a comma before a closing bracket: JSON allows no comma after the last element";
  }
  if (starts("True") || starts("False") || starts("TRUE") || starts("FALSE")) {
    return "true and false are written in small letters, without quotes: \"Debug\": true";
  }
  if (!rest.empty() && (rest[0] == '"' || rest[0] == '[' || rest[0] == '{') &&
      (before == '"' || before == ']' || before == '}')) {
    return "a comma is missing before this: elements of a list, and keys of the file, are parted by commas";
  }
  if (word) {
    return "text without double quotes: every entry is a string in double quotes, such as \"Element\"";
  }
  if (at_byte > readable) {
    return "the file ends early: a closing bracket, brace or quote is missing";
  }
  return {};
}

}  // namespace

bool HoldsNoText(const std::string& bytes) {
  const std::size_t from = bytes.rfind(kByteOrderMark, 0) == 0 ? std::string_view(kByteOrderMark).size() : 0;
  return bytes.find_first_not_of(" \t\r\n", from) == std::string::npos;
}

std::optional<ParsePlace> ParseErrorPlace(const LoadFailure& failure, const std::string& bytes) {
  if (failure.kind != LoadFailure::Kind::Parse || !failure.byte) {
    return std::nullopt;
  }
  // The library counts lines from 1 and, within one, the bytes read up to and
  // including the one it stopped at; a newline read starts the next line at 0.
  ParsePlace p;
  const std::size_t read = std::min(*failure.byte, bytes.size());
  const LineIndex lines(bytes);
  p.line = lines.LineOf(read);
  const std::size_t begin = lines.StartOf(p.line);
  p.column = *failure.byte - begin;
  const std::string line(lines.TextOf(p.line));
  // The column counts bytes up to and including the one the parser stopped at.
  std::size_t at = std::max<std::size_t>(1, std::min(p.column, line.size() + 1));
  p.hint = Hint(failure, bytes, begin, line, at);
  // A string the parser did not expect is where a comma is missing: the caret goes to its opening quote.
  if (p.hint.empty()) {
    const std::size_t open = StringStart(line, at);
    if (open != at && !Hint(failure, bytes, begin, line, open).empty()) {
      at = open;
      p.hint = Hint(failure, bytes, begin, line, at);
    }
  }
  const std::size_t shown_from = at > 60 ? at - 60 : 0;
  // Control bytes (a UTF-16 file's NULs) shown as \xHH; one blank a character
  // under it (UTF-8 continuation bytes take no room), tabs kept so the caret lines up.
  const auto show = [](const std::string& part, std::string& text, std::string* caret) {
    for (const char c : part) {
      const auto byte = static_cast<unsigned char>(c);
      if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
        static const char kHex[] = "0123456789ABCDEF";
        text += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
        if (caret != nullptr) {
          *caret += "    ";
        }
        continue;
      }
      text += c;
      if (caret != nullptr && (byte & 0xC0) != 0x80) {
        *caret += c == '\t' ? '\t' : ' ';
      }
    }
  };
  show(line.substr(shown_from, at - 1 - std::min(at - 1, shown_from)), p.text, &p.caret);
  show(line.substr(std::min(line.size(), std::max(at - 1, shown_from)), 100), p.text, nullptr);
  p.caret += '^';
  return p;
}

std::optional<ParsePlace> FailurePlace(const SettingsLoad& load) {
  if (load.failure.kind == LoadFailure::Kind::Parse) {
    return ParseErrorPlace(load.failure, load.bytes);
  }
  if (load.failure.kind != LoadFailure::Kind::NumberOverflow || load.failure.number.empty()) {
    return std::nullopt;
  }
  // The number's text, the last time it stands before where the parse stopped.
  const std::string& number = load.failure.number;
  const std::size_t at = load.bytes.rfind(number, std::min(load.parsed, load.bytes.size()));
  if (at == std::string::npos) {
    return std::nullopt;
  }
  LoadFailure there;
  there.kind = LoadFailure::Kind::Parse;
  there.byte = at + 1;
  std::optional<ParsePlace> place = ParseErrorPlace(there, load.bytes);
  if (place) {
    place->hint = "the number " + number + " is larger than the plugin's library reads (about 1.8e308): write it " +
                  "smaller, or remove it (a list's numbers are skipped anyway)";
  }
  return place;
}

Finding LoadFailureFinding(const SettingsLoad& load) {
  const std::string& error = load.failure.text;
  if (load.failing_key == kDebugKey) {
    const nlohmann::json& debug = load.document.at(kDebugKey);
    const std::string kind = debug.is_number() ? "number" : debug.type_name();
    return {"load-fails", kDebugKey, std::nullopt,
            "is " +
                std::string(kind == "array" || kind == "object" ? "an "
                            : kind == "null"                    ? ""
                                                                : "a ") +
                kind + ", not true or false: " + Effect()};
  }
  if (load.failure.kind == LoadFailure::Kind::Parse) {
    return {"load-fails", "", std::nullopt, std::string("the file is not valid JSON: ") + Effect()};
  }
  if (load.failure.kind == LoadFailure::Kind::NumberOverflow) {
    return {"load-fails", "", std::nullopt, std::string("a number is too large to read: ") + Effect()};
  }
  return {"load-fails", "", std::nullopt, std::string("the load fails (") + error + "): " + Effect()};
}
