// The character puppet: which kind a type makes, what reading a definition
// takes from it and when it fails, and the discrete operations (actions,
// attacks, hit reactions, death and revival, body meshes) as the tree's
// channels show them.
#include "tests/world/puppet/PuppetRig.h"

#include "engine/scene/objects/SGTypes.h"

#include <cmath>

using namespace vorn;
using namespace vorn::test;

namespace {

using Inputs = CDBFXPuppet_BlendTreeInputs;

// Puts a scene object made by the test into the definition's "scene" child, so it has to run
// before the definition is read. The cast is unchecked: the child must exist and be a CDBResource.
void SetScene(const DBRef& def, CRefObject* pObject) {
	static_cast<CDBResource*>(def.FindChild("scene").GetNode())->SetObject(pObject);
}

// Goes from the puppet's channel to an index and from there to the channel of the tree's root. The
// index is -1 where the tree lacks the channel, so use this only for channels the definition is
// known to have.
SBlendAnimChannel* Channel(CFXPuppet& puppet, CFXPuppet::EChannel which) {
	return puppet.GetRoot()->GetChannel(puppet.GetChannel(which));
}

} // namespace

using PuppetReading = PuppetFixture;
using PuppetOperations = PuppetFixture;

// The type is compared as a whole word with case ignored: "tanks" begins with the right letters
// and still makes the plain kind, as does an empty type. The flag and the class made must agree.
TEST(PuppetCreate, OnlyTankInAnyCaseMakesATank) {
	const struct {
		const char* type;
		bool bTank;
	} cases[] = {{"TANK", true}, {"Tank", true}, {"tank", true}, {"tanks", false}, {"", false}, {"walker", false}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.type);
		TSmartPtr<CFXPuppet> spPuppet = CFXPuppet::Create(String(c.type));
		ASSERT_TRUE(spPuppet);
		EXPECT_EQ(spPuppet->IsTank(), c.bTank);
		EXPECT_EQ(dynamic_cast<CFXPuppetTank*>(spPuppet.Get()) != nullptr, c.bTank);
	}
}

TEST_F(PuppetReading, ADefinitionWithoutASceneATreeOrARootFails) {
	// A CSGNode is a scene object but no CSGAnimation, so this definition has a scene and fails on
	// its type, while "no_scene" fails for having none.
	SetScene(Def("wrong_scene"), MakeRef<CSGNode>("not_animated"));
	for (const char* name : {"no_scene", "wrong_scene", "no_tree", "wrong_inputs", "missing_root"}) {
		SCOPED_TRACE(name);
		TSmartPtr<CFXPuppet> spPuppet = CFXPuppet::Create(String());
		EXPECT_FALSE(spPuppet->ReadDefinition(Def(name), nullptr));
	}
	// A copy that is no inputs node leaves no inputs behind.
	TSmartPtr<CFXPuppet> spPuppet = CFXPuppet::Create(String());
	EXPECT_FALSE(spPuppet->ReadDefinition(Def("wrong_inputs"), nullptr));
	EXPECT_EQ(spPuppet->GetInputs(), nullptr);
	// Every other definition reads.
	for (const char* name : {"plain", "tank", "walker", "deaths", "child_tree", "keys"}) {
		SCOPED_TRACE(name);
		EXPECT_TRUE(Read(name));
	}
}

