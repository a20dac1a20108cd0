// Mix zones over the content's buses and presets: cells of 4 units, sounds
// on "world" moved onto spare buses whose sends follow the preset of their
// tile (or the level's default), the limits of 16 sounds a zone and of
// spare buses that have not rung out, the letter case of bus names, and the
// freeze that fades world sounds out, pauses their voices and lets them
// resume.
#include "engine/audio/AudioManager.h"
#include "engine/audio/AudioOutputs.h"
#include "engine/audio/AudioZones.h"
#include "engine/audio/DBAudioDefs.h"
#include "engine/audio/mixer/AudioVoiceSoft.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/EngineGameApp.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace vorn;
using namespace vorn::audio_test;
using audio_soft::CSoundRefSoft;
using audio_soft::SMixBus;

namespace {

constexpr Real ZONES_DT = 1.0f / 60.0f;

// Preset ids by cell; every other cell has none.
class CTestWorld : public IAudioZoneWorld {
public:
	UI32 GetAudioPresetId(Real x, Real z) const override {
		auto it = m_Ids.find({I32(x), I32(z)});
		return it == m_Ids.end() ? 0 : it->second;
	}
	std::map<std::pair<I32, I32>, UI32> m_Ids;
};

class AudioZonesTest : public ::testing::Test {
protected:
	void SetUp() override {
		m_Platform.Get().SetAudioDevice(&m_Rig.Device());
		SetupAudioOutputs(CEngineGameApp::GetDBRef("/game.audio.outputs"), 12);
		m_spTone = MakePcm(Sine(500, 44100, 44100, 8000), 44100);
		m_Manager.Init();
		// Cell (1, 0) lies in a cave; the level's default is outdoor.
		m_World.m_Ids[{4, 0}] = 2;
		ASSERT_TRUE(m_Zones.Init(&m_World, 16, 1, 4.0f));
	}
	void TearDown() override {
		m_Manager.Shutdown();
		m_Platform.Get().SetAudioDevice(nullptr);
	}
	CSample* Sample(const char* output, bool bLoop = false) {
		SSampleParams params;
		params.m_fVolume = 0.5f;
		params.m_bLoop = bLoop;
		// Heard all over the test's few cells.
		params.m_fRange = 100.0f;
		params.m_strOutput = String(output);
		m_Samples.push_back(MakeSample(m_spTone, params));
		return m_Samples.back();
	}
	CSound* Play3D(const char* output, const Vec3f& at, bool bLoop = false) {
		TSmartPtr<CSound> spSound = m_Manager.CreateSound3D(Sample(output, bLoop), at);
		spSound->SetVolume(1.0f);
		spSound->Play(bLoop);
		return spSound;
	}
	// As in the game: the zones with the mission screen's update, then the
	// manager, the device's hand-over and one frame of mixing.
	void Frame(UI32 count = 1) {
		std::vector<I16> l, r;
		for (UI32 i = 0; i < count; ++i) {
			m_Zones.Update(m_vListener, ZONES_DT);
			m_Manager.Update(ZONES_DT);
			m_Rig.Device().Update(ZONES_DT);
			m_Rig.Render16(735, l, r);
		}
	}
	static String Out(const CSound* p) { return p->GetRef()->GetOutputName(); }
	SMixBus* Bus(const char* name) { return m_Rig.Device().FindBus(String(name)); }
	// The gain of the bus's send to target, 0 when it has none.
	Real SendTo(const char* bus, const char* target) {
		SMixBus* pBus = Bus(bus);
		for (UI32 i = 0; i < SMixBus::SEND_SLOTS; ++i)
			if (pBus->m_aSends[i].m_pTarget.load() == Bus(target))
				return pBus->GetSendGain(i);
		return 0.0f;
	}

	CFixturePlatform m_Platform;
	CRenderRig m_Rig;
	CAudioContentDb m_Content;
	CAudioManager m_Manager;
	CTestWorld m_World;
	CAudioZones m_Zones;
	TSmartPtr<CAudioData> m_spTone;
	std::vector<TSmartPtr<CSample>> m_Samples;
	Vec3f m_vListener;
};

} // namespace

