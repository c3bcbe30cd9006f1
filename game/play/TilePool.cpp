/*
 * Keeps every tile it has made and hands one out again once the pool is its only owner and the
 * tile accepts the new picture and prefix; otherwise it makes, keeps and returns a new one.
 * reserve fills the pool ahead of time with prepared, killed tiles for get to take.
 */
#include "game/play/TilePool.h"

#include "engine/gpu/DrawPreparation.h"
#include "game/play/Tile.h"

namespace game {

std::shared_ptr<Tile> TilePool::get(std::int32_t xIndex, std::int32_t yIndex, std::int32_t zIndex,
                                    const std::string& picName, std::int32_t direction, const std::string& prefix) {
  // A use_count of 1 means mTiles alone holds the tile. The first fitting tile in pool order wins,
  // and the pool never drops a tile, so size counts every tile made.
  for (const auto& tile : mTiles) {
    if (tile.use_count() == 1 && tile->reusableAs(picName, prefix)) {
      tile->reuse(xIndex, yIndex, zIndex, direction);
      return tile;
    }
  }
  mTiles.push_back(std::make_shared<Tile>(xIndex, yIndex, zIndex, picName, direction, prefix));
  return mTiles.back();
}

void TilePool::reserve(std::size_t tiles, std::size_t holders, const std::string& prefix) {
  mTiles.reserve(mTiles.size() + tiles + holders);
  for (std::size_t i = 0; i < tiles + holders; ++i) {
    const bool holder = i >= tiles;
    auto tile = std::make_shared<Tile>(0, 0, 0, holder ? "" : "tile", 0, prefix);
    if (holder) tile->keepAllBonuses();
    engine::core::DrawPreparation::prepare(*tile);
    // Dead and held by the pool alone: free to be taken.
    tile->killObject();
    mTiles.push_back(std::move(tile));
  }
}

}  // namespace game
