#include "game/play/TilePool.h"

#include "game/play/Tile.h"

namespace game {

std::shared_ptr<Tile> TilePool::get(std::int32_t xIndex, std::int32_t yIndex, std::int32_t zIndex,
                                    const std::string& picName, std::int32_t direction, const std::string& prefix) {
  for (const auto& tile : mTiles) {
    if (tile.use_count() == 1 && tile->reusableAs(picName, prefix)) {
      tile->reuse(xIndex, yIndex, zIndex, direction);
      return tile;
    }
  }
  mTiles.push_back(std::make_shared<Tile>(xIndex, yIndex, zIndex, picName, direction, prefix));
  return mTiles.back();
}

}  // namespace game
