/*
 * Hands out CharLocations and location vectors from static pools. Each handout moves ownership to
 * a loan list and returns a raw pointer. rechargePool moves every loan back, so pointers stay
 * valid until then and are reused afterwards.
 */
#include "engine/content/CharLocation.h"

#include <limits>

namespace engine::text {

std::vector<std::unique_ptr<CharLocation>> CharLocation::sInstancePool;
std::vector<std::unique_ptr<CharLocation::Vector>> CharLocation::sVectorPool;
std::vector<std::unique_ptr<CharLocation>> CharLocation::sInstanceLoan;
std::vector<std::unique_ptr<CharLocation::Vector>> CharLocation::sVectorLoan;

CharLocation* CharLocation::instanceFromPool(BitmapChar* bitmapChar) {
  std::unique_ptr<CharLocation> instance;
  if (sInstancePool.empty()) {
    instance = std::make_unique<CharLocation>();
  } else {
    instance = std::move(sInstancePool.back());
    sInstancePool.pop_back();
  }
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // Position and scale read as NaN until a layout sets them.
  instance->scale = instance->x = instance->y = nan;
  CharLocation* result = instance->reset(bitmapChar);
  sInstanceLoan.push_back(std::move(instance));
  return result;
}

CharLocation::Vector* CharLocation::vectorFromPool() {
  std::unique_ptr<Vector> vector;
  if (sVectorPool.empty()) {
    vector = std::make_unique<Vector>();
  } else {
    vector = std::move(sVectorPool.back());
    sVectorPool.pop_back();
  }
  // A reused vector may still hold entries, so it is emptied before being lent again.
  vector->clear();
  Vector* result = vector.get();
  sVectorLoan.push_back(std::move(vector));
  return result;
}

void CharLocation::rechargePool() {
  while (!sInstanceLoan.empty()) {
    // Drops the glyph pointer so pooled instances refer to no font.
    sInstanceLoan.back()->bitmapChar = nullptr;
    sInstancePool.push_back(std::move(sInstanceLoan.back()));
    sInstanceLoan.pop_back();
  }
  while (!sVectorLoan.empty()) {
    sVectorLoan.back()->clear();
    sVectorPool.push_back(std::move(sVectorLoan.back()));
    sVectorLoan.pop_back();
  }
}

}  // namespace engine::text
