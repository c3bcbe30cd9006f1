#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuGameObject.h"
#include "game/framework/ZuStageLayout.h"

namespace game {

class Camera;
class HandAnim;
class ZuImage;
class ZuLabel2;

// The overlay of a tutorial run: it darkens the half that must not be tapped, shows the hint over the
// half that must, and a hand tapping there; the camera leans 130 units to the side of the lesson. At
// score 3 it switches from the step lesson (right) to the jump lesson (left); at score 6 it fades out and
// goes, and its hand stops with it.
class Tutorial : public ZuGameObject, public ZuStageLayout {
 public:
  // Each caption wraps within its half of the screen, clear of the edges and of the other one.
  static constexpr double CAPTION_WIDTH = 320;

  explicit Tutorial(std::shared_ptr<Camera> camera);
  std::string className() const override { return "game::Tutorial"; }
  // Fades the overlay in (it tweens itself, which needs it shared) and joins its screen's layout pass,
  // its veils among the screen's stage covers.
  void onAddToList() override;
  virtual void onChangeScore(double score);
  // Fits the middle dashes to the stage's height.
  void layout() override;
  void onDead() override;

  std::shared_ptr<ZuImage> shaderLeft;
  std::shared_ptr<ZuImage> shaderRight;
  std::shared_ptr<ZuImage> leftHint;
  std::shared_ptr<ZuLabel2> leftText;
  std::shared_ptr<ZuImage> rightHint;
  std::shared_ptr<ZuLabel2> rightText;
  std::shared_ptr<Camera> camera;
  double offset = 130;
  std::shared_ptr<HandAnim> hand;
  std::shared_ptr<ZuContainer> dashes;
};

}  // namespace game
