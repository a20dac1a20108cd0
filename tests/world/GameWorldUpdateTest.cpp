// A game world's frame step: the pause, a step of 0, lightning strikes and
// their thunder heard through the audio manager, the time-of-day sequence,
// the backdrop scroll, the indoor timers and the outdoor factor, wind,
// gradient and splat values, the custom-draw list, the view focus and the
// contact hand-over to ragdolls.
#include "engine/audio/AudioManager.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/MathDevice.h"
#include "engine/scene/anim/AnimRagdoll.h"
#include "engine/world/collision/Collision.h"
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/particles/ParticleManager.h"
#include "engine/world/physics/Rigidbody.h"
#include "engine/world/sound/SoundActor.h"
#include "game/world/env/EnvironmentNodes.h"
#include "game/world/GameWorld.h"
#include "tests/audio/AudioTestRig.h"
#include "tests/world/WorldFixture.h"
#include "tests/world/WorldProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace vorn;

namespace {

// Opens the update's state to the test.
class CUpdateWorld : public CGameWorld {
public:
	using CGameWorld::m_afThunderTimers;
	using CGameWorld::m_bBackdropScrollZ;
	using CGameWorld::m_bFocusCameraPos;
	using CGameWorld::m_bHold;
	using CGameWorld::m_Env;
	using CGameWorld::m_fBackdropScroll;
	using CGameWorld::m_fBackdropScrollHalfSize;
	using CGameWorld::m_fBackdropScrollSpeed;
	using CGameWorld::m_fEnterIndoorPulse;
	using CGameWorld::m_fIndoorBlend;
	using CGameWorld::m_fIndoorFade;
	using CGameWorld::m_fLeaveIndoorPulse;
	using CGameWorld::m_fLightningCountdown;
	using CGameWorld::m_fLightningFlash;
	using CGameWorld::m_fLightningIntensity;
	using CGameWorld::m_fTimeOfDayTime;
	using CGameWorld::m_Foliage;
	using CGameWorld::m_iIndoor;
	using CGameWorld::m_iTimeOfDay;
	using CGameWorld::m_SplatParams;
	using CGameWorld::m_VerticalGradient;
	using CGameWorld::m_vViewFocus;
};

// The cast is unchecked, so pass only "time_of_day" nodes. The reference leads to the node's own
// values, and writing through it changes the entry in place.
STimeOfDayValues& UpdateTestValuesOf(const DBRef& node) { return static_cast<CDBTimeOfDay*>(node.Get())->Values(); }

// A world on a minimal level, with a separate "tod" node whose "ground_floor" list the time-of-day
// test fills. The node types and the probe creator are registered before anything that needs them
// is created.
struct GameWorldUpdate : ::testing::Test {
	GameWorldUpdate() {
		spDb = test::MakeWorldDatabase();
		RegisterGameWorldNodeTypes(*spDb);
		spDb->GetFactory("worldobject")->Register(&test::s_ProbeCreator);
		const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
		level.GetOrCreateChild("environment");
		spWorld = MakeRef<CUpdateWorld>();
		// Handed over before Init, so the world can pass its wind on to the particles in Update.
		spWorld->SetEventManagers(nullptr, &particles);
		EXPECT_TRUE(spWorld->Init(level));
		root = spDb->GetRoot().GetOrCreateChild("tod");
		list = root.GetOrCreateChild("ground_floor");
		// A fixed seed makes the math device's random draws repeat from run to run.
		GetMathDevice()->Seed(4242);
	}
	// Any point inside a cell selects it, and the flag is added without clearing the others.
	void SetIndoorCell(Real x, Real z) {
		STileCell& cell = spWorld->GetTileMap().GetCell(tilemap::MakeCellKey(x, z));
		cell.m_uiFlags |= tilemap::FLAG_INDOOR;
	}

