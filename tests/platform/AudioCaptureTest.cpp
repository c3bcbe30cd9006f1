/*
 * Checks that SDL's device opener resolves to the SDL2 library and that an armed capture whose
 * mixer never opened through it refuses to write a WAV file. Both tests reach AudioDevice and
 * AudioCapture only through static calls, so their process-wide state is reset around each test.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Errors.h"
#include "platform/media/AudioCapture.h"
#include "platform/media/AudioDevice.h"
#include "tests/support/TempFolder.h"

using platform::media::AudioCapture;
using platform::media::AudioDevice;

// This program does not carry the capture's stand-in for SDL's device opener, as no program that does
// not record should: the mixer opens its device straight through SDL, and a capture hears nothing.
namespace {

class UntakenCaptureTest : public ::testing::Test {
 protected:
  // Picks SDL's dummy driver so a device can open without sound hardware, keeping any driver
  // already set in the environment, then closes and stops whatever a previous test left running.
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    AudioDevice::close();
    AudioCapture::stop();
  }
  void TearDown() override {
    AudioDevice::close();
    AudioCapture::stop();
  }
};

}  // namespace

TEST_F(UntakenCaptureTest, TheDeviceOpenerIsSDLsOwn) {
  // RTLD_DEFAULT searches the global symbol scope, so this finds the definition the program
  // actually binds to.
  void* opener = dlsym(RTLD_DEFAULT, "SDL_OpenAudioDevice");
  ASSERT_NE(opener, nullptr);
  Dl_info info{};
  // dladdr fills dli_fname with the path of the shared object that holds the symbol.
  ASSERT_NE(dladdr(opener, &info), 0);
  EXPECT_NE(std::string(info.dli_fname).find("libSDL2"), std::string::npos) << info.dli_fname;
}

TEST_F(UntakenCaptureTest, AnArmedCaptureWhoseMixerWasNeverTakenWritesNothing) {
  testsupport::TempFolder folder;
  // Runs once without the mixer and once with it opened after the capture started; neither way may
  // route the device through the capture.
  for (bool openMixer : {false, true}) {
    SCOPED_TRACE(openMixer ? "the mixer opened past the capture" : "the mixer never opened");
    ASSERT_TRUE(AudioCapture::start());
    if (openMixer) {
      ASSERT_TRUE(AudioDevice::open());
    }
    AudioCapture::advance(100);
    AudioDevice::close();
    EXPECT_FALSE(AudioCapture::mixerTaken());
    const auto wav = folder.path() / "silence.wav";
    try {
      AudioCapture::writeWav(wav.string());
      ADD_FAILURE() << "a silent recording was written";
    } catch (const platform::IllegalOperationError& e) {
      EXPECT_NE(e.message().find("never opened its device through the capture"), std::string::npos) << e.message();
    }
    // The refusal must come before any file is created.
    EXPECT_FALSE(std::filesystem::exists(wav));
    ASSERT_TRUE(AudioCapture::stop());
  }
}
