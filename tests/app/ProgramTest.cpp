#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "platform/Json.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ImageDecoder.h"
#include "tests/support/DecodedSound.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

// Starts the built program with `args` and the environment changed by `env` ("" unsets a name);
// stdout and stderr go to files in `folder`.
class ProgramRun {
 public:
  ProgramRun(const testsupport::TempFolder& folder, std::vector<std::string> args, std::map<std::string, std::string> env = {})
      : mFolder(folder) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      auto eq = entry.find('=');
      if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    vars["SDL_AUDIODRIVER"] = "dummy";
    for (const auto& [name, value] : env) {
      if (value.empty()) vars.erase(name);
      else vars[name] = value;
    }
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : vars) envStrings.push_back(name + "=" + value);
    args.insert(args.begin(), DRIFTON_PROGRAM);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (folder.path() / "stdout").string(), err = (folder.path() / "stderr").string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) mPid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }

  // Waits for the exit code; -1 when killed by a signal or not started. The bound only keeps a hung
  // program from hanging the test: far above what a run takes on a loaded machine in the sanitizer build.
  int wait() {
    if (mPid <= 0) return -1;
    for (int i = 0; i < kPatienceTicks; ++i) {
      int status = 0;
      if (::waitpid(mPid, &status, WNOHANG) == mPid) {
        mPid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(mPid, SIGKILL);
    ::waitpid(mPid, nullptr, 0);
    mPid = 0;
    return -1;
  }
  // Waits until standard error holds `text` (bounded as wait() is).
  bool waitForError(const std::string& text) {
    for (int i = 0; i < kPatienceTicks; ++i) {
      if (stderrText().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  void signal(int sig) { ::kill(mPid, sig); }
  std::string stderrText() const { return mFolder.read("stderr"); }
  std::string stdoutText() const { return mFolder.read("stdout"); }
  ~ProgramRun() {
    if (mPid > 0) {
      ::kill(mPid, SIGKILL);
      ::waitpid(mPid, nullptr, 0);
    }
  }

 private:
  static constexpr int kPatienceTicks = 60000;  // of 10 ms: ten minutes
  const testsupport::TempFolder& mFolder;
  pid_t mPid = -1;
};

const std::map<std::string, std::string> kNoDisplay = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};

TEST(Program, RefusesWhatCannotWorkBeforeTheRunStarts) {
  testsupport::TempFolder folder;
  const std::string data = (folder.path() / "data").string();
  {
    ProgramRun run(folder, {"--frames", "1"}, kNoDisplay);
    EXPECT_NE(run.wait(), 0);
    EXPECT_NE(run.stderrText().find("--headless"), std::string::npos) << run.stderrText();
  }
  {
    ProgramRun run(folder, {"--headless", "--data-dir", data, "--screenshot", (folder.path() / "no/such/dir/a.png").string()},
            kNoDisplay);
    EXPECT_EQ(run.wait(), 2);
    EXPECT_NE(run.stderrText().find("cannot write the screenshot"), std::string::npos) << run.stderrText();
    EXPECT_FALSE(std::filesystem::exists(data));
  }
  {
    folder.write("taps.txt", "3 10 10\nthree 10 10\n");
    ProgramRun run(folder, {"--headless", "--taps", (folder.path() / "taps.txt").string()}, kNoDisplay);
    EXPECT_EQ(run.wait(), 2);
    EXPECT_NE(run.stderrText().find("line 2"), std::string::npos) << run.stderrText();
  }
}

TEST(Program, EveryEndDispatchesExitingThenLeavesWithZeroAndTheScreenshot) {
  struct Case {
    const char* name;
    std::vector<std::string> frames;
    int signal;
  } cases[] = {{"frames 0", {"--frames", "0"}, 0},
               {"frames 3", {"--frames", "3"}, 0},
               {"SIGTERM", {}, SIGTERM},
               {"SIGINT", {}, SIGINT}};
  for (const auto& c : cases) {
    testsupport::TempFolder folder;
    const auto shot = folder.path() / "shot.png";
    std::vector<std::string> args = {"--headless", "--demo", "--data-dir", (folder.path() / "data").string(),
                                     "--screenshot", shot.string(), "--size", "90x160"};
    args.insert(args.end(), c.frames.begin(), c.frames.end());
    ProgramRun run(folder, args, kNoDisplay);
    if (c.signal) {
      ASSERT_TRUE(run.waitForError("Initialization complete")) << c.name << run.stderrText();
      run.signal(c.signal);
    }
    EXPECT_EQ(run.wait(), 0) << c.name << run.stderrText();
    const std::string err = run.stderrText();
    EXPECT_NE(err.find("trace: [Program] exiting"), std::string::npos) << c.name;
    EXPECT_EQ(err.find("exiting"), err.rfind("exiting")) << c.name << ": exiting dispatched once";
    EXPECT_EQ(folder.read("shot.png").substr(1, 3), "PNG") << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "data")) << c.name;
  }
}

TEST(Program, SameSeedAndTapsGiveTheSameFrameByteForByte) {
  testsupport::TempFolder folder;
  folder.write("taps.txt", "10 45 40\n25 20 120\n");
  std::string shots[3];
  const char* seeds[3] = {"7", "7", "8"};
  for (int i = 0; i < 3; ++i) {
    const auto shot = folder.path() / ("shot" + std::to_string(i) + ".png");
    ProgramRun run(folder, {"--headless", "--demo", "--seed", seeds[i], "--frames", "40", "--size", "90x160", "--taps",
                     (folder.path() / "taps.txt").string(), "--data-dir", (folder.path() / "data").string(),
                     "--screenshot", shot.string()},
            kNoDisplay);
    ASSERT_EQ(run.wait(), 0) << run.stderrText();
    shots[i] = folder.read(shot.filename());
  }
  ASSERT_FALSE(shots[0].empty());
  EXPECT_TRUE(shots[0] == shots[1]);
  EXPECT_FALSE(shots[0] == shots[2]);
}

}  // namespace

