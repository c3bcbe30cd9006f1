/*
 * Gives each test a new temporary data folder with recording services on it, and fresh game
 * singletons before and after the test. TearDown also clears the AtomicFile hooks, so a hook set
 * by a test that failed midway does not reach the next test. The helpers locate, write and read
 * the profile store file, and pick the report calls out of the games service's calls.
 */
#include "ServicesFixture.h"

#include <fstream>
#include <iterator>
#include <random>

#include "game/framework/GameData.h"
#include "game/framework/ZuResourceManager.h"
#include "game/framework/ZuSoundManager.h"
#include "game/framework/ZuStateManager.h"
#include "game/services/AchievementsManager.h"
#include "game/services/AdsManager.h"
#include "platform/services/AtomicFile.h"

namespace servicestest {

namespace {
// Resets every game singleton the tests touch, so each test builds fresh instances on the current
// services.
void resetGame() {
  game::ZuStateManager::reset();
  game::AdsManager::reset();
  game::AchievementsManager::reset();
  game::GameData::reset();
  game::ZuSoundManager::reset();
  game::ZuResourceManager::reset();
}
}  // namespace

void ServicesFixture::SetUp() {
  std::random_device random;
  // The random suffix keeps the folders of separate tests and runs apart.
  dataFolder = std::filesystem::temp_directory_path() / ("drifton-services-" + std::to_string(random()));
  std::filesystem::create_directories(dataFolder);
  services = std::make_unique<platform::services::testing::RecordingServices>(dataFolder);
  resetGame();
}

void ServicesFixture::TearDown() {
  resetGame();
  platform::services::AtomicFile::setBeforeRenameHook(nullptr);
  platform::services::AtomicFile::setOpenForReadHook(nullptr);
  // The services go first, then the folder; errors from the removal are ignored so that they
  // cannot fail a test.
  services.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dataFolder, ignored);
}

std::filesystem::path ServicesFixture::profileFile() const {
  // The same path the profile store uses inside the data folder.
  return dataFolder / "stores" / (game::GameData::SHARED_OBJECT_NAME + ".json");
}

void ServicesFixture::writeProfileFile(const std::string& text) const {
  std::filesystem::create_directories(profileFile().parent_path());
  // Binary mode writes the text byte for byte, so tests can give unparsable or cut-short content.
  std::ofstream(profileFile(), std::ios::binary) << text;
}

std::string ServicesFixture::readFile(const std::filesystem::path& file) const {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> ServicesFixture::reports() const {
  std::vector<std::string> result;
  // rfind at position 0 is a prefix test: only calls that begin with "report" are kept, in
  // recorded order.
  for (const auto& call : services->gamesService->calls)
    if (call.rfind("report", 0) == 0) result.push_back(call);
  return result;
}

}  // namespace servicestest
