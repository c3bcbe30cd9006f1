#include <cmath>
#include <string>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "game/menus/CampaignList.h"

// The cross-promotion's campaign list as it comes from the network: read, and every kept campaign
// checked to be usable as the impression store's key.
DRIFTON_FUZZ_TARGET(CampaignList) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto list = game::CampaignList::parse(text);
  if (list.campaigns.size() > size / 8) __builtin_trap();  // `{"Id":1}` is the smallest campaign
  for (const auto& campaign : list.campaigns) {
    if (campaign.id.empty() || campaign.id.size() > game::CampaignList::MAX_ID_LENGTH) __builtin_trap();
    for (unsigned char c : campaign.id)
      if (c < 0x20 || c == 0x7F) __builtin_trap();
  }
  const std::string line = game::CampaignList::excerpt(text);
  for (unsigned char c : line)
    if (c < 0x20 || c == 0x7F) __builtin_trap();
  return 0;
}