TEST_F(PuppetReading, TheModelIsACopyWithItsNamedNodesAndTheTreeIsBoundToIt) {
	TSmartPtr<CFXPuppet> spPuppet = Read("plain");
	ASSERT_TRUE(spPuppet);
	CSGAnimation* pModel = spPuppet->GetModel();
	ASSERT_NE(pModel, nullptr);
	// A different pointer with the same instance count means the whole subtree was copied. The
	// nodes below are looked up in the copy, so a puppet that kept pointers into the shared body
	// would not match.
	EXPECT_NE(pModel, spBody.Get());
	EXPECT_EQ(pModel->GetInstanceCount(), spBody->GetInstanceCount());
	EXPECT_EQ(spPuppet->m_pHead, SG::Find(pModel, "head"));
	EXPECT_EQ(spPuppet->m_pTorso, SG::Find(pModel, "torso"));
	EXPECT_EQ(spPuppet->m_pCentreOfMass, SG::Find(pModel, "com"));
	EXPECT_EQ(spPuppet->GetLeftFoot(), SG::Find(pModel, "L_foot"));
	EXPECT_EQ(spPuppet->GetRightFoot(), SG::Find(pModel, "R_foot"));
	// A puppet just read shows its living mesh, and the three corpses stay hidden until
	// SetBodyMesh asks for one.
	EXPECT_FALSE(SG::Find(pModel, "mesh_alive")->IsHidden());
	for (const char* corpse : {"mesh_corspe_1", "mesh_corspe_2", "mesh_corspe_3"})
		EXPECT_TRUE(SG::Find(pModel, corpse)->IsHidden()) << corpse;
	// The copy is the puppet's own: the definition's node keeps its values.
	ASSERT_NE(spPuppet->GetInputs(), nullptr);
	EXPECT_NE(spPuppet->GetInputs(), Def("tree").GetNode());
	EXPECT_EQ(spPuppet->GetInputs()->Input(Inputs::WEAPON).m_fValue, 1.0f);
	// With 0 as the highest death type, the input's range still ends slightly above 0, at 0.001.
	// The "deaths" definition further down has 2 as its highest.
	EXPECT_FLOAT_EQ(spPuppet->GetInputs()->Input(Inputs::DEATH_TYPE).m_fMax, 0.001f);
	EXPECT_EQ(spPuppet->GetMaxDeathType(), 0);
	for (UI32 i = 0; i < CFXPuppet::CHANNEL_COUNT; ++i) {
		const auto which = CFXPuppet::EChannel(i);
		// The two ranges lean on the enum's order: a channel inserted between the damage or the
		// idle entries would be expected in this tree too, and one added elsewhere is expected to
		// give -1.
		const bool bInTree = which == CFXPuppet::CH_FIRE || which == CFXPuppet::CH_FIRE_ALT ||
			which == CFXPuppet::CH_DIE || (which >= CFXPuppet::CH_DAMAGE_LEFT && which <= CFXPuppet::CH_DAMAGE_FRONT) ||
			(which >= CFXPuppet::CH_IDLE_A && which <= CFXPuppet::CH_IDLE_C);
		EXPECT_EQ(spPuppet->GetChannel(which) != -1, bInTree) << i;
	}
	// Defaults of what the definition leaves out.
	EXPECT_EQ(spPuppet->m_fWalkAnimSpeed, 0.0f);
	EXPECT_EQ(spPuppet->m_fTurnSpeed, 270.0f);
	EXPECT_EQ(spPuppet->m_fAimLowerThreshold, 70.0f);
	EXPECT_TRUE(spPuppet->m_bMobile);

	TSmartPtr<CFXPuppet> spDeaths = Read("deaths");
	ASSERT_TRUE(spDeaths);
	EXPECT_EQ(spDeaths->GetMaxDeathType(), 2);
}

