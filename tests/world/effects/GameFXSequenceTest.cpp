// Keyframed effects (fixture fx/sequences.hxx), seeded: how keyframes are
// entered and left, what each entered keyframe spawns, sounds and lights,
// the emissive animation's levels, and the camera shake.
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/world/particles/DBParticleEmitter.h"
#include "engine/world/particles/ParticleEmitter.h"
#include "engine/world/particles/ParticleManager.h"
#include "game/world/effects/GameFXKeyframe.h"
#include "game/world/effects/GameFXSequence.h"
#include "game/world/GameWorld.h"
#include "game/world/objects/GameEffects.h"
#include "tests/TestPaths.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

// A world that records the shakes it is asked for.
class CShakeWorld : public CGameWorld {
public:
	void AddRumble(const Vec3f& source, Real strength) override {
		vSource = source;
		fStrength = strength;
		++uiShakes;
	}
	Vec3f vSource;
	Real fStrength = 0.0f;
	UI32 uiShakes = 0;
};

struct GameFXSequenceTest : ::testing::Test {
	GameFXSequenceTest()
		: platform(test::SourcePath("/tests/fixtures/world"), test::SourcePath("/tests/fixtures/world")) {
		GetMathDevice()->Seed(129);
		spDb = test::MakeWorldDatabase();
		spDb->RegisterCreator(&CDBParticleEmitter::s_Creator);
		RegisterGameLightKinds(*spDb);
		spDb->GetRoot().SetName("SG", false);
		I32 reports = -1;
		EXPECT_EQ(spDb->LoadTextInto("fx/sequences.hxx", spDb->GetRoot(), &reports), 1);
		EXPECT_EQ(reports, 0);
		spWorld = MakeRef<CShakeWorld>();
		spWorld->SetEventManagers(nullptr, &particles);
		const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
		level.GetOrCreateChild("environment");
		EXPECT_TRUE(spWorld->Init(level));
	}
	~GameFXSequenceTest() override { CDBConsole::FreeLexicons(); }

	DBRef Def(const char* name) const { return spDb->GetRoot().ResolvePath(String("/fx.") + name); }
	CGameEffects& Effects() { return spWorld->GetEffects(); }
	// A held sequence of the definition at the point, in the world's set.
	TSmartPtr<CDBGameFX_Sequence> Make(const char* name, const Vec3f& at = Vec3f(0.5f, 0, 0.5f)) {
		TSmartPtr<CDBGameFX> spEffect = Effects().CreateFX(Def(name));
		EXPECT_NE(spEffect.Get(), nullptr) << name;
		if (spEffect)
			spEffect->SetPosition(at);
		return TSmartPtr<CDBGameFX_Sequence>(dynamic_cast<CDBGameFX_Sequence*>(spEffect.Get()));
	}

	CPlatform platform;
	TSmartPtr<CDatabase> spDb;
	CParticleManager particles;
	TSmartPtr<CShakeWorld> spWorld;
};

// Keyframe 0 lasts no time: it is entered and left in the first update.
// A long frame enters only the next keyframe and carries the rest; running
// out of keyframes stops the effect and the set drops it in that update.
TEST_F(GameFXSequenceTest, KeyframesAreEnteredOneAFrameAndTheEndDropsTheEffect) {
	Effects().PlayFX(Def("steps"), Vec3f(), Vec3f(0, 0, 1), nullptr, nullptr, nullptr);
	ASSERT_EQ(Effects().GetRunning().GetCount(), 1u);
	auto* pSequence = dynamic_cast<CDBGameFX_Sequence*>(Effects().GetRunning()[0].Get());
	ASSERT_NE(pSequence, nullptr);
	const struct {
		Real dt;
		I32 key;
		Real keyTime;
	} steps[] = {{0.1f, 1, 0.1f}, {0.5f, 1, 0.6f}, {2.0f, 2, 1.6f}, {0.0f, 2, 1.6f}};
	for (const auto& s : steps) {
		Effects().Update(s.dt);
		EXPECT_EQ(pSequence->GetKey(), s.key) << s.dt;
		EXPECT_NEAR(pSequence->GetKeyTime(), s.keyTime, 1e-5f) << s.dt;
	}
	EXPECT_FLOAT_EQ(pSequence->GetKeyDuration(), 0.5f);
	EXPECT_FALSE(pSequence->IsFinished());
	Effects().Update(0.1f);
	EXPECT_EQ(Effects().GetRunning().GetCount(), 0u);
}

