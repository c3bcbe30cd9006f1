#pragma once
#include <memory>
#include <string>

#include "game/framework/CurrentGameState.h"

namespace game {

class Cloud;
class ZuButton2;
class ZuContainer;
class ZuImage;

// The title screen: the sky with drifting clouds, the title, the current figure hopping on a sky tile,
// a pulsing "tap to play" and the menu buttons (settings drop-down, achievements, leaderboard,
// characters; a question button for a run with the tutorial). A tap that no button takes plays the
// figure's voice and fades into a run without the tutorial; the back key saves everything and quits.
class MainState : public CurrentGameState {
 public:
  MainState() = default;
  std::string className() const override { return "game::MainState"; }

  // The game's first screen after loading: a tutorial run for a first game, else this menu.
  static std::shared_ptr<ZuGameState> firstScreen(bool firstGame);

  void init() override;
  void updateLogic(double dt) override;
  void onMouseDown(double x, double y) override;
  void onAndroidBackTouch() override;

  virtual void onGoogleTouch();
  virtual void checkSignIn();
  virtual void createClouds();
  virtual std::shared_ptr<Cloud> createCloud(double x, double y);
  virtual void onCharactersTouch();
  virtual void onLeaderboardsTouch();
  virtual void onAchievementsTouch();
  virtual void onCreditsTouch();
  virtual void onTutorialTouch();

  std::shared_ptr<ZuContainer> cloudLayer;
  std::shared_ptr<ZuContainer> tapToPlay;
  std::shared_ptr<ZuImage> title;
  std::shared_ptr<ZuButton2> buttonLeaderboards;
  std::shared_ptr<ZuButton2> buttonAchievements;
  std::shared_ptr<ZuButton2> buttonGoogle;

 private:
  void onSoundTouch();
  void onMusicTouch();
};

}  // namespace game
