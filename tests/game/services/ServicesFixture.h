#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/services/testing/RecordingServices.h"

namespace servicestest {

// Recording services on a fresh temporary data folder, and fresh game singletons (profile, sound,
// ads, achievements, resources) for every test.
class ServicesFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The profile store's file in the data folder.
  std::filesystem::path profileFile() const;
  void writeProfileFile(const std::string& text) const;
  std::string readFile(const std::filesystem::path& file) const;
  // The games service's calls from `start` on that report something.
  std::vector<std::string> reports() const;

  std::filesystem::path dataFolder;
  std::unique_ptr<platform::services::testing::RecordingServices> services;
};

}  // namespace servicestest
