// Audio presets read through the console over the content's buses: the
// registry by id (the later of two ids with one low byte wins), lookup by
// name, entries for buses with a gain, the distance function, and the sends
// a preset sets on a spare bus, at once and smoothed.
#include "engine/audio/AudioOutputs.h"
#include "engine/audio/AudioPreset.h"
#include "engine/audio/DBAudioDefs.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/EngineGameApp.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace vorn;
using namespace vorn::audio_test;
using audio_soft::SMixBus;

namespace {

class AudioPresetTest : public ::testing::Test {
protected:
	void SetUp() override { SetupAudioOutputs(CEngineGameApp::GetDBRef("/game.audio.outputs"), 12); }
	SMixBus* Bus(const char* name) { return m_Rig.Device().FindBus(String(name)); }

	CRenderRig m_Rig;
	// Two more presets: id 257 shares the slot of "outdoor" (1) and comes later.
	CAudioContentDb m_Content{"node game { node audio { node presets {\n"
							  "  audio_preset late { uint id = 257; node muffle { string name = \"muffle\"; real gain = 0.4; } }\n"
							  "  audio_preset quiet { uint id = 3; node r { string name = \"reverb\"; real gain = 0; }\n"
							  "    node none { string name = \"nowhere\"; real gain = 1; } }\n"
							  "} } }\n"};
};

} // namespace

TEST_F(AudioPresetTest, RegistryByIdAndLookupByName) {
	CDBAudioPreset* pCave = CDBAudioPreset::GetById(2);
	ASSERT_NE(pCave, nullptr);
	EXPECT_EQ(pCave->GetName(), String("cave"));
	ASSERT_EQ(pCave->GetEntries().GetCount(), 3u);
	EXPECT_EQ(pCave->GetEntries()[0].pBus, Bus("reverb"));
	EXPECT_FLOAT_EQ(pCave->GetEntries()[0].fGain, 0.6f);
	EXPECT_EQ(CDBAudioPreset::GetById(1)->GetName(), String("late"));
	EXPECT_EQ(CDBAudioPreset::GetById(257)->GetName(), String("late"));
	EXPECT_EQ(CDBAudioPreset::GetById(0), nullptr);
	// A gain of 0 and a bus that does not exist give no entry.
	EXPECT_EQ(CDBAudioPreset::GetById(3)->GetEntries().GetCount(), 0u);

	EXPECT_EQ(CDBAudioPreset::Find(String("OUTDOOR"))->GetId(), 1u);
	EXPECT_EQ(CDBAudioPreset::Find(String("nowhere")), nullptr);
}

TEST_F(AudioPresetTest, DistanceFunctionBlendsInSquaredDistance) {
	CDBAudioPreset* pCave = CDBAudioPreset::GetById(2);
	struct SCase {
		Real d2;
		Real gain;
	} cases[] = {{0.0f, 1.0f}, {25.0f, 1.0f}, {43.75f, 0.75f}, {100.0f, 0.0f}, {400.0f, 0.0f}};
	for (const SCase& c : cases)
		EXPECT_NEAR(pCave->EvalDistanceGain(1, c.d2, 1.0f), c.gain, 1e-6f) << c.d2;
	EXPECT_NEAR(pCave->EvalDistanceGain(1, 43.75f, 0.3f), 0.225f, 1e-6f);
	EXPECT_FLOAT_EQ(pCave->EvalDistanceGain(0, 400.0f, 0.6f), 0.6f); // no function
}

TEST_F(AudioPresetTest, ApplyToSetsTheSparesSendsAtOnceOrSmoothed) {
	CDBAudioPreset* pCave = CDBAudioPreset::GetById(2);
	SMixBus* pSpare = Bus("dynamic_0");
	ASSERT_TRUE(pCave->ApplyTo(String("dynamic_0"), 1.0f, 0.0f));
	EXPECT_EQ(pSpare->m_aSends[7].m_pTarget.load(), Bus("reverb"));
	EXPECT_FLOAT_EQ(pSpare->GetSendGain(7), 0.6f);
	EXPECT_EQ(pSpare->m_aSends[6].m_pTarget.load(), Bus("echo"));
	EXPECT_FLOAT_EQ(pSpare->GetSendGain(6), 0.3f);

	// Another preset: the old sends fall away, the new one is added.
	CDBAudioPreset* pOutdoor = CDBAudioPreset::Find(String("outdoor"));
	pOutdoor->LoadEntries();
	ASSERT_TRUE(pOutdoor->ApplyTo(String("dynamic_0"), 1.0f, 0.0f));
	EXPECT_FLOAT_EQ(pSpare->GetSendGain(7), 0.15f);
	EXPECT_EQ(pSpare->m_aSends[6].m_pTarget.load(), nullptr);

	// A gain set to 0 clears that send.
	pOutdoor->SetEntryGain(Bus("reverb"), 0.0f);
	ASSERT_TRUE(pOutdoor->ApplyTo(String("dynamic_0"), 1.0f, 0.0f));
	EXPECT_EQ(pSpare->m_aSends[7].m_pTarget.load(), nullptr);

	// Smoothed: half the way per frame at rate 0.5 and 60 frames a second.
	pOutdoor->SetEntryGain(Bus("reverb"), 0.4f);
	ASSERT_TRUE(pOutdoor->ApplyTo(String("dynamic_1"), 0.5f, 1.0f / 60.0f));
	SMixBus* pOther = Bus("dynamic_1");
	EXPECT_FLOAT_EQ(pOther->GetSendGain(7), 0.2f);
	ASSERT_TRUE(pOutdoor->ApplyTo(String("dynamic_1"), 0.5f, 1.0f / 60.0f));
	EXPECT_NEAR(pOther->GetSendGain(7), 0.3f, 1e-6f);

	EXPECT_FALSE(pOutdoor->ApplyTo(String("no_bus"), 1.0f, 0.0f));
}
