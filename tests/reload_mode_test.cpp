// --reload over a real loopback connection to a server of the test's own: the file checked first, nothing sent when
// it would fail to load, the server's answer told as it is, and the password in no output.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "modes/reload_mode.h"
#include "options/options.h"
#include "plugin_fixture.h"
#include "rcon_packet.h"
#include "tcp_connection.h"
#include "utf8_path.h"

namespace {

using hostkit::rcon::Encode;
using hostkit::rcon::Packet;
using hostkit::rcon::PacketReader;

constexpr char kPassword[] = "n1ght-Shift";

// A server that takes one client, checks the password, and answers the command with `answer` (none: it closes
// the connection instead); what it was sent, as packets.
class FakeServer {
 public:
  // Listens on port 0, which leaves the choice of a free port to the system; tests ask Port() for
  // it. The conversation runs on a thread of its own, because ReloadServer blocks the test's
  // thread.
  explicit FakeServer(std::string answer, bool close_instead = false) {
    std::string problem;
    listener_ = TcpListener::OnLoopback(0, problem);
    EXPECT_NE(listener_, nullptr) << problem;
    // Started in the constructor's body, when all members are initialised: accepted_ and received_
    // are declared after thread_, and the thread uses both. It holds `this`, so the object must
    // outlive it, which Stop ensures by joining.
    thread_ = std::thread([this, answer = std::move(answer), close_instead] {
      std::unique_ptr<TcpConnection> client = listener_->Accept(10);
      if (!client) {
        return;
      }
      accepted_ = true;
      PacketReader reader;
      // Feeds received bytes to the reader until it no longer asks for more, then records the
      // packet. Bytes beyond one packet stay in the reader for the next call.
      const auto next = [&](Packet& packet) {
        std::string why;
        while (reader.Next(packet, why) == PacketReader::Status::kNeedMore) {
          std::string bytes;
          // A close, a timeout and a failure are treated alike: the conversation is over.
          if (client->Receive(bytes) != TcpConnection::Received::kBytes) {
            return false;
          }
          reader.Add(bytes);
        }
        received_.push_back(packet);
        return true;
      };
      Packet auth;
      if (!next(auth)) {
        return;
      }
      // An accepted password is answered with the request's own id, a refused one with id -1; the
      // type is 2 either way.
      client->Send(*Encode({auth.body == kPassword ? auth.id : -1, 2, ""}));
      Packet command;
      Packet end;
      // The order matters: after a wrong password nothing more is read, so received_ holds one
      // packet. After a right one, the command and the end packet bring it to three.
      if (auth.body != kPassword || !next(command) || !next(end)) {
        return;
      }
      if (!close_instead) {
        // Both packets go out in one Send, each with the id of the request it answers; the empty
        // one marks the end of the answer.
        client->Send(*Encode({command.id, 0, answer}) + *Encode({end.id, 0, ""}));
      }
    });
  }
  // Destroying a std::thread that is still joinable ends the program, so the join must also happen
  // when a test returns early.
  ~FakeServer() { Stop(); }
  // Call this before reading Received(): the join makes the thread's writes to received_ complete
  // and visible here. A second call, such as the destructor's, finds nothing to join.
  void Stop() {
    if (thread_.joinable()) {
      if (!accepted_) {
        // Nobody came: a client of our own ends the wait.
        std::string problem;
        // The connection is dropped at once, so the thread accepts it, gets no packet and returns.
        // Without it, the join would last until Accept gives up.
        TcpConnection::Open("127.0.0.1", listener_->Port(), 5, problem);
      }
      thread_.join();
    }
  }
  uint16_t Port() const { return listener_->Port(); }
  const std::vector<Packet>& Received() const { return received_; }

