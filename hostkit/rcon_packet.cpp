#include "rcon_packet.h"

#include <string>

namespace hostkit::rcon {

namespace {

void AppendNumber(std::string& out, int32_t number) {
  const auto bits = static_cast<uint32_t>(number);
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<char>((bits >> shift) & 0xFFU));
  }
}

int32_t NumberAt(std::string_view bytes, std::size_t at) {
  uint32_t bits = 0;
  for (int k = 3; k >= 0; --k) {
    bits = (bits << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
  }
  return static_cast<int32_t>(bits);
}

}  // namespace

std::optional<std::string> Encode(const Packet& packet) {
  if (packet.body.find('\0') != std::string::npos ||
      packet.body.size() > static_cast<std::size_t>(kLargestSize - kSmallestSize)) {
    return std::nullopt;
  }
  std::string out;
  out.reserve(4 + static_cast<std::size_t>(kSmallestSize) + packet.body.size());
  AppendNumber(out, static_cast<int32_t>(packet.body.size()) + kSmallestSize);
  AppendNumber(out, packet.id);
  AppendNumber(out, packet.type);
  out += packet.body;
  out.append(2, '\0');
  return out;
}

std::size_t PacketReader::Expected() const {
  if (pending_.size() < 4) {
    return 0;
  }
  const int32_t size = NumberAt(pending_, 0);
  return size < kSmallestSize || size > kLargestSize ? 0 : 4 + static_cast<std::size_t>(size);
}

PacketReader::Status PacketReader::Next(Packet& packet, std::string& why) {
  if (bad_) {
    why = "the connection's bytes stopped being packets earlier";
    return Status::kBad;
  }
  if (pending_.size() < 4) {
    return Status::kNeedMore;
  }
  const int32_t size = NumberAt(pending_, 0);
  if (size < kSmallestSize || size > kLargestSize) {
    bad_ = true;
    why = size < 0 ? "a packet's size field is negative (" + std::to_string(size) + ")"
          : size < kSmallestSize
              ? "a packet's size field (" + std::to_string(size) + ") is below the 10 bytes every packet holds"
              : "a packet's size field (" + std::to_string(size) + ") is beyond the protocol's largest, 4096";
    return Status::kBad;
  }
  const std::size_t whole = 4 + static_cast<std::size_t>(size);
  if (pending_.size() < whole) {
    return Status::kNeedMore;
  }
  const std::string_view bytes(pending_.data(), whole);
  if (bytes[whole - 2] != '\0' || bytes[whole - 1] != '\0') {
    bad_ = true;
    why = "a packet does not end in the two NUL bytes every packet ends in";
    return Status::kBad;
  }
  packet.id = NumberAt(bytes, 4);
  packet.type = NumberAt(bytes, 8);
  // The body ends at its first NUL, as the server's own reading ends it.
  const std::string_view body = bytes.substr(12, whole - 14);
  packet.body.assign(body.substr(0, body.find('\0')));
  pending_.erase(0, whole);
  return Status::kPacket;
}

}  // namespace hostkit::rcon
