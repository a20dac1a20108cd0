// The sample content's test tone, loaded from the content build's data.bar
// through the platform's file device, played by the platform's audio device
// into a WAV file: the file holds a 1 kHz sine at the level the mixer's
// rules give (0.5 volume, centre pan: x x 181 / 256).
#include "engine/audio/output/AudioDeviceSoftIOS.h"
#include "engine/audio/output/CaptureAudioOutput.h"
#include "engine/core/io/FileDevice.h"
#include "tests/TestPaths.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using namespace audio_test;
using namespace audio_soft;

std::string ContentFolder() {
	const std::string fixtures(VORN_FIXTURE_DIR);
	return fixtures.substr(0, fixtures.find_last_of('/') + 1) + "content";
}

TEST(ContentTone, TheTestTonePlaysIntoAWavFileAtItsLevel) {
	CTempRoots roots;
	CPlatform platform(ContentFolder().c_str(), roots.Documents().c_str());
	ASSERT_TRUE(platform.GetFileDevice()->Mount("data.bar", 0));
	const std::string path = roots.Documents() + "/tone.wav";
	SAudioOutputChoice choice;
	choice.m_strWavPath = String(path.c_str());
	choice.m_bCaptureThread = false;
	SetAudioOutputChoice(choice);
	SetOutputSampleRate(44100);
	SetOutputBufferFrames(512);
	{
		CAudioDeviceSoft_iOS device;
		platform.SetAudioDevice(&device);
		ASSERT_TRUE(device.Init(0));
		TSmartPtr<CSample> spTone = device.FindOrCreateSample(String("sounds/test_tone.wav"), SSampleParams());
		ASSERT_TRUE(spTone && spTone->HasData());
		EXPECT_NEAR(spTone->GetDuration(), 1.0f, 1e-4);
		EXPECT_TRUE(device.FindOrCreateSample(String("sounds/click.wav"), SSampleParams())->HasData());
		EXPECT_TRUE(device.FindOrCreateSample(String("sounds/amb_loop.qsn"), SSampleParams())->HasData());
		CSoundRef* pRef = device.CreateSoundRef(spTone);
		device.Play(pRef, false);
		device.SetVolume(pRef, 0.5f);
		device.Update(0.0f);
		ASSERT_TRUE(static_cast<CCaptureAudioOutput*>(device.GetOutput())->Pump(44100 + 4410));
		delete pRef;
		platform.SetAudioDevice(nullptr);
	}
	SetAudioOutputChoice(SAudioOutputChoice());

	const std::string bytes = CTempRoots::Read(path);
	ASSERT_EQ(bytes.size(), 44u + (44100u + 4410u) * 4u);
	std::vector<I16> left;
	for (size_t i = 44; i + 4 <= bytes.size(); i += 4) {
		I16 l, r;
		std::memcpy(&l, bytes.data() + i, 2);
		std::memcpy(&r, bytes.data() + i + 2, 2);
		ASSERT_EQ(l, r);
		left.push_back(l);
	}
	// One second of tone, then silence.
	const double expected = 16384 / std::sqrt(2.0) * 181.0 / 256.0;
	EXPECT_NEAR(Rms(left, 0, 44100), expected, 2.0);
	EXPECT_EQ(Rms(left, 44100), 0.0);
	int crossings = 0;
	for (size_t i = 1; i < 44100; ++i)
		crossings += (left[i - 1] < 0) != (left[i] < 0);
	EXPECT_NEAR(crossings, 2000, 2); // 1 kHz
}

} // namespace
} // namespace vorn
