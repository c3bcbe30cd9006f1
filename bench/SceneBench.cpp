/*
 * Times three scene-graph operations under Google Benchmark and counts their allocations:
 * enter-frame dispatch to 1000 listeners, and hit testing and bounds over a tree of 1000 leaves
 * three levels deep. Each benchmark builds its scene, runs the operation once outside the measured
 * loop so scratch storage reaches its size, then opens an AllocationScope and reports its count as
 * the "allocs" counter. Leaf gives every tree node a fixed area without any drawing.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/scene/EnterFrameEvent.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"

namespace {

using engine::display::DisplayObject;
using engine::display::Sprite;
using engine::display::Stage;
using platform::geom::Matrix;
using platform::geom::Point;
using platform::geom::Rectangle;

// A leaf with a fixed 10 x 10 area, measured like the drawing leaves measure themselves.
class Leaf : public DisplayObject {
 public:
  using DisplayObject::getBounds;
  // Maps the four corners of the 10 x 10 square into targetSpace and keeps their extremes, so
  // rotated or scaled parents give the enclosing box; e.g. a leaf at x 3 under untransformed
  // parents yields (3, 0, 10, 10).
  Rectangle getBounds(const DisplayObject* targetSpace, Rectangle* resultRect = nullptr) const override {
    // One member matrix is reused across calls, so measuring allocates no matrix; mutable because
    // getBounds is const.
    getTransformationMatrix(targetSpace, &mHelper);
    // Sentinels far beyond any coordinate, so the first corner sets both minimum and maximum.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (double x : {0.0, 10.0})
      for (double y : {0.0, 10.0}) {
        Point p = mHelper.transformPoint(Point(x, y));
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
      }
    Rectangle r(minX, minY, maxX - minX, maxY - minY);
    // The box is written into the caller's rectangle when one is given and is returned either way.
    if (resultRect) resultRect->copyFrom(r);
    return r;
  }
  // Draws nothing; no benchmark here renders.
  void render(engine::core::RenderSupport&, double) override {}

 private:
  mutable Matrix mHelper;
};

// Every leaf adds its passedTime to one total, so a single stage advanceTime reaches 1000
// listeners.
void BM_StageEnterFrame1000Listeners(benchmark::State& state) {
  auto stage = std::make_shared<Stage>(800, 600);
  double total = 0;
  for (int i = 0; i < 1000; ++i) {
    auto leaf = std::make_shared<Leaf>();
    leaf->addEventListener(engine::events::Event::ENTER_FRAME,
                           [&total](engine::events::EnterFrameEvent& e) { total += e.passedTime(); });
    stage->addChild(leaf);
  }
  stage->advanceTime(0.016);  // warm-up: scratch lists reach their size
  // Opened after the warm-up, so only allocations of the steady loop are counted.
  bench::AllocationScope allocs;
  for (auto _ : state) {
    stage->advanceTime(0.016);
    benchmark::DoNotOptimize(total);
  }
  state.counters["allocs"] = static_cast<double>(allocs.count());
}
BENCHMARK(BM_StageEnterFrame1000Listeners);

// stage -> 10 sprites -> 10 sprites -> 10 leaves, each level moved, scaled or rotated.
std::shared_ptr<Stage> threeLevelTree() {
  // 10 x 10 x 10 gives 1000 leaves and 110 sprites; leaves 3 px apart overlap their 10 px
  // neighbours, and inner sprites are squeezed to 0.9 across.
  auto stage = std::make_shared<Stage>(800, 600);
  for (int i = 0; i < 10; ++i) {
    auto outer = std::make_shared<Sprite>();
    outer->setX(i * 70.0);
    outer->setRotation(0.01 * i);
    stage->addChild(outer);
    for (int j = 0; j < 10; ++j) {
      auto inner = std::make_shared<Sprite>();
      inner->setY(j * 50.0);
      inner->setScaleX(0.9);
      outer->addChild(inner);
      for (int k = 0; k < 10; ++k) {
        auto leaf = std::make_shared<Leaf>();
        leaf->setX(k * 3.0);
        inner->addChild(leaf);
      }
    }
  }
  return stage;
}

void BM_HitTestThreeLevels(benchmark::State& state) {
  auto stage = threeLevelTree();
  Point probe(5, 5);  // bottom-left corner: most of the tree is tested before the hit
  // First test outside the scope, for the same reason as the warm-up above.
  stage->hitTest(probe, true);
  bench::AllocationScope allocs;
  for (auto _ : state) benchmark::DoNotOptimize(stage->hitTest(probe, true));
  state.counters["allocs"] = static_cast<double>(allocs.count());
}
BENCHMARK(BM_HitTestThreeLevels);

void BM_GetBoundsThreeLevels(benchmark::State& state) {
  auto stage = threeLevelTree();
  // The casts rely on threeLevelTree making only Sprites at the two upper levels; index 9 at each
  // level picks the last outer sprite, its last inner sprite and that one's last leaf.
  auto& deepLeaf = *std::static_pointer_cast<Sprite>(
      std::static_pointer_cast<Sprite>(stage->getChildAt(9))->getChildAt(9))->getChildAt(9);
  Rectangle result;
  stage->getBounds(stage.get(), &result);
  deepLeaf.getBounds(stage->getChildAt(0).get(), &result);
  bench::AllocationScope allocs;
  for (auto _ : state) {
    // The stage in its own space covers the whole tree, so every leaf's corners are transformed.
    stage->getBounds(stage.get(), &result);
    deepLeaf.getBounds(stage->getChildAt(0).get(), &result);  // across the tree: common-parent search
    benchmark::DoNotOptimize(result);
  }
  state.counters["allocs"] = static_cast<double>(allocs.count());
}
BENCHMARK(BM_GetBoundsThreeLevels);

}  // namespace

BENCHMARK_MAIN();
