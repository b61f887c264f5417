// Bytes from a server, however they arrive: the packet reader never reads past them, reads back what it wrote, and
// the client ends every session with an outcome, never an answer the bytes did not hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "modes/rcon_session.h"
#include "rcon_packet.h"

namespace {

// The server's bytes in pieces of the size byte 0 says, then the connection closed.
class Replay : public rcon::Stream {
 public:
  Replay(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
  bool Send(std::string_view) override { return true; }
  Received Receive(std::string& bytes) override {
    if (bytes_.empty()) {
      return Received::kClosed;
    }
    const std::size_t n = std::min(piece_, bytes_.size());
    bytes.append(bytes_.substr(0, n));
    bytes_.remove_prefix(n);
    return Received::kBytes;
  }

 private:
  std::string_view bytes_;
  std::size_t piece_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) {
    return 0;
  }
  const std::size_t piece = 1 + data[0] % 64;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  hostkit::rcon::PacketReader reader;
  std::size_t read = 0;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    reader.Add(bytes.substr(at, piece));
    hostkit::rcon::Packet packet;
    std::string why;
    hostkit::rcon::PacketReader::Status status;
    while ((status = reader.Next(packet, why)) == hostkit::rcon::PacketReader::Status::kPacket) {
      FUZZ_CHECK(packet.body.size() <= hostkit::rcon::kLargestSize - hostkit::rcon::kSmallestSize);
      // What it read, written again, reads back the same.
      const auto again = hostkit::rcon::Encode(packet);
      FUZZ_CHECK(again.has_value());
      hostkit::rcon::PacketReader back;
      back.Add(*again);
      hostkit::rcon::Packet same;
      FUZZ_CHECK(back.Next(same, why) == hostkit::rcon::PacketReader::Status::kPacket);
      FUZZ_CHECK(same.id == packet.id && same.type == packet.type && same.body == packet.body);
      ++read;
    }
    FUZZ_CHECK(status != hostkit::rcon::PacketReader::Status::kBad || !why.empty());
  }
  FUZZ_CHECK(read <= bytes.size() / 14 + 1);

  Replay replay(bytes, piece);
  const rcon::Outcome outcome = rcon::RunCommand(replay, "password", "Qorvelle.Reload");
  // An answer is only ever what the bytes held.
  if (outcome.kind == rcon::Outcome::Kind::kAnswered) {
    for (const char c : outcome.answer) {
      FUZZ_CHECK(bytes.find(c) != std::string_view::npos);
    }
  } else if (outcome.kind == rcon::Outcome::Kind::kFailed) {
    FUZZ_CHECK(!outcome.problem.empty());
  }
  return 0;
}
