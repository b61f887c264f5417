// A qorvelle-host script line in words: JSON string literals as UTF-16, numbers checked, errors with short quotes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Ends the script, with the line number, exit status 2.
struct ScriptError {
  std::string message;
};

struct Word {
  std::string text;      // as written
  bool literal = false;  // a JSON string literal
};

// The line in words: blank-separated, a JSON string literal one word.
std::vector<Word> SplitWords(const std::string& line);
// Word `index` as a JSON string literal decoded to UTF-16 code units; \u escapes
// stand for themselves, unpaired surrogates included.
std::u16string TextArgument(const std::vector<Word>& words, std::size_t index);
// Word `index` as the bytes of a file: its characters (and \u escapes, surrogates paired) in UTF-8, and each \xHH
// escape the one byte HH, for files that are not UTF-8.
std::string BytesArgument(const std::vector<Word>& words, std::size_t index);
// A script error when the command has more than `most` arguments.
void ExpectArguments(const std::vector<Word>& words, std::size_t most);
int32_t ParseRequestId(const std::string& text);
// N of a FLAG=N argument, a byte in decimal.
uint8_t ParseByte(const std::string& flag, const std::string& digits);
// At most about 200 characters of a message, however long the line it quotes.
std::string Shortened(const std::string& message);