TEST_F(AudioZonesTest, CellsRoundHalfAwayFromZero) {
	struct SCase {
		Real x;
		I32 cell;
	} cases[] = {{2.0f, 1}, {-2.0f, -1}, {1.9f, 0}, {-1.9f, 0}, {6.0f, 2}, {-6.1f, -2}};
	for (const SCase& c : cases) {
		EXPECT_EQ(CAudioZones::CellX(m_Zones.CellKeyOf(Vec3f(c.x, 0.0f, 0.0f))), c.cell) << c.x;
		EXPECT_EQ(CAudioZones::CellZ(m_Zones.CellKeyOf(Vec3f(0.0f, 0.0f, c.x))), c.cell) << c.x;
	}
	// Spare buses in the mixer's order.
	ASSERT_EQ(m_Zones.GetSpareBuses().GetCount(), 12u);
	EXPECT_EQ(m_Zones.GetSpareBuses()[0].m_strName, String("dynamic_0"));
}

TEST_F(AudioZonesTest, WorldSoundsMoveToSpareBusesWithTheirTilesPreset) {
	CSound* pOutdoor = Play3D("world", Vec3f(0.5f, 0.0f, 0.5f));
	CSound* pCave = Play3D("world", Vec3f(4.2f, 0.0f, 0.0f));
	// Heard close by: the cave's echo at full gain.
	m_vListener = Vec3f(4.0f, 0.0f, 0.0f);
	Frame();
	// The first placed is the head of the playing list: the cave's sound.
	EXPECT_EQ(Out(pCave), String("dynamic_0"));
	EXPECT_EQ(Out(pOutdoor), String("dynamic_1"));
	EXPECT_EQ(static_cast<CSoundRefSoft*>(pCave->GetRef())->m_pVoice->GetBus(), Bus("dynamic_0"));
	EXPECT_FLOAT_EQ(SendTo("dynamic_0", "reverb"), 0.6f);
	EXPECT_FLOAT_EQ(SendTo("dynamic_0", "echo"), 0.3f);
	EXPECT_FLOAT_EQ(SendTo("dynamic_0", "master"), 1.0f);
	// Id 0 under the cell: the level's default, outdoor.
	EXPECT_FLOAT_EQ(SendTo("dynamic_1", "reverb"), 0.15f);
	EXPECT_FLOAT_EQ(SendTo("dynamic_1", "echo"), 0.0f);
	// The echo fades with the squared distance: 0.75 of it at d2 = 43.75.
	m_vListener = Vec3f(4.2f - std::sqrt(43.75f), 0.0f, 0.0f);
	Frame();
	EXPECT_NEAR(SendTo("dynamic_0", "echo"), 0.225f, 1e-4f);
	m_vListener = Vec3f(20.0f, 0.0f, 0.0f);
	Frame();
	EXPECT_EQ(SendTo("dynamic_0", "echo"), 0.0f);
	EXPECT_FLOAT_EQ(SendTo("dynamic_0", "reverb"), 0.6f);
	// The zone's sound is heard through its bus.
	std::vector<I16> l, r;
	m_Rig.Render16(4096, l, r);
	EXPECT_GT(Rms(l), 1000.0);
}

TEST_F(AudioZonesTest, OnlyExactBusNamesMakeZoneSoundsAndAZoneHoldsSixteen) {
	CSound* pCapital = Play3D("World", Vec3f(0.0f, 0.0f, 0.0f));
	std::vector<CSound*> crowd;
	for (int i = 0; i < 17; ++i)
		crowd.push_back(Play3D("world", Vec3f(8.0f + 0.01f * Real(i), 0.0f, 0.0f)));
	Frame();
	EXPECT_EQ(Out(pCapital), String("World"));
	// The playing list runs newest first: the first sound played is the 17th placed.
	EXPECT_EQ(Out(crowd[0]), String("world"));
	for (int i = 1; i < 17; ++i)
		EXPECT_EQ(Out(crowd[UI32(i)]), String("dynamic_0")) << i;

	// A spare bus in capitals is collected, but its sounds are no zone sounds.
	ASSERT_NE(m_Rig.Device().AddBus(String("DYNAMIC_X")), nullptr);
	CAudioZones zones;
	ASSERT_TRUE(zones.Init(&m_World, 16, 1, 4.0f));
	EXPECT_EQ(zones.GetSpareBuses()[12].m_strName, String("DYNAMIC_X"));
	CSound* pUpper = Play3D("DYNAMIC_X", Vec3f(0.0f, 0.0f, 0.0f));
	zones.SetFrozen(true);
	Frame();
	zones.Update(m_vListener, ZONES_DT);
	EXPECT_FALSE(pUpper->m_bFreeze);
	EXPECT_TRUE(crowd[1]->m_bFreeze);
}