// Effects that spawn themselves each time round fill no more than their
// families' places, however long they run; a family whose nested effects
// end spawns on for as long as its top effect runs.
TEST_F(GameFXSequenceTest, NestedEffectsOfOneEffectAliveAtOnceAreBounded) {
	Effects().PlayFX(Def("nest_loop"), Vec3f(), Vec3f(0, 0, 1), nullptr, nullptr, nullptr);
	Effects().PlayFX(Def("nest_ring"), Vec3f(), Vec3f(0, 0, 1), nullptr, nullptr, nullptr);
	for (int frame = 0; frame < 120; ++frame)
		Effects().Update(0.1f);
	const TArray<TSmartPtr<CDBGameFX>>& running = Effects().GetRunning();
	EXPECT_EQ(running.GetCount(), 2 * (1 + CDBGameFX::MAX_NESTED_ALIVE));
	ASSERT_GE(running.GetCount(), 2u);
	EXPECT_EQ(running[0]->GetNestedAlive(), CDBGameFX::MAX_NESTED_ALIVE);
	Effects().Reset();

	TSmartPtr<CDBGameFX_Sequence> spPopper = Make("popper");
	ASSERT_NE(spPopper.Get(), nullptr);
	// 4 spawns a second for 30 s: each ends after half a second.
	for (int frame = 0; frame < 300; ++frame)
		Effects().Update(0.1f);
	EXPECT_GT(spPopper->GetNestedAlive(), 0u);
	EXPECT_LE(spPopper->GetNestedAlive(), 3u);
	EXPECT_EQ(Effects().GetRunning().GetCount(), 1 + spPopper->GetNestedAlive());
}

// A looping keyframe re-spawns its emitter each time round and binds its
// one-shot sound again; a looping sound of the same definition stays bound.
TEST_F(GameFXSequenceTest, ALoopingKeyframeSpawnsAgainAndKeepsAnEqualLoop) {
	TSmartPtr<CDBGameFX_Sequence> spPulse = Make("pulse");
	TSmartPtr<CDBGameFX_Sequence> spDrone = Make("drone");
	Effects().Update(0.1f);
	TSmartPtr<CRefObject> spFirst(spPulse->GetAttachment(0));
	ASSERT_NE(dynamic_cast<CParticleEmitter*>(spFirst.Get()), nullptr);
	EXPECT_TRUE(spPulse->GetSoundEmitter().IsOneShot());
	EXPECT_EQ(spPulse->GetSoundEmitter().GetSoundNode(), Def("shot"));
	ASSERT_TRUE(spDrone->GetSoundEmitter().IsBound());
	EXPECT_FALSE(spDrone->GetSoundEmitter().IsOneShot());
	for (int round = 0; round < 3; ++round) {
		Effects().Update(0.25f);
		EXPECT_EQ(spPulse->GetKey(), 0);
		EXPECT_NE(spPulse->GetAttachment(0), spFirst.Get()) << round;
		spFirst = spPulse->GetAttachment(0);
		EXPECT_TRUE(spPulse->GetSoundEmitter().IsOneShot());
		EXPECT_TRUE(spDrone->GetSoundEmitter().IsBound());
		EXPECT_FALSE(spDrone->GetSoundEmitter().IsOneShot());
		EXPECT_EQ(spDrone->GetSoundEmitter().GetSoundNode(), Def("hum"));
	}
	EXPECT_FALSE(spPulse->IsFinished());
	EXPECT_TRUE(spPulse->IsLooping());
}

// The loop starts with its keyframe's light; the default and "*" keep the
// loop, an empty sound stops it; the light stays with keyframes without one.
TEST_F(GameFXSequenceTest, StarKeepsTheLoopAndNoSoundStopsIt) {
	TSmartPtr<CDBGameFX_Sequence> spVoices = Make("voices");
	const struct {
		I32 key;
		bool bBound;
	} steps[] = {{0, true}, {1, true}, {2, true}, {3, false}};
	Effects().Update(0.1f);
	ASSERT_NE(spVoices->GetLight(), nullptr);
	EXPECT_FLOAT_EQ(spVoices->GetLight()->GetIntensity(), 1.0f);
	for (const auto& s : steps) {
		if (s.key > 0)
			Effects().Update(0.25f);
		ASSERT_EQ(spVoices->GetKey(), s.key);
		EXPECT_EQ(spVoices->GetSoundEmitter().IsBound(), s.bBound) << s.key;
		if (s.bBound) {
			EXPECT_EQ(spVoices->GetSoundEmitter().GetSoundNode(), Def("hum")) << s.key;
		}
		EXPECT_NE(spVoices->GetLight(), nullptr) << s.key;
	}
	// Held, the light goes dark and the time stands.
	spVoices->m_bPaused = true;
	Effects().Update(0.5f);
	EXPECT_EQ(spVoices->GetKey(), 3);
	EXPECT_FLOAT_EQ(spVoices->GetLight()->GetIntensity(), 0.0f);
}

TEST_F(GameFXSequenceTest, AnOutdoorsOnlyEffectOnAnIndoorCellIsFinishedAtOnce) {
	spWorld->GetTileMap().GetCell(tilemap::MakeCellKey(3.0f, 3.0f)).m_uiFlags |= 1u;
	TSmartPtr<CDBGameFX_Sequence> spInside = Make("outdoors", Vec3f(3.5f, 0, 3.5f));
	TSmartPtr<CDBGameFX_Sequence> spOutside = Make("outdoors", Vec3f(5.5f, 0, 5.5f));
	Effects().Update(0.1f);
	EXPECT_TRUE(spInside->IsFinished());
	EXPECT_EQ(spInside->GetKey(), -1);
	EXPECT_EQ(spInside->GetAttachment(0), nullptr);
	EXPECT_FALSE(spOutside->IsFinished());
	EXPECT_NE(spOutside->GetAttachment(0), nullptr);
}

