#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class Tile;

// The tiles of one run, made again and again as the track grows and falls away. A tile is taken again
// only once nothing else holds it (its screen dropped it, its fall and its tweens are over), so no
// callback or tween of its former use can reach it; it comes back as a new tile would be made.
class TilePool {
 public:
  std::shared_ptr<Tile> get(std::int32_t xIndex, std::int32_t yIndex, std::int32_t zIndex, const std::string& picName,
                            std::int32_t direction, const std::string& prefix);
  // Spare path tiles and holders (with all their bonus pictures) of a run's setting, made before its first
  // frame and ready to draw, so that a run of the usual length takes all its tiles again.
  void reserve(std::size_t tiles, std::size_t holders, const std::string& prefix);
  std::size_t size() const { return mTiles.size(); }

 private:
  std::vector<std::shared_ptr<Tile>> mTiles;
};

}  // namespace game
