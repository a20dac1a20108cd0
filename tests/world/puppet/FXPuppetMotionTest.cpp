// The puppet's motion update frame by frame at 1/60 s: what a step of no
// time still does, standing and moving, turning with and without the turn
// animation, aiming with and without wrapping, walk and run blending for
// both kinds, footsteps and idles.
#include "tests/world/puppet/PuppetRig.h"

#include <cmath>

using namespace vorn;
using namespace vorn::test;

namespace {

using Inputs = CDBFXPuppet_BlendTreeInputs;

constexpr float kFrame = 1.0f / 60.0f;

// A horizontal direction at the engine's yaw (pi as 3.1415) relative to a
// body facing +z: positive yaws turn toward -x.
Vec3f AtYaw(float degrees) {
	const double r = double(degrees) * 3.1415 / 180.0;
	return Vec3f(float(-std::sin(r)), 0.0f, float(std::cos(r)));
}

float Heading(const CFXPuppet& puppet) {
	const Vec3f f = puppet.GetModel()->GetTransform().Row(2);
	return std::atan2(-f.x, f.z) * 57.29747f;
}

void Frames(CFXPuppet& puppet, int count, float dt = kFrame) {
	for (int i = 0; i < count; ++i)
		puppet.Update(dt);
}

void PlaceY(CSGObject* pNode, float y) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(0.0f, y, 0.0f));
	pNode->GetSpatial()->SetTransform(m);
}

} // namespace

using PuppetMotion = PuppetFixture;

TEST_F(PuppetMotion, AStepOfNoTimeWritesTheInputsAndStillFindsTheFeet) {
	TSmartPtr<CFXPuppet> spPuppet = Read("walker");
	ASSERT_TRUE(spPuppet);
	Inputs& inputs = *spPuppet->GetInputs();
	inputs.Input(Inputs::EMERGE_TIME).m_fValue = 0.0f;
	inputs.Input(Inputs::MOVE_SPEED).m_fValue = 7.0f;
	spPuppet->Move(Vec3f(0.0f, 0.0f, 1.0f), 1.0f);
	const float idle = spPuppet->m_fIdleTimer;
	PlaceY(spPuppet->GetLeftFoot(), 0.1f);
	PlaceY(spPuppet->GetRightFoot(), 0.0f);
	// The feet are measured where the last transform pass left them.
	spPuppet->RefreshModel();
	spPuppet->Update(0.0f);
	// No step ran: the speed is not zeroed, the timer did not move, the
	// body did not move.
	EXPECT_EQ(spPuppet->m_fIdleTimer, idle);
	EXPECT_EQ(spPuppet->m_fMoveBlend, 0.0f);
	EXPECT_EQ(spPuppet->GetModel()->GetTransform().Row(3), Vec3f(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(inputs.Input(Inputs::EMERGE_TIME).m_fValue, 1.0f);
	EXPECT_EQ(inputs.Input(Inputs::MOVE_SPEED).m_fValue, 1.0f);
	EXPECT_EQ(inputs.Input(Inputs::SUBMERGED).m_fValue, 0.0f);
	EXPECT_EQ(spPuppet->GetNewFootsteps(), 2u);
}

TEST_F(PuppetMotion, FeetStepOnlyWhenApartAndNearTheGround) {
	const struct {
		float yl, yr;
		UI32 bits;
	} cases[] = {{0.0f, 0.0f, 0u}, {0.05f, 0.0f, 0u}, {0.1f, 0.0f, 2u}, {0.0f, 0.1f, 1u}, {0.5f, 0.25f, 0u},
		{0.25f, 0.15f, 2u}};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.yl << " " << c.yr);
		TSmartPtr<CFXPuppet> spPuppet = Read("plain");
		ASSERT_TRUE(spPuppet);
		PlaceY(spPuppet->GetLeftFoot(), c.yl);
		PlaceY(spPuppet->GetRightFoot(), c.yr);
		spPuppet->RefreshModel();
		spPuppet->Update(kFrame);
		EXPECT_EQ(spPuppet->GetNewFootsteps(), c.bits);
		// The same foot down again is no new step.
		spPuppet->Update(kFrame);
		EXPECT_EQ(spPuppet->GetNewFootsteps(), 0u);
	}
}

