// The software mixer on a render rig: output format, buses and sends,
// effects and their tails, the 16-bit output and the level of a sine.
#include "engine/audio/mixer/AudioDeviceSoft.h"
#include "engine/audio/mixer/AudioVoiceSoft.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using namespace audio_test;
using audio_soft::CAudioDeviceSoft;
using audio_soft::SMixBus;

// Counts its calls; optionally writes fixed values (to drive the output).
class CProbeEffect : public audio_soft::IAudioEffect {
public:
	explicit CProbeEffect(I32 tail = 0) : m_iTail(tail) {}
	void OnActivate() override { ++m_iActivations; }
	void OnDeactivate() override { ++m_iDeactivations; }
	void Process(I32* pOut, const I32*, UI32 frames) override {
		++m_iCalls;
		m_uiLargest = frames > m_uiLargest ? frames : m_uiLargest;
		for (UI32 i = 0; i < frames && !m_aWrite.empty(); ++i) {
			pOut[2 * i] = m_aWrite[(m_uiWritten + i) % m_aWrite.size()];
			pOut[2 * i + 1] = -m_aWrite[(m_uiWritten + i) % m_aWrite.size()];
		}
		m_uiWritten += frames;
	}
	I32 GetTailLength() const override { return m_iTail; }

	I32 m_iTail;
	I32 m_iActivations = 0, m_iDeactivations = 0, m_iCalls = 0;
	UI32 m_uiLargest = 0, m_uiWritten = 0;
	std::vector<I32> m_aWrite;
};

TEST(Mixer, OutputFormatFollowsTheSession) {
	struct SCase {
		UI32 rate, frames, expectRate, expectChunk;
	};
	for (const SCase& c : {SCase{22050, 512, 44100, 512}, SCase{48000, 1024, 48000, 1024}, SCase{0, 8, 44100, 512},
			 SCase{44100, 16, 44100, 16}}) {
		CRenderRig rig(c.rate, c.frames);
		EXPECT_EQ(rig.Device().GetSampleRate(), c.expectRate);
		EXPECT_EQ(rig.Device().GetChunkFrames(), c.expectChunk);
		EXPECT_EQ(rig.Device().GetBusCount(), 1u);
		EXPECT_STREQ(rig.Device().GetBus(0)->m_strName.GetText(), "master");
		// No output was opened: the device is initialised but not running.
		EXPECT_FALSE(rig.Device().IsRunning());
	}
}

TEST(Mixer, LowPassTableAt44100) {
	CRenderRig rig;
	const I32* pTable = rig.Device().GetLowPassTable();
	EXPECT_EQ(pTable[0], 4);
	EXPECT_EQ(pTable[64], 23);
	EXPECT_EQ(pTable[128], 112);
	EXPECT_EQ(pTable[192], 454);
	EXPECT_EQ(pTable[255], 1003);
}

TEST(Mixer, BusesRefuseDuplicatesTheTwentyFifthAndUpwardSends) {
	CRenderRig rig;
	CAudioDeviceSoft& d = rig.Device();
	EXPECT_EQ(d.AddBus(String("MASTER")), nullptr);
	SMixBus* pWorld = d.AddBus(String("world"));
	ASSERT_NE(pWorld, nullptr);
	EXPECT_EQ(d.FindBus(String("World")), pWorld);
	EXPECT_EQ(d.FindBus(String("")), nullptr);
	for (int i = 2; i < 24; ++i)
		ASSERT_NE(d.AddBus(String(("bus" + std::to_string(i)).c_str())), nullptr) << i;
	EXPECT_EQ(d.AddBus(String("one_too_many")), nullptr);
	EXPECT_EQ(d.GetBusCount(), 24u);

	SMixBus* pLast = d.GetBus(23);
	EXPECT_TRUE(pLast->SetSend(0, pWorld, 0.5f));
	EXPECT_FALSE(pWorld->SetSend(0, pWorld, 0.5f)); // same index
	EXPECT_FALSE(pWorld->SetSend(1, pLast, 0.5f));  // higher index
	EXPECT_FALSE(pLast->SetSend(8, pWorld, 0.5f));  // no such slot
	EXPECT_TRUE(pWorld->SetSend(7, nullptr, 0.0f));
	EXPECT_FALSE(pWorld->AddEffect(nullptr));
	EXPECT_FLOAT_EQ(pLast->GetSendGain(0), 0.5f);
	EXPECT_EQ(pLast->GetSendGain(9), 0.0f);

	d.RemoveBuses();
	EXPECT_EQ(d.GetBusCount(), 1u);
	EXPECT_EQ(d.FindBus(String("world")), nullptr);
}

TEST(Mixer, SendGainsMixAsTheirFixedPointRules) {
	CRenderRig rig(44100, 16);
	CAudioDeviceSoft& d = rig.Device();
	SMixBus* pSource = d.AddBus(String("source"));
	SMixBus* pTarget = d.GetBus(0);
	const I32 inputs[8] = {0, 1, 63, 64, 1000, -1000, 8388480, -8388608};
	struct SCase {
		Real gain;
		I32 g;
	};
	for (const SCase& c : {SCase{1.0f, 128}, SCase{0.2f, 26}, SCase{0.5f, 64}}) {
		for (UI32 i = 0; i < 16; ++i) {
			pSource->m_pBuffer[i] = inputs[i % 8];
			pTarget->m_pBuffer[i] = 7;
		}
		ASSERT_TRUE(CAudioDeviceSoft::MixBusInto(c.gain, pTarget, pSource, 8));
		for (UI32 i = 0; i < 16; ++i) {
			const I64 s = inputs[i % 8];
			I64 expect;
			if (c.g == 128)
				expect = s; // a plain add
			else if (c.g > 31)
				expect = c.g * ((s + 64) >> 7); // shift, then multiply
			else
				expect = (c.g * s + 64) >> 7; // multiply, then shift
			EXPECT_EQ(pTarget->m_pBuffer[i], 7 + expect) << "gain " << c.gain << " input " << s;
		}
	}
}

