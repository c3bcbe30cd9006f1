#pragma once
#include <memory>
#include <vector>

namespace engine::text {

class BitmapChar;

// One glyph placed by a layout. Instances and the vectors holding them come from a pool and stay
// valid until the next rechargePool, so a warm layout allocates nothing.
class CharLocation {
 public:
  using Vector = std::vector<CharLocation*>;

  explicit CharLocation(BitmapChar* bitmapChar = nullptr) : bitmapChar(bitmapChar) {}
  CharLocation* reset(BitmapChar* value) {
    bitmapChar = value;
    return this;
  }

  BitmapChar* bitmapChar;
  double scale;
  double x;
  double y;

  static CharLocation* instanceFromPool(BitmapChar* bitmapChar);
  static Vector* vectorFromPool();
  static void rechargePool();

 private:
  static std::vector<std::unique_ptr<CharLocation>> sInstancePool;
  static std::vector<std::unique_ptr<Vector>> sVectorPool;
  static std::vector<std::unique_ptr<CharLocation>> sInstanceLoan;
  static std::vector<std::unique_ptr<Vector>> sVectorLoan;
};

}  // namespace engine::text
