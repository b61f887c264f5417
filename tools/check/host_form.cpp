// The one place that knows how the host writes a class's blueprint path.
#include "host_form.h"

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

}  // namespace

std::string HostFormOfClassPath(const std::string& class_path) {
  if (class_path.empty()) {
    return {};
  }
  const bool cut = class_path.size() >= 2 && class_path.compare(class_path.size() - 2, 2, "_C") == 0;
  return kPrefix + class_path.substr(0, class_path.size() - (cut ? 2 : 0)) + "'";
}

ItemText ToHostForm(const std::string& text) {
  std::string path = Trimmed(text);
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') {
    path = Trimmed(path.substr(1, path.size() - 2));
  }
  if (path.size() > kPrefixSize + 1 && path.compare(0, kPrefixSize, kPrefix) == 0 && path.back() == '\'' &&
      path[kPrefixSize] == '/') {
    return {path, true};
  }
  // Another word before the quote (a class or object type): the path inside is what counts.
  const std::size_t quote = path.find('\'');
  if (quote != std::string::npos && quote > 0 && path.size() > quote + 2 && path[quote + 1] == '/' &&
      path.back() == '\'') {
    return {HostFormOfClassPath(path.substr(quote + 1, path.size() - quote - 2)), true};
  }
  if (!path.empty() && path[0] == '/' && path.find_first_of(" \t'\"") == std::string::npos) {
    return {HostFormOfClassPath(path), true};
  }
  return {text, false};
}