	// Declared before spWorld and so destroyed after it, because the world holds a plain pointer
	// to this manager.
	CParticleManager particles;
	TSmartPtr<CDatabase> spDb;
	DBRef root;
	DBRef list;
	TSmartPtr<CUpdateWorld> spWorld;
};

// Each value set here would move in a running frame, so an early return that comes too late shows
// up in at least one check.
TEST_F(GameWorldUpdate, APausedWorldChangesNothingNotEvenThePulse) {
	spWorld->m_iIndoor = 1;
	spWorld->m_fLightningCountdown = 0.5f;
	spWorld->GetCustomDrawList().Add(TSmartPtr<CRefObject>(MakeRef<CRefObject>()));
	spWorld->m_bHold = 1;
	spWorld->Update(1.0f);
	EXPECT_EQ(spWorld->GetPulse(), 0.0f);
	EXPECT_EQ(spWorld->GetIndoorFade(), 0.0f);
	EXPECT_EQ(spWorld->m_fLightningCountdown, 0.5f);
	EXPECT_EQ(spWorld->m_fIndoorBlend, 0.0f);
	EXPECT_EQ(spWorld->GetCustomDrawList().GetCount(), 1u);
	EXPECT_EQ(spWorld->GetFlowMachine().GetTime(), 0.0f);
	EXPECT_EQ(spWorld->GetDeltaTime(), 0.0f) << "the engine world was not stepped";

	// Running again, every part steps by the frame's time.
	spWorld->m_bHold = 0;
	spWorld->Update(0.25f);
	// The clock stands at 0.25 s and not 1.25 s: the held second is not made up later. The pulse
	// is 0.5 + 0.5 * sin(2.35), about 0.86.
	EXPECT_NEAR(spWorld->GetPulse(), 0.5f + 0.5f * std::sin(9.4f * 0.25f), 1e-6f);
	// The fade rises by 1 per second while m_iIndoor is set, even though no cell here is marked
	// indoor.
	EXPECT_EQ(spWorld->GetIndoorFade(), 0.25f);
	EXPECT_EQ(spWorld->m_fLightningCountdown, 0.25f);
	EXPECT_EQ(spWorld->GetCustomDrawList().GetCount(), 0u);
	EXPECT_EQ(spWorld->GetDeltaTime(), 0.25f);
	EXPECT_EQ(spWorld->GetFlowMachine().GetTime(), 0.25f);
	EXPECT_EQ(spWorld->GetLights().GetTime(), 0.25f);
	ASSERT_NE(spWorld->GetSwingTrails(), nullptr);
}

TEST_F(GameWorldUpdate, AStepOfZeroHoldsTheLightningAndTheBlendWhileTheRestRuns) {
	spWorld->m_fLightningFlash = 0.6f;
	spWorld->m_fLightningIntensity = 0.3f;
	spWorld->m_fIndoorBlend = 0.4f;
	spWorld->m_afThunderTimers.Add(0.0f);
	const DBRef foliage = spDb->GetRoot().CreateChild("db_foliage", "wind");
	foliage.SetVec3("d", Vec3f(0, 0, 1));
	foliage.SetReal("gmin", 0.5f);
	// A still wind that starts settled: no turns, no gusts.
	foliage.SetReal("t", 0.0f);
	foliage.SetReal("g", 0.0f);
	// The wind is restarted after its properties are set, so that it begins from them.
	static_cast<CDBFoliage*>(foliage.GetNode())->RestartWind();
	spWorld->m_Foliage = foliage;
	spWorld->GetCustomDrawList().Add(TSmartPtr<CRefObject>(MakeRef<CRefObject>()));
	spWorld->Update(0.0f);
	EXPECT_EQ(spWorld->m_fLightningFlash, 0.6f);
	EXPECT_EQ(spWorld->m_fLightningIntensity, 0.3f);
	EXPECT_EQ(spWorld->m_afThunderTimers.GetCount(), 1u) << "a due thunder waits for time to pass";
	EXPECT_EQ(spWorld->m_fIndoorBlend, 0.4f);
	EXPECT_EQ(spWorld->GetCustomDrawList().GetCount(), 0u);
	// The direction (0, 0, 1) times the least strength 0.5: the wind is still worked out in a step
	// of 0.
	EXPECT_EQ(spWorld->GetEnv()->m_vWind, Vec3f(0, 0, 0.5f));
	// Even a step of 0 computes the pulse, 0.5 + 0.5 * sin(0) = 0.5, where a held world leaves it
	// at 0.
	EXPECT_EQ(spWorld->GetPulse(), 0.5f);
}

// Thunder through the audio manager: a one-shot sample played flat.
struct GameWorldThunder : GameWorldUpdate {
	// The order matters: the device and the sample loader must be in place before the sample's
	// resources are loaded, and the manager is running before the world's sounds are installed.
	void SetUp() override {
		m_Platform.Get().SetAudioDevice(&m_Rig.Device());
		SetDBSampleLoader(&m_Rig.Device());
		CDBConsole console(spDb, 0);
		console.Execute("node snd {\n"
						"  sample boom { string url = \"file:sine1k_22050.wav\"; real volume = 0.5; }\n"
						"}\n");
		CDBConsole::FreeLexicons();
		Boom().LoadResources(nullptr, 0);
		m_Manager.Init();
		InstallWorldSounds();
	}
	// Undoes the process-wide hooks. The manager shuts down while the device is still attached,
	// and the loader and platform let go of the device before the rig that owns it is destroyed.
	void TearDown() override {
		CAudioManager::SetSoundActorCreator(nullptr);
		m_Manager.Shutdown();
		SetDBSampleLoader(nullptr);
		m_Platform.Get().SetAudioDevice(nullptr);
	}
	DBRef Boom() const { return spDb->GetRoot().FindChild("snd").FindChild("boom"); }
	// The sounds of the thunder's sample on the manager's lists; the test
	// holds each, so no later sound takes the place of one it heard.
	std::vector<CSound*> Booms() const {
		// Both lists are searched, since a sound that is already stopping was still started by a
		// strike.
		std::vector<CSound*> out;
		CSample* pBoom = static_cast<CSample*>(Boom().GetResource());
		for (const CAudioManager::CSoundList* pList : {&m_Manager.GetPlaying(), &m_Manager.GetStopping()})
			for (CSound* p = pList->GetFirst(); p; p = p->GetNext())
				if (p->GetSample() == pBoom)
					out.push_back(p);
		return out;
	}