TEST_F(AudioZonesTest, ASpareBusIsLentAgainOnlyOnceItIsIdle) {
	CSound* pFirst = Play3D("world", Vec3f(0.0f, 0.0f, 0.0f));
	Frame();
	ASSERT_EQ(Out(pFirst), String("dynamic_0"));
	// Its zone empties: the sound ends.
	m_Manager.StopSoundObject(pFirst, 0.0f);
	m_Manager.Update(ZONES_DT);
	TSmartPtr<CSound> spNext = m_Manager.CreateSound3D(Sample("world"), Vec3f(40.0f, 0.0f, 0.0f));
	spNext->SetVolume(1.0f);
	spNext->Play(false);
	// The old zone lets go in this update, but dynamic_0 still rang in the
	// last render: the new zone takes dynamic_1.
	m_Zones.Update(m_vListener, ZONES_DT);
	EXPECT_EQ(Out(spNext), String("dynamic_1"));
	EXPECT_TRUE(Bus("dynamic_0")->m_bActive);
	Frame(4);
	EXPECT_FALSE(Bus("dynamic_0")->m_bActive);
	CSound* pThird = Play3D("world", Vec3f(-40.0f, 0.0f, 0.0f));
	Frame();
	EXPECT_EQ(Out(pThird), String("dynamic_0"));
}

TEST_F(AudioZonesTest, FrozenSoundsFadePauseAndResume) {
	CSound* pShot = Play3D("world", Vec3f(0.0f, 0.0f, 0.0f));
	CSound* pLoop = Play3D("world", Vec3f(0.0f, 0.0f, 1.0f), true);
	TSmartPtr<CSound> spEnv = m_Manager.CreateSound3D(Sample("env", true), Vec3f(0.0f, 0.0f, 0.0f));
	spEnv->SetVolume(1.0f);
	spEnv->Play(true);
	Frame(10);
	auto Position = [](CSound* p) { return static_cast<CSoundRefSoft*>(p->GetRef())->m_pVoice->GetPositionFrames(); };
	m_Zones.SetFrozen(true);
	// 0.07 less per update: the shot's 0.8 (a positional sound's full
	// volume at the listener) falls to 0 in 12 updates, the loops, still
	// easing up to it, sooner.
	Frame();
	EXPECT_TRUE(pShot->m_bFreeze);
	EXPECT_TRUE(spEnv->m_bFreeze);
	EXPECT_NEAR(pShot->m_fCurrentGain, 0.73f, 1e-5f);
	Frame(10);
	EXPECT_NEAR(pShot->m_fCurrentGain, 0.03f, 1e-5f);
	EXPECT_TRUE(pShot->IsPlaying());
	Frame();
	EXPECT_EQ(pShot->m_fCurrentGain, 0.0f);
	EXPECT_EQ(spEnv->m_fCurrentGain, 0.0f);
	EXPECT_TRUE(pShot->IsPaused());
	EXPECT_TRUE(pLoop->IsPaused());
	const Real paused = Position(pShot);
	Frame(3);
	EXPECT_EQ(Position(pShot), paused);
	m_Zones.SetFrozen(false);
	Frame();
	// The one-shot goes on from where it stopped; the loop starts over.
	EXPECT_TRUE(pShot->IsPlaying());
	EXPECT_NEAR(Position(pShot), paused + 735.0f, 1.0f);
	EXPECT_NEAR(Position(pLoop), 735.0f, 1.0f);
	EXPECT_FALSE(pShot->m_bFreeze);
}