TEST_F(PuppetMotion, ATinySpeedIsStandingAndWalkingMovesTheBody) {
	TSmartPtr<CFXPuppet> spPuppet = Read("walker");
	ASSERT_TRUE(spPuppet);
	spPuppet->Move(Vec3f(1.0f, 0.0f, 0.0f), 0.00005f);
	Frames(*spPuppet, 10);
	EXPECT_EQ(spPuppet->m_fMoveSpeed, 0.0f);
	EXPECT_EQ(spPuppet->m_fMoveBlend, 0.0f);
	EXPECT_EQ(spPuppet->GetInputs()->Input(Inputs::MOVE).m_fValue, 0.0f);
	EXPECT_EQ(spPuppet->GetModel()->GetTransform().Row(3), Vec3f(0.0f, 0.0f, 0.0f));

	// Walking straight ahead at the walk's speed: half a blend after half a
	// second, playing at its natural rate.
	spPuppet->Move(Vec3f(0.0f, 0.0f, 2.0f), 1.2f);
	Frames(*spPuppet, 60);
	EXPECT_FLOAT_EQ(spPuppet->m_fMoveBlend, 0.5f);
	EXPECT_FLOAT_EQ(spPuppet->m_fPlaybackSpeed, 1.0f);
	// The direction is normalised with the approximate inverse square root.
	EXPECT_NEAR(spPuppet->GetModel()->GetTransform().Row(3).z, 1.2f, 0.005f);
	EXPECT_FLOAT_EQ(spPuppet->GetInputs()->Input(Inputs::MOVE).m_fValue, 0.5f);
}

TEST_F(PuppetMotion, BlendsReachTheirTargetsByKind) {
	// A tank moves toward 0.4 at one unit a second; a plain puppet above 0.9
	// x the run speed toward 1 at five.
	TSmartPtr<CFXPuppet> spTank = Read("tank");
	ASSERT_TRUE(spTank);
	spTank->Move(Vec3f(0.0f, 0.0f, 1.0f), 2.0f);
	Frames(*spTank, 12);
	EXPECT_NEAR(spTank->m_fMoveBlend, 0.2f, 1e-5f);
	Frames(*spTank, 12);
	EXPECT_NEAR(spTank->m_fMoveBlend, 0.4f, 1e-5f);
	Frames(*spTank, 30);
	EXPECT_FLOAT_EQ(spTank->m_fMoveBlend, 0.4f);

	TSmartPtr<CFXPuppet> spRunner = Read("walker");
	spRunner->Move(Vec3f(0.0f, 0.0f, 1.0f), 2.8f);
	Frames(*spRunner, 11);
	EXPECT_LT(spRunner->m_fMoveBlend, 0.95f);
	Frames(*spRunner, 1);
	EXPECT_NEAR(spRunner->m_fMoveBlend, 1.0f, 1e-5f);
	Frames(*spRunner, 1);
	EXPECT_EQ(spRunner->m_fMoveBlend, 1.0f);
	EXPECT_NEAR(spRunner->m_fPlaybackSpeed, 2.8f / 3.0f, 1e-5f);

	// No walk speed in the definition: standing is 0, never 0 / 0.
	for (const char* name : {"plain", "tank"}) {
		SCOPED_TRACE(name);
		TSmartPtr<CFXPuppet> sp = Read(name);
		sp->m_fWalkAnimSpeed = 0.0f;
		Frames(*sp, 3);
		EXPECT_EQ(sp->m_fMoveBlend, 0.0f);
		EXPECT_EQ(sp->m_fPlaybackSpeed, 0.0f);
		EXPECT_TRUE(std::isfinite(sp->GetInputs()->Input(Inputs::MOVE).m_fValue));
	}
}

