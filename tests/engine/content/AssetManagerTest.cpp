/*
 * Tests the file-based AssetManager: deriving names and extensions from URLs, walking lists and
 * folders into the queue, copying texture options at enqueue time, the shape of progress reports,
 * typing by extension and first bytes, logging broken inputs while still finishing the run,
 * purging mid-run, recovering from a lost context, and how the stores replace, list and dispose
 * shared textures. Each test writes its files into its own temporary directory. load runs the
 * queue until the final 1.0 report. The last test loads the game's bundled folders from the
 * application directory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/AssetManager.h"
#include "engine/content/BitmapFont.h"
#include "engine/content/TextField.h"
#include "engine/content/TextureAtlas.h"
#include "engine/gpu/ConcreteTexture.h"
#include "engine/gpu/SubTexture.h"
#include "engine/gpu/Texture.h"
#include "engine/gpu/TextureOptions.h"
#include "platform/ByteArray.h"
#include "platform/Errors.h"
#include "platform/display3D/Stage3D.h"
#include "platform/filesystem/File.h"
#include "platform/filesystem/FileLoader.h"
#include "platform/xml/XMLDocument.h"
#include "tests/engine/content/ContentFixture.h"
#include "tests/support/PngWriter.h"

namespace fs = std::filesystem;
using engine::utils::AssetManager;
using engine::utils::AssetSource;
using platform::filesystem::File;

namespace {

class AssetManagerTest : public contenttest::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    // The directory name combines the process id and the test name, so concurrent runs do not
    // collide. It is wiped before use and again in TearDown.
    dir = fs::temp_directory_path() / ("drifton_assets_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The manager is released before its source files are deleted.
    manager.reset();
    fs::remove_all(dir);
    ContentFixture::TearDown();
  }
  std::string file(const std::string& name, const std::string& content) {
    testsupport::writeFile((dir / name).string(), content);
    return (dir / name).string();
  }
  std::string png(const std::string& name, int w = 8, int h = 8) {
    testsupport::writeFile((dir / name).string(), testsupport::makePng(w, h, 0xFFFFFFFFu));
    return (dir / name).string();
  }
  // Runs the queue to its end; returns every progress report.
  std::vector<double> load() {
    std::vector<double> reports;
    manager->loadQueue([&](double p) { reports.push_back(p); });
    pumpUntil([&] { return !reports.empty() && reports.back() == 1.0; }, 500);
    return reports;
  }

  fs::path dir;
  std::shared_ptr<AssetManager> manager = std::make_shared<AssetManager>();
};

TEST_F(AssetManagerTest, NamesFollowTheUrlRule) {
  struct Row {
    std::string input;
    std::optional<std::string> name, extension;
  };
  // The extension is whatever follows the last dot, and the query is stripped. Both slash kinds
  // separate folders. A trailing slash yields no name. A leading-dot name such as ".hidden" has no
  // extension.
  std::vector<Row> rows = {{"app:/art_1/tiles.png", "tiles", "png"}, {"sound/music.mp3", "music", "mp3"},
                           {"data/level.1.xml?v=2", "level.1", "xml"}, {"readme", "readme", std::nullopt},
                           {"my image.png", "my image", "png"},        {"C:\\assets\\coin.atf", "coin", "atf"},
                           {"folder/", std::nullopt, std::nullopt},    {"a.b.c", "a.b", "c"},
                           {"dir/.hidden", ".hidden", std::nullopt},   {"file?v=1", "file", std::nullopt}};
  for (const auto& row : rows) {
    EXPECT_EQ(AssetManager::getBasenameFromUrl(row.input), row.name) << row.input;
    EXPECT_EQ(AssetManager::getExtensionFromUrl(row.input), row.extension) << row.input;
  }
  // getName decodes %20. enqueueWithName keeps the original case, "Logo", and throws with the
  // source quoted when no name can be derived.
  EXPECT_EQ(manager->getName("my%20image.png"), "my image");
  EXPECT_EQ(manager->enqueueWithName("x/Logo.PNG"), "Logo");
  try {
    manager->enqueueWithName("folder/");
    FAIL();
  } catch (const platform::ArgumentError& e) {
    EXPECT_EQ(e.message(), "Could not extract name from String 'folder/'");
  }
  // A source that is neither a string nor a file is refused.
  EXPECT_THROW(manager->getName(AssetSource(platform::Variant(3))), platform::ArgumentError);
}

TEST_F(AssetManagerTest, EnqueueWalksListsAndFoldersSkippingHiddenOnes) {
  png("walk/a.png");
  file("walk/.hidden", "x");
  file("walk/.secret/c.xml", "<c/>");
  file("walk/sub/b.xml", "<b/>");
  // The folder is walked recursively. Hidden files and hidden folders are skipped, the int entry
  // is logged and ignored, and the missing file is logged, which leaves only a and b queued.
  manager->enqueue({AssetSource(std::vector<AssetSource>{AssetSource(File(dir / "walk")), AssetSource(platform::Variant(7))}),
                    AssetSource(File(dir / "missing"))});
  std::vector<std::string> names;
  for (const auto& entry : manager->queue()) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(logged("[AssetManager] Ignoring unsupported asset type: int"));
  EXPECT_TRUE(logged("[AssetManager] File or directory not found: '" + File(dir / "missing").url() + "'"));
}

TEST_F(AssetManagerTest, TextureOptionsAreCopiedWhenQueuedAndConnectionsMustBePositive) {
  // Each entry captures the options in force when it is queued, so the later scaleFactor(2)
  // reaches only the second entry.
  manager->enqueueWithName("one.png");
  manager->scaleFactor(2);
  manager->enqueueWithName("two.png");
  EXPECT_EQ(manager->queue()[0].options->scale(), 1);
  EXPECT_EQ(manager->queue()[1].options->scale(), 2);
  // A zero connection count is refused and the default of 3 stays. A null progress callback is
  // refused too.
  EXPECT_THROW(manager->numConnections(0), platform::ArgumentError);
  EXPECT_EQ(manager->numConnections(), 3);
  EXPECT_THROW(manager->loadQueue(nullptr), platform::ArgumentError);
}

TEST_F(AssetManagerTest, AnEmptyQueueReportsOneAtOnceWithoutAnEngine) {
  std::vector<double> reports;
  // An empty queue reports 1.0 synchronously, even without an engine. A non-empty queue without an
  // engine throws and stays queued.
  manager->loadQueue([&](double p) { reports.push_back(p); });
  EXPECT_EQ(reports, std::vector<double>{1.0});
  manager->enqueueWithName("x.png");
  EXPECT_THROW(manager->loadQueue([](double) {}), platform::Error);
  EXPECT_EQ(manager->numQueuedAssets(), 1);
}

TEST_F(AssetManagerTest, ProgressRisesToPointNineThenTheXmlPassThenExactlyOneFinalOne) {
  createEngine();
  // big.bin spans two loader slices, so the first report comes at half of its download.
  testsupport::writeFile((dir / "big.bin").string(), std::vector<std::uint8_t>(2 * platform::filesystem::FileLoader::SLICE_BYTES, 'x'));
  png("atlas.png", 16, 16);
  png("digits.png", 16, 16);
  file("digits.fnt", R"(<font><info face="other" size="8"/><common lineHeight="8" base="7"/>
      <pages><page id="0" file="digits.png"/></pages><chars><char id="48" x="0" y="0" width="4" height="5" xoffset="0" yoffset="2" xadvance="5"/></chars></font>)");
  file("atlas.xml", R"(<TextureAtlas imagePath="atlas.png"><SubTexture name="tile" x="0" y="0" width="8" height="8"/></TextureAtlas>)");
  // One connection loads the files one at a time, which makes the first report predictable.
  manager->numConnections(1);
  manager->enqueue({(dir / "big.bin").string(), (dir / "digits.fnt").string(), (dir / "atlas.xml").string(),
                    (dir / "digits.png").string(), (dir / "atlas.png").string()});
  auto reports = load();
  ASSERT_GE(reports.size(), 4u);
  // Half of the first of 5 assets, weighted 0.8 within the 0.9 load phase: 0.5 * 0.8 / 5 * 0.9 =
  // 0.072.
  EXPECT_DOUBLE_EQ(reports[0], 0.5 * 0.8 / 5 * 0.9);  // half of the first download
  EXPECT_EQ(std::count(reports.begin(), reports.end(), 1.0), 1);
  std::size_t n = reports.size();
  EXPECT_EQ(reports[n - 1], 1.0);
  // With two XML descriptions (font and atlas), the last tenth moves in thirds: 0.9, then 0.9333,
  // then 0.9667, and then exactly one 1.0.
  EXPECT_DOUBLE_EQ(reports[n - 2], 0.9 + (1.0 - 0.9) * 2 / 3);
  EXPECT_DOUBLE_EQ(reports[n - 3], 0.9 + (1.0 - 0.9) * 1 / 3);
  EXPECT_DOUBLE_EQ(reports[n - 4], 0.9);
  for (std::size_t i = 0; i + 3 < n; ++i) EXPECT_LE(reports[i], 0.9);
  EXPECT_FALSE(manager->isLoading());

  ASSERT_NE(manager->getTextureAtlas("atlas"), nullptr);
  // The atlas's texture is also stored under "atlas" and its region "tile" is reachable as a
  // texture. The atlas XML itself is not kept.
  EXPECT_EQ(manager->getTexture("atlas"), manager->getTextureAtlas("atlas")->texture());
  EXPECT_NE(manager->getTexture("tile"), nullptr);
  EXPECT_EQ(manager->getXml("atlas"), nullptr);
  // The font is registered under its page texture's name, "digits", not under its face name,
  // "other".
  EXPECT_NE(engine::text::TextField::getBitmapFont("digits"), nullptr);  // the texture's name, not the face
  EXPECT_EQ(engine::text::TextField::getBitmapFont("other"), nullptr);
  auto atlasLine = std::find(log.begin(), log.end(), "[AssetManager] Adding texture atlas 'atlas'");
  auto fontLine = std::find(log.begin(), log.end(), "[AssetManager] Adding bitmap font 'digits'");
  EXPECT_LT(atlasLine, fontLine);  // atlases first
  // The names come back sorted and include atlas regions.
  EXPECT_EQ(manager->getTextureNames(), (std::vector<std::string>{"atlas", "digits", "tile"}));
}

TEST_F(AssetManagerTest, TypesFollowExtensionThenFirstBytes) {
  createEngine();
  png("logo.PNG");
  // Leading newlines and blanks are skipped before "{", so data.bin parses as JSON.
  file("data.bin", "\n\n {\"a\": 1}");
  // wide.json carries a UTF-16LE byte order mark ahead of the array [2].
  testsupport::writeFile((dir / "wide.json").string(), std::vector<std::uint8_t>{0xFF, 0xFE, '[', 0, '2', 0, ']', 0});
  // A leading tab is not skipped, so tabbed.xml is kept as plain bytes.
  file("tabbed.xml", "\t<a/>");
  file("level.xml", "<level id='3'/>");
  file("broken.json", "{ nope");
  file("raw.dat", "plain bytes");
  manager->enqueue({(dir / "logo.PNG").string(), (dir / "data.bin").string(), (dir / "wide.json").string(),
                    (dir / "tabbed.xml").string(), (dir / "level.xml").string(), (dir / "broken.json").string(),
                    (dir / "raw.dat").string(), (dir / "gone.png").string()});
  std::vector<std::string> parseErrors, ioErrors;
  manager->addEventListener("parseError", [&](engine::events::Event& e) { parseErrors.push_back(e.data().toString()); });
  manager->addEventListener("ioError", [&](engine::events::Event& e) { ioErrors.push_back(e.data().toString()); });
  auto reports = load();
  EXPECT_EQ(reports.back(), 1.0);
  EXPECT_NE(manager->getTexture("logo"), nullptr);
  EXPECT_EQ(manager->getObject("data").mapPtr()->get("a").toNumber(), 1);
  ASSERT_TRUE(manager->getObject("wide").isArray());
  EXPECT_EQ(manager->getObject("wide").arrayPtr()->at(0).toNumber(), 2);
  EXPECT_NE(manager->getByteArray("tabbed"), nullptr);
  ASSERT_NE(manager->getXml("level"), nullptr);
  EXPECT_EQ(manager->getXml("level")->root().attribute("id"), "3");
  EXPECT_EQ(manager->getByteArray("raw")->length(), 11u);
  // The parse error carries the asset's name. The I/O error for the missing file carries its path.
  EXPECT_EQ(parseErrors, std::vector<std::string>{"broken"});
  EXPECT_EQ(ioErrors, std::vector<std::string>{(dir / "gone.png").string()});
}

TEST_F(AssetManagerTest, FirstBytesSkipMarksAndBlanksButNotTabs) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    bool isXml;
  };
  // Byte order marks and zero bytes are skipped, and a tab is not. Empty input, or a mark with
  // nothing after it, never matches.
  for (const auto& c : std::vector<Case>{{{0xEF, 0xBB, 0xBF, '<'}, true},
                                         {{0xFF, 0xFE, '<', 0}, true},
                                         {{0, '<'}, true},
                                         {{9, '<'}, false},
                                         {{}, false},
                                         {{0xFE, 0xFF}, false}}) {
    EXPECT_EQ(AssetManager::byteArrayStartsWith(platform::ByteArray(c.bytes), '<'), c.isXml);
  }
  // The subtype is lowercased and parameters are dropped. text/plain and the empty string give no
  // extension.
  EXPECT_EQ(AssetManager::extensionFromContentType("Image/PNG; charset=binary"), "png");
  EXPECT_EQ(AssetManager::extensionFromContentType("audio/mpeg"), "mpeg");
  EXPECT_EQ(AssetManager::extensionFromContentType("text/plain"), std::nullopt);
  EXPECT_EQ(AssetManager::extensionFromContentType(""), std::nullopt);
}

TEST_F(AssetManagerTest, BrokenDescriptionsAndRefusedTexturesAreLoggedAndTheRunStillEnds) {
  createEngine();
  file("noimage.xml", "<TextureAtlas><SubTexture name='x' x='0' y='0' width='1' height='1'/></TextureAtlas>");
  file("nopage.fnt", "<font><info face='f' size='8'/><common lineHeight='8'/></font>");
  file("lonely.xml", "<TextureAtlas imagePath='absent.png'/>");
  // noimage and nopage each produce one "Could not process XML" line. lonely names a texture that
  // never arrives. huge is refused by the context and logged once. The run still ends with one
  // 1.0.
  png("huge.png", 4096, 1);  // wider than any texture this context takes
  manager->enqueue({(dir / "noimage.xml").string(), (dir / "nopage.fnt").string(), (dir / "lonely.xml").string(),
                    (dir / "huge.png").string()});
  auto reports = load();
  EXPECT_EQ(std::count(reports.begin(), reports.end(), 1.0), 1);
  EXPECT_TRUE(logged("[AssetManager] Cannot create atlas: texture 'absent' is missing."));
  EXPECT_EQ(manager->getTexture("huge"), nullptr);
  int processLines = 0, textureLines = 0;
  for (const auto& line : log) {
    processLines += line.rfind("[AssetManager] Could not process XML: ", 0) == 0;
    textureLines += line.rfind("[AssetManager] Could not create texture 'huge': ", 0) == 0;
  }
  EXPECT_EQ(processLines, 2);
  EXPECT_EQ(textureLines, 1);
}

TEST_F(AssetManagerTest, PurgeQueueDuringARunStopsItsReports) {
  createEngine();
  for (int i = 0; i < 6; ++i) png("p" + std::to_string(i) + ".png");
  for (int i = 0; i < 6; ++i) manager->enqueue((dir / ("p" + std::to_string(i) + ".png")).string());
  std::vector<double> reports;
  manager->loadQueue([&](double p) { reports.push_back(p); });
  EXPECT_TRUE(manager->isLoading());
  // The purge comes after the first texture is stored. Reports then stop at once, p0 stays stored,
  // and p5 never arrives.
  pumpUntil([&] { return manager->getTexture("p0") != nullptr; });
  manager->purgeQueue();
  std::size_t seen = reports.size();
  EXPECT_FALSE(manager->isLoading());
  pump(50);
  EXPECT_EQ(reports.size(), seen);
  EXPECT_NE(manager->getTexture("p0"), nullptr);  // what was stored stays
  EXPECT_EQ(manager->getTexture("p5"), nullptr);
}

TEST_F(AssetManagerTest, ALostContextWhileLoadingIsRetriedAndRestoredTexturesAreReported) {
  createEngine(true);
  png("first.png");
  manager->enqueue((dir / "first.png").string());
  std::vector<double> reports;
  manager->loadQueue([&](double p) { reports.push_back(p); });
  // Losing the context mid-load logs a retry, and the run still completes with first stored.
  engine->stage3D()->loseContext();
  pumpUntil([&] { return !reports.empty() && reports.back() == 1.0; });
  EXPECT_TRUE(logged("[AssetManager] Context lost while processing assets, retrying ..."));
  ASSERT_NE(manager->getTexture("first"), nullptr);

  png("second.png");
  png("third.png");
  manager->enqueue({(dir / "second.png").string(), (dir / "third.png").string()});
  load();
  int restored = 0;
  manager->addEventListener("texturesRestored", [&] { ++restored; });
  engine->stage3D()->loseContext();
  // A loss after loading has finished emits texturesRestored. The extra pumps confirm it is
  // emitted only once.
  pumpUntil([&] { return restored > 0; });
  pump(20);
  EXPECT_EQ(restored, 1);
}

// A texture that counts its disposals.
class CountingTexture : public engine::textures::SubTexture {
 public:
  using SubTexture::SubTexture;
  // Counts the call and then disposes as usual, so tests can see whether a shared texture was
  // freed.
  void dispose() override {
    ++disposals;
    SubTexture::dispose();
  }
  int disposals = 0;
};

TEST_F(AssetManagerTest, StoresReplaceAndListWithoutDisposingSharedTextures) {
  createEngine();
  auto plain = std::make_shared<CountingTexture>(texture(8, 8));
  // "sheet" is stored both as a plain texture and as an atlas over that same texture.
  manager->addTexture("sheet", plain);
  auto doc = platform::xml::XMLDocument::parse("<TextureAtlas><SubTexture name='a' x='0' y='0' width='4' height='4'/></TextureAtlas>");
  manager->addTextureAtlas("sheet", std::make_shared<engine::textures::TextureAtlas>(plain, doc.get()));
  // Replacing the atlas keeps the texture that is still stored under its name.
  manager->addTextureAtlas("sheet", std::make_shared<engine::textures::TextureAtlas>(plain, doc.get()));
  auto region = manager->getTexture("a");
  ASSERT_NE(region, nullptr);
  auto other = texture(4, 4);
  manager->addTexture("a", other);
  // The names list keeps both "a" entries, the plain texture and the atlas region.
  EXPECT_EQ(manager->getTexture("a"), other);  // a plain texture wins over a region of the same name
  EXPECT_EQ(manager->getTextureNames(), (std::vector<std::string>{"a", "a", "sheet"}));
  // The texture is disposed only when neither store still holds it: not here, not after
  // removeTexture, and once after the second removeTextureAtlas.
  manager->removeTextureAtlas("sheet");
  EXPECT_EQ(plain->disposals, 0);  // still stored as the plain texture "sheet"
  manager->addTextureAtlas("sheet", std::make_shared<engine::textures::TextureAtlas>(plain, doc.get()));
  manager->removeTexture("sheet");
  EXPECT_EQ(plain->disposals, 0);  // still the atlas's texture
  manager->removeTextureAtlas("sheet");
  EXPECT_EQ(plain->disposals, 1);

  // Names sort without regard to case: jump, match, Menu, music.
  for (std::string name : {"music", "Menu", "match", "jump"}) manager->addSound(name, nullptr);
  EXPECT_EQ(manager->getSoundNames(), (std::vector<std::string>{"jump", "match", "Menu", "music"}));
  std::vector<std::string> result{"zz"};
  // The prefix match is case-sensitive, so Menu is left out. The existing "zz" is kept, and the
  // whole vector comes back sorted.
  manager->getSoundNames("m", result);
  EXPECT_EQ(result, (std::vector<std::string>{"match", "music", "zz"}));
  EXPECT_EQ(manager->playSound("none"), nullptr);
  // Adding a name again replaces the sound and logs a warning.
  manager->addSound("jump", nullptr);
  EXPECT_TRUE(logged("[AssetManager] Warning: name was already in use; the previous sound will be replaced."));

  // purge empties every store and the queue.
  manager->purge();
  EXPECT_TRUE(logged("[AssetManager] Purging all assets, emptying queue"));
  EXPECT_TRUE(manager->getSoundNames().empty());
  EXPECT_EQ(manager->getTexture("sheet"), nullptr);
}

TEST_F(AssetManagerTest, DisposeFreesATextureSharedByTwoAtlasesOnce) {
  createEngine();
  auto shared = std::make_shared<CountingTexture>(texture(8, 8));
  manager->addTextureAtlas("x", std::make_shared<engine::textures::TextureAtlas>(shared));
  manager->addTextureAtlas("y", std::make_shared<engine::textures::TextureAtlas>(shared));
  // Two atlases over one texture still dispose it exactly once.
  manager->dispose();
  EXPECT_EQ(shared->disposals, 1);
}

}  // namespace

namespace {

TEST_F(AssetManagerTest, TheGamesBundleFoldersLoadIntoAtlasesFontsAndSounds) {
  createEngine();
  // Loads the real asset folders beside the executable, with verbose logging off. Only lower
  // bounds are checked on the counts.
  File root = File::applicationDirectory();
  ASSERT_TRUE(root.resolvePath("art_1").isDirectory()) << root.nativePath();
  manager->verbose(false);
  manager->enqueue({AssetSource(root.resolvePath("common_art")), AssetSource(root.resolvePath("fonts_1")),
                    AssetSource(root.resolvePath("art_1")), AssetSource(root.resolvePath("sound")),
                    AssetSource("app:/embedded/text_font_small.xml")});
  auto reports = load();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), 1.0);
  EXPECT_NE(manager->getTextureAtlas("atlas_ui"), nullptr);
  EXPECT_NE(manager->getTexture("white"), nullptr);
  EXPECT_GT(manager->getTextureNames().size(), 50u);
  EXPECT_NE(engine::text::TextField::getBitmapFont("text"), nullptr);
  EXPECT_GT(manager->getSoundNames().size(), 10u);
}

}  // namespace
