// One command over RCON against a server of the test's own, scripted byte by byte: the good days, and every bad one
// the client must tell as it is, without hanging or claiming an answer.
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modes/rcon_session.h"
#include "rcon_packet.h"

namespace {

using hostkit::rcon::Encode;
using rcon::Outcome;
using rcon::Stream;

// Dereferences Encode's result unchecked, so the body must be one that Encode accepts: no NUL
// byte, and at most 4086 bytes.
std::string P(int32_t id, int32_t type, const std::string& body) { return *Encode({id, type, body}); }

// What the server does after each thing the client sends: a list of events, each bytes or an end.
struct Event {
  Stream::Received kind;
  std::string bytes;
};
Event Sends(std::string bytes) { return {Stream::Received::kBytes, std::move(bytes)}; }
const Event kCloses{Stream::Received::kClosed, ""};
const Event kSilent{Stream::Received::kTimedOut, ""};

// Plays its events in order, one for each Receive, whatever the client has sent. Send only
// records, so a test can compare the exact bytes afterwards.
class ScriptedServer : public Stream {
 public:
  explicit ScriptedServer(std::vector<Event> events) : events_(events.begin(), events.end()) {}
  // Reports success without fail, so a failed outcome in these tests comes from what was received
  // or from a check made before sending.
  bool Send(std::string_view bytes) override {
    sent_.append(bytes);
    return true;
  }
  Received Receive(std::string& bytes) override {
    if (events_.empty()) {
      // A client that reads past the end of the script gets a timeout instead of blocking the
      // test.
      return Received::kTimedOut;  // a server with nothing more to say
    }
    // Copied before pop_front, which destroys the element.
    const Event event = events_.front();
    events_.pop_front();
    // Appended, so bytes the caller already holds in the string are kept.
    bytes += event.bytes;
    return event.kind;
  }
  const std::string& Sent() const { return sent_; }

