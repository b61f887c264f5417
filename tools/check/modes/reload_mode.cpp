/*
 * Checks the configuration file and, when the results allow it, has a live server reload it over
 * RCON. ReloadServer runs CheckFile first and hands its status to Run, which loads the file again,
 * applies the conditions for sending, connects and turns the server's reply into a Said. The
 * caller fetches the password with RconPassword and passes it in along with the connector. In JSON
 * mode std::cout is redirected while the check runs, so that both results end up in one document.
 */
#include "modes/reload_mode.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "file/config_load.h"
#include "modes/check_mode.h"
#include "print/failed_load.h"
#include "print/render.h"
#include "settings/reload_commands.h"
#include "tcp_connection.h"
#include "utf8_path.h"

namespace {

using nlohmann::ordered_json;

constexpr int kWaitSeconds = 10;

// Adapts the owned TCP connection to the interface RunCommand reads and writes through, so the
// session code needs no knowledge of sockets.
class TcpStream : public rcon::Stream {
 public:
  explicit TcpStream(std::unique_ptr<TcpConnection> connection) : connection_(std::move(connection)) {}
  bool Send(std::string_view bytes) override { return connection_->Send(bytes); }
  Received Receive(std::string& bytes) override {
    switch (connection_->Receive(bytes)) {
      case TcpConnection::Received::kBytes: return Received::kBytes;
      case TcpConnection::Received::kClosed: return Received::kClosed;
      case TcpConnection::Received::kTimedOut: return Received::kTimedOut;
      // Leaves the switch for the shared return below, which also gives the function a value on
      // every path.
      case TcpConnection::Received::kFailed: break;
    }
    return Received::kFailed;
  }

 private:
  std::unique_ptr<TcpConnection> connection_;
};

// What happened, as words and as a value.
struct Said {
  // Said is filled by position in the functions below, and three neighbouring fields are strings:
  // reordering them would still compile but swap the texts.
  bool sent = false;
  std::string outcome;  // "refused", "not-connected", "wrong-password", "failed", "reloaded", "not-reloaded"
  std::string answer;   // the server's own words, when it answered
  std::string meaning;  // what that means for the server
  int status = 2;
};

Said Refused(const std::string& why) { return {false, "refused", "", "not sent: " + why, 2}; }

Said Run(const Options& o, int check_status, const std::string& password, const RconConnect& connect) {
  // The server reads its file again when it reloads; what it would find there is read here once more the same way.
  const LoadOutcome found = Load(o.server_dir, o.config_file).load.outcome;
  // Tested apart from the check's status, because without --strict a missing or unreadable file
  // gives only status 1, which would pass the tests further down.
  if (found == LoadOutcome::Missing || found == LoadOutcome::Unreadable) {
    return Refused(
        "there is no file to read there, and a reload would have taken the defaults: every list on the "
        "server empty, and every item it judges made grindable");
  }
  if (found == LoadOutcome::Failed) {
    return Refused("this file would fail to load, and a reload would have emptied every list on the server (" +
                   std::string(kFailedOnReload) + ")");
  }
  if (check_status == 2) {
    return Refused("the check found errors");
  }
  // Status 1 stops the reload only under --strict; otherwise a file with warnings is still sent.
  if (check_status == 1 && o.strict) {
    return Refused("--strict, and the check has findings");
  }
  std::string problem;
  const std::unique_ptr<rcon::Stream> stream = connect(o.reload_host, o.reload_port, problem);
  if (!stream) {
    return {false, "not-connected", "", "not sent: " + problem, 2};
  }
  const rcon::Outcome outcome = rcon::RunCommand(*stream, password, ReloadCommandName());
  switch (outcome.kind) {
    case rcon::Outcome::Kind::kWrongPassword:
      return {false, "wrong-password", "", "not run: the server refused the password", 2};
    case rcon::Outcome::Kind::kFailed:
      // command_sent separates a failure before the command went out, where nothing can have
      // changed, from a later one, where the reload may have happened without its answer arriving.
      return {outcome.command_sent, "failed", "",
              outcome.problem + (outcome.command_sent ? ": the reload may have run; the server's log says (--log)"
                                                      : ": nothing was reloaded"),
              2};
    case rcon::Outcome::Kind::kAnswered: break;
  }
  const std::string unmarked = outcome.end_marked ? "" : " (the server did not mark the end of its answer)";
  // The whole answer must equal the expected reply; one extra character makes it "not-reloaded"
  // with status 2. A missing end mark alone does not spoil a success, it is only mentioned.
  if (outcome.answer == kReloadedReply) {
    return {true, "reloaded", outcome.answer, "the server loaded the file" + unmarked, 0};
  }
  return {true, "not-reloaded", outcome.answer,
          "the server did not say it reloaded" + unmarked +
              ": when its answer is the plugin's error text, its file failed to load, and " + kFailedOnReload,
          2};
}

}  // namespace

