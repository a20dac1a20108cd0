// Particle emitters from their "emitter" nodes: the keys and their defaults,
// set-up (colour, flags, frames from the atlas), when an emitter emits
// (rate, forced duration, visibility) and where its particles start
// (boxes, spheres, local space).
#include "tests/world/particles/ParticleRig.h"

#include <cmath>

using namespace vorn;
using namespace vorn::particle_test;

namespace {

// Every emitter that a test runs for several frames has a life_time of 30 s, longer than the time
// simulated, so no particle expires and m_uiLive can be read as the number emitted so far. In
// "lacking", box0 resolves and box1 does not, which puts the failure after the first frame has
// been added.
const char* EMITTERS =
	"node particles { node emitters {\n"
	"  emitter rate10 { real emit_rate = 10; real life_time = 30; string material = \"mat0\"; string box0 = \"left\";\n"
	"                   real duration = 100; }\n"
	"  emitter burst { real emit_rate = 10; real life_time = 30; real duration = 2; string material = \"mat0\";\n"
	"                  string box0 = \"left\"; }\n"
	"  emitter visible { real emit_rate = 10; real life_time = 30; real duration = 2; bool active_when_visible = true;\n"
	"                    string material = \"mat0\"; string box0 = \"left\"; }\n"
	"  emitter ball { real emit_rate = 10; real life_time = 30; bool spherical = true; string material = \"MAT1\";\n"
	"                 vec3 min_yaw_pitch_radius = 0 -90 1; vec3 max_yaw_pitch_radius = 360 90 1; string box0 = \"right\"; }\n"
	"  emitter local { real life_time = 30; bool local = true; vec3 local_offset = 0 1 0; string material = \"mat0\";\n"
	"                  string box0 = \"left\"; }\n"
	"  emitter lacking { string material = \"mat0\"; string box0 = \"left\"; string box1 = \"nowhere\"; }\n"
	"  emitter tinted { argb color = 0.5 1 1 1; int color_index = 2; string material = \"mat0\"; string box0 = \"left\"; }\n"
	"  emitter flood { real emit_rate = 100000000000; real life_time = 30; real duration = 1; string material = \"mat0\";\n"
	"                  string box0 = \"left\"; }\n"
	"} }\n";

// GoogleTest constructs the fixture anew for each test, so live counts, the colour table and pool
// indices never carry over from one test to the next.
class ParticleEmitterTest : public ::testing::Test {
protected:
	ParticleEmitterTest() : m_Rig(EMITTERS) {}
	CParticleManager& Manager() { return m_Rig.m_Manager; }
	CParticleRig m_Rig;
};

} // namespace

TEST_F(ParticleEmitterTest, NodesBindTheirKeysWithTheirDefaults) {
	// The node is created directly, not parsed from EMITTERS, so the values read below are the
	// defaults alone.
	TSmartPtr<CDBParticleEmitter> spNode(new CDBParticleEmitter());
	EXPECT_EQ(spNode->GetParamCount(), CDBParticleEmitter::KEY_COUNT);
	// Parameter indices follow the order of binding; the first four names and the last one pin
	// both ends of that order.
	const char* const first[] = {"emit_rate", "duration", "life_time", "scale_up_time"};
	for (UI32 i = 0; i < 4; ++i)
		EXPECT_STREQ(spNode->GetParamName(i).GetText(), first[i]);
	EXPECT_STREQ(spNode->GetParamName(CDBParticleEmitter::KEY_COUNT - 1).GetText(), "box3");
	const SParticleEmitterDef& d = spNode->GetDef();
	EXPECT_EQ(d.m_fDrag, 1.0f);
	EXPECT_EQ(d.m_fBounciness, 1.0f);
	EXPECT_EQ(d.m_fTrailElasticity, 0.99f);
	EXPECT_EQ(d.m_fSpinWarmupStartScale, 1.0f);
	EXPECT_EQ(d.m_iColorIndex, -1);
	EXPECT_EQ(d.m_colColor, Color4(1.0f, 1.0f, 1.0f, 1.0f));
	// A value of the wrong type from the text is converted into the bound one.
	spNode->SetString("emit_rate", "12.5");
	spNode->SetReal("color_index", 3.0f);
	EXPECT_EQ(spNode->GetDef().m_fEmitRate, 12.5f);
	EXPECT_EQ(spNode->GetDef().m_iColorIndex, 3);
}