	audio_test::CFixturePlatform m_Platform;
	audio_test::CRenderRig m_Rig;
	CAudioManager m_Manager;
};

TEST_F(GameWorldThunder, EachStrikeThundersItsDelayLaterEvenWhenTheNextStrikeCameFirst) {
	const DBRef lightning = spDb->GetRoot().GetOrCreateChild("storm");
	lightning.SetString("sound", "/snd.boom");
	lightning.SetReal("sound_delay", 2.0f);
	// Both components are 0.5, which leaves no room for chance in the wait between strikes, so the
	// frames below can be counted exactly.
	lightning.SetVec2("time", Vec2f(0.5f, 0.5f));
	lightning.GetOrCreateChild("flash_a");
	lightning.GetOrCreateChild("flash_b");
	spWorld->SetLightning(lightning, true);
	ASSERT_EQ(spWorld->m_fLightningCountdown, 0.5f);

	// Steps of 1/8 s: a strike shows for 1 s, then the next waits 0.5 s.
	const Real dt = 0.125f;
	// 1/8 has an exact float form, so the countdowns end on whole frames. The first wait takes 4
	// frames, a flash 8 and the next wait 4 more, which puts the strikes at frames 4 and 16.
	std::vector<int> strikes, thunders;
	std::set<CSound*> heard;
	std::vector<TSmartPtr<CSound>> held;
	for (int frame = 1; frame <= 40; ++frame) {
		// Taken before the step, so a strike is counted only in the frame where the flash rises
		// from 0.
		const bool bWasFlashing = spWorld->m_fLightningFlash > 0.0f;
		spWorld->Update(dt);
		if (!bWasFlashing && spWorld->m_fLightningFlash > 0.0f)
			strikes.push_back(frame);
		EXPECT_GE(spWorld->m_fLightningIntensity, 0.0f);
		EXPECT_LE(spWorld->m_fLightningIntensity, 1.0f);
		UI32 fresh = 0;
		// A sound already in the set is skipped, so one that plays for many frames counts as a
		// single thunder.
		for (CSound* p : Booms())
			if (heard.insert(p).second) {
				held.emplace_back(p);
				++fresh;
			}
		for (UI32 k = 0; k < fresh; ++k)
			thunders.push_back(frame);
		// The manager steps after the sounds are gathered, so one started in this frame is seen
		// before the manager can move it on.
		m_Manager.Update(dt);
	}
	ASSERT_GE(strikes.size(), 2u);
	EXPECT_EQ(strikes[0], 4);
	EXPECT_EQ(strikes[1], 16) << "1 s of flash, then 0.5 s of waiting";
	// The thunder's timer starts counting in its strike's own frame.
	ASSERT_GE(thunders.size(), 2u);
	// 2 s are 16 frames, and the strike's own frame is the first of them, hence 15 more: 4 + 15 =
	// 19, and 16 + 15 = 31 for the second.
	EXPECT_EQ(thunders[0], strikes[0] + 15);
	EXPECT_EQ(thunders[1], strikes[1] + 15);
	// At frame 16 the first thunder is still due at frame 19, so two timers run side by side. A
	// single timer would lose one of them.
	EXPECT_LT(strikes[1], thunders[0]) << "the second strike came before the first thunder";
	// The preset is an index into the two flash children, so it is 0 or 1.
	EXPECT_GE(spWorld->GetLightningPreset(), 0);
	EXPECT_LT(spWorld->GetLightningPreset(), 2);
}

// Time beyond an entry's duration carries into the next: 25 - 10 - 10 leaves 5 s in entry 2, and
// 35 wraps to entry 0 with 5. Without a loop the last entry's duration is taken off as well, 100 -
// 30 = 70, while the index stays at 2. Exactly 10 s does not yet leave a 10 s entry. Durations of
// 0 would never use up the time, so the pass has to end by itself.
TEST_F(GameWorldUpdate, TheTimeOfDayStepsThroughItsEntriesAndStopsOnALoopOrTheLastEntry) {
	const struct {
		const char* what;
		bool bLoop;
		Real durations[3];
		bool bBlendIn; // from the position a non-immediate selection leaves
		Real step;
		I32 index;
		Real time;
	} cases[] = {
		{"looping, 25 s over three of 10 s", true, {10, 10, 10}, false, 25.0f, 2, 5.0f},
		{"looping, past the end", true, {10, 10, 10}, false, 35.0f, 0, 5.0f},
		{"not looping, the last entry keeps what is left", false, {10, 10, 10}, false, 100.0f, 2, 70.0f},
		{"durations of 0 end after one pass", true, {0, 0, 0}, false, 5.0f, 0, 5.0f},
		{"within the entry", true, {10, 10, 10}, false, 10.0f, 0, 10.0f},
		{"durations of 0 from the blend-in", true, {0, 0, 0}, true, 5.0f, 0, 5.0f},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		list.RemoveChildren(nullptr);
		for (int k = 0; k < 3; ++k)
			UpdateTestValuesOf(list.CreateChild("time_of_day", k == 0 ? "a" : k == 1 ? "b" : "c")).m_fDuration = c.durations[k];
		list.SetBool("loop", c.bLoop);
		// Applying the environment starts the sequence anew, so no case inherits time from the one
		// before. A non-immediate selection begins at index -1, ahead of the first entry.
		spWorld->ApplyEnvironment(root, !c.bBlendIn);
		spWorld->Update(c.step);
		EXPECT_EQ(spWorld->GetTimeOfDayIndex(), c.index);
		EXPECT_NEAR(spWorld->m_fTimeOfDayTime, c.time, 1e-4f);
	}
	// An empty list has nothing to step, also from the blend-in position.
	list.RemoveChildren(nullptr);
	spWorld->ApplyEnvironment(root, false);
	spWorld->Update(5.0f);
	// The index stays at the blend-in position and no time piles up.
	EXPECT_EQ(spWorld->GetTimeOfDayIndex(), -1);
	EXPECT_EQ(spWorld->m_fTimeOfDayTime, 0.0f);
}

// The wrap adds or takes away one half size at most: 9.5 + 1 - 10 = 0.5, 0.5 - 1 + 10 = 9.5, but 5
// + 100 - 10 = 95, which is still out of range. A half size of 0 stops the movement altogether.
TEST_F(GameWorldUpdate, TheBackdropScrollWrapsOncePerFrame) {
	const struct {
		UI8 bOn;
		Real halfSize, position, speed, expected;
	} cases[] = {
		{1, 10.0f, 9.5f, 1.0f, 0.5f},     // past the half size
		{1, 10.0f, 0.5f, -1.0f, 9.5f},    // below 0
		{1, 10.0f, 5.0f, 100.0f, 95.0f},  // a long step wraps once only
		{1, 0.0f, 5.0f, 1.0f, 5.0f},      // no half size: still
		{0, 10.0f, 5.0f, 1.0f, 5.0f},     // not scrolling
	};
	for (const auto& c : cases) {
		spWorld->m_bBackdropScrollZ = c.bOn;
		spWorld->m_fBackdropScrollHalfSize = c.halfSize;
		spWorld->m_fBackdropScroll = c.position;
		spWorld->m_fBackdropScrollSpeed = c.speed;
		// A step of one second makes the speed equal to the distance moved.
		spWorld->Update(1.0f);
		EXPECT_NEAR(spWorld->m_fBackdropScroll, c.expected, 1e-5f) << c.position << " + " << c.speed;
	}
}

TEST_F(GameWorldUpdate, IndoorTimersRunAndTheCellUnderTheFocusSetsTheOutdoorFactor) {
	SetIndoorCell(3.5f, -2.5f);
	// The focus shares the marked cell, x from 3 to 4 and z from -3 to -2, without being the point
	// that marked it.
	spWorld->m_vViewFocus = Vec3f(3.9f, 0, -2.1f);
	spWorld->m_iIndoor = 1;
	spWorld->m_fEnterIndoorPulse = 1.0f;
	spWorld->m_fLeaveIndoorPulse = 0.1f;
	spWorld->Update(0.5f);
	EXPECT_EQ(spWorld->GetEnv()->m_fOutdoor, 0.0f);
	// Both pulses fall by 0.5 per second: 1 - 0.25 = 0.75, while 0.1 - 0.25 stops at 0.
	EXPECT_EQ(spWorld->m_fEnterIndoorPulse, 0.75f);
	EXPECT_EQ(spWorld->m_fLeaveIndoorPulse, 0.0f);
	EXPECT_EQ(spWorld->GetIndoorFade(), 0.5f);
	EXPECT_TRUE(spWorld->IsIndoors());
	spWorld->Update(0.75f);
	// 0.5 + 0.75 would be 1.25; the fade stops at 1.
	EXPECT_EQ(spWorld->GetIndoorFade(), 1.0f);

	// Out on the next cell (and on cells no chunk holds) the factor is 1.
	for (const Vec3f& focus : {Vec3f(4.0f, 0, -2.1f), Vec3f(900.0f, 0, 900.0f)}) {
		spWorld->m_vViewFocus = focus;
		// The fade and IsIndoors follow this member, while the outdoor factor follows the cell
		// under the focus, so the test sets both.
		spWorld->m_iIndoor = 0;
		spWorld->Update(0.25f);
		EXPECT_EQ(spWorld->GetEnv()->m_fOutdoor, 1.0f) << focus.x;
	}
	// Two steps of 0.25 s outside bring the fade down from 1 to 0.5.
	EXPECT_EQ(spWorld->GetIndoorFade(), 0.5f);
	EXPECT_FALSE(spWorld->IsIndoors());
}

TEST_F(GameWorldUpdate, WindGradientAndSplatReachTheRenderEnvironmentAndTheParticles) {
	const DBRef foliage = spDb->GetRoot().CreateChild("db_foliage", "wind");
	// The direction has length 1, so the minimum gust of 0.5 gives exactly (0.3, 0, 0.4).
	foliage.SetVec3("d", Vec3f(0.6f, 0, 0.8f));
	foliage.SetReal("gmin", 0.5f);
	foliage.SetReal("t", 0.0f);
	foliage.SetReal("g", 0.0f);
	static_cast<CDBFoliage*>(foliage.GetNode())->RestartWind();
	const DBRef gradient = spDb->GetRoot().CreateChild("db_verticalgradient", "gradient");
	gradient.SetReal("sy", -3.0f);
	gradient.SetReal("ey", 12.0f);
	gradient.SetColor4("cstart", Color4(1.0f, 0.1f, 0.2f, 0.3f));
	gradient.SetColor4("cend", Color4(0.5f, 0.4f, 0.5f, 0.6f));
	const DBRef splat = spDb->GetRoot().CreateChild("db_splatmapparams", "splat");
	splat.SetReal("wuv", 0.125f);
	// Nodes of another kind are passed over.
	spWorld->m_Foliage = gradient;
	spWorld->m_VerticalGradient = splat;
	spWorld->m_SplatParams = foliage;
	spWorld->Update(0.1f);
	CASWorldEnv* pEnv = spWorld->GetEnv();
	// With no usable node, the render environment keeps the values it had before.
	EXPECT_EQ(pEnv->m_vWind, Vec3f(1, 0, 0));
	EXPECT_EQ(pEnv->m_fGradientStartY, 100.0f);
	EXPECT_EQ(pEnv->m_fSplatScale, 0.25f);

	spWorld->m_Foliage = foliage;
	spWorld->m_VerticalGradient = gradient;
	spWorld->m_SplatParams = splat;
	spWorld->Update(0.1f);
	EXPECT_EQ(pEnv->m_vWind, Vec3f(0.3f, 0, 0.4f));
	EXPECT_EQ(particles.m_vWind, Vec3f(0.3f, 0, 0.4f));
	EXPECT_EQ(pEnv->m_fGradientStartY, -3.0f);
	EXPECT_EQ(pEnv->m_fGradientEndY, 12.0f);
	EXPECT_EQ(pEnv->m_colGradientStart, Color4(1.0f, 0.1f, 0.2f, 0.3f));
	EXPECT_EQ(pEnv->m_colGradientEnd, Color4(0.5f, 0.4f, 0.5f, 0.6f));
	EXPECT_EQ(pEnv->m_fSplatScale, 0.125f);
}

TEST_F(GameWorldUpdate, TheCustomDrawListIsEmptiedBeforeTheObjectsTick) {
	const DBRef def = test::MakeDefinition(spDb, "ticker", "probe");
	CWorldLocator at;
	test::CProbeObject* pObject = static_cast<test::CProbeObject*>(spWorld->CreateObject(def, &at, CWorld::LOCAL_ID));
	ASSERT_NE(pObject, nullptr);
	spWorld->Activate(pObject);
	CUpdateWorld* pWorld = spWorld;
	// The lambda captures a plain pointer: a counted one, stored in an object the world holds,
	// would keep the world alive in a circle.
	pObject->m_onTick = [pWorld](test::CProbeObject* pSelf, Real) {
		pWorld->GetCustomDrawList().Add(TSmartPtr<CRefObject>(pSelf));
	};
	TSmartPtr<CRefObject> spStale = MakeRef<CRefObject>();
	spWorld->GetCustomDrawList().Add(spStale);
	spWorld->Update(0.1f);
	// One entry proves the order. Emptying after the tick would leave none, and not emptying at
	// all would leave two.
	ASSERT_EQ(spWorld->GetCustomDrawList().GetCount(), 1u);
	EXPECT_EQ(spWorld->GetCustomDrawList()[0].Get(), pObject) << "what the objects queue stays for the render";
	EXPECT_EQ(spStale->GetRefCount(), 1u) << "the list gave its count back";
	// With the callback gone nothing queues the object again, so the next frame's emptying shows
	// as a count of 0.
	pObject->m_onTick = nullptr;
	spWorld->Update(0.1f);
	EXPECT_EQ(spWorld->GetCustomDrawList().GetCount(), 0u);
}

// A level-ground hit from 10 up at 45 degrees lies 10 ahead; a view that rises never meets the
// ground and gives the origin. In the other mode the focus lies half the distance along the view:
// 25 / 2 = 12.5, and 8 / 2 = 4 along the diagonal adds 4 / sqrt(2) = 2.828427 to both y and z.
TEST_F(GameWorldUpdate, TheViewFocusMeetsTheGroundOrLiesAheadOfTheCamera) {
	CSGCamera* pCamera = spWorld->GetCurrentCamera();
	const struct {
		const char* what;
		bool bFocusCameraPos;
		Real distance;
		Vec3f eye, target, focus;
	} cases[] = {
		{"above, looking up: the origin", false, 25.0f, Vec3f(3, 10, 3), Vec3f(3, 20, 4), Vec3f(0, 0, 0)},
		{"10 up, 45 degrees down along +x", false, 25.0f, Vec3f(0, 10, 0), Vec3f(1, 9, 0), Vec3f(10, 0, 0)},
		{"ahead by half the distance", true, 25.0f, Vec3f(0, 10, 0), Vec3f(1, 10, 0), Vec3f(12.5f, 10, 0)},
		{"ahead, looking up", true, 8.0f, Vec3f(1, 2, 3), Vec3f(1, 3, 4), Vec3f(1, 4.828427f, 5.828427f)},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		spWorld->m_bFocusCameraPos = c.bFocusCameraPos ? 1 : 0;
		spWorld->m_Env.m_fDistance = c.distance;
		pCamera->LookAtPoint(c.eye, c.target);
		pCamera->UpdateFrustum();
		// Makes sure the camera is marked as changed, or the check that UpdateViewFocus clears the
		// mark would prove nothing.
		ASSERT_TRUE(pCamera->IsViewChanged());
		spWorld->UpdateViewFocus();
		EXPECT_FALSE(pCamera->IsViewChanged());
		const Vec3f focus = spWorld->GetViewFocus();
		EXPECT_NEAR(focus.x, c.focus.x, 1e-4f);
		EXPECT_NEAR(focus.y, c.focus.y, 1e-4f);
		EXPECT_NEAR(focus.z, c.focus.z, 1e-4f);
	}
}

// A ragdoll that keeps the records it is handed.
class CContactRecorder : public IAnimRagdoll {
public:
	CContactRecorder() : IAnimRagdoll("recorder") {}
	bool IsFaceUp() const override { return true; }
	bool IsAtRest(bool) const override { return true; }
	float GetWaterFraction(bool) const override { return 0.0f; }
	void SetDynamic(bool) override {}
	void SetBreakable(bool) override {}
	void SnapToBones() override {}
	void ClearImpulses() override {}
	void AddPushImpulse(const Vec3f&, float) override {}
	void AddToppleImpulse(const Vec3f&, float) override {}
	void AddSpinImpulseNeg(const Vec3f&, float) override {}
	void AddSpinImpulsePos(const Vec3f&, float) override {}
	void Reset() override {}
	void DebugDraw() override {}
	// Copies the hit as well as the record, because the record holds only a pointer and a mirrored
	// hit need not outlive the call. The hit must not be null.
	void OnContact(const SContactInfo& info) override {
		m_aInfos.push_back(info);
		m_aHits.push_back(*info.m_pHit);
	}
	void ClearContactEvents() override {}
	UI32 GetContactEventCount() const override { return 0; }
	const SRagdollContactEvent& GetContactEvent(UI32) const override { return m_Event; }

