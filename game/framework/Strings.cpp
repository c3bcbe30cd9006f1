/*
 * Builds the four language dictionaries once, on first use, from a fixed table of ids and
 * per-language texts. Empty cells take the English text, and the store address is appended to each
 * share sentence. The public getters index the same static array. setStoreAddress rewrites the
 * address and every dictionary's share message in place, so references already returned see the
 * new text.
 */
#include "game/framework/Strings.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/Log.h"

namespace game {

namespace {

// eng, pt, fr, rus per id; an empty cell takes the English text.
struct Row {
  // Points at the Strings constant, so the dictionary key is the id's own text.
  const std::string* id;
  std::array<const char*, 4> texts;
};

// The count 22 must equal the number of rows listed: a row left out would be value-initialized
// with a null id, which dictionaries() dereferences.
const std::array<Row, 22>& rows() {
  static const std::array<Row, 22> table{{
      {&Strings::TUTORIAL_RIGHT,
       {"tap right side\nto move", "toca no lado\ndireito do ecrã\npara mover", "appuyez à droite pour avancer",
        "тапните по правой стороне, чтобы двигаться вперед"}},
      {&Strings::TUTORIAL_LEFT,
       {"tap left side\nto jump", "toca no lado\nesquerdo do ecrã\npara saltar", "appuyez à gauche pour sauter",
        "тапните по левой стороне, чтобы преодолеть препятствие"}},
      {&Strings::TAP_TO_PLAY, {"tap to play", "toca para jogar", "appuyez pour jouer", "тапните, чтобы начать"}},
      {&Strings::TAP_TO_CONTINUE, {"tap to continue", "toca para continuar", "appuyez pour continuer", "продолжить"}},
      {&Strings::TAP_TO_SKIP, {"tap to skip", "toca para passar à frente", "appuyez pour passer", "пропустить"}},
      {&Strings::TAP_TO_RESTART,
       {"tap to restart", "toca para recomeçar", "appuyez pour\nrecommencer !", "начать заново"}},
      {&Strings::PAUSED, {"paused", "pausa", "pause", "пауза"}},
      {&Strings::WRONG_TAP, {"wrong tap!", "toque errado!", "mauvais côté !", "неверный тап!"}},
      {&Strings::BEST_SCORE, {"best score", "melhor pontuação", "meilleur score", "лучший счет"}},
      {&Strings::RATE_US,
       {"like the game?\nrate us!", "gostas do jogo? dá-nos o teu voto!", "vous aimez le jeu ?\nnotez-le !",
        "нравится игра? проголосуйте за нас!"}},
      {&Strings::SHARE_US,
       {"wow! perfect score.\nwant to share?", "excelente pontuação! queres partilhar?",
        "wow ! score parfait.\nvoulez-vous partager ?", "отличный результат!\nне хотите им поделиться?"}},
      {&Strings::NEW_BEST, {"new best!", "nova melhor pontuação!", "nouveau meilleur score !", "новый рекорд!"}},
      {&Strings::SELECTED, {"selected", "selecionado", "sélectionné", "выбран"}},
      {&Strings::TAP_LEFT, {"tap left", "toca à esquerda", "appuyez à gauche", "тап слева"}},
      {&Strings::TAP_RIGHT, {"tap right", "toca à direita", "appuyez à droite", "тап справа"}},
      {&Strings::CREDITS_PROGRAMMING, {"programming / game design", "", "", "программирование"}},
      {&Strings::CREDITS_ART, {"art", "", "", "арт"}},
      {&Strings::CREDITS_SOUND, {"music", "", "", "музыка"}},
      {&Strings::CREDITS_PERSON_1, {"mira halvorsen", "", "", "мира хальворсен"}},
      {&Strings::CREDITS_PERSON_2, {"teodor vance", "", "", "теодор вэнс"}},
      {&Strings::CREDITS_PERSON_3, {"lina okafor", "", "", "лина окафор"}},
      {&Strings::CREDITS_PERSON_4, {"jonas brekke", "", "", "йонас брекке"}},
  }};
  return table;
}

// One sentence per language in eng, pt, fr, rus order; "%" is where Utils::ReplaceSubstring later
// puts the score.
const std::array<const char*, 4> kShareSentences{
    "OMG! I scored % points in #Drifton.",
    "OMG! Consegui % pontos no #Drifton.",
    "OMG ! j'ai fait % points à #Drifton.",
    "Мой результат в #Drifton % очков. Это реально круто!",
};

// A function-local static, so the address exists whenever dictionaries() or setStoreAddress first
// reaches it, whatever order static objects start in.
std::string& address() {
  static std::string value = "https://drifton.example/app";
  return value;
}

std::array<Strings::Dictionary, 4>& dictionaries() {
  // Filled by an immediately invoked lambda, so all four maps are built together on the first call
  // and never again.
  static std::array<Strings::Dictionary, 4> dicts = [] {
    std::array<Strings::Dictionary, 4> result;
    for (const Row& row : rows()) {
      for (std::size_t lang = 0; lang < 4; ++lang) {
        // A cell counts as empty when its first character is the terminator. For example,
        // CREDITS_ART in pt and fr takes the English text.
        const char* text = row.texts[lang][0] ? row.texts[lang] : row.texts[0];
        result[lang][*row.id] = text;
      }
    }
    // SHARE_MESSAGE has no table row; it is added here because its text ends with the store
    // address, which setStoreAddress can later replace.
    for (std::size_t lang = 0; lang < 4; ++lang)
      result[lang][Strings::SHARE_MESSAGE] = std::string(kShareSentences[lang]) + " " + address();
    return result;
  }();
  return dicts;
}

}  // namespace

const Strings::Dictionary& Strings::eng() { return dictionaries()[0]; }
const Strings::Dictionary& Strings::pt() { return dictionaries()[1]; }
const Strings::Dictionary& Strings::fr() { return dictionaries()[2]; }
const Strings::Dictionary& Strings::rus() { return dictionaries()[3]; }

const std::string& Strings::storeAddress() { return address(); }

// The four share messages were built with the old address, so all of them are rebuilt from their
// sentences.
void Strings::setStoreAddress(const std::string& value) {
  address() = value;
  for (std::size_t lang = 0; lang < 4; ++lang)
    dictionaries()[lang][SHARE_MESSAGE] = std::string(kShareSentences[lang]) + " " + value;
}

void Strings::traceAllTexts() {
  // Lower-cases ASCII only: the Cyrillic texts are written in lower case already.
  for (std::size_t lang : {0u, 2u, 1u, 3u}) {
    for (const Row& row : rows()) {
      // at() throws for an unknown id, but every row id was inserted into every dictionary above,
      // so each lookup finds its text.
      std::string text = dictionaries()[lang].at(*row.id);
      // The lambda takes unsigned char so that UTF-8 bytes above 127 reach std::tolower as
      // non-negative values, as it requires.
      std::transform(text.begin(), text.end(), text.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      platform::trace(text);
    }
  }
}

}  // namespace game
