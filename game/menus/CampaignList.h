#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Variant.h"

namespace game {

// One campaign of the cross-promotion's list, as read from the network: nothing here is trusted yet.
struct Campaign {
  // The text form of the list's `Id`: a key of the impression store, never a file name.
  std::string id;
  std::string image;
  std::string link;
  std::string appname;
  // NaN when missing or not a number: such a campaign is never shown.
  double repeat = 0;
};

// Reads the campaign list (`{"apps": [...]}`). Entries that are not objects, or whose `Id` is neither
// a string nor a number, or is empty, too long or holds control characters, are skipped; every usable
// entry is kept, in list order (the download's byte limit bounds how many there can be).
class CampaignList {
 public:
  static constexpr std::size_t MAX_ID_LENGTH = 64;
  static constexpr std::size_t MAX_EXCERPT = 512;

  enum class Outcome {
    Campaigns,   // `apps` was a list (maybe empty)
    NoApps,      // null, not an object, or without `apps`: nothing to do
    Unreadable,  // not JSON, or `apps` not a list
  };

  Outcome outcome = Outcome::NoApps;
  std::vector<Campaign> campaigns;
  // Why the text was unreadable.
  std::string error;
  // Entries skipped as unusable.
  std::size_t skipped = 0;

  static CampaignList parse(std::string_view text);
  // The store key of an `Id` value, or "" when it cannot be one.
  static std::string idOf(const platform::Variant& id);
  // `text` cut to MAX_EXCERPT bytes, with control characters and broken UTF-8 escaped, fit for one
  // debug line.
  static std::string excerpt(std::string_view text);
};

}  // namespace game
