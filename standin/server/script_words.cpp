// Splitting and decoding script lines for qorvelle-host.
#include "script_words.h"

#include <exception>

#include "standin.h"

namespace {

// A JSON string literal as UTF-16 code units; \u escapes stand for themselves,
// unpaired surrogates included.
std::u16string DecodeLiteral(const std::string& literal) {
  std::u16string out;
  std::string raw;  // UTF-8 bytes since the last escape
  // Converts the gathered bytes in one go, so a multi-byte character is checked whole. Each escape
  // calls this before adding its own unit, which keeps text and escapes in order; a UTF-8 sequence
  // cut by an escape fails as invalid.
  const auto flush_raw = [&] {
    bool valid = true;
    out += standin::FromUtf8(raw, &valid);
    if (!valid) {
      throw ScriptError{"invalid UTF-8 in " + literal};
    }
    raw.clear();
  };
  const std::size_t end = literal.size() - 1;  // the closing quote
  for (std::size_t i = 1; i < end;) {
    const auto c = static_cast<unsigned char>(literal[i]);
    if (c == '\\') {
      flush_raw();
      if (i + 1 >= end) {
        throw ScriptError{"unfinished escape in " + literal};
      }
      const char e = literal[i + 1];
      i += 2;
      switch (e) {
        case '"': out.push_back(u'"'); break;
        case '\\': out.push_back(u'\\'); break;
        case '/': out.push_back(u'/'); break;
        case 'b': out.push_back(u'\b'); break;
        case 'f': out.push_back(u'\f'); break;
        case 'n': out.push_back(u'\n'); break;
        case 'r': out.push_back(u'\r'); break;
        case 't': out.push_back(u'\t'); break;
        case 'u': {
          if (i + 4 > end) {
            throw ScriptError{"short \\u escape in " + literal};
          }
          uint32_t unit = 0;
          for (int k = 0; k < 4; ++k) {
            const char h = literal[i + static_cast<std::size_t>(k)];
            unit <<= 4;
            if (h >= '0' && h <= '9') {
              unit |= static_cast<uint32_t>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
              unit |= static_cast<uint32_t>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
              unit |= static_cast<uint32_t>(h - 'A' + 10);
            } else {
              throw ScriptError{"bad \\u escape in " + literal};
            }
          }
          out.push_back(static_cast<char16_t>(unit));
          i += 4;
          break;
        }
        default: throw ScriptError{std::string("unknown escape \\") + e + " in " + literal};
      }
      continue;
    }
    // c is unsigned, so the bytes of a multi-byte character, 0x80 and up, are not taken for
    // negative values below 0x20.
    if (c < 0x20) {
      throw ScriptError{"control character inside " + literal};
    }
    raw.push_back(static_cast<char>(c));
    ++i;
  }
  flush_raw();
  return out;
}

}  // namespace

// Escapes are stepped over but not decoded, because TextArgument and BytesArgument read them
// differently. A blank line gives no words, and such a result must not reach the functions that
// read words[0].
std::vector<Word> SplitWords(const std::string& line) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    Word word;
    if (line[i] == '"') {
      std::size_t j = i + 1;
      while (j < line.size() && line[j] != '"') {
        // Skips an escape as a pair, so \" does not end the literal. A backslash at the end of the
        // line puts j past size(), hence the >= below.
        j += line[j] == '\\' ? 2U : 1U;
      }
      if (j >= line.size()) {
        throw ScriptError{"unterminated text: " + line.substr(i)};
      }
      word.text = line.substr(i, j + 1 - i);
      word.literal = true;
      i = j + 1;
      if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
        throw ScriptError{"text must be followed by a blank: " + line.substr(i)};
      }
    } else {
      std::size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t') {
        ++j;
      }
      word.text = line.substr(i, j - i);
      i = j;
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::u16string TextArgument(const std::vector<Word>& words, std::size_t index) {
  if (index >= words.size() || !words[index].literal) {
    throw ScriptError{words[0].text + " needs a TEXT argument (a JSON string literal)"};
  }
  return DecodeLiteral(words[index].text);
}

