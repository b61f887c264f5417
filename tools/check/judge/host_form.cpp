// The forms administrators copy, made into the host's form of a blueprint path; the form itself is the host kit's
// (hostkit::BlueprintPathOf, the stand-in's too), which this only calls.
#include "judge/host_form.h"

#include "host_text.h"
#include "judge/fold.h"

namespace {

constexpr char kPrefix[] = "Blueprint'";
constexpr std::size_t kPrefixSize = sizeof(kPrefix) - 1;

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
}

bool StartsWithWord(const std::string& text, std::size_t at, const char* word) {
  std::size_t i = 0;
  for (; word[i] != '\0'; ++i) {
    if (at + i >= text.size() || FoldAscii(text[at + i]) != FoldAscii(word[i])) {
      return false;
    }
  }
  return at + i == text.size() || text[at + i] == ' ' || text[at + i] == '\t';
}

std::size_t SkipBlanks(const std::string& text, std::size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
    ++at;
  }
  return at;
}

// Where a console command's own word starts, past blanks and one "admincheat" or "cheat".
std::size_t CommandStart(const std::string& line) {
  std::size_t at = SkipBlanks(line, 0);
  for (const char* prefix : {"admincheat", "cheat"}) {
    if (StartsWithWord(line, at, prefix)) {
      return SkipBlanks(line, at + std::char_traits<char>::length(prefix));
    }
  }
  return at;
}

// The item argument of a spawn command, quotes kept, or nothing for other text.
std::optional<std::string> SpawnCodeItem(const std::string& line) {
  std::size_t at = CommandStart(line);
  if (StartsWithWord(line, at, "GiveItemToPlayer")) {
    at = SkipBlanks(line, at + 16);
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
      ++at;
    }
  } else if (StartsWithWord(line, at, "GiveItem")) {
    at += 8;
  } else {
    return std::nullopt;
  }
  at = SkipBlanks(line, at);
  if (at >= line.size()) {
    return std::nullopt;
  }
  const std::size_t end = line[at] == '"' ? line.find('"', at + 1) : line.find_first_of(" \t", at);
  if (line[at] == '"' && end == std::string::npos) {
    return std::nullopt;
  }
  return line.substr(at, end == std::string::npos ? std::string::npos : end + (line[at] == '"' ? 1 : 0) - at);
}

}  // namespace

std::optional<std::string> ShortGiveName(const std::string& line) {
  std::size_t at = CommandStart(line);
  if (!StartsWithWord(line, at, "gfi")) {
    return std::nullopt;
  }
  at = SkipBlanks(line, at + 3);
  const std::size_t end = line.find_first_of(" \t\r\n", at);
  if (at >= line.size() || end == at) {
    return std::nullopt;
  }
  return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string HostFormOfClassPath(const std::string& class_path) {
  if (class_path.empty()) {
    return {};
  }
  return hostkit::ToUtf8(hostkit::BlueprintPathOf(hostkit::FromUtf8(class_path)));
}

ItemText ToHostForm(const std::string& text) {
  if (const std::optional<std::string> item = SpawnCodeItem(text)) {
    ItemText taken = ToHostForm(*item);
    if (taken.recognised) {
      taken.spawn_code = true;
      return taken;
    }
  }
  std::string path = Trimmed(text);
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') {
    path = Trimmed(path.substr(1, path.size() - 2));
  }
  if (path.size() > kPrefixSize + 1 && path.compare(0, kPrefixSize, kPrefix) == 0 && path.back() == '\'' &&
      path[kPrefixSize] == '/') {
    // A live server never sends "_C'": the host cuts it from every class path, as its own path form says.
    std::string sent = HostFormOfClassPath(path.substr(kPrefixSize, path.size() - kPrefixSize - 1));
    if (sent != path) {
      return {std::move(sent), true, false, "the host cuts the class path's \"_C\": judged as it sends it"};
    }
    return {path, true, false, {}};
  }
  // Another word before the quote (a class or object type): the path inside is what counts.
  const std::size_t quote = path.find('\'');
  if (quote != std::string::npos && quote > 0 && path.size() > quote + 2 && path[quote + 1] == '/' &&
      path.back() == '\'') {
    return {HostFormOfClassPath(path.substr(quote + 1, path.size() - quote - 2)), true, false, {}};
  }
  if (!path.empty() && path[0] == '/' && path.find_first_of(" \t'\"") == std::string::npos) {
    // A package path names its asset, whose class the host writes as Name.Name.
    const std::string name = path.substr(path.rfind('/') + 1);
    if (!name.empty() && name.find('.') == std::string::npos) {
      return {HostFormOfClassPath(path + "." + name), true, false,
              "a package path: completed to its class, Name.Name, as the host writes it"};
    }
    return {HostFormOfClassPath(path), true, false, {}};
  }
  return {text, false, false, {}};
}

std::string ClassName(const std::string& path) {
  std::size_t end = path.size();
  if (end > 0 && path[end - 1] == '\'') {
    --end;
  }
  std::size_t start = end;
  while (start > 0 && path[start - 1] != '.' && path[start - 1] != '/') {
    --start;
  }
  if (end - start > 2 && path[end - 2] == '_' && FoldAscii(path[end - 1]) == 'C') {
    end -= 2;  // in either case, as the host cuts it
  }
  return path.substr(start, end - start);
}

std::optional<std::string> WithoutClassSuffix(const std::string& entry) {
  std::string fixed;
  bool changed = false;
  for (std::size_t i = 0; i < entry.size(); ++i) {
    const bool suffix = entry[i] == '_' && i + 1 < entry.size() && FoldAscii(entry[i + 1]) == 'C' &&
                        (i + 2 == entry.size() || entry[i + 2] == '\'' || entry[i + 2] == '.');
    if (suffix) {
      changed = true;
      ++i;
      if (i + 1 == entry.size()) {
        fixed += '\'';  // anchored at the end, where the cut "_C" stood
      }
      continue;
    }
    fixed += entry[i];
  }
  return changed ? std::optional<std::string>(fixed) : std::nullopt;
}