TEST_F(PuppetReading, KeysAChildTreeAndMissingNodesFallBack) {
	TSmartPtr<CFXPuppet> spKeys = Read("keys");
	ASSERT_TRUE(spKeys);
	// The plain turn speed and the speed of the animated turn are separate values: 90 here leaves
	// the other at 270.
	EXPECT_EQ(spKeys->m_fTurnSpeed, 90.0f);
	EXPECT_EQ(spKeys->m_fTurnAnimSpeed, 270.0f);
	EXPECT_EQ(spKeys->GetInputs()->Input(Inputs::WEAPON).m_fValue, 0.0f);
	// The wrap has to show in three places: the puppet's flag, the yaw input and the puppet's copy
	// of the inputs node. The tree definition itself must stay without it, or other puppets read
	// from that node would wrap as well.
	EXPECT_TRUE(spKeys->m_bAimYawWrap);
	EXPECT_TRUE(spKeys->GetInputs()->Input(Inputs::AIM_YAW).m_bWrap);
	EXPECT_EQ(spKeys->m_InputsCopy.GetI32("aim_yaw_type", 0), 1);
	EXPECT_FALSE(Def("tree").GetBool("aim_yaw_wrap", false));

	TSmartPtr<CFXPuppet> spChild = Read("child_tree");
	ASSERT_TRUE(spChild);
	// A channel that is not found gives -1 and does not make the read fail.
	EXPECT_EQ(spChild->GetChannel(CFXPuppet::CH_FIRE), -1);

	// Only a head: torso, centre of mass and feet are the head.
	TSmartPtr<CSGAnimation> spBare = MakeRef<CSGAnimation>("bare");
	spBare->AddChild(MakeRef<CSGNode>("head"));
	SetScene(Def("bare"), spBare);
	TSmartPtr<CFXPuppet> spPuppet = Read("bare");
	ASSERT_TRUE(spPuppet);
	// Looked up in the puppet's model, not in spBare, because reading copies the scene and the
	// puppet points into its copy.
	CSGObject* pHead = SG::Find(spPuppet->GetModel(), "head");
	for (CSGObject* pNode : {spPuppet->m_pHead, spPuppet->m_pTorso, spPuppet->m_pCentreOfMass,
			 spPuppet->GetLeftFoot(), spPuppet->GetRightFoot()})
		EXPECT_EQ(pNode, pHead);
	// No head, and a foot without a place: the model stands in.
	TSmartPtr<CSGAnimation> spHeadless = MakeRef<CSGAnimation>("headless");
	// A plain CSGObject, unlike the CSGNode used for the head above: the name matches, yet the
	// foot is not taken.
	spHeadless->AddChild(MakeRef<CSGObject>("L_foot"));
	SetScene(Def("headless"), spHeadless);
	spPuppet = Read("headless");
	ASSERT_TRUE(spPuppet);
	EXPECT_EQ(spPuppet->m_pHead, spPuppet->GetModel());
	EXPECT_EQ(spPuppet->GetLeftFoot(), spPuppet->GetModel());
	EXPECT_EQ(spPuppet->m_pCentreOfMass, spPuppet->GetModel());
}

TEST_F(PuppetOperations, ActionsStartOnceAndHatchesSwitchByKind) {
	TSmartPtr<CFXPuppet> spPuppet = Read("plain");
	ASSERT_TRUE(spPuppet);
	CDBBlendTreeNode* pRoot = spPuppet->GetRoot();
	// Capitals find the channel named "salute", so action names are matched without regard to
	// case.
	EXPECT_TRUE(spPuppet->PlayAction(String("SALUTE")));
	const I32 salute = pRoot->FindAnim("salute");
	EXPECT_EQ(spPuppet->GetCurrentAction(), salute);
	spPuppet->Update(0.05f);
	// The fade is a weight per second: 8 a second over 0.05 s gives 0.4.
	EXPECT_FLOAT_EQ(pRoot->GetChannel(salute)->m_fWeight, 0.4f);
	// A start would set the channel's clock back to 0.
	pRoot->GetChannel(salute)->m_fElapsed = 9.0f;
	// Asking for the action that is already current is refused and does not restart it, so the
	// clock stays at 9.
	EXPECT_FALSE(spPuppet->PlayAction(String("salute")));
	EXPECT_EQ(pRoot->GetChannel(salute)->m_fElapsed, 9.0f);
	EXPECT_EQ(pRoot->GetChannel(salute)->m_fFadeIn, 8.0f);
	// A name the tree lacks still stops the current action.
	EXPECT_FALSE(spPuppet->PlayAction(String("wave")));
	EXPECT_EQ(spPuppet->GetCurrentAction(), -1);
	EXPECT_EQ(pRoot->GetChannel(salute)->m_fTarget, 0.0f);

	for (const char* name : {"plain", "tank"}) {
		TSmartPtr<CFXPuppet> sp = Read(name);
		ASSERT_TRUE(sp);
		EXPECT_TRUE(sp->PlayAction(String("open_hatch")));
		const SBlendAnimChannel* pChannel = sp->GetRoot()->GetChannel(sp->GetRoot()->FindAnim("open_hatch"));
		// At 4 a second a tank's hatch needs a quarter of a second to reach full weight. At
		// 8000000 a single frame of 1/60 s goes far past 1, so for the other kind the hatch
		// switches at once.
		const float rate = sp->IsTank() ? 4.0f : 8000000.0f;
		EXPECT_EQ(pChannel->m_fFadeIn, rate) << name;
		EXPECT_EQ(pChannel->m_fFadeOut, rate) << name;
	}
}