 private:
  std::deque<Event> events_;
  std::string sent_;
};

constexpr char kPassword[] = "s3cret-Pa55";

TEST(RconSessionTest, GoodAndBadDays) {
  // The ids follow the client's three requests: 1 for the password, 2 for the command, 3 for the
  // empty packet sent after it.
  const std::string authed = P(1, 2, "");
  const std::string reloaded = P(2, 0, "Config Reloaded.");
  const std::string end = P(3, 0, "");
  // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): a table, read in the order a case is told
  struct Case {
    const char* name;
    // Empty stands for the whole good conversation sent one byte at a time, which the loop below
    // builds.
    std::vector<Event> server;
    Outcome::Kind kind;
    // Compared with the answer when the kind is kAnswered, and with the problem otherwise.
    std::string answer_or_problem;
    // Checked in failing cases too, so a failed outcome is expected to leave it true; only the
    // case whose empty packet is echoed before the answer expects false.
    bool end_marked = true;
  };
  // The full packet has 4 + 4 + 4 + 16 + 2 = 30 bytes, hence "7 of 30" in the case that closes
  // after this piece.
  const std::string half = reloaded.substr(0, 7);
  // Raw size fields are built with an explicit length because most hold NULs. 00 01 00 00 is 256,
  // so with its own 4 bytes the packet would have 260, of which 4 + 3 = 7 arrive; 00 20 00 00 is
  // 8192. The problem texts are compared whole, including the stage the client was in, so changing
  // a message in the client means changing it here.
  const Case cases[] = {
      {"an answer", {Sends(authed), Sends(reloaded + end)}, Outcome::Kind::kAnswered, "Config Reloaded."},
      {"an empty response before the password's answer, as Source servers send",
       {Sends(P(1, 0, "") + authed), Sends(reloaded), Sends(end)},
       Outcome::Kind::kAnswered,
       "Config Reloaded."},
      {"every byte alone", {}, Outcome::Kind::kAnswered, "Config Reloaded."},
      {"an answer in several packets",
       {Sends(authed), Sends(P(2, 0, "Config ") + P(2, 0, "Reloaded.")), Sends(end)},
       Outcome::Kind::kAnswered,
       "Config Reloaded."},
      {"the empty packet answered first: the answer still read, its end unmarked",
       {Sends(authed), Sends(end), Sends(reloaded), kSilent},
       Outcome::Kind::kAnswered,
       "Config Reloaded.",
       false},
      {"a wrong password", {Sends(P(-1, 2, ""))}, Outcome::Kind::kWrongPassword, ""},
      {"no answer to the password",
       {kSilent},
       Outcome::Kind::kFailed,
       "the server did not answer in time while waiting for the password's answer"},
      {"no answer to the command",
       {Sends(authed), kSilent},
       Outcome::Kind::kFailed,
       "the server did not answer in time while reading the command's answer"},
      {"closed before answering",
       {Sends(authed), kCloses},
       Outcome::Kind::kFailed,
       "the server closed the connection while reading the command's answer"},
      {"closed mid-packet",
       {Sends(authed), Sends(half), kCloses},
       Outcome::Kind::kFailed,
       "the server closed the connection in the middle of a packet (7 of 30 bytes arrived) while reading the "
       "command's answer"},
      {"a size larger than what arrived, then closed",
       {Sends(authed), Sends(std::string("\x00\x01\x00\x00", 4) + "abc"), kCloses},
       Outcome::Kind::kFailed,
       "the server closed the connection in the middle of a packet (7 of 260 bytes arrived) while reading the "
       "command's answer"},
      {"a negative size",
       {Sends(std::string("\xFB\xFF\xFF\xFF", 4))},
       Outcome::Kind::kFailed,
       "the server sent what is no RCON packet while waiting for the password's answer: a packet's size field is "
       "negative (-5)"},
      {"a size beyond the protocol's",
       {Sends(authed), Sends(std::string("\x00\x20\x00\x00", 4))},
       Outcome::Kind::kFailed,
       "the server sent what is no RCON packet while reading the command's answer: a packet's size field (8192) is "
       "beyond the protocol's largest, 4096"},
      {"an answer with another id",
       {Sends(authed), Sends(P(9, 0, "Config Reloaded.") + end)},
       Outcome::Kind::kFailed,
       "the server answered with id 9 and type 0, which no request of ours had (reading the command's answer)"},
      {"a password's answer with another id",
       {Sends(P(5, 2, ""))},
       Outcome::Kind::kFailed,
       "the server answered with id 5 and type 2, which no request of ours had (waiting for the password's answer)"},
      {"a failing connection",
       {Sends(authed), {Stream::Received::kFailed, ""}},
       Outcome::Kind::kFailed,
       "the connection failed while reading the command's answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because the table is const and the script may have to be filled in.
    std::vector<Event> server = c.server;
    if (server.empty()) {
      const std::string whole = authed + reloaded;
      for (const char byte : whole + end) {
        // One event per byte, so the client has to put together size fields, ids and bodies across
        // many Receive calls.
        server.push_back(Sends(std::string(1, byte)));
      }
    }
    ScriptedServer stream(server);
    const Outcome outcome = rcon::RunCommand(stream, kPassword, "Qorvelle.Reload");
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.kind == Outcome::Kind::kAnswered ? outcome.answer : outcome.problem, c.answer_or_problem);
    EXPECT_EQ(outcome.end_marked, c.end_marked);
    // The password goes into the authentication packet alone, and into no outcome.
    EXPECT_EQ(stream.Sent().find(kPassword), 12U);
    // Searching from 13, one past the first match, finds a second copy anywhere in what was sent.
    EXPECT_EQ(stream.Sent().find(kPassword, 13), std::string::npos);
    EXPECT_EQ(outcome.problem.find(kPassword), std::string::npos);
    EXPECT_EQ(outcome.answer.find(kPassword), std::string::npos);
  }
}

TEST(RconSessionTest, WhatTheClientSends) {
  // The script has to accept the password, or the client would stop before sending the command.
  ScriptedServer stream({Sends(P(1, 2, "")), Sends(P(2, 0, "ok") + P(3, 0, ""))});
  rcon::RunCommand(stream, "pw", "Qorvelle.Reload");
  // The password, then the command and the empty packet whose echo ends the answer.
  EXPECT_EQ(stream.Sent(), P(1, 3, "pw") + P(2, 2, "Qorvelle.Reload") + P(3, 0, ""));
}

TEST(RconSessionTest, APasswordThatCannotBeSent) {
  // With no events, a client that went on to wait for an answer would report a timeout, not the
  // problem expected below.
  ScriptedServer stream({});
  // The explicit length keeps the NUL, which makes Encode refuse the body.
  const Outcome outcome = rcon::RunCommand(stream, std::string("a\0b", 3), "Qorvelle.Reload");
  EXPECT_EQ(outcome.kind, Outcome::Kind::kFailed);
  EXPECT_EQ(outcome.problem,
            "the password cannot be sent over RCON: it holds a NUL byte or is longer than a packet holds");
  EXPECT_EQ(stream.Sent(), "");
}

}  // namespace