#if __has_include("game/framework/Vandor.h")
namespace {

// The game itself: the profile is written however the run ends, and start-up reaches the same first
// screen when every outside service fails.
TEST(ProgramGame, EndingARunWritesTheProfileAndFailingServicesChangeNothingOnScreen) {
  struct Variant {
    const char* settings;
    bool profile;
  } variants[] = {
      {"{}", true},
      {R"({"failStore": true, "failAds": true, "failAnalytics": true, "failGamesService": true,
           "failSharing": true, "failAppQuery": true, "failLinks": true})",
       false},
  };
  std::string shots[2];
  for (int i = 0; i < 2; ++i) {
    testsupport::TempFolder folder;
    folder.write("data/settings.json", variants[i].settings);
    ProgramRun run(folder, {"--headless", "--frames", "300", "--size", "225x400", "--data-dir",
                            (folder.path() / "data").string(), "--screenshot", (folder.path() / "shot.png").string()},
                   kNoDisplay);
    ASSERT_EQ(run.wait(), 0) << run.stderrText();
    EXPECT_EQ(std::filesystem::exists(folder.path() / "data/stores/loqzj_ichlll.json"), variants[i].profile) << i;
    shots[i] = folder.read("shot.png");
  }
  // The pictures agree everywhere but in the banner of the ad service, which is off in the second.
  auto decode = [](const std::string& png) {
    return platform::display::ImageDecoder::decode(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
  };
  auto normal = decode(shots[0]), failing = decode(shots[1]);
  ASSERT_EQ(normal->width(), failing->width());
  int differing = 0, firstRow = normal->height();
  for (int y = 0; y < normal->height(); ++y)
    for (int x = 0; x < normal->width(); ++x)
      if (normal->getPixel32(x, y) != failing->getPixel32(x, y)) {
        ++differing;
        firstRow = std::min(firstRow, y);
      }
  EXPECT_GT(differing, 0) << "the banner is missing when the ads fail";
  EXPECT_GT(firstRow, normal->height() * 0.85) << "only the bottom bar differs";
  // Past the launch picture, which the second frame still shows.
  testsupport::TempFolder folder;
  ProgramRun launch(folder, {"--headless", "--frames", "2", "--size", "225x400", "--data-dir",
                             (folder.path() / "data").string(), "--screenshot", (folder.path() / "shot.png").string()},
                    kNoDisplay);
  ASSERT_EQ(launch.wait(), 0) << launch.stderrText();
  auto start = decode(folder.read("shot.png"));
  EXPECT_NE(start->getPixel32(112, 200), normal->getPixel32(112, 200));
}