TEST_F(PuppetMotion, AnAnimatedTurnIsCutToItsLastQuarterWhileTheLowerBodyLags) {
	TSmartPtr<CFXPuppet> spPuppet = Read("plain");
	ASSERT_TRUE(spPuppet);
	spPuppet->TurnTowards(AtYaw(100.0f), true);
	spPuppet->Update(kFrame);
	// 100, cut by 90 to 10, then the first step of a rate that starts
	// toward 270 from 0.1.
	const float rate = 0.1f + (270.0f - 0.1f) * 0.1f;
	EXPECT_NEAR(spPuppet->m_fTurnRate, rate, 1e-3f);
	EXPECT_NEAR(spPuppet->m_fRemainingTurn, 10.0f - rate * kFrame, 1e-3f);
	EXPECT_NEAR(Heading(*spPuppet), rate * kFrame, 1e-3f);
	EXPECT_GT(spPuppet->GetInputs()->Input(Inputs::ROTATE_LOWER).m_fValue, 0.0f);
	// Later frames recompute the request: each is 90 over what the lower
	// body turns in steps of, so the body turns the last 10 and waits there,
	// the request still pending, the turn wound down to nothing.
	Frames(*spPuppet, 240);
	EXPECT_NEAR(Heading(*spPuppet), 10.0f, 0.01f);
	EXPECT_TRUE(spPuppet->m_bTurnPending);
	EXPECT_EQ(spPuppet->m_fTurnRate, 0.0f);
	EXPECT_EQ(spPuppet->m_fTurnBlend, 0.0f);
	const Matrix43& m = spPuppet->GetModel()->GetTransform();
	EXPECT_NEAR(m.Row(0).Length(), 1.0f, 1e-5f);
	EXPECT_NEAR(m.Row(0).Dot(m.Row(2)), 0.0f, 1e-5f);

	// Without the animation a quarter of the difference a frame.
	TSmartPtr<CFXPuppet> spQuick = Read("plain");
	spQuick->TurnTowards(AtYaw(-40.0f), false);
	spQuick->Update(kFrame);
	EXPECT_NEAR(Heading(*spQuick), -10.0f, 1e-3f);
}

TEST_F(PuppetMotion, AimingFarAsideTurnsTheLowerBodyANinetyAndTheWrapTakesTheShortWay) {
	TSmartPtr<CFXPuppet> spPuppet = Read("plain");
	ASSERT_TRUE(spPuppet);
	spPuppet->Aim(AtYaw(100.0f), 1.0f);
	Frames(*spPuppet, 240);
	EXPECT_NEAR(Heading(*spPuppet), 90.0f, 0.05f);
	EXPECT_NEAR(spPuppet->m_fAimYaw, 10.0f, 0.05f);
	EXPECT_NEAR(spPuppet->GetAimError(), 0.0f, 0.05f);
	const Vec3f aim = spPuppet->GetAimDirection();
	EXPECT_NEAR(aim.Dot(AtYaw(100.0f)), 1.0f, 1e-3f);
	EXPECT_NEAR(spPuppet->GetInputs()->Input(Inputs::AIMING).m_fValue, 1.0f, 1e-3f);

	// With wrapping, from -170 to 170: 20 degrees the short way at 1620 a
	// second, 13.5 in a frame of 1/120 s (the body itself held still).
	TSmartPtr<CFXPuppet> spWrap = Read("keys");
	ASSERT_TRUE(spWrap);
	spWrap->m_bMobile = false;
	spWrap->m_fAimYaw = -170.0f;
	spWrap->Aim(AtYaw(170.0f), 1.0f);
	spWrap->Update(0.5f * kFrame);
	EXPECT_NEAR(spWrap->m_fAimYaw, 176.5f, 1e-3f);
	spWrap->Update(0.5f * kFrame);
	EXPECT_NEAR(spWrap->m_fAimYaw, 170.0f, 0.01f);
	// Without aim the yaw decays at once.
	spWrap->StopAiming();
	spWrap->Update(kFrame);
	EXPECT_NEAR(spWrap->m_fAimYaw, 170.0f * 0.095f, 0.01f);
	EXPECT_EQ(spWrap->GetAimError(), 0.0f);
}

