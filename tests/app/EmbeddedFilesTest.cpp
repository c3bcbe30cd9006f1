/*
 * Checks that app::EmbeddedFiles holds exactly five files, each equal byte for byte to its copy
 * under bundle/embedded in the source tree, and that asking for an unknown name throws
 * platform::Error.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/EmbeddedFiles.h"
#include "platform/Errors.h"

TEST(EmbeddedFiles, HoldTheBundlesLaunchPictureAndFontDescriptionsByteForByte) {
  ASSERT_EQ(app::EmbeddedFiles::all().size(), 5u);
  for (const auto& file : app::EmbeddedFiles::all()) {
    std::ifstream in(std::string(DRIFTON_SOURCE_DIR) + "/bundle/embedded/" + file.name, std::ios::binary);
    const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(onDisk.empty()) << file.name;
    EXPECT_TRUE(app::EmbeddedFiles::bytes(file.name) == onDisk) << file.name;
  }
  EXPECT_THROW(app::EmbeddedFiles::bytes("settings.json"), platform::Error);
}