// The game's window is never smaller than the banner allows: a smaller `--size` is raised, a side at a
// time, and the program says so. The engine's demo has no banner and keeps the size asked for.
TEST(ProgramGame, ASizeBelowTheSmallestWindowIsRaisedToItWithAMessage) {
  struct Case {
    std::vector<std::string> args;
    int width, height;
    bool told;
  } cases[] = {{{"--size", "300x300"}, 300, 400, true},
               {{"--size", "100x900"}, 225, 900, true},
               {{"--size", "225x400"}, 225, 400, false},
               {{"--size", "90x160", "--demo"}, 90, 160, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    testsupport::TempFolder folder;
    std::vector<std::string> args = {"--headless", "--frames", "2", "--data-dir", (folder.path() / "data").string(),
                                     "--screenshot", (folder.path() / "shot.png").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramRun run(folder, args, kNoDisplay);
    ASSERT_EQ(run.wait(), 0) << run.stderrText();
    const std::string shot = folder.read("shot.png");
    auto picture = platform::display::ImageDecoder::decode(reinterpret_cast<const std::uint8_t*>(shot.data()), shot.size());
    EXPECT_EQ(picture->width(), c.width);
    EXPECT_EQ(picture->height(), c.height);
    const std::string told = "the game needs a window of at least 225x400; --size " + c.args[1] + " becomes " +
                             std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_EQ(run.stderrText().find(told) != std::string::npos, c.told) << run.stderrText();
  }
}

TEST(ProgramGame, SameSeedAndTapsPlayTheSameRun) {
  testsupport::TempFolder folder;
  // Steps on the right half once the run is on screen.
  folder.write("taps.txt", "200 187.5 200\n230 187.5 200\n260 187.5 200\n");
  std::string shots[3];
  for (int i = 0; i < 3; ++i) {
    const auto shot = folder.path() / ("shot" + std::to_string(i) + ".png");
    std::vector<std::string> args = {"--headless", "--seed", "11", "--frames", "300", "--size", "225x400",
                                     "--data-dir", (folder.path() / ("data" + std::to_string(i))).string(),
                                     "--screenshot", shot.string()};
    if (i < 2) args.insert(args.end(), {"--taps", (folder.path() / "taps.txt").string()});
    ProgramRun run(folder, args, kNoDisplay);
    ASSERT_EQ(run.wait(), 0) << run.stderrText();
    shots[i] = folder.read(shot.filename());
  }
  ASSERT_FALSE(shots[0].empty());
  EXPECT_TRUE(shots[0] == shots[1]);
  EXPECT_FALSE(shots[0] == shots[2]) << "the taps moved the figure";
}

// A member of a JSON object; undefined when absent or not an object.
const platform::Variant& field(const platform::Variant& object, const std::string& key) {
  static const platform::Variant none;
  return object.isMap() ? object.mapPtr()->get(key) : none;
}

// The game's loop on a 225 x 400 window: from an empty profile the tutorial run, its end-of-run screen,
// a tap into the next run, the back key home from that one's end-of-run screen, and a tap on the menu's
// sky into a third run. The tap on the sky lands where an end-of-run screen has the characters button,
// so the third run only happens when the back key reached the menu.
TEST(ProgramGame, TheLoopBooksEveryRunInTheProfileTheGamesServiceAndAnalytics) {
  testsupport::TempFolder folder;
  folder.write("loop.taps",
               "# the tutorial run: three steps, three jumps, then a step off the track\n"
               "150 166.25 250\n170 166.25 250\n190 166.25 250\n210 58.75 250\n230 58.75 250\n250 58.75 250\n340 166.25 250\n"
               "# its end-of-run screen: a tap for the next run, two steps in that one\n"
               "720 112.5 341.25\n820 166.25 250\n840 166.25 250\n"
               "# that run's end-of-run screen: the back key to the main menu\n"
               "1150 back\n"
               "# the menu's sky: a run without the tutorial, two steps\n"
               "1260 143.75 231.25\n1340 166.25 250\n1360 166.25 250\n");
  const auto data = folder.path() / "data";
  ProgramRun run(folder, {"--headless", "--seed", "5", "--frames", "1700", "--size", "225x400", "--data-dir",
                          data.string(), "--taps", (folder.path() / "loop.taps").string(), "--screenshot",
                          (folder.path() / "shot.png").string()},
                 kNoDisplay);
  ASSERT_EQ(run.wait(), 0) << run.stderrText();

  auto profile = platform::Json::parse(folder.read("data/stores/loqzj_ichlll.json"));
  EXPECT_EQ(field(profile, "bestScore").toNumber(), 6);
  EXPECT_EQ(field(profile, "gamesPlayed").toNumber(), 3);
  EXPECT_EQ(field(profile, "scoreAllTime").toNumber(), 6 + 2 + 2);
  auto games = platform::Json::parse(folder.read("data/games.json"));
  EXPECT_EQ(field(field(games, "leaderboards"), "best_players").toNumber(), 6);

  std::vector<double> sessions;
  std::istringstream lines(folder.read("data/analytics.jsonl"));
  for (std::string line; std::getline(lines, line);) {
    auto event = platform::Json::parse(line);
    if (field(event, "event").toString() == "gameplay session")
      sessions.push_back(field(field(event, "parameters"), "score").toNumber());
  }
  EXPECT_EQ(sessions, (std::vector<double>{6, 2, 2}));
}


// A recorded run: what the mixer played, 16-bit stereo at 44100 Hz, 735 sample frames per frame of the run.
std::vector<std::int32_t> readRecording(const std::string& wav) {
  std::vector<std::int32_t> mix;
  if (wav.size() < 44 || wav.compare(0, 4, "RIFF") != 0) return mix;
  std::vector<std::int16_t> samples((wav.size() - 44) / 2);
  std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
  return {samples.begin(), samples.end()};
}

constexpr std::size_t kFrameSamples = 735 * 2;

// Looks for `sound`, played at `volume`, starting between sample frames `from` and `to` of `mix`: its
// first tenth of a second must be there to within rounding. When found, the whole sound is taken out
// of the mix, so what is left shows any part of it that was not played, and anything else.
bool takeOut(std::vector<std::int32_t>& mix, const std::vector<std::int16_t>& sound, double volume, std::size_t from,
             std::size_t to) {
  // The mixer's volume steps are 1/128.
  const double scale = std::lround(volume * 128) / 128.0;
  const std::size_t probe = std::min<std::size_t>(sound.size(), 4410 * 2);
  for (std::size_t at = from * 2; at <= to * 2 && at + probe <= mix.size(); at += 2) {
    std::size_t i = 0;
    while (i < probe && std::abs(mix[at + i] - std::trunc(sound[i] * scale)) <= 1) ++i;
    if (i < probe) continue;
    for (i = 0; i < sound.size() && at + i < mix.size(); ++i) mix[at + i] -= std::int32_t(std::trunc(sound[i] * scale));
    return true;
  }
  return false;
}

// The largest sample between two frames of the run.
std::int32_t loudestSample(const std::vector<std::int32_t>& mix, std::size_t fromFrame = 0, std::size_t toFrame = 1 << 20) {
  std::int32_t peak = 0;
  for (std::size_t i = fromFrame * kFrameSamples; i < std::min(mix.size(), toFrame * kFrameSamples); ++i)
    peak = std::max(peak, std::abs(mix[i]));
  return peak;
}

// The loudest fifth of a second between two frames of the run, in dB under full scale.
double loudestDb(const std::vector<std::int32_t>& mix, std::size_t fromFrame, std::size_t toFrame) {
  const std::size_t window = 44100 / 5 * 2;
  double best = 0;
  for (std::size_t at = fromFrame * kFrameSamples; at + window <= std::min(mix.size(), toFrame * kFrameSamples); at += 882) {
    double sum = 0;
    for (std::size_t i = at; i < at + window; ++i) sum += double(mix[i]) * mix[i];
    best = std::max(best, sum / window);
  }
  return 10 * std::log10(std::max(best, 1.0) / (32768.0 * 32768.0));
}

// A run that plays no sound records silence and says so: the capture holds the mixer from the start.
TEST(Program, ARecordingOfARunThatPlaysNothingIsWholeSilence) {
  testsupport::TempFolder folder;
  const auto wav = folder.path() / "quiet.wav";
  ProgramRun run(folder,
                 {"--headless", "--demo", "--frames", "6", "--size", "90x160", "--data-dir",
                  (folder.path() / "data").string(), "--record-audio", wav.string()},
                 kNoDisplay);
  ASSERT_EQ(run.wait(), 0) << run.stderrText();
  const auto mix = readRecording(folder.read(wav.filename()));
  EXPECT_EQ(mix.size(), 6 * kFrameSamples);
  EXPECT_EQ(loudestSample(mix), 0);
}

// A recording without an audio device ends before the window opens, however many frames were asked
// for: standard error names SDL's reason, and no run had started to leave a trace line, the data
// folder, a recording or a screenshot.
TEST(Program, ARecordingWithoutAnAudioDeviceEndsBeforeTheFirstFrame) {
  testsupport::TempFolder folder;
  const auto data = folder.path() / "data", wav = folder.path() / "run.wav", shot = folder.path() / "shot.png";
  auto env = kNoDisplay;
  env["SDL_AUDIODRIVER"] = "nosuchdriver";
  ProgramRun run(folder,
                 {"--headless", "--demo", "--frames", "3000", "--size", "90x160", "--data-dir", data.string(),
                  "--record-audio", wav.string(), "--screenshot", shot.string()},
                 env);
  EXPECT_NE(run.wait(), 0);
  const std::string err = run.stderrText();
  const auto told = err.find("drifton: cannot record to " + wav.string() + ": no audio device could be opened: ");
  EXPECT_NE(told, std::string::npos) << err;
  EXPECT_NE(err.find("nosuchdriver", told), std::string::npos) << "SDL's reason: " << err;
  EXPECT_EQ(err.find("trace: "), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(data));
  EXPECT_FALSE(std::filesystem::exists(wav));
  EXPECT_FALSE(std::filesystem::exists(shot));
}

// The tutorial run of the scripted taps, recorded three times: effects only, both switches off, and
// music with effects. Each step and jump must be heard whole where its tap is, then the error of the
// wrong tap and the figure's voice as it falls; nothing else plays.
TEST(ProgramGame, TheRecordedRunHasEachTapsEffectWholeSilenceWhenSwitchedOffAndNoClipping) {
  testsupport::TempFolder folder;
  folder.write("run.taps", "150 166.25 250\n170 166.25 250\n190 166.25 250\n210 58.75 250\n230 58.75 250\n250 58.75 250\n340 166.25 250\n");
  const char* profiles[] = {R"({"soundEnabled": true, "musicEnabled": false})",
                            R"({"soundEnabled": false, "musicEnabled": false})", nullptr};
  std::vector<std::int32_t> mixes[3];
  for (int i = 0; i < 3; ++i) {
    const auto data = folder.path() / ("data" + std::to_string(i));
    if (profiles[i]) folder.write("data" + std::to_string(i) + "/stores/loqzj_ichlll.json", profiles[i]);
    const auto wav = folder.path() / ("run" + std::to_string(i) + ".wav");
    ProgramRun run(folder,
                   {"--headless", "--seed", "5", "--frames", "480", "--size", "225x400", "--data-dir", data.string(),
                    "--taps", (folder.path() / "run.taps").string(), "--record-audio", wav.string()},
                   kNoDisplay);
    ASSERT_EQ(run.wait(), 0) << run.stderrText();
    mixes[i] = readRecording(folder.read(wav.filename()));
    ASSERT_EQ(mixes[i].size(), 480 * kFrameSamples) << i;
  }

  auto sound = [](const std::string& key) {
    auto decoded = test_support::DecodedSound::load(std::string(DRIFTON_SOURCE_DIR) + "/bundle/sound/" + key + ".mp3");
    EXPECT_TRUE(decoded.ok) << key << ": " << decoded.error;
    return decoded.samples;
  };
  std::vector<std::int32_t>& effects = mixes[0];
  const double jumpDb = loudestDb(effects, 150, 170);
  EXPECT_EQ(loudestSample(effects, 0, 150), 0) << "silent before the first tap";
  struct Heard {
    const char* key;
    double volume;
    std::size_t frame;
  } taps[] = {{"jump", 1, 150},      {"jump", 1, 170},      {"jump", 1, 190},     {"high_jump", 1, 210},
              {"high_jump", 1, 230}, {"high_jump", 1, 250}, {"error", 0.7, 340}};
  for (const Heard& tap : taps)
    EXPECT_TRUE(takeOut(effects, sound(tap.key), tap.volume, (tap.frame - 2) * 735, (tap.frame + 3) * 735))
        << tap.key << " at frame " << tap.frame;
  // The default figure, the bird, has two voices; one is heard as it falls off the track.
  const bool voice = takeOut(effects, sound("bird_1"), 1, 340 * 735, 470 * 735) ||
                     takeOut(effects, sound("bird_2"), 1, 340 * 735, 470 * 735);
  EXPECT_TRUE(voice) << "the figure's voice as it falls";
  EXPECT_LE(loudestSample(effects), 2) << "every effect played to its end, and nothing else played";

  EXPECT_EQ(loudestSample(mixes[1]), 0) << "sound and music off";

  const std::vector<std::int32_t>& all = mixes[2];
  EXPECT_GT(loudestSample(all, 100, 150), 300) << "the music plays before the first tap";
  EXPECT_LT(loudestSample(all), 32767) << "music and effects together reach full scale";
  // Heard under the effects, and not lost under them.
  const double musicDb = loudestDb(all, 100, 150);
  EXPECT_GT(jumpDb - musicDb, 10) << "music " << musicDb << " dB, a jump " << jumpDb << " dB";
  EXPECT_LT(jumpDb - musicDb, 14) << "music " << musicDb << " dB, a jump " << jumpDb << " dB";
}

}  // namespace
#endif
