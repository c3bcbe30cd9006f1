#pragma once
#include <memory>
#include <string>

#include "game/framework/Strings.h"

namespace game {

// Looks texts up by id in the dictionary chosen once at start-up from the platform's language.
class ZuStringManager {
 public:
  static ZuStringManager& getInstance();
  // A fresh instance (English), for tests.
  static void reset();

  // "pt", "ru" and "fr" select their dictionaries when they are the whole language code; every other
  // code (regional variants such as "pt-BR" included) gives English.
  void initLanguage();
  void setLanguage(const Strings::Dictionary& dictionary) { curLangDict = &dictionary; }
  // The empty string for the empty id; "[" + id + "]" for an id the dictionary lacks.
  std::string getString(const std::string& stringId) const;
  const Strings::Dictionary& currentDictionary() const { return *curLangDict; }

 private:
  const Strings::Dictionary* curLangDict = &Strings::eng();
};

}  // namespace game