// Cuts the literal at its \x escapes, which DecodeLiteral would refuse, and hands it the pieces
// between them. The \x bytes go straight to the result, so they need not form valid UTF-8.
std::string BytesArgument(const std::vector<Word>& words, std::size_t index) {
  if (index >= words.size() || !words[index].literal) {
    throw ScriptError{words[0].text + " needs a TEXT argument (a JSON string literal)"};
  }
  const std::string& literal = words[index].text;
  std::string out;
  std::string segment;  // the literal's text since the last \x escape, its other escapes as written
  const auto flush = [&] {
    const std::u16string text = DecodeLiteral("\"" + segment + "\"");
    for (std::size_t i = 0; i < text.size(); ++i) {
      const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
      const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
      // A good pair is stepped over as one below, so a low half met here has no partner. A pair
      // with a \x escape between its halves lies in two segments and is refused too.
      if (low || (high && (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF))) {
        throw ScriptError{"an unpaired surrogate has no UTF-8 in " + literal + ": give its bytes as \\xHH"};
      }
      i += high ? 1 : 0;
    }
    out += standin::ToUtf8(text);
    segment.clear();
  };
  const auto hex = [&](char h) -> int {
    if (h >= '0' && h <= '9') {
      return h - '0';
    }
    if (h >= 'a' && h <= 'f') {
      return h - 'a' + 10;
    }
    return h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
  };
  const std::size_t end = literal.size() - 1;
  for (std::size_t i = 1; i < end;) {
    if (literal[i] == '\\' && i + 1 < end && literal[i + 1] == 'x') {
      if (i + 4 > end || hex(literal[i + 2]) < 0 || hex(literal[i + 3]) < 0) {
        throw ScriptError{"bad \\x escape in " + literal};
      }
      flush();
      out.push_back(static_cast<char>(hex(literal[i + 2]) * 16 + hex(literal[i + 3])));
      i += 4;
      continue;
    }
    // Takes an escape's two characters together, so the second backslash of \\x41 does not begin a
    // \x escape; that text stays a backslash and x41.
    const std::size_t step = literal[i] == '\\' && i + 1 < end ? 2 : 1;
    segment.append(literal, i, step);
    i += step;
  }
  flush();
  return out;
}

void ExpectArguments(const std::vector<Word>& words, std::size_t most) {
  if (words.size() > most + 1) {
    throw ScriptError{"too many arguments for " + words[0].text};
  }
}

int32_t ParseRequestId(const std::string& text) {
  std::size_t used = 0;
  long long value = 0;
  try {
    value = std::stoll(text, &used, 10);
  } catch (const std::exception&) {
    // Text with no leading number, or one beyond long long, ends with used 0, which differs from
    // the length of any non-empty text. For 12x used is 2 of 3, so trailing characters are refused
    // too.
    used = 0;
  }
  if (used != text.size() || value < INT32_MIN || value > INT32_MAX) {
    throw ScriptError{"request id is not a signed 32-bit integer: " + text};
  }
  return static_cast<int32_t>(value);
}

uint8_t ParseByte(const std::string& flag, const std::string& digits) {
  // The length and digit tests come first, so stoi sees one to three digits and cannot throw. 007
  // passes as 7; 256 is refused.
  if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(digits) > 255) {
    throw ScriptError{flag + ": N is a byte, 0-255 in decimal"};
  }
  return static_cast<uint8_t>(std::stoi(digits));
}

std::string Shortened(const std::string& message) {
  constexpr std::size_t kMost = 200;
  if (message.size() <= kMost) {
    return message;
  }
  std::size_t cut = kMost;
  // message[cut] is the first byte to drop. If it continues a character begun at byte 199, cut
  // moves back to 199 and the whole character goes.
  while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) {
    --cut;  // not inside a UTF-8 sequence
  }
  return message.substr(0, cut) + "... (" + std::to_string(message.size() - cut) + " more bytes)";
}
