// The mixer's buses built from output definitions read through the console:
// the content's outputs against a golden bus tree, then the edge cases of the
// build (master, send order, defaults, the bus limit, spare names, effect
// kinds, a null reference) and an effect definition's values reaching its
// effect.
#include "engine/audio/AudioOutputs.h"
#include "engine/audio/DBAudioDefs.h"
#include "engine/audio/effects/DelayEffects.h"
#include "engine/audio/effects/FilterEffect.h"
#include "engine/audio/effects/ReverbEffect.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "tests/TestPaths.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using namespace vorn;
using namespace vorn::audio_test;
using audio_soft::SMixBus;

namespace {

// A file that cannot be opened gives an empty string and no error, so a missing golden file shows
// up as a failed comparison.
std::string ReadText(const std::string& path) {
	std::ifstream in(path);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

// The concrete class decides the name. A kind not known here prints "?", so it shows in the dump
// instead of vanishing from it.
const char* EffectName(audio_soft::IAudioEffect* pEffect) {
	if (dynamic_cast<CAudioEffect_Reverb*>(pEffect))
		return "reverb";
	if (dynamic_cast<CAudioEffect_SimpleDelay*>(pEffect))
		return "simple_delay";
	if (dynamic_cast<CAudioEffect_MultiTap*>(pEffect))
		return "multitap";
	if (dynamic_cast<CAudioEffect_Filter*>(pEffect))
		return "filter";
	return "?";
}

// One line per bus: index, name, active, the sends with their gains, the effects.
std::string DumpBuses(audio_soft::CAudioDeviceSoft& mixer) {
	std::string out;
	for (UI32 i = 0; i < mixer.GetBusCount(); ++i) {
		SMixBus& bus = *mixer.GetBus(i);
		// Reused for the bus head and then for each send; snprintf cuts off text that does not
		// fit, so very long names would be shortened in the dump.
		char line[128];
		std::snprintf(line, sizeof(line), "%u %s %s", i, bus.m_strName.GetText(), bus.m_bActive ? "active" : "idle");
		out += line;
		for (UI32 slot = 0; slot < SMixBus::SEND_SLOTS; ++slot) {
			// The target is atomic and is read once, so the null check and the name printed below
			// use the same pointer. The gain of a slot without a target is not dumped.
			SMixBus* pTarget = bus.m_aSends[slot].m_pTarget.load();
			if (!pTarget)
				continue;
			// A send in slot 0 to "late" at gain 0.5 prints as " send0=late:0.500". The fixed
			// three decimals keep the text comparable.
			std::snprintf(line, sizeof(line), " send%u=%s:%.3f", slot, pTarget->m_strName.GetText(), bus.GetSendGain(slot));
			out += line;
		}
		// Effects are written in chain order, so a changed order fails the comparison as well.
		for (UI32 e = 0; e < bus.m_aEffects.GetCount(); ++e)
			out += std::string(" fx=") + EffectName(bus.m_aEffects[e]);
		out += "\n";
	}
	return out;
}

class AudioOutputsTest : public ::testing::Test {
protected:
	void SetUp() override {
		// Static because the registration call receives a pointer to the array, which must stay
		// valid after SetUp returns. The audio kinds have to be registered before a console reads
		// text that uses them.
		static constexpr PFN_RegisterDBNodeKinds s_apfn[] = {RegisterAudioNodeKinds};
		SetDBKindRegistrations(s_apfn, 1);
		m_spDb = new CDatabase();
		m_pConsole = new CDBConsole(m_spDb, 0);
	}
	void TearDown() override {
		// The console was built on the database, so it goes first; the shared lexicons are freed
		// last, when no console is left.
		delete m_pConsole;
		m_spDb = nullptr;
		CDBConsole::FreeLexicons();
	}

	// Runs the text through the console into this test's database, then returns the node that
	// holds the outputs. The default path matches the nesting of node game, audio and outputs in
	// the texts below.
	DBRef Load(const std::string& text, const char* path = "game.audio.outputs") {
		m_pConsole->Execute(text.c_str());
		return m_spDb->GetRoot().ResolvePath(path);
	}
	// Lists the names in index order, so a single string checks the number of buses, their order
	// and the absence of extras.
	std::string Names() {
		std::string out;
		for (UI32 i = 0; i < Mixer().GetBusCount(); ++i)
			out += std::string(i ? " " : "") + Mixer().GetBus(i)->m_strName.GetText();
		return out;
	}
	// SetupAudioOutputs takes no device argument; the tests read what it built from the rig's
	// mixer.
	audio_soft::CAudioDeviceSoft& Mixer() { return m_Rig.Device(); }

	CRenderRig m_Rig;
	TSmartPtr<CDatabase> m_spDb;
	CDBConsole* m_pConsole = nullptr;
};

} // namespace

TEST_F(AudioOutputsTest, ContentOutputsGiveTheGoldenBusTree) {
	const DBRef outputs = Load(ReadText(vorn::test::SourcePath("/data/db/ios/audio.hxx")));
	ASSERT_FALSE(outputs.IsNull());
	// The second argument is the number of spare buses, named dynamic_0 upwards, that should exist
	// besides the defined outputs.
	SetupAudioOutputs(outputs, 12);
	EXPECT_EQ(DumpBuses(Mixer()), ReadText(vorn::test::SourcePath("/tests/golden/audio/buses.txt")));
	// Built a second time, from scratch.
	SetupAudioOutputs(outputs, 12);
	// An identical dump shows that the second build replaces the buses; appending would have
	// listed them twice.
	EXPECT_EQ(DumpBuses(Mixer()), ReadText(vorn::test::SourcePath("/tests/golden/audio/buses.txt")));
	// A null reference leaves everything as it was.
	SetupAudioOutputs(DBRef(), 0);
	// The spare count of 0 is ignored too: with a null reference the 18 buses of the last build
	// stay.
	EXPECT_EQ(Mixer().GetBusCount(), 18u);
}

TEST_F(AudioOutputsTest, SendsReachOnlyEarlierBusesAndDefaultsGoNowhere) {
	const DBRef outputs = Load(
		"node game { node audio { node outputs {\n"
		"  audio_output MASTER { string send_0 = \"late\"; audiofx_reverb r { } }\n"
		"  audio_output early { string send_0 = \"late\"; real send_0_gain = 0.5; }\n"
		"  audio_output late { }\n"
		"  audio_output after { string send_0 = \"late\"; real send_0_gain = 0.5; string send_3 = \"after\"; }\n"
		"  node plain { }\n"
		"  audio_output dynamic_3 { audiofx_base nothing { } audiofx_reverb room { } }\n"
		"} } }\n");
	SetupAudioOutputs(outputs, 5);
	// Master comes first, then the outputs as defined, then the missing spares. The MASTER
	// definition and the plain node add no bus. Of the five spares asked for, dynamic_3 is already
	// defined, so only 0, 1, 2 and 4 are appended.
	EXPECT_EQ(Names(), "master early late after dynamic_3 dynamic_0 dynamic_1 dynamic_2 dynamic_4");
	// The reverb written under MASTER is not applied: master takes no effects from a definition.
	EXPECT_EQ(Mixer().GetBus(0)->m_aEffects.GetCount(), 0u);
	// A send to a bus listed later stays empty; one listed before takes effect.
	EXPECT_EQ(Mixer().FindBus(String("early"))->m_aSends[0].m_pTarget.load(), nullptr);
	// "after" is defined later than "late", so its slot 0 finds a target. Slot 3 names its own
	// bus, which is not yet available as a target.
	SMixBus* pAfter = Mixer().FindBus(String("after"));
	EXPECT_EQ(pAfter->m_aSends[0].m_pTarget.load(), Mixer().FindBus(String("late")));
	EXPECT_FLOAT_EQ(pAfter->GetSendGain(0), 0.5f);
	EXPECT_EQ(pAfter->m_aSends[3].m_pTarget.load(), nullptr); // itself
	// All defaults: no route, only slot 7 at gain 1.
	SMixBus* pLate = Mixer().FindBus(String("late"));
	for (UI32 slot = 0; slot < SMixBus::SEND_SLOTS; ++slot) {
		EXPECT_EQ(pLate->m_aSends[slot].m_pTarget.load(), nullptr) << slot;
		EXPECT_FLOAT_EQ(pLate->GetSendGain(slot), slot == 7 ? 1.0f : 0.0f) << slot;
	}
	// The base kind describes no effect: the reverb alone.
	SMixBus* pDynamic = Mixer().FindBus(String("dynamic_3"));
	ASSERT_EQ(pDynamic->m_aEffects.GetCount(), 1u);
	EXPECT_STREQ(EffectName(pDynamic->m_aEffects[0]), "reverb");
	EXPECT_EQ(pDynamic->m_iTail, 44100);
}

TEST_F(AudioOutputsTest, TwentyThreeOutputsLeaveNoRoomForSpares) {
	std::string text = "node game { node audio { node outputs {\n";
	// Two more than fit: the limit is 24 buses and master takes one of them, leaving room for out0
	// to out22.
	for (int i = 0; i < 25; ++i)
		text += "audio_output out" + std::to_string(i) + " { }\n";
	text += "} } }\n";
	SetupAudioOutputs(Load(text), 12);
	EXPECT_EQ(Mixer().GetBusCount(), 24u);
	// Master holds index 0, so output N sits at N + 1, and out22 gets the last index, 23.
	EXPECT_EQ(Mixer().FindBus(String("out22"))->m_iIndex, 23);
	EXPECT_EQ(Mixer().FindBus(String("out23")), nullptr);
	// Spares are added after the defined outputs, so a full table drops all 12 without disturbing
	// the buses already there.
	EXPECT_EQ(Mixer().FindBus(String("dynamic_0")), nullptr);
}

TEST_F(AudioOutputsTest, EffectDefinitionsConfigureTheirEffects) {
	const DBRef outputs = Load(
		"node game { node audio { node outputs {\n"
		"  audio_output fx {\n"
		"    audiofx_simple_delay d { real delay_l = 0.1; real feedback_l = -0.5; real gain_r = 0.5; }\n"
		"    audiofx_multitap none { node tap { real delay = 0.1; real gain_l = 0; real gain_r = -1; } }\n"
		"    audiofx_multitap taps { real time_scale = 2; real gain_scale = 0.5;\n"
		"      node a { real delay = 0.1; real gain_l = 1; real gain_r = -1; } node b { real delay = 0.2; } }\n"
		"    audiofx_reverb r { real room_size = 3; real decay_time = 2; }\n"
		"    audiofx_filter f { string type = \"HighPass\"; real freq = 0; }\n"
		"  }\n"
		"} } }\n");
	// With no spares requested, only master and "fx" are built.
	SetupAudioOutputs(outputs, 0);
	SMixBus* pFx = Mixer().FindBus(String("fx"));
	ASSERT_NE(pFx, nullptr);
	// Effects keep the order of their definitions, so the indices below follow the text. A
	// multitap left with no taps still takes its place in the chain.
	ASSERT_EQ(pFx->m_aEffects.GetCount(), 5u);
	auto* pDelay = dynamic_cast<CAudioEffect_SimpleDelay*>(pFx->m_aEffects[0].Get());
	ASSERT_NE(pDelay, nullptr);
	// Seconds become frames at 44100 Hz: 0.1 s is 4410.
	EXPECT_EQ(pDelay->GetDelayL(), 4410);
	// No delay_r is given, so this is the default, equal to 0.3 s.
	EXPECT_EQ(pDelay->GetDelayR(), 13230);
	// Feedback and gain are stored as integers in steps of 1/128 with the sign turned: -0.5
	// becomes 64, and the 0.5 of gain_r becomes -64.
	EXPECT_EQ(pDelay->GetFeedbackL(), 64);
	EXPECT_EQ(pDelay->GetGainR(), -64);
	EXPECT_EQ(dynamic_cast<CAudioEffect_MultiTap*>(pFx->m_aEffects[1].Get())->GetTaps().GetCount(), 0u);
	const auto& taps = dynamic_cast<CAudioEffect_MultiTap*>(pFx->m_aEffects[2].Get())->GetTaps();
	// Tap b sets a delay but no gains, so it is not listed and only tap a remains.
	ASSERT_EQ(taps.GetCount(), 1u);
	// The time scale applies before the conversion to frames: 0.1 x 2 x 44100 = 8820.
	EXPECT_EQ(taps[0].uiDelay, 8820u);
	// The gain scale applies the same way: 1 x 0.5 x 128 = 64.
	EXPECT_EQ(taps[0].iGainL, 64);
	EXPECT_EQ(taps[0].iGainR, 64);
	EXPECT_EQ(dynamic_cast<CAudioEffect_Reverb*>(pFx->m_aEffects[3].Get())->GetCombLength(0), 389);
	// A "freq" of 0 is held at 1 Hz: the high-pass is designed, not divided by zero.
	CAudioEffect_Filter oneHz;
	// The reference filter is configured by hand at 1 Hz. The definition spells its type
	// "HighPass", so an equal b0 also shows that the case of the type does not matter.
	oneHz.Configure(44100, String("highpass"), 1.0f, 1.0f, 1.0f);
	EXPECT_EQ(dynamic_cast<CAudioEffect_Filter*>(pFx->m_aEffects[4].Get())->GetLeft().b0, oneHz.GetLeft().b0);
}
