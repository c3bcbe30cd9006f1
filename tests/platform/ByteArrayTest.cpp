/*
 * Tests ByteArray, a growable byte buffer with a read/write position and a selectable byte order.
 * Writes grow the buffer, zero-fill any gap and move the position. A read that would pass the end
 * throws EOFError without moving it. compress and uncompress replace the whole content in place;
 * on failure they throw IOError and leave the bytes as they were.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ByteArray.h"

using platform::ByteArray;
using platform::Endian;

namespace {
// Copies out the whole content so a test can compare it with a vector.
std::vector<std::uint8_t> bytesOf(const ByteArray& b) { return b.bytes(); }
}  // namespace

TEST(ByteArray, WritesFollowTheEndianSetting) {
  struct Case {
    Endian endian;
    std::vector<std::uint8_t> expected;
  };
  // Each case expects the same values in opposite byte order; the single leading byte is the same
  // in both.
  for (const auto& c : {Case{Endian::LittleEndian, {0xA0, 0x34, 0x12, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF,
                                                     0x00, 0x00, 0x80, 0x3F}},
                        Case{Endian::BigEndian, {0xA0, 0x12, 0x34, 0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFE,
                                                  0x3F, 0x80, 0x00, 0x00}}}) {
    ByteArray b;
    b.setEndian(c.endian);
    b.writeByte(0x1A0);  // only the low 8 bits
    b.writeShort(0x71234);  // only the low 16 bits
    b.writeUnsignedInt(0x01020304);
    b.writeInt(-2);
    b.writeFloat(1.0f);
    EXPECT_EQ(bytesOf(b), c.expected);
    // 1 + 2 + 4 + 4 + 4 bytes were written, and the position follows each write.
    EXPECT_EQ(b.position(), 15u);
    b.setPosition(0);
    EXPECT_EQ(b.readUnsignedByte(), 0xA0);
    EXPECT_EQ(b.readUnsignedShort(), 0x1234);
    EXPECT_EQ(b.readUnsignedInt(), 0x01020304u);
    EXPECT_EQ(b.readInt(), -2);
    EXPECT_EQ(b.readFloat(), 1.0f);
    EXPECT_EQ(b.bytesAvailable(), 0u);
  }
}

TEST(ByteArray, SignedReadsAndDoublesAndText) {
  ByteArray b;
  b.setEndian(Endian::LittleEndian);
  b.writeByte(-1);
  b.writeShort(-2);
  b.writeDouble(-0.125);
  // writeUTF puts a 16-bit length before the text, as the hand-built header in the next test
  // shows, while writeUTFBytes stores bare bytes whose count must be given back to readUTFBytes.
  b.writeUTF("héllo");
  b.writeUTFBytes("ab");
  b.writeBoolean(true);
  b.setPosition(0);
  EXPECT_EQ(b.readByte(), -1);
  EXPECT_EQ(b.readShort(), -2);
  EXPECT_EQ(b.readDouble(), -0.125);
  EXPECT_EQ(b.readUTF(), "héllo");
  EXPECT_EQ(b.readUTFBytes(2), "ab");
  EXPECT_TRUE(b.readBoolean());
}

TEST(ByteArray, ReadingPastTheEndThrowsAndKeepsThePosition) {
  ByteArray b;
  // Two bytes plus one, so position 2 leaves a single byte to read.
  b.writeShort(7);
  b.writeByte(1);
  b.setPosition(2);
  // Needs 4 bytes with 1 left; a failed read consumes nothing.
  EXPECT_THROW(b.readUnsignedInt(), platform::EOFError);
  EXPECT_THROW(b.readShort(), platform::EOFError);
  EXPECT_EQ(b.position(), 2u);
  EXPECT_EQ(b.readByte(), 1);
  // A position past the end is allowed, and bytesAvailable clamps to 0 rather than wrapping.
  b.setPosition(10);  // beyond the end
  EXPECT_EQ(b.bytesAvailable(), 0u);
  EXPECT_THROW(b.readByte(), platform::EOFError);
  // A UTF length that promises more than is there.
  ByteArray s;
  s.writeShort(50);
  s.writeUTFBytes("abc");
  s.setPosition(0);
  // 50 bytes are promised and 3 are present; the length prefix is not consumed either, so the
  // position stays at 0.
  EXPECT_THROW(s.readUTF(), platform::EOFError);
  EXPECT_EQ(s.position(), 0u);
  try {
    // Needs 8 bytes; only 5 exist, the 2-byte header and 3 letters.
    s.readDouble();
    FAIL();
  } catch (const platform::EOFError& e) {
    EXPECT_STREQ(e.what(), "Error #2030: End of file was encountered.");
    EXPECT_EQ(e.errorID(), 2030);
    EXPECT_EQ(e.name(), "EOFError");
  }
}

TEST(ByteArray, LengthPositionAndClear) {
  ByteArray b;
  b.setPosition(3);
  b.writeByte(9);  // the gap is zero-filled
  EXPECT_EQ(bytesOf(b), (std::vector<std::uint8_t>{0, 0, 0, 9}));
  // Truncating below the position pulls the position back to the new length, 2.
  b.setLength(2);
  EXPECT_EQ(b.length(), 2u);
  EXPECT_EQ(b.position(), 2u);
  // Growing again fills with zeros; the 9 at index 3 was cut off by the truncation and does not
  // come back.
  b.setLength(5);
  EXPECT_EQ(bytesOf(b), (std::vector<std::uint8_t>{0, 0, 0, 0, 0}));
  b.setPosition(1);
  b.writeShort(0x0102);  // overwrites in place
  EXPECT_EQ(b.length(), 5u);
  // The high byte landed at index 1, so the default byte order is big-endian.
  EXPECT_EQ(b[1], 1);
  // Index 5 equals the length, the first index out of range.
  EXPECT_THROW((void)b[5], platform::RangeError);
  b.clear();
  EXPECT_EQ(b.length(), 0u);
  EXPECT_EQ(b.position(), 0u);
}

TEST(ByteArray, CopiesBetweenArrays) {
  ByteArray src;
  src.writeUTFBytes("abcdef");
  ByteArray dst;
  // Copies 3 bytes from source offset 2, "cde", to the target's position.
  dst.writeBytes(src, 2, 3);
  EXPECT_EQ(dst.toString(), "cde");
  // Offset 4 plus 5 bytes ends at 9, past the source's 6 bytes.
  EXPECT_THROW(dst.writeBytes(src, 4, 5), platform::RangeError);
  src.setPosition(4);
  // From source position 4 that is "ef", which overwrites "de" from target index 1 to give "cef".
  src.readBytes(dst, 1);  // everything available, written at offset 1
  EXPECT_EQ(dst.toString(), "cef");
  EXPECT_EQ(dst.position(), 3u);  // the target's own position stays
  src.setPosition(5);
  // Asks for 2 bytes with only 1 left.
  EXPECT_THROW(src.readBytes(dst, 0, 2), platform::EOFError);
}

TEST(ByteArray, CompressRoundTripsForBothAlgorithms) {
  for (auto algorithm : {ByteArray::ZLIB, ByteArray::DEFLATE}) {
    ByteArray b;
    // 100000 bytes cycling through 0 to 6 compress well.
    for (int i = 0; i < 100000; ++i) b.writeByte(i % 7);
    auto original = bytesOf(b);
    b.compress(algorithm);
    EXPECT_LT(b.length(), original.size());
    // compress leaves the position at the end; uncompress puts it back at the start.
    EXPECT_EQ(b.position(), b.length());
    if (algorithm == ByteArray::ZLIB) {
      // A zlib stream starts with a header byte, which raw DEFLATE output does not have.
      EXPECT_EQ(b[0], 0x78);
    }
    b.uncompress(algorithm);
    EXPECT_EQ(bytesOf(b), original);
    EXPECT_EQ(b.position(), 0u);
  }
  ByteArray empty;
  // Compressing an empty array still produces a stream: uncompressing a never-compressed empty
  // array throws in the next test, yet this round trip ends empty.
  empty.compress();
  empty.uncompress();
  EXPECT_EQ(empty.length(), 0u);
  // An unknown algorithm name is rejected as an argument error, not an I/O error.
  EXPECT_THROW(empty.compress("lzma"), platform::ArgumentError);
}

TEST(ByteArray, BrokenOrTruncatedCompressedDataIsRefused) {
  ByteArray garbage;
  garbage.writeUTFBytes("this is not zlib data");
  try {
    garbage.uncompress();
    FAIL() << "no throw";
  } catch (const platform::IOError& e) {
    EXPECT_EQ(e.errorID(), 2058);
  }
  // The failed call left the content untouched.
  EXPECT_EQ(garbage.toString(), "this is not zlib data");

  ByteArray b;
  for (int i = 0; i < 5000; ++i) b.writeInt(i * 7919);
  b.compress();
  // Halving the length cuts the stream off partway, which must fail rather than return partial
  // data.
  b.setLength(b.length() / 2);
  EXPECT_THROW(b.uncompress(), platform::IOError);

  ByteArray none;
  EXPECT_THROW(none.uncompress(), platform::IOError);
}

TEST(ByteArray, ZeroLengthReadsOnAnEmptyArrayOrPastTheEndReadNothing) {
  ByteArray empty;
  ByteArray pastEnd(std::vector<std::uint8_t>{1, 2, 3});
  pastEnd.setPosition(10);
  for (ByteArray* b : {&empty, &pastEnd}) {
    const std::uint32_t position = b->position();
    EXPECT_EQ(b->readUTFBytes(0), "");
    ByteArray target(std::vector<std::uint8_t>{9});
    b->readBytes(target);
    // Offset 5 lies past the target's single byte, but with nothing to copy the target is neither
    // grown nor changed.
    b->readBytes(target, 5, 0);
    EXPECT_EQ(bytesOf(target), std::vector<std::uint8_t>{9});
    EXPECT_EQ(b->position(), position);
    // A one-byte request is still refused when nothing is available.
    EXPECT_THROW(b->readBytes(target, 0, 1), platform::EOFError);
  }
}

TEST(ByteArray, UncompressStopsAtItsLimit) {
  ByteArray b;
  b.setLength(100000);  // zeros compress to a few hundred bytes
  b.compress();
  const auto compressed = bytesOf(b);
  try {
    // The limit caps the uncompressed size: 100000 bytes exceed 99999, so the call throws and
    // keeps the compressed bytes.
    b.uncompress(ByteArray::ZLIB, 99999);
    FAIL() << "no throw";
  } catch (const platform::IOError& e) {
    EXPECT_EQ(e.errorID(), 2058);
    EXPECT_NE(std::string(e.what()).find("more than 99999 bytes"), std::string::npos) << e.what();
  }
  EXPECT_EQ(bytesOf(b), compressed);
  // A limit equal to the output size is accepted, so the bound is inclusive.
  b.uncompress(ByteArray::ZLIB, 100000);
  EXPECT_EQ(b.length(), 100000u);
}
