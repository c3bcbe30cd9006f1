/*
 * Turns downloaded campaign text into an outcome and a list of campaigns, counting unusable
 * entries instead of failing on them.
 */
#include "game/menus/CampaignList.h"

#include <cmath>
#include <exception>

#include "platform/Json.h"
#include "platform/Log.h"

namespace game {

namespace {

std::string stringOf(const platform::VariantMap& entry, const char* key) {
  const auto& value = entry.get(key);
  // Keys that are missing or hold a non-string value give an empty text.
  return value.isString() ? value.string() : std::string();
}

}  // namespace

std::string CampaignList::idOf(const platform::Variant& id) {
  std::string key;
  if (id.isString()) {
    key = id.string();
  } else if (id.isNumber() && std::isfinite(id.toNumber())) {
    key = id.toString();
  } else {
    return {};
  }
  // Keeps ids of 1 to 64 bytes. Bytes from 0x80 up pass, so UTF-8 text stays.
  if (key.empty() || key.size() > MAX_ID_LENGTH) return {};
  for (unsigned char c : key)
    if (c < 0x20 || c == 0x7F) return {};
  return key;
}

CampaignList CampaignList::parse(std::string_view text) {
  CampaignList list;
  platform::Variant root;
  try {
    // A parse failure is reported with the parser's message instead of being thrown.
    root = platform::Json::parse(text);
  } catch (const std::exception& e) {
    list.outcome = Outcome::Unreadable;
    list.error = e.what();
    return list;
  }
  // Without an object root holding apps, the outcome stays NoApps.
  if (!root.isMap() || !root.mapPtr()->has("apps")) return list;
  const auto& apps = root.mapPtr()->get("apps");
  if (!apps.isArray()) {
    list.outcome = Outcome::Unreadable;
    list.error = "apps is not a list";
    return list;
  }
  list.outcome = Outcome::Campaigns;
  for (const auto& item : *apps.arrayPtr()) {
    std::string id = item.isMap() ? idOf(item.mapPtr()->get("Id")) : std::string();
    // An unusable entry is counted and dropped: an entry whose Id is an empty string raises
    // skipped by 1 and adds no campaign.
    if (id.empty()) {
      ++list.skipped;
      continue;
    }
    const auto& entry = *item.mapPtr();
    Campaign campaign;
    campaign.id = std::move(id);
    campaign.image = stringOf(entry, "Image");
    campaign.link = stringOf(entry, "Link");
    campaign.appname = stringOf(entry, "Appname");
    const auto& repeat = entry.get("Repeat");
    campaign.repeat = repeat.isNumber() ? repeat.toNumber() : NAN;
    list.campaigns.push_back(std::move(campaign));
  }
  return list;
}

std::string CampaignList::excerpt(std::string_view text) { return platform::Log::excerpt(text, MAX_EXCERPT); }

}  // namespace game
