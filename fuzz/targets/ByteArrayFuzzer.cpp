#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/ByteArray.h"

// The first byte picks the read and the endianness; the rest is the array's content, read from a
// position the second byte sets (past the end too). Then the content is inflated both ways.
DRIFTON_FUZZ_TARGET(ByteArray) {
  if (size < 2) return 0;
  const std::uint8_t op = data[0];
  platform::ByteArray bytes(std::vector<std::uint8_t>(data + 2, data + size));
  bytes.setEndian(op & 0x80 ? platform::Endian::LittleEndian : platform::Endian::BigEndian);
  bytes.setPosition(data[1]);
  try {
    switch (op & 0x0F) {
      case 0: bytes.readByte(); break;
      case 1: bytes.readUnsignedShort(); break;
      case 2: bytes.readInt(); break;
      case 3: bytes.readDouble(); break;
      case 4: bytes.readFloat(); break;
      case 5: bytes.readUTF(); break;
      case 6: bytes.readUTFBytes(op >> 4); break;
      case 7: {
        platform::ByteArray target;
        bytes.readBytes(target, op >> 4, data[1] & 0x0F);
        break;
      }
      case 8: bytes.writeBytes(bytes, op >> 4, data[1] & 0x0F); break;
      default: (void)bytes.toString(); break;
    }
  } catch (const platform::Error&) {
  }
  for (auto algorithm : {platform::ByteArray::ZLIB, platform::ByteArray::DEFLATE}) {
    platform::ByteArray packed(std::vector<std::uint8_t>(data, data + size));
    try {
      packed.uncompress(algorithm, 1u << 24);  // a smaller cap than the default keeps each run quick
    } catch (const platform::Error&) {
    }
  }
  return 0;
}