TEST_F(PuppetMotion, IdlesComeAfterSixQuietSecondsByTheDrawsLowBits) {
	TSmartPtr<CFXPuppet> spPuppet = Read("plain");
	ASSERT_TRUE(spPuppet);
	spPuppet->Move(Vec3f(0.0f, 0.0f, 1.0f), 1.0f);
	spPuppet->Update(kFrame);
	EXPECT_EQ(spPuppet->m_fIdleTimer, -5.0f);
	spPuppet->StopMoving();
	// The first idle may come once the timer passes 1: six seconds on.
	int frames = 0;
	for (float before = spPuppet->m_fIdleTimer; frames < 1000; ++frames) {
		spPuppet->Update(kFrame);
		if (spPuppet->m_fIdleTimer < before)
			break;
		before = spPuppet->m_fIdleTimer;
	}
	EXPECT_NEAR(frames * kFrame, 6.0f, 2.5f * kFrame);

	// Which idle: the low 15 bits of the draw, a quarter each and none for
	// the last quarter; then 3 to 8 seconds until the next.
	bool seen[4] = {};
	for (UI32 seed = 1; seed <= 24; ++seed) {
		SCOPED_TRACE(seed);
		TSmartPtr<CFXPuppet> sp = Read("plain");
		GetMathDevice()->Seed(seed);
		const UI32 v = GetMathDevice()->RandomInt(0x8000u);
		GetMathDevice()->Seed(seed);
		sp->m_fIdleTimer = 1.0f;
		sp->Update(kFrame);
		const int pick = v <= 8192 ? 0 : (v <= 16384 ? 1 : (v <= 24576 ? 2 : 3));
		seen[pick] = true;
		const CFXPuppet::EChannel idles[] = {CFXPuppet::CH_IDLE_A, CFXPuppet::CH_IDLE_B, CFXPuppet::CH_IDLE_C};
		EXPECT_EQ(sp->GetCurrentIdle(), pick < 3 ? sp->GetChannel(idles[pick]) : -1);
		if (pick < 3) {
			EXPECT_EQ(sp->GetRoot()->GetChannel(sp->GetCurrentIdle())->m_fFadeIn, 2.0f);
		}
		EXPECT_LE(sp->m_fIdleTimer, -2.0f);
		EXPECT_GE(sp->m_fIdleTimer, -7.0f);
	}
	for (int i = 0; i < 4; ++i)
		EXPECT_TRUE(seen[i]) << i;
}

TEST_F(PuppetMotion, DeathCountsItsTimeAndAnEndedActionIsLetGo) {
	TSmartPtr<CFXPuppet> spPuppet = Read("plain");
	ASSERT_TRUE(spPuppet);
	spPuppet->Die(Vec3f(0.0f, 0.0f, 1.0f), 0, false);
	Frames(*spPuppet, 90);
	EXPECT_NEAR(spPuppet->m_fDeathTime, 1.5f, 1e-4f);
	EXPECT_NEAR(spPuppet->GetInputs()->Input(Inputs::DEATH_TIME).m_fValue, 1.5f, 1e-4f);
	spPuppet->Revive();
	// The death time stays where it was.
	EXPECT_NEAR(spPuppet->m_fDeathTime, 1.5f, 1e-4f);

	// An action whose channel stopped playing is no longer current.
	EXPECT_TRUE(spPuppet->PlayAction(String("salute")));
	spPuppet->GetRoot()->StopAnim(spPuppet->GetCurrentAction(), true);
	spPuppet->Update(kFrame);
	EXPECT_EQ(spPuppet->GetCurrentAction(), -1);
}