TEST_F(PuppetOperations, AlternatingAttacksAddTheSecondHandEveryOtherTime) {
	TSmartPtr<CFXPuppet> spPuppet = Read("walker");
	ASSERT_TRUE(spPuppet);
	// The toggle flips with each attack: the first and third play the main hand alone, the second
	// and fourth play both.
	const bool expectAlt[] = {false, true, false, true};
	for (int i = 0; i < 4; ++i) {
		SCOPED_TRACE(i);
		// A started channel's clock is back at 0.
		Channel(*spPuppet, CFXPuppet::CH_FIRE)->m_fElapsed = 9.0f;
		// Both clocks are set again in each round, so a 0 found afterwards can only come from this
		// round's attack.
		Channel(*spPuppet, CFXPuppet::CH_FIRE_ALT)->m_fElapsed = 9.0f;
		// The returned time is the same whether or not the second hand joins in.
		EXPECT_FLOAT_EQ(spPuppet->Attack(), 0.35f);
		EXPECT_EQ(Channel(*spPuppet, CFXPuppet::CH_FIRE)->m_fElapsed, 0.0f);
		EXPECT_EQ(Channel(*spPuppet, CFXPuppet::CH_FIRE_ALT)->m_fElapsed == 0.0f, expectAlt[i]);
		EXPECT_EQ(Channel(*spPuppet, CFXPuppet::CH_FIRE)->m_fFadeIn, 10.0f);
	}
	// Without alternation the toggle stays cleared.
	TSmartPtr<CFXPuppet> spPlain = Read("plain");
	spPlain->Attack();
	spPlain->Attack();
	EXPECT_FALSE(spPlain->m_bAttackToggle);
}

TEST_F(PuppetOperations, HitsPickTheirReactionBySideWithTheEdgesOnTheSides) {
	const struct {
		float degrees;
		CFXPuppet::EChannel channel;
	} cases[] = {{0.0f, CFXPuppet::CH_DAMAGE_FRONT}, {44.0f, CFXPuppet::CH_DAMAGE_FRONT},
		{45.0f, CFXPuppet::CH_DAMAGE_RIGHT}, {135.0f, CFXPuppet::CH_DAMAGE_RIGHT}, {136.0f, CFXPuppet::CH_DAMAGE_BACK},
		{-45.0f, CFXPuppet::CH_DAMAGE_LEFT}, {-135.0f, CFXPuppet::CH_DAMAGE_LEFT}, {180.0f, CFXPuppet::CH_DAMAGE_BACK}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.degrees);
		TSmartPtr<CFXPuppet> spPuppet = Read("plain");
		ASSERT_TRUE(spPuppet);
		// The body faces +z with its side +x: a hit from the front travels
		// along -z. Degrees are the engine's, with pi as 3.1415.
		const double r = double(c.degrees) * 3.1415 / 180.0;
		// At 0 the hit travels along (0, 0, -1), at 90 along (1, 0, 0). The edges need the
		// engine's pi: with a more exact one, 135 would be read back as about 135.004 and land on
		// the back reaction instead of the right.
		spPuppet->PlayHitReaction(Vec3f(float(std::sin(r)), 0.0f, float(-std::cos(r))), 0.6f);
		for (CFXPuppet::EChannel which : {CFXPuppet::CH_DAMAGE_FRONT, CFXPuppet::CH_DAMAGE_BACK,
				 CFXPuppet::CH_DAMAGE_LEFT, CFXPuppet::CH_DAMAGE_RIGHT}) {
			const SBlendAnimChannel* pChannel = Channel(*spPuppet, which);
			// The strength becomes the target weight of the one chosen channel, and the other
			// three stay at 0.
			EXPECT_FLOAT_EQ(pChannel->m_fTarget, which == c.channel ? 0.6f : 0.0f) << which;
			if (which == c.channel) {
				EXPECT_EQ(pChannel->m_fDuration, 1.0f);
			}
		}
	}
}

