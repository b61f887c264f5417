// The game server's RCON packets as the host kit writes and reads them: the bytes on the wire, and every way bytes
// fail to be a packet.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rcon_packet.h"

namespace {

using hostkit::rcon::Encode;
using hostkit::rcon::Packet;
using hostkit::rcon::PacketReader;

// Takes ints so that one list can mix sizes, characters and negative values; a value such as -1 is
// written as it reads instead of as 0xFF.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) {
    // The cast keeps the low eight bits: -5 becomes 0xFB and -1 becomes 0xFF, so {-5, -1, -1, -1}
    // is the little-endian form of -5.
    out.push_back(static_cast<char>(v));
  }
  return out;
}

TEST(RconPacketTest, TheBytesOnTheWire) {
  // Size 12 (id, type, "ab", two NULs), id 7, type 3, little-endian.
  EXPECT_EQ(Encode({7, 3, "ab"}), Bytes({12, 0, 0, 0, 7, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 0, 0}));
  // An empty body still has size 10: 4 for the id, 4 for the type and 2 NULs.
  EXPECT_EQ(Encode({-1, 2, ""}), Bytes({10, 0, 0, 0, -1, -1, -1, -1, 2, 0, 0, 0, 0, 0}));
  // The length 3 keeps the NUL inside the string; built from the literal alone, it would stop at
  // "a" and encode.
  EXPECT_EQ(Encode({1, 3, std::string("a\0b", 3)}), std::nullopt);
  // The longest body: 4 + 4 + 4086 + 2 gives a size field of 4096, and the field's own 4 bytes
  // make 4100. One byte more is refused.
  EXPECT_EQ(Encode({1, 3, std::string(4086, 'x')})->size(), 4100U);
  EXPECT_EQ(Encode({1, 3, std::string(4087, 'x')}), std::nullopt);
}

TEST(RconPacketTest, ReadsPacketsHoweverTheBytesArrive) {
  const std::string two = *Encode({2, 0, "Config "}) + *Encode({2, 0, "Reloaded."});
  // The packets take 21 and 23 bytes. Chunks of 1 and 3 split the size field, 13 puts the end of
  // one packet and the start of the next in one chunk, and 1000 brings both at once.
  for (std::size_t chunk : {1U, 3U, 13U, 1000U}) {
    SCOPED_TRACE(chunk);
    PacketReader reader;
    std::vector<std::string> bodies;
    for (std::size_t at = 0; at < two.size(); at += chunk) {
      reader.Add(std::string_view(two).substr(at, chunk));
      Packet packet;
      std::string why;
      // Drains the reader after each Add, since one chunk may complete two packets or none.
      while (reader.Next(packet, why) == PacketReader::Status::kPacket) {
        EXPECT_EQ(packet.id, 2);
        EXPECT_EQ(packet.type, 0);
        bodies.push_back(packet.body);
      }
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{"Config ", "Reloaded."}));
    EXPECT_EQ(reader.Pending(), 0U);
  }
}

TEST(RconPacketTest, BytesThatAreNoPacket) {
  struct Case {
    const char* name;
    std::string bytes;
    PacketReader::Status status;
    std::string why;
  };
  const Case cases[] = {
      {"a negative size", Bytes({-5, -1, -1, -1}), PacketReader::Status::kBad,
       "a packet's size field is negative (-5)"},
      {"a size below the smallest packet", Bytes({9, 0, 0, 0}), PacketReader::Status::kBad,
       "a packet's size field (9) is below the 10 bytes every packet holds"},
      {"a size beyond the protocol's", Bytes({1, 16, 0, 0}), PacketReader::Status::kBad,
       "a packet's size field (4097) is beyond the protocol's largest, 4096"},
      {"no closing NULs", Bytes({10, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 'x', 0}), PacketReader::Status::kBad,
       "a packet does not end in the two NUL bytes every packet ends in"},
      {"a size larger than what arrived", Bytes({100, 0, 0, 0, 1, 0, 0, 0}), PacketReader::Status::kNeedMore, ""},
      {"less than a size", Bytes({14, 0}), PacketReader::Status::kNeedMore, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PacketReader reader;
    reader.Add(c.bytes);
    Packet packet;
    std::string why;
    EXPECT_EQ(reader.Next(packet, why), c.status);
    EXPECT_EQ(why, c.why);
  }
  PacketReader reader;
  reader.Add(Bytes({100, 0, 0, 0, 1, 0, 0, 0}));
  // Expected counts the size field too: 100 + 4.
  EXPECT_EQ(reader.Expected(), 104U);
}

TEST(RconPacketTest, ABodyEndsAtItsFirstNul) {
  PacketReader reader;
  // Size 13 is 4 + 4 + 3 + 2, so the frame is valid and its three body bytes are 'o', NUL, 'k'.
  reader.Add(Bytes({13, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 'o', 0, 'k', 0, 0}));
  Packet packet;
  std::string why;
  ASSERT_EQ(reader.Next(packet, why), PacketReader::Status::kPacket);
  EXPECT_EQ(packet.body, "o");
}

}  // namespace