std::optional<std::string> RconPassword(const Options& o, std::string& problem) {
  // A named file is final: if it yields no line, the function fails and does not fall back on the
  // environment.
  if (!o.rcon_password_file.empty()) {
    std::ifstream in(PathFromUtf8(o.rcon_password_file), std::ios::binary);
    std::string line;
    // getline fails on an empty file, but a blank first line succeeds and gives an empty password.
    if (!in || !std::getline(in, line)) {
      problem = "cannot read a password from " + o.rcon_password_file;
      return std::nullopt;
    }
    // The file is opened in binary mode, so a line ending in CR LF keeps its CR, which would
    // otherwise be sent as part of the password.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    return line;
  }
  if (const char* from_environment = std::getenv(kRconPasswordVariable)) {
    return std::string(from_environment);
  }
  problem = std::string(
                "--reload needs the server's RCON password (its ServerAdminPassword): in the environment "
                "variable ") +
            kRconPasswordVariable + ", or in a file named by --password-file";
  return std::nullopt;
}

RconConnect TcpRconConnect() {
  return [](const std::string& host, uint16_t port, std::string& problem) -> std::unique_ptr<rcon::Stream> {
    std::unique_ptr<TcpConnection> connection = TcpConnection::Open(host, port, kWaitSeconds, problem);
    if (!connection) {
      return nullptr;
    }
    return std::make_unique<TcpStream>(std::move(connection));
  };
}

int ReloadServer(const Options& o, const std::vector<std::string>& items, const std::string& password,
                 const RconConnect& connect) {
  const std::string target = o.reload_host + ":" + std::to_string(o.reload_port);
  if (!o.as_json) {
    const int check_status = CheckFile(o, items);
    const Said said = Run(o, check_status, password, connect);
    std::cout << "\nreload: " << target << "\n";
    // The server line is printed for "not-reloaded" even when the answer is empty, so that an
    // empty reply is visible.
    if (!said.answer.empty() || said.outcome == "not-reloaded") {
      std::cout << "  server: " << Printable(said.answer) << "\n";
    }
    std::cout << "  " << said.meaning << "\n";
    return said.status;
  }
  // One document: the check's, and the reload's beside it.
  std::ostringstream check;
  std::streambuf* const before = std::cout.rdbuf(check.rdbuf());
  int check_status = 2;
  try {
    check_status = CheckFile(o, items);
  } catch (...) {
    // std::cout must get its own buffer back before the exception leaves, since `check` is
    // destroyed on the way out and the stream would point into it.
    std::cout.rdbuf(before);
    throw;
  }
  std::cout.rdbuf(before);
  const Said said = Run(o, check_status, password, connect);
  ordered_json out;
  out["check"] = ordered_json::parse(check.str());
  out["reload"] = {{"target", target},      {"sent", said.sent},       {"outcome", said.outcome},
                   {"answer", said.answer}, {"meaning", said.meaning}, {"status", said.status}};
  // The answer comes from the server and may not be valid UTF-8; the replace handler substitutes
  // the bad bytes where the default handler would throw.
  std::cout << out.dump(2, ' ', false, ordered_json::error_handler_t::replace) << "\n";
  return said.status;
}