TEST(Mixer, BusKeepsItsEffectsForTheTailThenGoesIdleAndItsParentFollows) {
	CRenderRig rig(44100, 512);
	CAudioDeviceSoft& d = rig.Device();
	SMixBus* pEnv = d.AddBus(String("env"));
	SMixBus* pWorld = d.AddBus(String("world"));
	ASSERT_TRUE(pWorld->SetSend(0, pEnv, 1.0f));
	ASSERT_TRUE(pEnv->SetSend(0, d.GetBus(0), 1.0f));
	TSmartPtr<CProbeEffect> spTail(new CProbeEffect(1000));
	TSmartPtr<CProbeEffect> spParent(new CProbeEffect(0));
	ASSERT_TRUE(pWorld->AddEffect(spTail));
	ASSERT_TRUE(pEnv->AddEffect(spParent));
	EXPECT_EQ(pWorld->m_iTail, 1000);

	SSampleParams params;
	params.m_strOutput = String("world");
	TSmartPtr<CSample> spSample = MakeSample(MakePcm(Sine(440, 44100, 512, 8000), 44100), params);
	rig.Play(spSample);
	std::vector<I32> l, r;
	rig.Render32(512, l, r); // the whole sound
	EXPECT_TRUE(pWorld->m_bActive);
	EXPECT_TRUE(pEnv->m_bActive);
	EXPECT_EQ(spTail->m_iActivations, 1);
	EXPECT_EQ(spParent->m_iActivations, 1);
	d.Update(0.0f); // the voice ended and is freed

	// 1000 frames of tail: two more pieces of 512 keep it running.
	rig.Render32(512, l, r);
	rig.Render32(512, l, r);
	EXPECT_TRUE(pWorld->m_bActive);
	EXPECT_TRUE(pEnv->m_bActive);
	EXPECT_EQ(spTail->m_iDeactivations, 0);
	rig.Render32(512, l, r);
	EXPECT_FALSE(pWorld->m_bActive);
	EXPECT_FALSE(pEnv->m_bActive); // fed only by the child
	EXPECT_EQ(spTail->m_iDeactivations, 1);
	EXPECT_EQ(spParent->m_iDeactivations, 1);
	const I32 calls = spTail->m_iCalls;
	rig.Render32(512, l, r);
	EXPECT_EQ(spTail->m_iCalls, calls); // idle buses cost nothing
	EXPECT_LE(spTail->m_uiLargest, 512u);
}

TEST(Mixer, MasterEffectsRunEveryRenderAndTheOutputSaturates) {
	CRenderRig rig(44100, 1024);
	CAudioDeviceSoft& d = rig.Device();
	TSmartPtr<CProbeEffect> spWriter(new CProbeEffect());
	// Bus values around the 16-bit edges; the right channel gets their negatives.
	spWriter->m_aWrite = {(1 << 23) - 128, (1 << 23) - 127, 1 << 24, -(1 << 23), -(1 << 23) - 1, 256, -257, 0};
	ASSERT_TRUE(d.GetBus(0)->AddEffect(spWriter));
	std::vector<I16> l, r;
	rig.Render16(1024, l, r); // no sound plays
	EXPECT_EQ(spWriter->m_iCalls, 2); // in pieces of 512
	const I16 expectL[8] = {32767, 32767, 32767, -32768, -32768, 1, -1, 0};
	const I16 expectR[8] = {-32768, -32768, -32768, 32767, 32767, -1, 1, 0};
	for (int i = 0; i < 8; ++i) {
		EXPECT_EQ(l[i], expectL[i]) << i;
		EXPECT_EQ(r[i], expectR[i]) << i;
	}
	// Another format writes nothing.
	I32 untouched[2] = {5, 5};
	d.Render(&untouched[0], 1, &untouched[1], 1, 1, 7);
	EXPECT_EQ(untouched[0], 5);
}

// A mono sine at volume 0.5 and pan 0: both channels carry every source
// sample x as x x 181 in the bus (181 = 0.7071 in 1/256), rounded out of it.
TEST(Mixer, SineComesOutAtThePannedLevel) {
	CRenderRig rig;
	const std::vector<I16> sine = Sine(1000, 44100, 44100, 16384);
	TSmartPtr<CSample> spSample = MakeSample(MakePcm(sine, 44100));
	rig.Play(spSample, 0.5f, 0.0f);
	std::vector<I16> l, r;
	rig.Render16(44100, l, r);
	for (size_t i = 0; i < sine.size(); ++i) {
		const I16 expect = I16((I32(sine[i]) * 181 + 127) >> 8);
		ASSERT_EQ(l[i], expect) << i;
		ASSERT_EQ(r[i], expect) << i;
	}
	EXPECT_NEAR(Rms(l), 16384 / std::sqrt(2.0) * 181 / 256, 2.0);
}

TEST(Mixer, PanMovesPowerBetweenTheChannels) {
	CRenderRig rig;
	const std::vector<I16> sine = Sine(1000, 44100, 4410, 16384);
	TSmartPtr<CSample> spSample = MakeSample(MakePcm(sine, 44100));
	rig.Play(spSample, 0.5f, 1.0f);
	std::vector<I16> l, r;
	rig.Render16(4410, l, r);
	EXPECT_EQ(Rms(l), 0.0);
	EXPECT_NEAR(Rms(r), 16384 / std::sqrt(2.0), 2.0);
}

} // namespace
} // namespace vorn
