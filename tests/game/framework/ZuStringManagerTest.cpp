/*
 * Checks that the string manager picks its dictionary from the platform language code, which must
 * match exactly in lower case, or else falls back to English. It also checks what empty and
 * unknown ids return, that every translation covers every English id, and that the share message
 * ends with the configured store address. textFor sets the language, resets the manager and calls
 * initLanguage, so each lookup re-reads the language from scratch.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/framework/Strings.h"
#include "game/framework/ZuStringManager.h"
#include "platform/system/Capabilities.h"

using game::Strings;
using game::ZuStringManager;

namespace {

class ZuStringManagerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::system::Capabilities::reset();
    ZuStringManager::reset();
  }
  std::string textFor(const std::string& language, const std::string& id) {
    platform::system::Capabilities::setLanguage(language);
    ZuStringManager::reset();
    ZuStringManager::getInstance().initLanguage();
    return ZuStringManager::getInstance().getString(id);
  }
};

TEST_F(ZuStringManagerTest, LanguageCodeChoosesTheDictionaryAsAWholeString) {
  // The id is held by reference to the static constants in Strings.
  struct Case {
    const char* language;
    const std::string& id;
    const char* text;
  } cases[] = {
      {"ru", Strings::PAUSED, "пауза"},
      {"fr", Strings::TAP_TO_RESTART, "appuyez pour\nrecommencer !"},
      {"pt", Strings::TUTORIAL_LEFT, "toca no lado\nesquerdo do ecrã\npara saltar"},
      {"en", Strings::PAUSED, "paused"},
      {"de", Strings::PAUSED, "paused"},
      {"pt-BR", Strings::PAUSED, "paused"},
      {"RU", Strings::PAUSED, "paused"},
      {"", Strings::TAP_TO_PLAY, "tap to play"},
  };
  for (const Case& c : cases) EXPECT_EQ(textFor(c.language, c.id), c.text) << c.language;
}

// Credit headings read in English in Portuguese and French, but are translated in Russian.
TEST_F(ZuStringManagerTest, CreditHeadingsFallBackToEnglishExceptInRussian) {
  EXPECT_EQ(textFor("pt", Strings::CREDITS_ART), "art");
  EXPECT_EQ(textFor("fr", Strings::CREDITS_SOUND), "music");
  EXPECT_EQ(textFor("ru", Strings::CREDITS_ART), "арт");
}

// Uses the instance without calling initLanguage. An empty id gives an empty string, and an
// unknown id comes back wrapped in brackets.
TEST_F(ZuStringManagerTest, EmptyAndUnknownIds) {
  auto& strings = ZuStringManager::getInstance();
  EXPECT_EQ(strings.getString(""), "");
  EXPECT_EQ(strings.getString("NO_SUCH_TEXT"), "[NO_SUCH_TEXT]");
}

// Equal sizes plus every English id being present mean each dictionary has exactly English's ids.
TEST_F(ZuStringManagerTest, EveryDictionaryHoldsEveryIdWithText) {
  for (const auto* dict : {&Strings::pt(), &Strings::fr(), &Strings::rus()}) {
    EXPECT_EQ(dict->size(), Strings::eng().size());
    for (const auto& [id, text] : Strings::eng()) {
      ASSERT_TRUE(dict->count(id)) << id;
      EXPECT_FALSE(dict->at(id).empty()) << id;
    }
  }
}

TEST_F(ZuStringManagerTest, ShareMessageEndsWithTheConfiguredStoreAddress) {
  const std::string previous = Strings::storeAddress();
  Strings::setStoreAddress("https://store.example/drifton");
  EXPECT_EQ(Strings::eng().at(Strings::SHARE_MESSAGE),
            "OMG! I scored % points in #Drifton. https://store.example/drifton");
  EXPECT_EQ(Strings::rus().at(Strings::SHARE_MESSAGE),
            "Мой результат в #Drifton % очков. Это реально круто! https://store.example/drifton");
  // Restored so later tests see the address they started with.
  Strings::setStoreAddress(previous);
}

}  // namespace