// Mode 6 with p0 = 2 draws a new level when play time crosses a half
// second and on every frame a keyframe is entered, and holds it otherwise.
TEST_F(GameFXSequenceTest, TheFlickerDrawsTwiceASecondAndOnEveryKeyframe) {
	TSmartPtr<CDBGameFX_Sequence> spFlicker = Make("flicker");
	Effects().Update(0.1f);
	Real held = spFlicker->m_afEmissiveParams[3];
	const struct {
		Real t;
		bool bChanged;
		bool bNew;
	} frames[] = {
		{0.2f, false, false},
		{0.45f, false, false},
		{0.55f, false, true},
		{0.6f, false, false},
		{0.7f, true, true},
		{0.95f, false, false},
		{1.05f, false, true},
	};
	Real previous = 0.1f;
	for (const auto& f : frames) {
		const Real level = spFlicker->EmissiveLevel(f.bChanged, f.t, f.t - previous);
		previous = f.t;
		EXPECT_GE(level, 0.0f);
		EXPECT_LE(level, 1.0f);
		EXPECT_EQ(level, spFlicker->m_afEmissiveParams[3]) << f.t;
		if (!f.bNew) {
			EXPECT_EQ(level, held) << f.t;
		}
		held = level;
	}
	// Draws happen: over many crossings the level does not stay put.
	UI32 distinct = 0;
	for (int i = 1; i <= 20; ++i) {
		const Real before = spFlicker->m_afEmissiveParams[3];
		distinct += spFlicker->EmissiveLevel(false, 2.0f + 0.5f * Real(i), 0.25f) != before ? 1u : 0u;
	}
	EXPECT_GE(distinct, 15u);
}

TEST_F(GameFXSequenceTest, TheThreeWavesFollowTheirFormula) {
	TSmartPtr<CDBGameFX_Sequence> spWaves = Make("waves");
	Effects().Update(0.1f);
	const Real p0 = 0.5f, p1 = 1.3f, p2 = 2.1f, p3 = 0.7f;
	for (Real t : {0.0f, 0.4f, 1.7f, 12.25f}) {
		const Real a = std::sin(p1 * t);
		const Real b = std::sin(p2 * t + 3.1415f * 0.5f);
		const Real c = std::sin(3.1415f * 0.75f + p3 * t);
		const Real m = (a + b + c + 3.0f) / 6.0f;
		EXPECT_NEAR(spWaves->EmissiveLevel(false, t, 0.1f), m + p0 * ((a * b * c + 1.0f) * 0.5f - m), 1e-5f) << t;
	}
}

TEST_F(GameFXSequenceTest, AKeyframesRumbleReachesTheWorld) {
	TSmartPtr<CDBGameFX_Sequence> spShake = Make("shake", Vec3f(2, 0, 7));
	Effects().Update(0.1f);
	EXPECT_EQ(spWorld->uiShakes, 1u);
	EXPECT_EQ(spWorld->vSource, Vec3f(2, 0, 7));
	EXPECT_FLOAT_EQ(spWorld->fStrength, 2.0f);
}

// "predef" takes the emitters and heights of a keyframe definition (its "*"
// is no sound), the own strings for what it leaves out, and only the own
// strings of any other definition.
TEST_F(GameFXSequenceTest, APredefinedSimpleEffectReadsAKeyframeDefinition) {
	TSmartPtr<CDBGameFX> spPreset = Effects().CreateFX(Def("preset"));
	TSmartPtr<CDBGameFX> spOwn = Effects().CreateFX(Def("ownstrings"));
	ASSERT_NE(spPreset.Get(), nullptr);
	ASSERT_NE(spOwn.Get(), nullptr);
	Effects().Update(0.1f);
	auto* pPreset = static_cast<CDBGameFX_Simple*>(spPreset.Get());
	EXPECT_NE(pPreset->GetAttachment(0), nullptr);
	EXPECT_FLOAT_EQ(pPreset->m_fAttachmentY[0], 0.5f);
	// What the keyframe leaves out comes from the own strings.
	EXPECT_NE(pPreset->GetAttachment(1), nullptr);
	EXPECT_EQ(pPreset->GetSoundEmitter().GetSoundNode(), Def("hum"));
	EXPECT_NE(spOwn->GetAttachment(0), nullptr);
	// A running simple effect triggers its loop for the emitter's default
	// hold every frame, so that the loop sounds from the next frame on (a
	// hold of no time left a camp fire silent).
	for (int frame = 0; frame < 3; ++frame) {
		Effects().Update(0.05f);
		EXPECT_FLOAT_EQ(pPreset->GetSoundEmitter().GetHoldTime(), SSoundEmitter::DEFAULT_HOLD) << frame;
	}
}

} // namespace
} // namespace vorn
