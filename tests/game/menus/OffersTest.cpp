#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/animation/Motion.h"
#include "game/framework/GameData.h"
#include "game/framework/PricePic.h"
#include "game/framework/ZuLabel.h"
#include "game/framework/ZuLabel2.h"
#include "game/menus/FreeCoinsButton.h"
#include "game/menus/LoseState.h"
#include "game/menus/RateTheGameState.h"
#include "game/menus/WantToShare.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ImageDecoder.h"
#include "platform/services/desktop/DesktopSharing.h"
#include "tests/game/menus/EndOfRunFixture.h"

namespace {

using endofruntest::EndOfRunFixture;
using game::GameData;
using game::LoseState;
using game::OfferStateBase;
using game::RateTheGameState;
using game::WantToShare;

class OffersTest : public EndOfRunFixture {
 protected:
  // Runs booked without a screen, so that the next finished run is run number `runs` + 1.
  static void playedBefore(int runs) {
    while (GameData::getInstance().getGamesPlayed() < runs) GameData::getInstance().onEndGame(0);
  }
  void setSharing(bool enabled) {
    platform::services::Settings settings;
    settings.sharingEnabled = enabled;
    auto sharing = std::make_shared<platform::services::desktop::DesktopSharing>(nullptr, dataFolder, settings);
    if (enabled) sharing->start();
    platform::services::Services::instance().setSharing(sharing);
  }
  // Frames until the end-of-run screen has been on top for `t` seconds of its own time, or is covered.
  void untilOwnTime(const LoseState& lose, double t) {
    while (lose.liveTime < t - 1e-9 && top().get() == &lose) frame();
  }
  // A finished run with the offer it brings, the offer's fade in done.
  template <typename Offer>
  std::shared_ptr<Offer> offerAfterRun(int score) {
    auto lose = finishRun(score);
    untilOwnTime(*lose, 1.45);
    auto offer = topAs<Offer>();
    if (offer) seconds(0.6);
    return offer;
  }
};

// The decision: sharing a new best above 130 first, else the rate request at 30, 50 or 70 runs.
TEST_F(OffersTest, WhichOfferAfterOnePointFourSeconds) {
  struct Case {
    int score;
    bool sharing;
    int runsBefore;
    const char* offer;
  };
  const Case cases[] = {
      {131, true, 29, "game::WantToShare"},  // sharing first, also at the 30th run
      {130, true, 0, nullptr},               // not above 130
      {131, false, 0, nullptr},              // no sharing and no rate due
      {131, false, 29, "game::RateTheGameState"},
      {5, true, 49, "game::RateTheGameState"},
      {5, true, 30, nullptr},  // the 31st run
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.score) + " after " + std::to_string(c.runsBefore));
    GameData::reset();
    setSharing(c.sharing);
    playedBefore(c.runsBefore);
    manager().changeState(std::make_shared<game::ZuGameState>());
    auto lose = finishRun(c.score);
    untilOwnTime(*lose, 1.38);
    EXPECT_EQ(top(), lose);
    frames(3);
    EXPECT_EQ(top()->className(), c.offer ? c.offer : "game::LoseState");
    EXPECT_TRUE(lose->wasEndShow);
  }
}

// Only time on top counts: a screen lying over the end-of-run screen stops its clock.
TEST_F(OffersTest, TheDelayRunsOnTheScreensOwnTime) {
  auto lose = finishRun(131);
  seconds(1);
  manager().pushState(std::make_shared<game::ZuGameState>());
  seconds(2);
  manager().popState();
  seconds(0.35);
  EXPECT_EQ(top(), lose);
  seconds(0.1);
  EXPECT_NE(topAs<WantToShare>(), nullptr);
}

