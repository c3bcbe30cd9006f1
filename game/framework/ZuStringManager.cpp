/*
 * Holds one instance whose dictionary pointer selects the language: initLanguage sets it from the
 * platform's code and getString reads it.
 */
#include "game/framework/ZuStringManager.h"

#include "platform/system/Capabilities.h"

namespace game {

namespace {
std::unique_ptr<ZuStringManager>& instance() {
  static std::unique_ptr<ZuStringManager> value;
  return value;
}
}  // namespace

ZuStringManager& ZuStringManager::getInstance() {
  if (!instance()) instance() = std::make_unique<ZuStringManager>();
  return *instance();
}

void ZuStringManager::reset() { instance() = std::make_unique<ZuStringManager>(); }

void ZuStringManager::initLanguage() {
  const std::string& code = platform::system::Capabilities::language();
  // Only an exact code matches, so "pt-BR" gets English.
  if (code == "pt")
    setLanguage(Strings::pt());
  else if (code == "ru")
    setLanguage(Strings::rus());
  else if (code == "fr")
    setLanguage(Strings::fr());
  else
    setLanguage(Strings::eng());
}

std::string ZuStringManager::getString(const std::string& stringId) const {
  // Unknown ids come back bracketed, so "title" gives "[title]" and a missing text stays visible
  // on screen.
  if (stringId.empty()) return {};
  auto found = curLangDict->find(stringId);
  if (found == curLangDict->end()) return "[" + stringId + "]";
  return found->second;
}

}  // namespace game