	std::vector<SContactInfo> m_aInfos;
	std::vector<SColHit> m_aHits;
	SRagdollContactEvent m_Event;
};

TEST_F(GameWorldUpdate, AContactWithAHitReachesBothRagdollsSideBMirrored) {
	CContactRecorder ragdollA, ragdollB;
	// Side A is found through its rigid body's owner. Side B has no rigid body here, so its
	// ragdoll is found through the collision body's user data.
	CRigidbody rigidA(nullptr);
	rigidA.m_pOwner = &ragdollA;
	CCollisionBodySphere bodyA(1.0f), bodyB(1.0f);
	bodyB.m_pUserData = &ragdollB;
	SColHit hit;
	hit.m_vPointA = Vec3f(1, 2, 3);
	hit.m_vNormal = Vec3f(0, 1, 0);
	hit.m_fDepth = 0.25f;
	SContactInfo info;
	info.m_vDisplacement = Vec3f(0.1f, -0.2f, 0.3f);
	info.m_vVelocity = Vec3f(6, -12, 18);
	info.m_pRigidbodyA = &rigidA;
	info.m_pBodyA = &bodyA;
	info.m_pBodyB = &bodyB;

	spWorld->OnHit(info);
	EXPECT_TRUE(ragdollA.m_aInfos.empty() && ragdollB.m_aInfos.empty()) << "no hit, no hand-over";

	info.m_pHit = &hit;
	spWorld->OnHit(info);
	ASSERT_EQ(ragdollA.m_aInfos.size(), 1u);
	// Side A receives the caller's own hit, not a copy.
	EXPECT_EQ(ragdollA.m_aInfos[0].m_pHit, &hit);
	EXPECT_EQ(ragdollA.m_aInfos[0].m_vVelocity, Vec3f(6, -12, 18));
	ASSERT_EQ(ragdollB.m_aInfos.size(), 1u);
	const SContactInfo& mirrored = ragdollB.m_aInfos[0];
	// For side B the normal, displacement and velocity change sign, while the contact point and
	// depth stay as they are.
	EXPECT_EQ(ragdollB.m_aHits[0].m_vNormal, Vec3f(0, -1, 0));
	EXPECT_EQ(ragdollB.m_aHits[0].m_vPointA, Vec3f(1, 2, 3));
	EXPECT_EQ(ragdollB.m_aHits[0].m_fDepth, 0.25f);
	EXPECT_EQ(mirrored.m_vDisplacement, Vec3f(-0.1f, 0.2f, -0.3f));
	EXPECT_EQ(mirrored.m_vVelocity, Vec3f(-6, 12, -18));
	// Mirroring does not swap the bodies: B is still B in the record it receives.
	EXPECT_EQ(mirrored.m_pBodyB, &bodyB);
	EXPECT_EQ(hit.m_vNormal, Vec3f(0, 1, 0)) << "the record itself is untouched";

	// A side whose owner is no ragdoll (or none at all) hears nothing; the
	// collision body does not stand in for a rigid body without an owner.
	CRigidbody ownerless(nullptr);
	bodyA.m_pUserData = &ragdollA;
	info.m_pRigidbodyA = &ownerless;
	// The user data now leads to a rigid body, which is no ragdoll, so the kind of the owner has
	// to be checked before it is used.
	bodyB.m_pUserData = &rigidA;
	spWorld->OnHit(info);
	// The counts are still 1 from the earlier contact.
	EXPECT_EQ(ragdollA.m_aInfos.size(), 1u);
	EXPECT_EQ(ragdollB.m_aInfos.size(), 1u);
}

} // namespace
