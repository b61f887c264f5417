// The game server's RCON packets (Valve's Source RCON over TCP): what a packet is on the wire, written and read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hostkit::rcon {

// A packet's type: 3 authenticates, 2 runs a command (and, from the server, answers an authentication), 0 is a
// response.
constexpr int32_t kAuth = 3;
constexpr int32_t kCommand = 2;
constexpr int32_t kAuthResponse = 2;
constexpr int32_t kResponse = 0;
// The id the server answers an authentication with when the password is wrong.
constexpr int32_t kAuthFailedId = -1;

// The size field counts the bytes after it: id, type, body, and two NULs.
constexpr int32_t kSmallestSize = 10;
// The protocol's largest packet (its size field's largest value).
constexpr int32_t kLargestSize = 4096;

struct Packet {
  int32_t id = 0;
  int32_t type = 0;
  std::string body;
};

// The packet's bytes: the size, id and type as 32-bit little-endian numbers, the body, a NUL, and one more NUL.
// None when the body holds a NUL or is longer than a packet may be.
std::optional<std::string> Encode(const Packet& packet);

// Packets read from the bytes of a connection as they arrive.
class PacketReader {
 public:
  enum class Status { kNeedMore, kPacket, kBad };

  void Add(std::string_view bytes) { pending_.append(bytes); }

  // The next packet whole in what has arrived; kNeedMore until one is; kBad (and why, in words) when the bytes
  // cannot be a packet, after which nothing more is read.
  Status Next(Packet& packet, std::string& why);

  // Bytes arrived and not yet read as a packet, and how many the packet they begin says it holds (0: not known).
  std::size_t Pending() const { return pending_.size(); }
  std::size_t Expected() const;

 private:
  std::string pending_;
  bool bad_ = false;
};

}  // namespace hostkit::rcon