 private:
  std::unique_ptr<TcpListener> listener_;
  std::thread thread_;
  // Atomic because the server's thread sets it while Stop may be reading it on the test's thread.
  std::atomic<bool> accepted_ = false;
  // Has no lock; it belongs to the server's thread until Stop has joined it.
  std::vector<Packet> received_;
};

class ReloadModeTest : public PluginTest {
 protected:
  // The run's standard output and error, and its status.
  struct Run {
    int status;
    std::string out;
    std::string err;
  };
  // Runs the mode in this process with the given text as the server's config file; an empty `file`
  // means that no config file exists.
  Run Reload(const std::string& file, uint16_t port, const std::string& password, bool json = false,
             bool strict = false) {
    Options o;
    o.config_file = GenericUtf8(ServerDir() / "config.json");
    if (file.empty()) {
      // Cases of one test share the server folder, so a file left by the case before has to go.
      std::filesystem::remove(ServerDir() / "config.json");
    } else {
      WriteFile(file);
    }
    o.reload_host = "127.0.0.1";
    o.reload_port = port;
    o.as_json = json;
    o.strict = strict;
    std::ostringstream out;
    std::ostringstream err;
    // rdbuf installs the new buffer and returns the old one. The old ones must be put back before
    // `out` and `err` go out of scope, or the global streams would point at destroyed buffers.
    std::streambuf* const out_before = std::cout.rdbuf(out.rdbuf());
    std::streambuf* const err_before = std::cerr.rdbuf(err.rdbuf());
    const int status = ReloadServer(o, {}, password, TcpRconConnect());
    std::cout.rdbuf(out_before);
    std::cerr.rdbuf(err_before);
    return {status, out.str(), err.str()};
  }
  void WriteFile(const std::string& bytes) const {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before ReloadServer reads it. Binary mode keeps the bytes as given.
    std::ofstream(ServerDir() / "config.json", std::ios::binary) << bytes;
  }
};

TEST_F(ReloadModeTest, TheServersAnswerToldAsItIs) {
  // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): a table, read in the order a case is told
  struct Case {
    const char* name;
    std::string file;
    std::string answer;  // the server's
    const char* password;
    bool strict;
    int status;
    // Whether the command reached the server; false for a refused password, although the password
    // packet itself did arrive.
    bool sent;
    std::string last_lines;
  };
  const std::string good = R"({"Blacklist": ["Stone"]})";
  // Loads, but gives the check something to report, which only matters with --strict.
  const std::string noted = R"({"Blacklist": ["Stone"], "Debug": true})";
  // The trailing comma in the fourth case makes its JSON invalid. Status 0 goes only with the
  // answer "Config Reloaded."; each of the other endings is 2.
  const Case cases[] = {
      {"reloaded", good, "Config Reloaded.", kPassword, false, 0, true,
       "  server: Config Reloaded.\n  the server loaded the file\n"},
      {"the plugin's error", good, "Config file is corrupted.", kPassword, false, 2, true,
       "  server: Config file is corrupted.\n  the server did not say it reloaded: when its answer is the plugin's "
       "error text, its file failed to load, and reloaded into a running server it empties every list, and every "
       "item is made grindable\n"},
      {"a wrong password", good, "Config Reloaded.", "wrong", false, 2, false,
       "  not run: the server refused the password\n"},
      {"a file that fails to load: nothing sent", R"({"Blacklist": ["Stone",]})", "Config Reloaded.", kPassword, false,
       2, false,
       "  not sent: this file would fail to load, and a reload would have emptied every list on the server "
       "(reloaded into a running server it empties every list, and every item is made grindable)\n"},
      {"--strict and a finding: nothing sent", noted, "Config Reloaded.", kPassword, true, 2, false,
       "  not sent: --strict, and the check has findings\n"},
      {"no file there: nothing sent", "", "Config Reloaded.", kPassword, false, 2, false,
       "  not sent: there is no file to read there, and a reload would have taken the defaults: every list on the "
       "server empty, and every item it judges made grindable\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case, since it accepts a single client.
    FakeServer server(c.answer);
    const Run run = Reload(c.file, server.Port(), c.password, false, c.strict);
    server.Stop();
    EXPECT_EQ(run.status, c.status);
    // The leading newline requires "reload:" to start a line of its own after the check's output.
    const std::string tail = "\nreload: 127.0.0.1:" + std::to_string(server.Port()) + "\n" + c.last_lines;
    // Guards the subtraction below: the sizes are unsigned, so a shorter output would wrap round
    // and make substr throw.
    ASSERT_GE(run.out.size(), tail.size()) << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
    // Three packets are the password, the command and the end packet. A refused password leaves
    // one, and a file stopped by the check leaves none.
    EXPECT_EQ(server.Received().size() == 3, c.sent);
    if (c.sent) {
      EXPECT_EQ(server.Received()[1].body, "Qorvelle.Reload");
    }
    EXPECT_EQ(run.out.find(kPassword), std::string::npos);
    EXPECT_EQ(run.err.find(kPassword), std::string::npos);
  }
}

TEST_F(ReloadModeTest, OneJsonDocumentAndNoPasswordInIt) {
  FakeServer server("Config Reloaded.");
  const Run run = Reload(R"({"Blacklist": ["Stone"]})", server.Port(), kPassword, true);
  server.Stop();
  EXPECT_EQ(run.status, 0);
  // parse throws on text before or after the document, so this also shows that standard output
  // holds nothing else.
  const nlohmann::json document = nlohmann::json::parse(run.out);
  EXPECT_EQ(document["reload"]["outcome"], "reloaded");
  EXPECT_EQ(document["reload"]["answer"], "Config Reloaded.");
  EXPECT_EQ(document["reload"]["sent"], true);
  EXPECT_TRUE(document["check"].is_object());
  EXPECT_EQ(run.out.find(kPassword), std::string::npos);
}

// A server's answer is whatever bytes it sends: one not UTF-8 is shown replaced, never the end of the document.
TEST_F(ReloadModeTest, AnAnswerNotInUtf8) {
  for (const bool as_json : {false, true}) {
    SCOPED_TRACE(as_json ? "json" : "text");
    FakeServer server("Config \xff Reloaded.");
    const Run run = Reload(R"({"Blacklist": ["Stone"]})", server.Port(), kPassword, as_json);
    server.Stop();
    // The answer differs from the reload message by one byte, so it does not count as reloaded.
    EXPECT_EQ(run.status, 2);
    if (as_json) {
      // EF BF BD is U+FFFD, the replacement character, in UTF-8. JSON output replaces the bad byte
      // with it, while the text output below spells it as the four characters \xFF.
      EXPECT_EQ(nlohmann::json::parse(run.out)["reload"]["answer"], "Config \xef\xbf\xbd Reloaded.");
    } else {
      EXPECT_NE(run.out.find("  server: Config \\xFF Reloaded.\n"), std::string::npos) << run.out;
    }
  }
}

TEST_F(ReloadModeTest, NoServerThere) {
  std::string problem;
  uint16_t port = 0;
  {
    // Opened only to learn a free port; the listener is destroyed at the end of this block, so the
    // connection that follows is refused.
    const std::unique_ptr<TcpListener> gone = TcpListener::OnLoopback(0, problem);
    ASSERT_NE(gone, nullptr) << problem;
    port = gone->Port();
  }
  const Run run = Reload(R"({"Blacklist": ["Stone"]})", port, kPassword);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("  not sent: the connection was refused at 127.0.0.1:" + std::to_string(port) +
                         " (no server listens for RCON there)\n"),
            std::string::npos)
      << run.out;
}

TEST_F(ReloadModeTest, AServerThatClosesAfterTheCommand) {
  // Here the server reads the command and the end packet before it closes, so the client cannot
  // know whether the reload ran, and the status is 2.
  FakeServer server("", true);
  const Run run = Reload(R"({"Blacklist": ["Stone"]})", server.Port(), kPassword);
  server.Stop();
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("  the server closed the connection while reading the command's answer: the reload may "
                         "have run; the server's log says (--log)\n"),
            std::string::npos)
      << run.out;
}

}  // namespace
