// One command over RCON, as a client runs it: authenticate, send the command, read the whole answer; every way a
// server can fail it told in words, none taken for an answer.
#pragma once

#include <string>
#include <string_view>

namespace rcon {

// What the session needs of a connection. Receive waits for bytes up to the connection's own time limit.
class Stream {
 public:
  enum class Received { kBytes, kClosed, kTimedOut, kFailed };
  virtual ~Stream() = default;
  // False when the bytes could not all be sent.
  virtual bool Send(std::string_view bytes) = 0;
  // Appends what arrived to `bytes` (kBytes), or says why nothing did.
  virtual Received Receive(std::string& bytes) = 0;
};

struct Outcome {
  enum class Kind {
    kAnswered,       // `answer` is the server's whole answer
    kWrongPassword,  // the server refused the password
    kFailed,         // `problem` says what went wrong; nothing was answered
  };
  Kind kind = Kind::kFailed;
  std::string answer;
  std::string problem;
  bool end_marked = true;     // kAnswered: the server echoed the empty packet that marks an answer's end
  bool command_sent = false;  // the command went out: a failure after it may have left it run
};

// Authenticates with `password` and runs `command`. The password goes only into the authentication packet, and no
// outcome holds it.
Outcome RunCommand(Stream& stream, const std::string& password, const std::string& command);

}  // namespace rcon
