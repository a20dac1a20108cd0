// The audio session: the granted format handed to the device, buffer
// rounding, the pace of other-music questions and interruptions.
#include "engine/audio/AudioSessionIOS.h"
#include "engine/audio/output/AudioDeviceSoftIOS.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using namespace audio_test;

// Answers the session from public fields and counts the calls it gets, so a test can change an
// answer midway and tell a fresh question from a remembered one.
class CFakeSessionSystem : public IAudioSessionSystem {
public:
	bool IsOtherAudioPlaying() override {
		++m_iQuestions;
		return m_bOther;
	}
	void SetActive(bool bActive) override { (bActive ? m_iActivations : m_iDeactivations)++; }
	double GetSampleRate() override { return m_fRate; }
	// In seconds: 470 frames at 48000 give about 0.0098.
	double GetIOBufferDuration() override { return m_fFrames / m_fRate; }

	bool m_bOther = false;
	int m_iQuestions = 0, m_iActivations = 0, m_iDeactivations = 0;
	double m_fRate = 44100.0, m_fFrames = 512.0;
};

class SessionTest : public ::testing::Test {
protected:
	// The session object is shared between tests, so each one plugs in its own fake and restarts
	// the call counter; calls left over from an earlier test would shift the sixtieth.
	void SetUp() override {
		m_pSession = VORNAudioSessionIOS::sharedInstance();
		m_pSession->SetSystem(&m_System);
		VORNAudioSessionIOS::ResetCallCounter();
	}
	// The fake dies with the fixture while the shared session lives on, so the pointer is taken
	// back first.
	void TearDown() override { m_pSession->SetSystem(nullptr); }

	CFakeSessionSystem m_System;
	VORNAudioSessionIOS* m_pSession = nullptr;
};

TEST(AudioSession, GrantedBuffersRoundAsTheMixerTakesThem) {
	struct SCase {
		UI32 in, out;
	};
	// Above 128, sizes between powers of two go up (129 to 256) and 5000 is cut to 4096; the
	// values up to 128, zero included, pass unchanged.
	for (const SCase& c : {SCase{470, 512}, SCase{1024, 1024}, SCase{5000, 4096}, SCase{100, 100}, SCase{4096, 4096},
			 SCase{129, 256}, SCase{128, 128}, SCase{0, 0}})
		EXPECT_EQ(VORNAudioSessionIOS::RoundBufferFrames(c.in), c.out) << c.in;
}

TEST_F(SessionTest, StartHandsTheGrantedFormatToTheDevice) {
	m_System.m_fRate = 48000.0;
	m_System.m_fFrames = 470.0;
	m_pSession->startSession();
	EXPECT_EQ(GetOutputSampleRate(), 48000u);
	EXPECT_EQ(GetOutputBufferFrames(), 512u);
	EXPECT_TRUE(m_pSession->m_bDidInstallNotifications);
	EXPECT_EQ(m_System.m_iActivations, 1);
	m_pSession->endSession();
	EXPECT_EQ(m_System.m_iDeactivations, 1);
	EXPECT_TRUE(m_pSession->m_bDidInstallNotifications);
}

TEST_F(SessionTest, OtherMusicIsAskedOnEverySixtiethCall) {
	m_System.m_bOther = true;
	m_pSession->startSession();
	// Starting may already have asked, so later counts are compared with this value, not with
	// zero.
	const int asked = m_System.m_iQuestions;
	// From here the remembered answer and the current one differ: 59 calls still return true, the
	// sixtieth asks again and returns false.
	m_System.m_bOther = false;
	for (int i = 0; i < 59; ++i)
		ASSERT_TRUE(m_pSession->isOtherMusicPlaying()) << i;
	EXPECT_EQ(m_System.m_iQuestions, asked);
	EXPECT_FALSE(m_pSession->isOtherMusicPlaying());
	EXPECT_EQ(m_System.m_iQuestions, asked + 1);
}

TEST_F(SessionTest, InterruptionsPauseAndResumeTheOutput) {
	CFixturePlatform platform;
	audio_soft::SAudioOutputChoice choice;
	choice.m_bCaptureThread = false;
	audio_soft::SetAudioOutputChoice(choice);
	m_pSession->startSession();
	audio_soft::CAudioDeviceSoft_iOS device;
	platform.Get().SetAudioDevice(&device);
	ASSERT_TRUE(device.Init(0));
	audio_soft::IAudioOutput* pOutput = device.GetOutput();

	m_pSession->onHandleInterruption(VORNAudioSessionIOS::INTERRUPTION_BEGAN);
	EXPECT_FALSE(device.IsRunning());
	EXPECT_TRUE(m_pSession->m_bWasInterrupted);
	EXPECT_EQ(m_System.m_iDeactivations, 1);
	m_pSession->onHandleInterruption(VORNAudioSessionIOS::INTERRUPTION_ENDED);
	EXPECT_TRUE(device.IsRunning());
	EXPECT_FALSE(m_pSession->m_bWasInterrupted);
	// The same output object was paused and resumed, not replaced.
	EXPECT_EQ(device.GetOutput(), pOutput);

	// An end without a beginning still reactivates and resumes.
	device.PauseOutput();
	const int activations = m_System.m_iActivations;
	m_pSession->onHandleInterruption(VORNAudioSessionIOS::INTERRUPTION_ENDED);
	EXPECT_EQ(m_System.m_iActivations, activations + 1);
	EXPECT_TRUE(device.IsRunning());
	m_pSession->onHandleInterruption(7); // not a type: nothing
	EXPECT_TRUE(device.IsRunning());
	EXPECT_FALSE(device.IsOtherMusicPlaying());
	// The device is declared after the platform and so destroyed first; the platform must not keep
	// its pointer.
	platform.Get().SetAudioDevice(nullptr);
}

} // namespace
} // namespace vorn