TEST_F(ParticleEmitterTest, SetupCopiesFlagsColourAndFramesAndStopsAtAMissingBox) {
	TSmartPtr<CParticleEmitter> spBall = m_Rig.Make("ball", false);
	// Names of materials ignore case; world particles by default.
	ASSERT_EQ(spBall->GetFrameCount(), 1u);
	EXPECT_EQ(spBall->GetFrame(0).m_pMaterial, Manager().GetMaterial(1));
	EXPECT_EQ(spBall->GetFrame(0).m_afUV[0], 0.5f);
	EXPECT_EQ(spBall->GetFrame(0).m_afUV[2], 1.0f);
	// The comparison is of the whole flag word, so a stray EMITTING or ACTIVE_WHEN_VISIBLE would
	// fail it too.
	EXPECT_EQ(spBall->m_uiFlags, UI32(CParticleEmitter::FOLLOW_PARENT | CParticleEmitter::WORLD));
	EXPECT_EQ(spBall->m_uiColor, 0xFFFFFFFFu);

	CParticleEmitter lacking;
	// Set-up reports 0 because of box1, yet the frame made from box0 stays in the emitter: a
	// failed Setup does not roll back.
	EXPECT_EQ(lacking.Setup(m_Rig.Emitter("lacking"), &Manager(), nullptr), 0);
	EXPECT_EQ(lacking.GetFrameCount(), 1u);
	EXPECT_EQ(lacking.Setup(m_Rig.m_spDb->GetRoot().ResolvePath("/particles.materials.mat0"), &Manager(), nullptr), 0);
	EXPECT_EQ(Manager().AddEmitter(DBRef(), nullptr).Get(), nullptr);

	// Past the end of the colour table the entry is black; the alpha stays.
	Manager().GetColorTable().Add(Color4(1.0f, 1.0f, 1.0f, 1.0f));
	// Two entries make 0 and 1 the added indices, so the color_index of 2 in "tinted" lies just
	// past them.
	Manager().GetColorTable().Add(Color4(1.0f, 1.0f, 1.0f, 1.0f));
	// Alpha 0.5 scales to 127.5 and is cut to 0x7F; the black table entry brings the three colour
	// channels to 0.
	EXPECT_EQ(m_Rig.Make("tinted", false)->m_uiColor, 0x7F000000u);
}

TEST_F(ParticleEmitterTest, RateTenEmitsEveryTenthOfASecondByItsTimer) {
	TSmartPtr<CParticleEmitter> spEmitter = m_Rig.Make("rate10");
	m_Rig.Frame(0.1f);
	// The count is taken after one frame, so the check does not depend on how many particles that
	// first frame emits.
	const UI32 afterFirst = spEmitter->m_uiLive;
	for (int i = 0; i < 5; ++i)
		m_Rig.Frame(0.1f);
	EXPECT_EQ(spEmitter->m_uiLive, afterFirst + 5);
	// A 0.35 s frame: four particles from a timer at 0, three from 0.08.
	const struct {
		Real timer;
		UI32 emitted;
	} cases[] = {{0.0f, 4}, {0.08f, 3}};
	for (const auto& c : cases) {
		// The timer holds the time left until the next emission. From 0 the particles fall at 0,
		// 0.1, 0.2 and 0.3 s; from 0.08 at 0.08, 0.18 and 0.28 s, the next at 0.38 s being outside
		// the frame. Setting it also discards the remainder of the previous case.
		spEmitter->m_fEmissionTimer = c.timer;
		const UI32 before = spEmitter->m_uiLive;
		m_Rig.Frame(0.35f);
		EXPECT_EQ(spEmitter->m_uiLive - before, c.emitted) << c.timer;
	}
}

TEST_F(ParticleEmitterTest, AnOverloadedPoolStretchesTheIntervalOfFarEmitters) {
	// 100 a second living 30 s asks for 3000 particles of a pool of 1500:
	// the next frame's interval is four times longer at a distance of 50,
	// unchanged beside the camera.
	const struct {
		Real distance;
		UI32 second;
	} cases[] = {{0.0f, 10}, {50.0f, 4}};
	for (const auto& c : cases) {
		// Each case gets its own rig, so the near emitter's particles and demand cannot affect the
		// far one.
		CParticleRig rig("node particles { node emitters { emitter e { real emit_rate = 100; real life_time = 30;\n"
						 "  real duration = 100; string material = \"mat0\"; string box0 = \"left\"; } } }\n");
		TSmartPtr<CParticleEmitter> spEmitter = rig.Make("e");
		Matrix43 at = Matrix43::Identity();
		at.SetRow(3, Vec3f(0.0f, 0.0f, c.distance));
		spEmitter->SetMatrix(at);
		rig.Frame(0.1f);
		// Demand has to exceed the pool in both cases; only then does distance alone explain the
		// different counts. This frame establishes the demand that the following one reacts to.
		EXPECT_GT(rig.m_Manager.GetDemand(), 1500.0f);
		const UI32 before = spEmitter->m_uiLive;
		rig.Frame(0.1f);
		// The tolerance of one allows for where the timer stands when the frame begins.
		EXPECT_NEAR(double(spEmitter->m_uiLive - before), double(c.second), 1.0) << c.distance;
	}
}

