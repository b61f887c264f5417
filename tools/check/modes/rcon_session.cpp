#include "modes/rcon_session.h"

#include <optional>

#include "rcon_packet.h"

namespace rcon {

namespace {

namespace wire = hostkit::rcon;

// Our requests' ids: each answer says which it answers.
constexpr int32_t kAuthId = 1;
constexpr int32_t kCommandId = 2;
constexpr int32_t kEndId = 3;  // the empty packet after the command, whose echo ends the answer

class Reading {
 public:
  explicit Reading(Stream& stream) : stream_(stream) {}

  // The next packet; none when there is none to read, with the problem said and whether it was the time limit.
  std::optional<wire::Packet> Next(std::string_view waiting_for) {
    for (;;) {
      wire::Packet packet;
      std::string why;
      switch (reader_.Next(packet, why)) {
        case wire::PacketReader::Status::kPacket: return packet;
        case wire::PacketReader::Status::kBad:
          problem_ = "the server sent what is no RCON packet while " + std::string(waiting_for) + ": " + why;
          return std::nullopt;
        case wire::PacketReader::Status::kNeedMore: break;
      }
      std::string bytes;
      switch (stream_.Receive(bytes)) {
        case Stream::Received::kBytes: reader_.Add(bytes); continue;
        case Stream::Received::kClosed:
          problem_ = reader_.Pending() == 0 ? "the server closed the connection while " + std::string(waiting_for)
                                            : "the server closed the connection in the middle of a packet (" +
                                                  std::to_string(reader_.Pending()) + " of " +
                                                  (reader_.Expected() == 0 ? std::string("at least 4")
                                                                           : std::to_string(reader_.Expected())) +
                                                  " bytes arrived) while " + std::string(waiting_for);
          return std::nullopt;
        case Stream::Received::kTimedOut:
          timed_out_ = true;
          problem_ = "the server did not answer in time while " + std::string(waiting_for);
          return std::nullopt;
        case Stream::Received::kFailed:
          problem_ = "the connection failed while " + std::string(waiting_for);
          return std::nullopt;
      }
    }
  }

  const std::string& Problem() const { return problem_; }
  bool TimedOut() const { return timed_out_; }

 private:
  Stream& stream_;
  wire::PacketReader reader_;
  std::string problem_;
  bool timed_out_ = false;
};

Outcome Failed(std::string problem, bool command_sent = false) {
  Outcome outcome;
  outcome.kind = Outcome::Kind::kFailed;
  outcome.problem = std::move(problem);
  outcome.command_sent = command_sent;
  return outcome;
}

std::string Unasked(const wire::Packet& packet) {
  return "the server answered with id " + std::to_string(packet.id) + " and type " + std::to_string(packet.type) +
         ", which no request of ours had";
}

}  // namespace

Outcome RunCommand(Stream& stream, const std::string& password, const std::string& command) {
  const std::optional<std::string> auth = wire::Encode({kAuthId, wire::kAuth, password});
  if (!auth) {
    return Failed("the password cannot be sent over RCON: it holds a NUL byte or is longer than a packet holds");
  }
  const std::optional<std::string> request = wire::Encode({kCommandId, wire::kCommand, command});
  const std::optional<std::string> end = wire::Encode({kEndId, wire::kResponse, ""});
  if (!request || !end) {
    return Failed("the command cannot be sent over RCON");
  }
  if (!stream.Send(*auth)) {
    return Failed("the connection failed while sending the password");
  }
  Reading reading(stream);
  // A server may send an empty response before the authentication's answer, as Source servers do.
  for (;;) {
    const std::optional<wire::Packet> packet = reading.Next("waiting for the password's answer");
    if (!packet) {
      return Failed(reading.Problem());
    }
    if (packet->type == wire::kAuthResponse && packet->id == wire::kAuthFailedId) {
      Outcome outcome;
      outcome.kind = Outcome::Kind::kWrongPassword;
      return outcome;
    }
    if (packet->type == wire::kAuthResponse && packet->id == kAuthId) {
      break;
    }
    if (!(packet->type == wire::kResponse && packet->id == kAuthId)) {
      return Failed(Unasked(*packet) + " (waiting for the password's answer)");
    }
  }
  if (!stream.Send(*request + *end)) {
    return Failed("the connection failed while sending the command", true);
  }
  Outcome outcome;
  outcome.kind = Outcome::Kind::kAnswered;
  outcome.command_sent = true;
  bool answered = false;
  for (;;) {
    const std::optional<wire::Packet> packet = reading.Next("reading the command's answer");
    if (!packet) {
      // An answer whose end the server never marked is still what it said; none at all is no answer.
      if (answered && reading.TimedOut()) {
        outcome.end_marked = false;
        return outcome;
      }
      return Failed(reading.Problem(), true);
    }
    if (packet->type != wire::kResponse || (packet->id != kCommandId && packet->id != kEndId)) {
      return Failed(Unasked(*packet) + " (reading the command's answer)", true);
    }
    if (packet->id == kEndId) {
      // The echo ends the answer only once it has come; a server that answers the empty packet first goes on.
      if (answered) {
        return outcome;
      }
      continue;
    }
    outcome.answer += packet->body;
    answered = true;
  }
}

}  // namespace rcon
