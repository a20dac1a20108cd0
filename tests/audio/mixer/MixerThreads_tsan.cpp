// The mixer's two threads together: the capture output's own thread renders
// while the main thread starts, changes, stops and updates sounds and moves
// a send gain, for two seconds.
#include "engine/audio/mixer/AudioDeviceSoft.h"
#include "engine/audio/mixer/SoundRefSoft.h"
#include "engine/audio/output/AudioDeviceSoftIOS.h"
#include "engine/audio/output/CaptureAudioOutput.h"
#include "engine/core/object/Memory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace vorn {
namespace {

using namespace audio_soft;

// Sets the mixer's rendering on the capture's own thread against the main thread, which for two
// seconds creates, changes, stops and deletes sounds. MakeTone supplies a short one-shot and a
// loop, and the loop below feeds both to the device while moving the world bus's send gain.
// Neither thread waits for the other here, so the calls fall at arbitrary points of a render. The
// sound itself is not compared: the closing check only asks that frames were captured.
TSmartPtr<CSample> MakeTone(double freq, UI32 frames, UI32 rate, bool bLoop) {
	// One 16-bit sample more than the tone, set to zero below and counted in the size: 2000 frames
	// take 4002 bytes.
	const UI32 size = (frames + 1) * 2;
	I16* pBlock = static_cast<I16*>(MemAlloc(size));
	for (UI32 n = 0; n < frames; ++n)
		pBlock[n] = I16(std::lround(8000 * std::sin(2 * M_PI * freq * n / rate)));
	pBlock[frames] = 0;
	TSmartPtr<CAudioData> spData(CAudioDataSoft::Create());
	spData->SetData(1, reinterpret_cast<byte*>(pBlock), size, rate, AUDIO_DATA_PCM16_MONO);
	TSmartPtr<CSample> spSample(new CSample());
	spSample->SetData(spData);
	SSampleParams params;
	params.m_bLoop = bLoop;
	spSample->SetParams(params);
	return spSample;
}

TEST(MixerThreads, UpdateAndRenderRunTogether) {
	SAudioOutputChoice choice;
	choice.m_eKind = EAudioOutputKind::Capture;
	// The capture pulls by itself; the test never calls Pump.
	choice.m_bCaptureThread = true;
	SetAudioOutputChoice(choice);
	SetOutputSampleRate(44100);
	SetOutputBufferFrames(256);
	CAudioDeviceSoft_iOS device;
	ASSERT_TRUE(device.Init(0));
	SMixBus* pWorld = device.AddBus(String("world"));
	ASSERT_NE(pWorld, nullptr);
	pWorld->SetSend(0, device.GetBus(0), 1.0f);

	TSmartPtr<CSample> spShort = MakeTone(700, 2000, 22050, false);
	TSmartPtr<CSample> spLoop = MakeTone(300, 4410, 44100, true);
	std::vector<CSoundRef*> refs;
	const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
	int frame = 0;
	while (std::chrono::steady_clock::now() < end) {
		// Passes 0, 3, 6 and so on take the loop, the others the one-shot.
		CSoundRef* pRef = device.CreateSoundRef(frame % 3 ? spShort.Get() : spLoop.Get());
		device.Play(pRef, false);
		device.SetVolume(pRef, 0.3f);
		device.SetPan(pRef, (frame % 7) / 3.5f - 1.0f);
		device.SetPitch(pRef, (frame % 5) * 0.1f);
		device.SetFilter(pRef, 0.5f, 1.0f);
		refs.push_back(pRef);
		// The 21st sound pushes out the oldest, stopped just before its ref is deleted, so 20 refs
		// stay alive.
		if (refs.size() > 20) {
			device.Stop(refs.front());
			delete refs.front();
			refs.erase(refs.begin());
		}
		pWorld->SetSendGain(0, (frame % 10) / 10.0f);
		device.Update(0.016f);
		if (frame % 50 == 0) {
			device.PauseOutput();
			device.ResumeOutput();
		}
		++frame;
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	for (CSoundRef* pRef : refs)
		delete pRef;
	auto* pCapture = static_cast<CCaptureAudioOutput*>(device.GetOutput());
	EXPECT_GT(pCapture->GetCapturedFrames(), 0u);
	SetAudioOutputChoice(SAudioOutputChoice());
}

} // namespace
} // namespace vorn
