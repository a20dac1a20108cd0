// The Linux outputs of the audio device: the capture (pieces, memory, a WAV
// file read back and measured, or nothing kept), SDL2 on its dummy driver,
// and what the device does when the obtained format is not stereo.
#include "engine/audio/output/AudioDeviceSoftIOS.h"
#include "engine/audio/output/CaptureAudioOutput.h"
#include "engine/audio/output/SdlAudioOutput.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace vorn {
namespace {

using namespace audio_test;
using namespace audio_soft;

// Records the length of every render piece (the master's effects run on
// every render, in one call for pieces of at most 512 frames).
class CPieceRecorder : public IAudioEffect {
public:
	void Process(I32*, const I32*, UI32 frames) override { m_aPieces.push_back(frames); }
	std::vector<UI32> m_aPieces;
};

// A device over the chosen output, initialised at 44100 Hz and 512 frames.
struct SOutputRig {
	explicit SOutputRig(const SAudioOutputChoice& choice) {
		SetAudioOutputChoice(choice);
		SetOutputSampleRate(44100);
		SetOutputBufferFrames(512);
		m_bInit = m_Device.Init(0);
	}
	~SOutputRig() { SetAudioOutputChoice(SAudioOutputChoice()); }
	CAudioDeviceSoft_iOS m_Device;
	bool m_bInit;
};

SAudioOutputChoice Capture(const std::string& wav = "") {
	SAudioOutputChoice choice;
	choice.m_eKind = EAudioOutputKind::Capture;
	choice.m_strWavPath = String(wav.c_str());
	choice.m_bCaptureThread = false;
	return choice;
}

TEST(AudioOutput, CaptureServesLongRequestsInChunkPieces) {
	SOutputRig rig(Capture());
	ASSERT_TRUE(rig.m_bInit);
	EXPECT_TRUE(rig.m_Device.IsRunning());
	TSmartPtr<CPieceRecorder> spRecorder(new CPieceRecorder());
	rig.m_Device.GetBus(0)->AddEffect(spRecorder);
	auto* pCapture = static_cast<CCaptureAudioOutput*>(rig.m_Device.GetOutput());
	ASSERT_TRUE(pCapture->Pump(1500));
	EXPECT_EQ(spRecorder->m_aPieces, (std::vector<UI32>{512, 512, 476}));
	EXPECT_EQ(pCapture->GetCapturedFrames(), 1500u);

	// Paused output renders nothing; resumed, the same output goes on.
	rig.m_Device.PauseOutput();
	EXPECT_FALSE(rig.m_Device.IsRunning());
	pCapture->Pump(512);
	EXPECT_EQ(pCapture->GetCapturedFrames(), 1500u);
	rig.m_Device.ResumeOutput();
	EXPECT_EQ(rig.m_Device.GetOutput(), pCapture);
	pCapture->Pump(512);
	EXPECT_EQ(pCapture->GetCapturedFrames(), 2012u);
}

// The WAV file holds exactly what the mixer renders directly, and sox (when
// installed) measures the tone's level in it.
TEST(AudioOutput, CapturedWavEqualsTheDirectRenderByteForByte) {
	CTempRoots roots;
	const std::string path = roots.Documents() + "/out.wav";
	const std::vector<I16> sine = Sine(1000, 44100, 44100, 16384);
	std::vector<byte> file;
	{
		SOutputRig rig(Capture(path));
		ASSERT_TRUE(rig.m_bInit);
		TSmartPtr<CSample> spSample = MakeSample(MakePcm(sine, 44100));
		CSoundRef* pRef = rig.m_Device.CreateSoundRef(spSample);
		rig.m_Device.Play(pRef, false);
		rig.m_Device.SetVolume(pRef, 0.5f);
		rig.m_Device.Update(0.0f);
		auto* pCapture = static_cast<CCaptureAudioOutput*>(rig.m_Device.GetOutput());
		ASSERT_TRUE(pCapture->Pump(44100));
		delete pRef;
	}
	const std::string bytes = CTempRoots::Read(path);
	ASSERT_EQ(bytes.size(), 44u + 44100u * 4u);
	EXPECT_EQ(bytes.substr(0, 4), "RIFF");
	EXPECT_EQ(bytes.substr(36, 4), "data");

	CRenderRig direct;
	TSmartPtr<CSample> spSample = MakeSample(MakePcm(sine, 44100));
	direct.Play(spSample, 0.5f);
	std::vector<I16> l, r;
	direct.Render16(44100, l, r);
	std::vector<I16> interleaved;
	for (size_t i = 0; i < l.size(); ++i) {
		interleaved.push_back(l[i]);
		interleaved.push_back(r[i]);
	}
	ASSERT_EQ(std::memcmp(bytes.data() + 44, interleaved.data(), interleaved.size() * 2), 0);

	if (std::system("command -v sox > /dev/null 2>&1") == 0) {
		const std::string command = "sox " + path + " -n stat 2>&1";
		FILE* pPipe = popen(command.c_str(), "r");
		ASSERT_NE(pPipe, nullptr);
		char line[256];
		double rms = -1.0;
		while (std::fgets(line, sizeof line, pPipe))
			std::sscanf(line, "RMS     amplitude: %lf", &rms);
		pclose(pPipe);
		// 16384 / sqrt 2 x 181/256, in full-scale units.
		EXPECT_NEAR(rms, 16384 / std::sqrt(2.0) * 181.0 / 256.0 / 32768.0, 0.001);
	}
}

TEST(AudioOutput, UnwritableWavFailsInitCleanly) {
	SOutputRig rig(Capture("/nonexistent-folder/out.wav"));
	EXPECT_FALSE(rig.m_bInit);
	EXPECT_FALSE(rig.m_Device.IsRunning());
	rig.m_Device.ResumeOutput();
	EXPECT_FALSE(rig.m_Device.IsRunning());
}

// A run nobody listens to mixes its sound on the thread too, so voices play
// out, and keeps none of it.
TEST(AudioOutput, CaptureThreadPullsOnItsOwn) {
	for (const bool bKeep : {true, false}) {
		SCOPED_TRACE(bKeep);
		SAudioOutputChoice choice = Capture();
		choice.m_bCaptureThread = true;
		choice.m_bKeepCaptured = bKeep;
		SOutputRig rig(choice);
		ASSERT_TRUE(rig.m_bInit);
		auto* pCapture = static_cast<CCaptureAudioOutput*>(rig.m_Device.GetOutput());
		for (int i = 0; i < 500 && pCapture->GetMixedFrames() < 2048; ++i)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		const UI32 captured = pCapture->GetCapturedFrames();
		EXPECT_GE(pCapture->GetMixedFrames(), 2048u);
		EXPECT_EQ(pCapture->GetMixedFrames() % 512, 0u);
		if (bKeep)
			EXPECT_GE(captured, 2048u);
		else
			EXPECT_EQ(captured, 0u);
	}
}

// Pumped as a recording run pumps it, a capture that keeps nothing still
// renders every piece.
TEST(AudioOutput, ACaptureThatKeepsNothingStillMixesEveryPiece) {
	SAudioOutputChoice choice = Capture();
	choice.m_bKeepCaptured = false;
	SOutputRig rig(choice);
	ASSERT_TRUE(rig.m_bInit);
	TSmartPtr<CPieceRecorder> spRecorder(new CPieceRecorder());
	rig.m_Device.GetBus(0)->AddEffect(spRecorder);
	auto* pCapture = static_cast<CCaptureAudioOutput*>(rig.m_Device.GetOutput());
	ASSERT_TRUE(pCapture->Pump(1500));
	EXPECT_EQ(spRecorder->m_aPieces, (std::vector<UI32>{512, 512, 476}));
	EXPECT_EQ(pCapture->GetMixedFrames(), 1500u);
	EXPECT_EQ(pCapture->GetCapturedFrames(), 0u);
	EXPECT_TRUE(pCapture->GetCaptured().empty());
}

TEST(AudioOutput, SdlDummyDriverCallsBackPausesAndResumesTheSameDevice) {
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	SAudioOutputChoice choice;
	choice.m_eKind = EAudioOutputKind::Sdl;
	SOutputRig rig(choice);
	ASSERT_TRUE(rig.m_bInit);
	auto* pSdl = static_cast<CSdlAudioOutput*>(rig.m_Device.GetOutput());
	const UI32 device = pSdl->GetDeviceId();
	for (int i = 0; i < 500 && pSdl->GetCallbackCount() == 0; ++i)
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	EXPECT_GT(pSdl->GetCallbackCount(), 0u);

	rig.m_Device.PauseOutput();
	const UI32 paused = pSdl->GetCallbackCount();
	std::this_thread::sleep_for(std::chrono::milliseconds(100));
	EXPECT_LE(pSdl->GetCallbackCount(), paused + 1); // at most one in flight
	rig.m_Device.ResumeOutput();
	const UI32 resumed = pSdl->GetCallbackCount();
	for (int i = 0; i < 500 && pSdl->GetCallbackCount() <= resumed + 1; ++i)
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	EXPECT_GT(pSdl->GetCallbackCount(), resumed + 1);
	EXPECT_EQ(pSdl->GetDeviceId(), device);
	EXPECT_EQ(pSdl->GetOpenCount(), 1u);
}

TEST(AudioOutput, ANonStereoFormatGetsSilenceAndNoRender) {
	CRenderRig rig;
	TSmartPtr<CPieceRecorder> spRecorder(new CPieceRecorder());
	rig.Device().GetBus(0)->AddEffect(spRecorder);
	std::vector<byte> buffer(1024, 0xAB);
	CSdlAudioOutput::Fill(&rig.Device(), 1, true, buffer.data(), I32(buffer.size()));
	EXPECT_TRUE(spRecorder->m_aPieces.empty());
	for (byte b : buffer)
		ASSERT_EQ(b, 0);
	buffer.resize(1500 * 4);
	CSdlAudioOutput::Fill(&rig.Device(), 2, true, buffer.data(), 1500 * 4);
	EXPECT_EQ(spRecorder->m_aPieces, (std::vector<UI32>{512, 512, 476}));
}

} // namespace
} // namespace vorn
