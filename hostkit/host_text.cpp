// Text for the simulator and the tools: UTF-8 to the game's UTF-16 and back, through utfcpp.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include <utf8cpp/utf8.h>

#include "host_text.h"

namespace hostkit {

// Strict UTF-8: overlong forms, encoded surrogates and values above U+10FFFF
// are all invalid, each such sequence one U+FFFD.
std::u16string FromUtf8(const std::string& text, bool* valid) {
  const bool is_valid = utf8::is_valid(text.begin(), text.end());
  if (valid != nullptr) {
    *valid = is_valid;
  }
  std::string repaired;
  const std::string* source = &text;
  if (!is_valid) {
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(repaired), 0xFFFD);
    source = &repaired;
  }
  std::u16string out;
  utf8::utf8to16(source->begin(), source->end(), std::back_inserter(out));
  return out;
}

// Unpaired surrogates become U+FFFD.
// As the SDK's inline GetClassBlueprint: an empty path gives an empty text; EndsWith ignores case by default, so
// "_c" is cut too; Printf's %s stops at a NUL in the class's text and still closes the quote.
std::u16string BlueprintPathOf(std::u16string class_path) {
  if (class_path.empty()) {
    return {};
  }
  const std::size_t size = class_path.size();
  if (size >= 2 && class_path[size - 2] == u'_' && (class_path[size - 1] == u'C' || class_path[size - 1] == u'c')) {
    class_path.resize(size - 2);
  }
  class_path.resize(std::min(class_path.size(), class_path.find(u'\0')));
  return u"Blueprint'" + class_path + u"'";
}

std::string ToUtf8(const std::u16string& text) {
  std::u16string paired;
  paired.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      paired.push_back(unit);
      paired.push_back(text[++i]);
    } else {
      paired.push_back(high || low ? u'\uFFFD' : unit);
    }
  }
  std::string out;
  utf8::utf16to8(paired.begin(), paired.end(), std::back_inserter(out));
  return out;
}

}  // namespace hostkit