TEST_F(OffersTest, ShareOfferSharesAndStaysUntilSkipped) {
  auto share = offerAfterRun<WantToShare>(131);
  ASSERT_NE(share, nullptr);
  auto lose = share->oldState.lock();
  EXPECT_NEAR(lose->alpha(), 0.15, 1e-6);
  EXPECT_EQ(countSound("new_best"), 1);
  EXPECT_EQ(share->scoreLabel->getText(), "131");
  EXPECT_EQ(share->scoreLabel->y(), lose->scoreLabel->y());

  tap(350, 420);  // the share button
  tap(350, 420);  // again: the offer stays
  EXPECT_EQ(top(), share);
  const auto folder = dataFolder / "shares";
  const std::string picture = readFile(folder / "share-1.png");
  ASSERT_FALSE(picture.empty());
  auto decoded = platform::display::ImageDecoder::decode(reinterpret_cast<const std::uint8_t*>(picture.data()),
                                                         picture.size());
  ASSERT_EQ(decoded->width(), 512);
  ASSERT_EQ(decoded->height(), 512);
  for (int y = 0; y < 512; y += 7)
    for (int x = 0; x < 512; x += 7) ASSERT_EQ(decoded->getPixel32(x, y) >> 24, 0xFFu) << x << "," << y;
  const std::string message = readFile(folder / "share-1.txt");
  EXPECT_EQ(message.rfind("Drifton\n", 0), 0u);
  EXPECT_NE(message.find("131"), std::string::npos);
  const std::string analytics = readFile(dataFolder / "analytics.jsonl");
  EXPECT_NE(analytics.find("\"share score\""), std::string::npos);
  EXPECT_NE(analytics.find("131"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(folder / "share-2.png"));

  // The skip: the offer fades out over 0.35 s and the screen below comes back; further taps do nothing.
  tap(350, 650);
  EXPECT_TRUE(share->hiddingNow);
  seconds(0.2);
  tap(350, 650);
  seconds(0.2);
  EXPECT_EQ(top(), lose);
  EXPECT_NEAR(lose->alpha(), 1, 1e-6);
  // The decision is taken once.
  seconds(3);
  EXPECT_EQ(top(), lose);
  EXPECT_EQ(countSound("new_best"), 1);
}

TEST_F(OffersTest, TapsBesideTheButtonWaitForTheFadeIn) {
  auto lose = finishRun(131);
  untilOwnTime(*lose, 1.45);
  auto share = topAs<WantToShare>();
  ASSERT_NE(share, nullptr);
  seconds(0.3);
  tap(350, 650);
  EXPECT_FALSE(share->hiddingNow);
  seconds(0.25);
  EXPECT_FALSE(share->showNow);
  tap(350, 650);
  EXPECT_TRUE(share->hiddingNow);
}

// The green copy of the score blinks from 0.7 s of the offer's time, on while sin(6t) >= 0.
TEST_F(OffersTest, GreenScoreBlinks) {
  auto lose = finishRun(140);
  untilOwnTime(*lose, 1.45);
  auto share = topAs<WantToShare>();
  ASSERT_NE(share, nullptr);
  for (int i = 0; i < 120; ++i) {
    frame();
    const double t = share->liveTime;
    const double expected = t > 0.7 && std::sin(6 * t) >= 0 ? 1 : 0;
    ASSERT_EQ(share->scoreLabelGreen->alpha(), expected) << t;
  }
}

TEST_F(OffersTest, RateButtonOpensTheRatingPageAndClearsTheFlag) {
  playedBefore(29);
  auto rate = offerAfterRun<RateTheGameState>(5);
  ASSERT_NE(rate, nullptr);
  tap(350, 420);
  EXPECT_EQ(top(), rate);
  EXPECT_EQ(readFile(dataFolder / "links.log").find("https://drifton.example/rate"), 0u);
  EXPECT_FALSE(GameData::getInstance().getNeedShowRateMe());
  GameData stored;
  stored.load();
  EXPECT_FALSE(stored.getNeedShowRateMe());
  // Not asked again at 50.
  playedBefore(49);
  manager().changeState(std::make_shared<game::ZuGameState>());
  EXPECT_EQ(offerAfterRun<RateTheGameState>(5), nullptr);
}

TEST_F(OffersTest, SkippedRateRequestReturnsAtFifty) {
  playedBefore(29);
  auto rate = offerAfterRun<RateTheGameState>(5);
  ASSERT_NE(rate, nullptr);
  tap(350, 650);
  seconds(0.4);
  EXPECT_NE(topAs<LoseState>(), nullptr);
  EXPECT_TRUE(GameData::getInstance().getNeedShowRateMe());
  EXPECT_FALSE(std::filesystem::exists(dataFolder / "links.log"));
  playedBefore(49);
  manager().changeState(std::make_shared<game::ZuGameState>());
  EXPECT_NE(offerAfterRun<RateTheGameState>(5), nullptr);
}

// A reward paid just before the offer comes: the coins arrive silently under it, and the gold count
// waits for the end-of-run screen to be on top again.
TEST_F(OffersTest, RewardUnderAnOffer) {
  auto lose = finishRun(131);
  untilOwnTime(*lose, 1.2);
  tapOn(*lose->freeCoins);
  completeVideo();
  untilOwnTime(*lose, 1.45);
  auto share = topAs<WantToShare>();
  ASSERT_NE(share, nullptr);
  seconds(3);
  EXPECT_EQ(countSound("coin"), 0);
  EXPECT_EQ(lose->pricePic->getLabel().getText(), " 0");
  tap(350, 650);
  seconds(0.4);
  ASSERT_EQ(top(), lose);
  seconds(1.5);
  EXPECT_EQ(lose->pricePic->getLabel().getText(), " 20");
}

// The stack changes under an offer while it fades the screen below, in and out: the fade stops with the
// gone screen, and nothing keeps the screen or the offer alive.
TEST_F(OffersTest, FadesNeverReachAGoneScreen) {
  for (bool closing : {false, true}) {
    SCOPED_TRACE(closing);
    GameData::reset();
    manager().changeState(std::make_shared<game::ZuGameState>());
    auto lose = finishRun(131);
    untilOwnTime(*lose, 1.45);
    std::weak_ptr<OfferStateBase> offer = topAs<OfferStateBase>();
    ASSERT_FALSE(offer.expired());
    if (closing) {
      seconds(0.6);
      tap(350, 650);
    }
    seconds(0.1);
    manager().changeState(std::make_shared<game::ZuGameState>());
    const double alpha = lose->alpha();
    EXPECT_GT(alpha, 0.15);
    EXPECT_LT(alpha, 1);
    seconds(1);
    EXPECT_EQ(lose->alpha(), alpha);
    std::weak_ptr<LoseState> gone = lose;
    lose.reset();
    seconds(1.1);  // killed tweens leave the library's registry within 60 frames
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(offer.expired());
    EXPECT_EQ(manager().statesCount(), 1);
  }
}

}  // namespace
