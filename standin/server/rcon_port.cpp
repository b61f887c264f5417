/*
 * Serves one RCON client from its connection to its close. Received bytes feed a packet reader,
 * and each whole packet is held against the login state before a command reaches `dispatch`. Until
 * a right password has come, any other kind of packet ends the session. Answers go out before the
 * next packet is taken, so they keep the order of the requests.
 */
#include "rcon_port.h"

#include "rcon_packet.h"

namespace wire = hostkit::rcon;

bool RconPort::ServeOneClient(int seconds, const RconDispatch& dispatch,
                              const std::function<void(const std::string&)>& said) {
  const std::unique_ptr<TcpConnection> client = listener_->Accept(seconds);
  if (!client) {
    return false;
  }
  said("rcon-port: a client connected");
  wire::PacketReader reader;
  bool authenticated = false;
  for (;;) {
    wire::Packet packet;
    std::string why;
    const wire::PacketReader::Status status = reader.Next(packet, why);
    if (status == wire::PacketReader::Status::kBad) {
      said("rcon-port: closed: " + why);
      return true;
    }
    // Only when the reader holds no whole packet is the socket read, so several packets arriving
    // together are handled before waiting again.
    if (status == wire::PacketReader::Status::kNeedMore) {
      std::string bytes;
      if (client->Receive(bytes) != TcpConnection::Received::kBytes) {
        said("rcon-port: the client went");
        return true;
      }
      reader.Add(bytes);
      continue;
    }
    const auto send = [&](int32_t id, int32_t type, const std::string& body) {
      if (const std::optional<std::string> bytes = wire::Encode({id, type, body})) {
        client->Send(*bytes);
      }
    };
    if (packet.type == wire::kAuth) {
      // A later password packet replaces the earlier outcome, so a wrong one shuts out commands
      // again.
      authenticated = packet.body == password_;
      said(authenticated ? "rcon-port: password right" : "rcon-port: password wrong");
      send(authenticated ? packet.id : wire::kAuthFailedId, wire::kAuthResponse, "");
    } else if (!authenticated) {
      said("rcon-port: closed: a request before the password");
      return true;
    } else if (packet.type == wire::kCommand) {
      const std::vector<RconAnswer> answers = dispatch(packet.body, packet.id);
      if (answers.empty()) {
        said("rcon-port: " + packet.body + ": unknown command");
        // Still answered, so a client waiting on this id is not left hanging.
        send(packet.id, wire::kResponse, "");
      }
      for (const RconAnswer& answer : answers) {
        said("rcon-port: " + packet.body + ": " + std::to_string(answer.request_id) + " " + answer.text);
        send(answer.request_id, wire::kResponse, answer.text);
      }
    } else if (packet.type == wire::kResponse) {
      send(packet.id, wire::kResponse, "");  // the echo that tells a client an answer is whole
    }
  }
}