TEST_F(PuppetOperations, DeathWritesItsInputsAndRevivalCutsIt) {
	TSmartPtr<CFXPuppet> spPuppet = Read("plain");
	ASSERT_TRUE(spPuppet);
	// Moving and aiming are started first so that the zero speed and aim weight checked below are
	// the work of Die.
	spPuppet->Move(Vec3f(0.0f, 0.0f, 1.0f), 2.0f);
	spPuppet->Aim(Vec3f(1.0f, 0.0f, 0.0f), 1.0f);
	// No direction: (1, 0, 0), 90 degrees to the body's right, which is -90
	// as a yaw.
	spPuppet->Die(Vec3f(0.0f, 5.0f, 0.0f), 2, false);
	const Inputs& inputs = *spPuppet->GetInputs();
	EXPECT_NEAR(inputs.Input(Inputs::DEATH_YAW).m_fValue, -90.0f, 0.01f);
	EXPECT_NEAR(inputs.Input(Inputs::KILL_YAW).m_fValue, -90.0f, 0.01f);
	// The type is written as given: 2 arrives although this definition's highest death type is 0.
	EXPECT_EQ(inputs.Input(Inputs::DEATH_TYPE).m_fValue, 2.0f);
	EXPECT_EQ(inputs.Input(Inputs::DEATH_INSTANT).m_fValue, 0.0f);
	EXPECT_TRUE(spPuppet->IsDead());
	EXPECT_EQ(spPuppet->m_fMoveSpeed, 0.0f);
	EXPECT_EQ(spPuppet->m_fAimWeight, 0.0f);
	EXPECT_EQ(Channel(*spPuppet, CFXPuppet::CH_DIE)->m_fFadeIn, 4.0f);
	EXPECT_EQ(Channel(*spPuppet, CFXPuppet::CH_DIE)->m_fElapsed, 0.0f);

	// No update has run since Die, so the ordinary death is started but still at weight 0. It
	// fades in at 4 a second, a quarter of a second in all.
	EXPECT_EQ(Channel(*spPuppet, CFXPuppet::CH_DIE)->m_fWeight, 0.0f);
	// An instant death has already played a second: faded in at once.
	TSmartPtr<CFXPuppet> spInstant = Read("plain");
	spInstant->Die(Vec3f(0.0f, 0.0f, 1.0f), 0, true);
	EXPECT_EQ(spInstant->GetInputs()->Input(Inputs::DEATH_INSTANT).m_fValue, 1.0f);
	EXPECT_EQ(Channel(*spInstant, CFXPuppet::CH_DIE)->m_fFadeIn, 4000.0f);
	// A second at 4000 a second would be far above 1, so the weight is held at 1.
	EXPECT_FLOAT_EQ(Channel(*spInstant, CFXPuppet::CH_DIE)->m_fWeight, 1.0f);

	// Revival at the living mesh touches no mesh and cuts the death.
	CSGObject* pAlive = SG::Find(spInstant->GetModel(), "mesh_alive");
	spInstant->Revive();
	EXPECT_FALSE(spInstant->IsDead());
	// The weight is 0 without any update in between: the death is cut, not faded out.
	EXPECT_EQ(Channel(*spInstant, CFXPuppet::CH_DIE)->m_fWeight, 0.0f);
	EXPECT_FALSE(pAlive->IsHidden());
	EXPECT_EQ(spInstant->GetBodyMesh(), 0u);
}