// At 1e11 particles a second the interval is 1e-11 s, too small to change a single-precision time
// near 1/30 s. A loop that merely stepped by the interval would never finish, so a full pool has
// to end it.
TEST_F(ParticleEmitterTest, AnEndlessRateFillsThePoolOnceAndTheFrameEnds) {
	TSmartPtr<CParticleEmitter> spEmitter = m_Rig.Make("flood");
	m_Rig.Frame(1.0f / 30.0f);
	EXPECT_EQ(Manager().GetLiveCount(), CParticleManager::MAX_PARTICLES);
	// A positive timer shows that the unserved emissions were dropped and not left as a backlog
	// for the next frame.
	EXPECT_GT(spEmitter->m_fEmissionTimer, 0.0f);
}

TEST_F(ParticleEmitterTest, ADurationForcesEmissionThenEndsActiveWhenVisible) {
	// In view, so that only the end of "active_when_visible" stops "visible".
	Matrix43 inView = Matrix43::Identity();
	inView.SetRow(3, Vec3f(0.0f, 0.0f, 10.0f));
	for (const char* name : {"burst", "visible"}) {
		TSmartPtr<CParticleEmitter> spEmitter = m_Rig.Make(name);
		spEmitter->SetMatrix(inView);
		// Two seconds of 0.5 s frames: the timer runs out in the fourth.
		for (int i = 0; i < 3; ++i) {
			m_Rig.Frame(0.5f);
			EXPECT_TRUE(spEmitter->m_uiFlags & CParticleEmitter::EMITTING) << name << " " << i;
		}
		m_Rig.Frame(0.5f);
		EXPECT_FALSE(spEmitter->m_uiFlags & CParticleEmitter::EMITTING) << name;
		EXPECT_FALSE(spEmitter->m_uiFlags & CParticleEmitter::ACTIVE_WHEN_VISIBLE) << name;
		// With CULLED clear, the stop comes from the duration running out and not from visibility.
		EXPECT_FALSE(spEmitter->m_uiFlags & CParticleEmitter::CULLED) << name;
		const UI32 live = spEmitter->m_uiLive;
		EXPECT_GT(live, 0u);
		// One more frame shows that emission has really ceased; at 10 a second, 0.5 s would
		// otherwise add about five particles.
		m_Rig.Frame(0.5f);
		EXPECT_EQ(spEmitter->m_uiLive, live) << name;
		spEmitter.Release();
	}
}

TEST_F(ParticleEmitterTest, UnitRadiiPutEveryParticleOnTheUnitSphere) {
	TSmartPtr<CParticleEmitter> spEmitter = m_Rig.Make("ball", false);
	Matrix43 at = Matrix43::Identity();
	at.SetRow(3, Vec3f(5.0f, 0.0f, 10.0f));
	// These are world particles, so the matrix must be set before Emit, which fixes their
	// positions.
	spEmitter->SetMatrix(at);
	for (int i = 0; i < 50; ++i)
		spEmitter->Emit();
	ASSERT_EQ(Manager().GetLiveCount(), 50u);
	// Minimum and maximum radius are both 1, so the distance from the centre is known whatever
	// direction is drawn; the tolerance covers rounding. The pool started empty, so indices 0 to
	// 49 are these particles.
	for (UI32 i = 0; i < 50; ++i)
		EXPECT_NEAR((Manager().GetParticle(i).m_vPosition - Vec3f(5.0f, 0.0f, 10.0f)).Length(), 1.0f, 1e-3f) << i;
}

TEST_F(ParticleEmitterTest, LocalParticlesFollowTheirEmitter) {
	TSmartPtr<CParticleEmitter> spEmitter = m_Rig.Make("local", false);
	Matrix43 at = Matrix43::Identity();
	at.SetRow(3, Vec3f(0.0f, 0.0f, 10.0f));
	spEmitter->SetMatrix(at);
	spEmitter->Emit();
	// A local particle stores only its offset (0, 1, 0), without the emitter's translation.
	EXPECT_EQ(Manager().GetParticle(0).m_vPosition, Vec3f(0.0f, 1.0f, 0.0f));
	Manager().BuildVertices();
	ASSERT_EQ(Manager().GetVisible().GetCount(), 1u);
	EXPECT_EQ(Manager().GetVisible()[0].m_vPosition, Vec3f(0.0f, 1.0f, 10.0f));
	at.SetRow(3, Vec3f(2.0f, 0.0f, 20.0f));
	spEmitter->SetMatrix(at);
	// Nothing is emitted or advanced between the two builds: the same stored offset plus the new
	// translation (2, 0, 20) gives (2, 1, 20). The count of 1 also shows that the visible list is
	// rebuilt, not appended to.
	Manager().BuildVertices();
	ASSERT_EQ(Manager().GetVisible().GetCount(), 1u);
	EXPECT_EQ(Manager().GetVisible()[0].m_vPosition, Vec3f(2.0f, 1.0f, 20.0f));
}