TEST_F(PuppetOperations, BodyMeshesSwapAndTurnsWaitWhileAiming) {
	TSmartPtr<CFXPuppet> spPuppet = Read("plain");
	ASSERT_TRUE(spPuppet);
	CSGAnimation* pModel = spPuppet->GetModel();
	spPuppet->SetBodyMesh(2);
	// Mesh 0 is the living one and 1 to 3 are the corpses. A swap hides the mesh shown before and
	// shows the new one.
	EXPECT_TRUE(SG::Find(pModel, "mesh_alive")->IsHidden());
	EXPECT_FALSE(SG::Find(pModel, "mesh_corspe_2")->IsHidden());
	EXPECT_TRUE(SG::Find(pModel, "mesh_corspe_1")->IsHidden());
	// Out of range: the corpse goes, nothing shows.
	spPuppet->SetBodyMesh(7);
	EXPECT_TRUE(SG::Find(pModel, "mesh_corspe_2")->IsHidden());
	EXPECT_TRUE(SG::Find(pModel, "mesh_alive")->IsHidden());
	// A valid number works again after one out of range. Unlike the revival at mesh 0 in the death
	// test, this one has a corpse to hide and the living mesh to bring back.
	spPuppet->SetBodyMesh(3);
	spPuppet->Revive();
	EXPECT_TRUE(SG::Find(pModel, "mesh_corspe_3")->IsHidden());
	EXPECT_FALSE(SG::Find(pModel, "mesh_alive")->IsHidden());

	spPuppet->Aim(Vec3f(0.0f, 0.0f, 1.0f), 0.5f);
	spPuppet->TurnTowards(Vec3f(1.0f, 0.0f, 0.0f), true);
	// A turn asked for while the aim has weight is dropped, not kept for later, so it has to be
	// asked for again after StopAiming.
	EXPECT_FALSE(spPuppet->m_bTurnPending);
	spPuppet->StopAiming();
	spPuppet->TurnTowards(Vec3f(1.0f, 0.0f, 0.0f), true);
	EXPECT_TRUE(spPuppet->m_bTurnPending);
}

TEST_F(PuppetOperations, ACullAtScaleZeroKeepsTheRowsAndOtherScalesComeBackUnit) {
	TSmartPtr<CFXPuppet> spPuppet = Read("plain");
	ASSERT_TRUE(spPuppet);
	Matrix43 m = Matrix43::Identity();
	// A turn of 0.5 radians about y and a place off the origin, so that a cull resetting the model
	// to identity would be noticed.
	const float c = std::cos(0.5f), s = std::sin(0.5f);
	m.SetRow(0, Vec3f(c, 0.0f, s));
	m.SetRow(2, Vec3f(-s, 0.0f, c));
	m.SetRow(3, Vec3f(1.0f, 0.0f, 2.0f));
	spPuppet->SetTransform(m);
	SSGRenderContext context;
	// Negative zero compares equal to zero and must take the same path, since dividing by it gives
	// infinities. The transform is not set again between scales, so each cull starts from what the
	// last one left.
	for (float scale : {0.0f, 0.5f, 2.0f, -0.0f}) {
		SCOPED_TRACE(scale);
		spPuppet->m_fScale = scale;
		spPuppet->Cull(nullptr, &context, nullptr);
		const Matrix43& after = spPuppet->GetModel()->GetTransform();
		for (int row = 0; row < 3; ++row) {
			EXPECT_NEAR(after.Row(row).Length(), 1.0f, 1e-5f) << row;
			// Unit length and a dot product of 1 together mean the same direction. The dot product
			// alone would also accept a longer row at an angle.
			EXPECT_NEAR(after.Row(row).Dot(m.Row(row)), 1.0f, 1e-5f) << row;
		}
		// Compared exactly: the scale concerns the three axis rows, and the position must come
		// through unchanged.
		EXPECT_EQ(after.Row(3), m.Row(3));
	}
}
