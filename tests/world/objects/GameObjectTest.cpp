// Game objects in a headless game world: their model's state nodes, the
// collision they stamp into the tile map, breaking and restoring, dormancy,
// on/off sequences, the object command and flow queries, the entity they
// follow (a scripted link) through its notifications, the effects and
// lights they carry and their drawing as a recording model sees it.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/db/Database.h"
#include "engine/db/DBResource.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/world/WorldMessage.h"
#include "game/world/character/CharacterMessages.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/GameWorld.h"
#include "game/world/level/GameLocator.h"
#include "game/world/objects/GameEffects.h"
#include "tests/world/effects/EffectFixture.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectLink.h"
#include "game/world/render/AppShaderFactory.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorn;

namespace {

// What one cull of a recording node saw.
struct SObjectCullSeen {
	// The name is kept as text, not as a node pointer, so a record can still be compared after its
	// node is gone.
	std::string node;
	UI32 uiFlags = 0;
	Color4 colour;
	float fOpacity = 1.0f;
	// Held for comparing addresses; the record takes no reference, so it must not be followed once
	// the drawn object is gone.
	CRefObject* pEnvironment = nullptr;
	Color4 highlight;
	UI32 uiOutline = 0;
	Real fOutline = 0.0f;
};
// Grows by one record per cull, in cull order. It is global because the nodes have no link to the
// test, so the fixture empties it at the start and a test clears it between passes it wants to
// count apart.
std::vector<SObjectCullSeen> g_ObjectCulls;

// A model node that records its culls and draws nothing; its copies
// record too.
class CRecordingObjectNode : public CSGNode {
public:
	explicit CRecordingObjectNode(const char* name = nullptr) : CSGNode(name) {}
	// A copy of the model made through this method consists of recording nodes again; a plain node
	// in its place would leave no trace of its culls.
	TSmartPtr<CSGObject> CreateNew() const override { return TSmartPtr<CSGObject>(new CRecordingObjectNode()); }
	// The cull is not passed on to the children. One record therefore stands for one direct call:
	// a drawn model gives a single record for its root, and a child's name turns up only if the
	// object culls that child itself.
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override {
		(void)pCamera;
		SObjectCullSeen seen;
		seen.node = GetName().GetText();
		// The values are copied during the call because the object alters the caller's context
		// around its cull; read afterwards, the context would show what was put back.
		seen.uiFlags = pContext->m_uiLayerMask;
		seen.colour = pContext->m_colMultiplier;
		seen.fOpacity = pContext->m_fOpacity;
		seen.pEnvironment = pContext->m_pEnvironment;
		// The cast gives null for a missing environment as well as for one of another class; the
		// highlight and outline fields then keep their defaults.
		if (const CASInstanceEnv* pEnv = dynamic_cast<const CASInstanceEnv*>(pContext->m_pEnvironment)) {
			seen.highlight = pEnv->m_colHighlight;
			seen.uiOutline = pEnv->m_uiShaderConstant;
			seen.fOutline = pEnv->m_fShaderConstantWeight;
		}
		g_ObjectCulls.push_back(seen);
	}
};

// The entity a placement node stands for, answered by the test.
class CScriptedObjectEntity : public db::CDBGamePersistentEntity, public IGameObjectLink {
public:
	// The entity is its own link, so the link lives exactly as long as the entity and both views
	// share the fields below.
	IGameObjectLink* GetObjectLink() override { return this; }
	bool IsDestroyedForObjectives() const override { return bDestroyed; }
	bool IsInert() const override { return bInert; }
	bool IsCapturePoint() const override { return bCapturePoint; }
	// Writes the field that IsInert reads, so a test can see from bInert whether a command reached
	// the entity.
	void SetInert(bool bValue) override { bInert = bValue; }
	bool IsBarrier() const override { return bBarrier; }
	Real GetBarrierTimer() const override { return fTimer; }
	Real GetBarrierDuration() const override { return fDuration; }
	I32 GetBarrierShape() const override { return iShape; }
	Vec3f GetBarrierExtents() const override { return vExtents; }

	// Set directly by the tests and read afresh at each call, so a change counts from the object's
	// next question on, without any notification.
	bool bDestroyed = false;
	bool bInert = false;
	bool bCapturePoint = false;
	bool bBarrier = false;
	Real fTimer = 0.0f;
	Real fDuration = 0.0f;
	I32 iShape = 0;
	Vec3f vExtents = Vec3f(1.0f, 4.0f, 1.0f);
};

// The halves keep x and z away from whole coordinates, so a rounding error cannot move the point
// into a neighbouring cell.
const Vec3f kWhere(10.5f, 0.0f, 20.5f);

// A blob of one obstacle cell at the origin, 1.0 high.
void AddSlot(const DBRef& def, const char* key, I16 height) {
	DBRef blob = def.CreateChild("blob", key);
	CStreamWriter writer;
	writer.Begin(blob.GetNode()->GetRawData(), collslot::MAGIC, 512);
	// The initialiser covers twelve bytes; the language fills the other eight with zero, and the
	// height then goes into bytes 12 and 13.
	byte rec[20] = {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x01, 0, 0, 0, 0, 0, 0};
	// Low byte first: 256 becomes 0x00, 0x01 and 64 becomes 0x40, 0x00. The cast to unsigned comes
	// first so that the shift works on plain bits even for a negative height.
	rec[12] = byte(UI16(height));
	rec[13] = byte(UI16(height) >> 8);
	writer.Write(rec, 20);
}

// Gives each test its own database and world. MakeDef builds a definition, Place makes an object
// of it at kWhere, Command and Notify drive that object, and Shown, Playing and BlockHeight read
// back what became of it.
struct GameObjects : ::testing::Test {
	GameObjects() : spDb(test::MakeWorldDatabase()) {
		// Links such as "/fx.smoke" are absolute paths, and those need a root with a name.
		spDb->GetRoot().Rename("SG");
		// The kinds are registered before any node is created by its type name, as "glight" and
		// "game_obj_def" are further down.
		RegisterGameLocatorKinds(*spDb);
		RegisterGameLightKinds(*spDb);
		RegisterEntityNotifications(spDb);
		const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
		// The node's name has to match an object placed as "crate_a": breaking that object is
		// expected to start this very flow.
		level.GetOrCreateChild("script").GetOrCreateChild("mission").GetOrCreateChild("OnBreak_crate_a").SetBool(
			"once", false);
		fx = spDb->GetRoot().GetOrCreateChild("fx");
		for (const char* name : {"smoke", "spark", "glow", "sparkle", "capture", "captured"})
			test::MakeEffectDefinition(fx, name);
		// A light among the effects, so that an object's effect link can lead to a light instead;
		// the attached entry then holds m_spLight.
		fx.CreateChild("glight", "lamp");
		// The world is made last, when the script nodes, effects and kinds it works with are all
		// in the database.
		spWorld = test::MakeInitialisedWorld<CGameWorld>(spDb);
		// The list outlives a test, and culls left by an earlier one would upset the counts.
		g_ObjectCulls.clear();
	}

	// A definition whose model has the state nodes, "FX_" nodes and an
	// animation node with "on", "off" and "progress".
	DBRef MakeDef(const char* name, bool bBreakable) {
		DBRef def = spDb->GetRoot().GetOrCreateChild("defs").CreateChild("game_obj_def", name);
		def.SetBool("breakable", bBreakable);
		// The model takes the definition's name, by which tests recognise it in the cull records.
		TSmartPtr<CSGNode> model(new CRecordingObjectNode(name));
		// The effect nodes differ in case and in trailing digits on purpose: both "FX_fire07" and
		// "fx_fire" have to be matched by the definition's one key "FX_fire".
		for (const char* child : {"intact", "broken", "active", "inactive", "FX_fire07", "fx_fire", "FX_lamp"})
			model->AddChild(TSmartPtr<CSGObject>(new CRecordingObjectNode(child)));
		TSmartPtr<CSGAnimation> anim = MakeRef<CSGAnimation>("anim");
		TSmartPtr<CAnimationData> clip = MakeRef<CAnimationData>();
		clip->m_fRate = 30;
		clip->m_uiFrameCount = 30;
		// The three sequences share one clip and differ by name alone, which is enough for tests
		// that ask which of them is playing.
		for (const char* seq : {"on", "off", "progress"}) {
			CAnimationInstance* pInstance = new CAnimationInstance(seq);
			pInstance->SetClip(clip);
			anim->AddAnimation(pInstance);
		}
		model->AddChild(anim);
		// The resource gets its object directly, so no model file has to be loaded; the definition
		// finds it by the child name "mesh".
		TSmartPtr<CDBResource> mesh(new CDBResource());
		mesh->SetName("mesh");
		mesh->SetObject(model);
		def.AddChild(DBRef(mesh.Get()), false);
		// The slot number is the collision state: 0 intact, 1 broken, 2 dormant. Three different
		// heights let a test tell from the tile map which slot was stamped.
		AddSlot(def, "coll0", 256);
		AddSlot(def, "coll1", 64);
		AddSlot(def, "coll2", 128);
		return def;
	}
	// Makes the object through the world's own CreateObject. Without an instance node the object
	// has no entity to follow; with one, it reads that entity's state while being placed, so the
	// entity must be set up beforehand.
	CGameObject* Place(const DBRef& def, const char* name, const DBRef& instance = DBRef()) {
		CWorldLocator at;
		at.m_strName = String(name);
		at.m_transform = Matrix43::Identity();
		// Row 3 of the matrix is the translation; the rest stays identity, so model offsets and
		// world offsets agree.
		at.m_transform.SetRow(3, kWhere);
		at.m_def = instance;
		CWorldObject* pObject = spWorld->CreateObject(def, &at, CWorld::LOCAL_ID);
		// EXPECT and not ASSERT, since a fatal gtest assertion cannot be used in a function that
		// returns a value.
		EXPECT_TRUE(IsKindOf(pObject, &CGameObject::s_ClassDesc));
		return static_cast<CGameObject*>(pObject);
	}
	TSmartPtr<CScriptedObjectEntity> MakeEntity() { return TSmartPtr<CScriptedObjectEntity>(new CScriptedObjectEntity()); }
	// False for a hidden node and also for a name that is not in the model, so a misspelt name
	// would satisfy an EXPECT_FALSE. It reads the node's own flag, not that of its parents.
	static bool Shown(CGameObject* pObject, const char* node) {
		CSGObject* pNode = SG::Find(pObject->GetModel(), node);
		return pNode && !pNode->IsHidden();
	}
	// Reads the cell under kWhere in the raw units of the slots, whichever object stamped it; 0
	// means nothing is stamped there.
	I16 BlockHeight() { return spWorld->GetTileMap().FindCell(tilemap::MakeCellKey(kWhere.x, kWhere.z)).m_iBlockHeight; }
	static bool Playing(CGameObject* pObject, const char* seq) {
		CSGAnimation* pAnim = pObject->GetAnimationNode();
		return pAnim && pAnim->IsPlaying(pAnim->FindAnimation(seq));
	}
	// Hands the words straight to the object, with no lookup by name. Word 0 is the command, word
	// 1 the object's name, word 2 the verb, and its arguments follow.
	static bool Command(CGameObject* pObject, std::initializer_list<const char*> words) {
		TArray<String> list;
		for (const char* w : words)
			list.Add(String(w));
		return pObject->HandleCommand(list);
	}
	void Notify(CGameObject* pObject, const char* state, bool bValue) {
		Notify_GameObjectState msg(String(state), bValue, 0, false);
		pObject->OnWorldMessage(msg);
	}

	// Members are destroyed in reverse order, so the world lets go before the database it was
	// built on.
	TSmartPtr<CDatabase> spDb;
	TSmartPtr<CGameWorld> spWorld;
	DBRef fx;
};

} // namespace

TEST_F(GameObjects, SetupLoadsTheModelAndPlacementStampsTheIntactSlot) {
	CGameObject* pCrate = Place(MakeDef("crate", true), "crate_a");
	ASSERT_NE(pCrate, nullptr);
	EXPECT_EQ(pCrate->GetModel()->GetName(), String("crate"));
	EXPECT_TRUE(Shown(pCrate, "intact"));
	EXPECT_FALSE(Shown(pCrate, "broken"));
	EXPECT_TRUE(Shown(pCrate, "active"));
	EXPECT_FALSE(Shown(pCrate, "inactive"));
	// State 0 is the slot "coll0", whose height 256 is then found in the tile map.
	EXPECT_EQ(pCrate->GetCollisionState(), 0);
	EXPECT_EQ(BlockHeight(), 256);
	EXPECT_EQ(pCrate->GetName(), String("crate_a"));
	// A plain node is no game object definition: no object.
	DBRef plain = spDb->GetRoot().GetOrCreateChild("plain");
	// The type string picks the object's class, as "game_barrier" does in the barrier test, but it
	// cannot make up for a node of the wrong kind.
	plain.SetString("type", "game_obj");
	CWorldLocator at;
	EXPECT_EQ(spWorld->CreateObject(plain, &at, CWorld::LOCAL_ID), nullptr);
}

TEST_F(GameObjects, ABreakableObjectBreaksOnceAndIsRestoredWithoutEffect) {
	const DBRef def = MakeDef("crate", true);
	def.SetString("break_fx", "/fx.smoke");
	CGameObject* pCrate = Place(def, "crate_a");
	// Serves twice: as the count to compare with and as the index of the break effect, which is
	// appended behind whatever placement has started.
	const UI32 placedEffects = spWorld->GetEffects().GetRunning().GetCount();

	// On a breakable object "off" means break; on any other it plays a sequence, as the next test
	// shows.
	EXPECT_TRUE(Command(pCrate, {"signal", "crate_a", "off"}));
	EXPECT_TRUE(pCrate->IsBroken());
	EXPECT_FALSE(Shown(pCrate, "intact"));
	EXPECT_TRUE(Shown(pCrate, "broken"));
	EXPECT_EQ(pCrate->GetCollisionState(), 1);
	EXPECT_EQ(BlockHeight(), 64);
	ASSERT_EQ(spWorld->GetEffects().GetRunning().GetCount(), placedEffects + 1);
	const CDBGameFX& broke = *spWorld->GetEffects().GetRunning()[placedEffects];
	EXPECT_EQ(broke.GetDef().GetName(), String("smoke"));
	// The effect stands at the centre of the footprint, not at the object's origin; in the moving
	// test that centre lies 0.5 above the origin.
	EXPECT_EQ(broke.GetPosition(), pCrate->GetFootprintCentre());
	EXPECT_EQ(broke.GetDirection(), Vec3f(0.0f, 0.0f, 1.0f));
	EXPECT_EQ(broke.GetOwner(), pCrate);
	ASSERT_EQ(spWorld->GetFlowMachine().GetStarted().GetCount(), 1u);
	EXPECT_EQ(spWorld->GetFlowMachine().GetStarted()[0], String("OnBreak_crate_a"));
	// Broken attached effects are let go.
	EXPECT_EQ(pCrate->GetAttachedFX().GetCount(), 0u);

	// A second break does nothing.
	pCrate->TurnOff(false);
	// Breaking again must stop at the broken state, or every further hit would add an effect and
	// start the flow once more.
	EXPECT_EQ(spWorld->GetEffects().GetRunning().GetCount(), placedEffects + 1);
	EXPECT_EQ(spWorld->GetFlowMachine().GetStarted().GetCount(), 1u);

	// "on" restores it, with no effect.
	EXPECT_TRUE(Command(pCrate, {"signal", "crate_a", "on"}));
	EXPECT_FALSE(pCrate->IsBroken());
	EXPECT_TRUE(Shown(pCrate, "intact"));
	EXPECT_EQ(pCrate->GetCollisionState(), 0);
	EXPECT_EQ(BlockHeight(), 256);
	EXPECT_EQ(spWorld->GetEffects().GetRunning().GetCount(), placedEffects + 1);
}

TEST_F(GameObjects, ANonBreakableObjectPlaysItsSequencesInstead) {
	CGameObject* pTerm = Place(MakeDef("terminal", false), "term_a");
	// Break refuses by itself when the definition is not breakable, so direct callers need not
	// check first.
	pTerm->Break(nullptr);
	EXPECT_FALSE(pTerm->IsBroken());
	EXPECT_TRUE(Command(pTerm, {"signal", "term_a", "off"}));
	EXPECT_FALSE(pTerm->IsBroken());
	EXPECT_TRUE(Playing(pTerm, "off"));
	EXPECT_TRUE(Command(pTerm, {"signal", "term_a", "on"}));
	EXPECT_TRUE(Playing(pTerm, "on"));
	// Starting a sequence by "on" or "off" stops the others, so the two do not play together.
	EXPECT_FALSE(Playing(pTerm, "off"));

	// "anim": an unknown sequence answers false; a 0 after the name plays
	// without rewinding the others.
	EXPECT_FALSE(Command(pTerm, {"signal", "term_a", "anim", "nosuch"}));
	EXPECT_TRUE(Command(pTerm, {"signal", "term_a", "anim", "progress", "0"}));
	EXPECT_TRUE(Playing(pTerm, "progress"));
	// The trailing "0" leaves "on" running beside "progress"; the same verb without it, below,
	// stops "progress".
	EXPECT_TRUE(Playing(pTerm, "on"));
	EXPECT_TRUE(Command(pTerm, {"signal", "term_a", "anim", "off"}));
	EXPECT_FALSE(Playing(pTerm, "progress"));
	// Unknown verbs are taken; fewer than three words are not.
	EXPECT_TRUE(Command(pTerm, {"signal", "term_a", "rumble"}));
	EXPECT_TRUE(Command(pTerm, {"signal", "term_a", "wobble"}));
	EXPECT_FALSE(Command(pTerm, {"signal", "term_a"}));
}

TEST_F(GameObjects, QueriesReadTheBrokenState) {
	CGameObject* pCrate = Place(MakeDef("crate", true), "crate_a");
	pCrate->Break(nullptr);
	// The query must match as a whole, with case ignored: "isbroken" answers 1, while "Broken" and
	// the single letter "I" answer 0 although the object is broken.
	const struct {
		const char* query;
		I32 expected;
	} kCases[] = {{"IsBroken", 1}, {"isbroken", 1}, {"Broken", 0}, {"IsStateOn", 0}, {"I", 0}};
	for (const auto& c : kCases) {
		TArray<String> words;
		words.Add(String("crate_a"));
		words.Add(String(c.query));
		EXPECT_EQ(pCrate->QueryValue(words), c.expected) << c.query;
	}
	// The object's name alone holds no query, and the answer is 0 rather than a read past the
	// list.
	TArray<String> one;
	one.Add(String("crate_a"));
	EXPECT_EQ(pCrate->QueryValue(one), 0);
}

TEST_F(GameObjects, DormancyFollowsTheDefinitionAndAnInertEntity) {
	const DBRef def = MakeDef("terminal", false);
	def.SetBool("allow_dormant", false);
	CGameObject* pTerm = Place(def, "term_a");
	// With allow_dormant off, the call changes neither the model nor the collision slot.
	pTerm->SetDormant(true);
	EXPECT_TRUE(Shown(pTerm, "active"));
	EXPECT_EQ(pTerm->GetCollisionState(), 0);

	// An inert entity still gives its object the dormant collision.
	TSmartPtr<CScriptedObjectEntity> spEntity = MakeEntity();
	spEntity->bInert = true;
	CGameObject* pLinked = Place(def, "term_b", DBRef(spEntity.Get()));
	// State 2 beside a visible "active" node: the collision follows the entity while the look
	// follows the definition's allow_dormant.
	EXPECT_EQ(pLinked->GetCollisionState(), 2);
	EXPECT_TRUE(Shown(pLinked, "active"));

	const DBRef allowed = MakeDef("beacon", false);
	CGameObject* pBeacon = Place(allowed, "beacon_a", DBRef(spEntity.Get()));
	EXPECT_FALSE(Shown(pBeacon, "active"));
	EXPECT_TRUE(Shown(pBeacon, "inactive"));
	// "dormant" follows SetDormant.
	Notify(pBeacon, "dormant", false);
	// The entity's bInert is still true here, so it is the value in the message that wakes the
	// object, not a fresh look at the entity.
	EXPECT_TRUE(Shown(pBeacon, "active"));
	EXPECT_EQ(pBeacon->GetCollisionState(), 0);
}

TEST_F(GameObjects, MovingClearsTheOldCellsBeforeStampingTheNew) {
	CGameObject* pCrate = Place(MakeDef("crate", true), "crate_a");
	Matrix43 moved = Matrix43::Identity();
	moved.SetRow(3, kWhere + Vec3f(3.0f, 0.0f, 0.0f));
	pCrate->SetTransform(moved);
	// This is the cell left behind. Had the new place been stamped without clearing the old one,
	// it would still read 256.
	EXPECT_EQ(BlockHeight(), 0);
	const STileCell& there = spWorld->GetTileMap().FindCell(tilemap::MakeCellKey(kWhere.x + 3.0f, kWhere.z));
	EXPECT_EQ(there.m_iBlockHeight, 256);
	// A stamped cell also names the object standing on it, not just the height.
	EXPECT_EQ(there.m_pObject.Get(), pCrate);
	EXPECT_EQ(pCrate->GetFootprintCentre(), kWhere + Vec3f(3.0f, 0.5f, 0.0f));

	// No collision stays none where it moves.
	pCrate->SetCollisionState(9000);
	pCrate->SetTransform(Matrix43::Identity());
	// MakeDef has slots 0 to 2 only. The state is kept as it was set; falling back to 0 would have
	// stamped 256 at the new place.
	EXPECT_EQ(pCrate->GetCollisionState(), 9000);
	EXPECT_EQ(spWorld->GetTileMap().FindCell(tilemap::MakeCellKey(0.0f, 0.0f)).m_iBlockHeight, 0);
}

TEST_F(GameObjects, ADestroyedEntityPlacedFromASaveShowsItsBrokenModel) {
	const DBRef def = MakeDef("crate", true);
	// With an effect defined, and a flow waiting for "crate_a", the zero counts below mean that
	// both were held back, not that there was nothing to start.
	def.SetString("break_fx", "/fx.smoke");
	TSmartPtr<CScriptedObjectEntity> spEntity = MakeEntity();
	// Has to be set before Place, because the object takes its first state from the entity while
	// it is placed.
	spEntity->bDestroyed = true;
	CGameObject* pCrate = Place(def, "crate_a", DBRef(spEntity.Get()));
	EXPECT_TRUE(pCrate->IsBroken());
	EXPECT_FALSE(Shown(pCrate, "intact"));
	EXPECT_TRUE(Shown(pCrate, "broken"));
	EXPECT_EQ(pCrate->GetCollisionState(), 1);
	// The break happened before the save, so loading shows its result without playing it again.
	EXPECT_EQ(spWorld->GetEffects().GetRunning().GetCount(), 0u);
	EXPECT_EQ(spWorld->GetFlowMachine().GetStarted().GetCount(), 0u);

	// The tick mirrors a change of the entity.
	spEntity->bDestroyed = false;
	// A step of zero time is enough: the tick compares the object's state with the entity's and
	// does not wait for time to pass.
	pCrate->Tick(0.0f);
	EXPECT_FALSE(pCrate->IsBroken());
	EXPECT_TRUE(Shown(pCrate, "intact"));
}

TEST_F(GameObjects, AnUnlinkedObjectIgnoresEveryMessage) {
	CGameObject* pCrate = Place(MakeDef("crate", true), "crate_a");
	// The same object would break on an "off" command; as a notification it has no effect without
	// a linked entity.
	Notify(pCrate, "off", true);
	EXPECT_FALSE(pCrate->IsBroken());
	// Not even a spawn message moves it.
	WMsg_Spawn spawn;
	// The message carries the origin, so an object that obeyed it would no longer stand at kWhere.
	spawn.m_locator.Get().m_transform = Matrix43::Identity();
	pCrate->OnWorldMessage(spawn);
	EXPECT_EQ(pCrate->GetPosition(), kWhere);
}

TEST_F(GameObjects, CaptureNotificationsDriveTheEffectsAndProgress) {
	const DBRef def = MakeDef("terminal", false);
	def.SetString("capturing_fx", "/fx.capture");
	def.SetString("captured_fx", "/fx.captured");
	TSmartPtr<CScriptedObjectEntity> spEntity = MakeEntity();
	CGameObject* pTerm = Place(def, "term_a", DBRef(spEntity.Get()));
	const UI32 instances = spWorld->GetEffects().GetRunning().GetCount();

	Notify(pTerm, "capturing", true);
	// A repeated notification must not start a second effect, hence one more running effect and
	// not two.
	Notify(pTerm, "capturing", true);
	ASSERT_NE(pTerm->GetCapturingFX(), nullptr);
	EXPECT_EQ(spWorld->GetEffects().GetRunning().GetCount(), instances + 1);
	EXPECT_EQ(pTerm->GetCapturingFX()->GetPosition(), kWhere);
	EXPECT_EQ(pTerm->GetCapturingFX()->GetDef().GetName(), String("capture"));
	EXPECT_TRUE(Playing(pTerm, "progress"));

	// Paused, it keeps its frame.
	CSGAnimation* pAnim = pTerm->GetAnimationNode();
	const I32 progress = pAnim->FindAnimation("progress");
	// Moves the sequence away from its start; otherwise a pause and a rewind would look the same.
	pAnim->SetFrame(progress, 0.5f);
	const Real frame = pAnim->GetPosition(progress);
	Notify(pTerm, "capturing", false);
	EXPECT_EQ(pTerm->GetCapturingFX(), nullptr);
	EXPECT_FALSE(Playing(pTerm, "progress"));
	EXPECT_FLOAT_EQ(pAnim->GetPosition(progress), frame);

	// Capturing starts again so that "captured" has a running effect to end.
	Notify(pTerm, "capturing", true);
	// Includes the capturing effect just started. The object drops it on "captured", yet the list
	// is expected to grow to placed + 1, so the dropped effect still counts and the new one sits
	// at index placed.
	const UI32 placed = spWorld->GetEffects().GetRunning().GetCount();
	Notify(pTerm, "captured", true);
	EXPECT_EQ(pTerm->GetCapturingFX(), nullptr);
	ASSERT_EQ(spWorld->GetEffects().GetRunning().GetCount(), placed + 1);
	EXPECT_EQ(spWorld->GetEffects().GetRunning()[placed]->GetDef().GetName(), String("captured"));

	// The "dormant" verb reaches capture points only.
	EXPECT_TRUE(Command(pTerm, {"signal", "term_a", "dormant"}));
	// The command is taken and answers true even though this entity, not being a capture point, is
	// left alone.
	EXPECT_FALSE(spEntity->bInert);
	spEntity->bCapturePoint = true;
	// Without an argument the verb makes the entity inert; a "0" wakes it again.
	EXPECT_TRUE(Command(pTerm, {"signal", "term_a", "dormant"}));
	EXPECT_TRUE(spEntity->bInert);
	EXPECT_TRUE(Command(pTerm, {"signal", "term_a", "dormant", "0"}));
	EXPECT_FALSE(spEntity->bInert);
}

TEST(EntityNotifications, TheFactoryMakesEachFromItsClassIdAlone) {
	TSmartPtr<CDatabase> spDb(new CDatabase());
	RegisterEntityNotifications(spDb);
	CObjectFactory* pFactory = spDb->GetFactory("worldmsg");
	for (UI32 id : {0x6E474F53u, 0x6E444D47u, 0x6E445448u, 0x6E524556u}) {
		CObjectCreator* pCreator = pFactory->FindCreator(id);
		ASSERT_NE(pCreator, nullptr) << id;
		// With no type name, these creators can be found by class id alone.
		EXPECT_EQ(pCreator->GetTypeName(), nullptr);
		CSerializable* pMade = pCreator->Create();
		ASSERT_NE(pMade, nullptr);
		EXPECT_TRUE(IsKindOf(pMade, &CWorldMsg::s_ClassDesc));
		// The id has to come back from the made object too, so that what is written under an id
		// can be created from it again.
		EXPECT_EQ(pMade->GetCreator()->GetClassId(), id);
		// Create returned a bare pointer that nothing else holds here, so the test deletes it.
		delete pMade;
	}
	// Only the base message travels: the state comes back without a name.
	Notify_GameObjectState sent(String("captured"), true, 3, true);
	// The sender belongs to the part that travels: 7 arrives, while "captured" and true come back
	// as an empty string and false.
	sent.m_uiSender = 7;
	CMemoryStream stream;
	CStreamWriter writer;
	writer.Begin(&stream, 1, 1);
	ASSERT_TRUE(sent.Write(writer));
	// Writing has left the stream at its end; without the seek the reader would find nothing.
	stream.Seek(0, SEEK_ORIGIN_START);
	CStreamReader reader;
	ASSERT_TRUE(reader.Begin(&stream, false));
	Notify_GameObjectState got;
	ASSERT_TRUE(got.Read(reader));
	EXPECT_EQ(got.m_uiSender.Get(), 7u);
	EXPECT_TRUE(got.m_strState.IsEmpty());
	EXPECT_FALSE(got.m_bValue);
	EXPECT_EQ(Notify_Damage().m_Hit.m_iType, 1);
}

TEST_F(GameObjects, EffectsFollowTheirNodesAndTheObjectEffectIsKept) {
	const DBRef def = MakeDef("terminal", false);
	// One key serves both fire nodes, since case and trailing digits are ignored, so it yields two
	// attached effects.
	def.SetString("FX_fire", "/fx.spark");
	// The offset is added to the node's place: kWhere plus one unit up is where the first spark is
	// expected.
	def.SetVec3("FX_fire_offset", Vec3f(0.0f, 1.0f, 0.0f));
	def.SetVec3("FX_fire_dir", Vec3f(1.0f, 0.0f, 0.0f));
	def.SetString("FX_lamp", "/fx.lamp");
	def.SetString("object_fx", "/fx.glow");
	CGameObject* pTerm = Place(def, "term_a");
	// The object effect first, then FX_fire07, fx_fire and FX_lamp.
	const TArray<SAttachedFX>& attached = pTerm->GetAttachedFX();
	// A fatal check, because the entries are indexed next. The list is held by reference, so the
	// loops at the end see it as it is after the effect changes.
	ASSERT_EQ(attached.GetCount(), 4u);
	EXPECT_EQ(attached[0].m_spFX->GetDef().GetName(), String("glow"));
	EXPECT_EQ(attached[1].m_spFX->GetDef().GetName(), String("spark"));
	EXPECT_EQ(attached[1].m_spFX->GetPosition(), kWhere + Vec3f(0.0f, 1.0f, 0.0f));
	EXPECT_EQ(attached[1].m_spFX->GetDirection(), Vec3f(1.0f, 0.0f, 0.0f));
	EXPECT_EQ(attached[2].m_Follow.Get(), SG::Find(pTerm->GetModel(), "fx_fire"));
	ASSERT_NE(attached[3].m_spLight, nullptr);
	EXPECT_EQ(attached[3].m_Follow.Get(), SG::Find(pTerm->GetModel(), "FX_lamp"));
	EXPECT_EQ(attached[3].m_spLight->m_vPosition, kWhere);

	// The same object effect again is kept; an empty path restarts the
	// definition's and resets the glow.
	CRefObject* pGlow = pTerm->GetObjectFX();
	pTerm->SetObjectFX(fx.FindChild("glow"));
	// The same address means the running effect was left alone, not stopped and started anew.
	EXPECT_EQ(pTerm->GetObjectFX(), pGlow);
	EXPECT_TRUE(Command(pTerm, {"signal", "term_a", "emissive_fx", "/fx.sparkle"}));
	EXPECT_EQ(pTerm->GetObjectFXNode().GetName(), String("sparkle"));
	// A value other than the default, so that the reset to 3.0 below can be seen.
	pTerm->SetEmissiveColour(0.5f, 0.5f, 0.5f);
	EXPECT_TRUE(Command(pTerm, {"signal", "term_a", "emissive_fx"}));
	EXPECT_EQ(pTerm->GetObjectFXNode().GetName(), String("glow"));
	EXPECT_NE(pTerm->GetObjectFX(), pGlow);
	EXPECT_EQ(pTerm->GetEmissiveColour(), Vec3f(3.0f, 3.0f, 3.0f));
	// A changed object effect replaces its entry; if the old one stayed, the two changes would
	// have brought the list to six.
	EXPECT_EQ(pTerm->GetAttachedFX().GetCount(), 4u);

	// Hiding the object switches its lights off and hides its effects.
	pTerm->SetHidden(true);
	for (UI32 i = 0; i < attached.GetCount(); ++i) {
		// An entry may hold a light or an effect; the null test passes over the half it lacks.
		EXPECT_TRUE(!attached[i].m_spLight || !attached[i].m_spLight->IsOn());
		EXPECT_TRUE(!attached[i].m_spFX || attached[i].m_spFX->m_bHidden);
	}
	pTerm->SetHidden(false);
	for (UI32 i = 0; i < attached.GetCount(); ++i) {
		EXPECT_TRUE(!attached[i].m_spLight || attached[i].m_spLight->IsOn());
		EXPECT_TRUE(!attached[i].m_spFX || !attached[i].m_spFX->m_bHidden);
	}
}

TEST_F(GameObjects, DrawingByPass) {
	const DBRef def = MakeDef("crate", true);
	def.SetBool("target", true);
	CGameObject* pCrate = Place(def, "crate_a");
	SSGRenderContext context;
	CASInstanceEnv passEnv;
	// A stand-alone environment for the pass, so the test can see that the object puts the
	// caller's back after using its own.
	context.m_pEnvironment = &passEnv;

	// The custom pass goes to the handler only.
	context.m_uiLayerMask = 0x1000000;
	spWorld->GetCustomDrawList().RemoveAll();
	pCrate->Cull(nullptr, &context);
	EXPECT_TRUE(g_ObjectCulls.empty());
	// The countdown is set even in a pass that draws none of the model.
	EXPECT_FLOAT_EQ(pCrate->GetActiveCountdown(), 4.0f);

	// A highlighted colour pass culls twice, tinted and outlined.
	context.m_uiLayerMask = 0x1;
	spWorld->SetHighlight(pCrate);
	spWorld->SetHighlightIntensity(0.8f);
	pCrate->Cull(nullptr, &context);
	ASSERT_EQ(g_ObjectCulls.size(), 2u);
	// A reference into the vector: it must not be used after the clear or another cull.
	const SObjectCullSeen& lit = g_ObjectCulls[0];
	EXPECT_EQ(lit.node, "crate");
	EXPECT_EQ(lit.pEnvironment, pCrate->GetInstanceEnv());
	// Half the intensity: 0.8 gives a tint alpha of 0.4, and the outline weight below is the same.
	EXPECT_FLOAT_EQ(lit.highlight.a, 0.4f);
	EXPECT_FLOAT_EQ(lit.highlight.r, 28.0f / 255.0f);
	EXPECT_FLOAT_EQ(lit.highlight.g, 78.0f / 255.0f);
	EXPECT_FLOAT_EQ(lit.highlight.b, 158.0f / 255.0f);
	EXPECT_EQ(lit.uiOutline, 3u);
	EXPECT_FLOAT_EQ(lit.fOutline, 0.4f);
	// The outline colour is the tint times 1.25: 28 becomes 35 and 158 becomes 197.5.
	EXPECT_FLOAT_EQ(GetOutlineColor(3).r, 35.0f / 255.0f);
	EXPECT_FLOAT_EQ(GetOutlineColor(3).b, 197.5f / 255.0f);
	EXPECT_EQ(context.m_pEnvironment, &passEnv);

	// Unhighlighted: no tint, the object's own outline.
	g_ObjectCulls.clear();
	spWorld->SetHighlight(nullptr);
	// The object's own outline shows while it is not highlighted; the highlight above put index 3
	// in its place.
	pCrate->SetOutline(5, 0.25f);
	pCrate->Cull(nullptr, &context);
	ASSERT_EQ(g_ObjectCulls.size(), 1u);
	EXPECT_FLOAT_EQ(g_ObjectCulls[0].highlight.a, 0.0f);
	EXPECT_EQ(g_ObjectCulls[0].uiOutline, 5u);

	// The material passes: the glow x 0.33, then every multiplier 1.
	g_ObjectCulls.clear();
	// Three different values, so that mixed-up channels would show: green is 2.0 x 0.33 = 0.66.
	pCrate->SetEmissiveColour(1.0f, 2.0f, 3.0f);
	context.m_uiLayerMask = 0x4;
	pCrate->Cull(nullptr, &context);
	ASSERT_EQ(g_ObjectCulls.size(), 1u);
	EXPECT_FLOAT_EQ(g_ObjectCulls[0].colour.g, 0.66f);
	EXPECT_EQ(context.m_colMultiplier, Color4(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST_F(GameObjects, ABrokenModelWithoutIntactNodeDrawsOnlyItsBrokenNode) {
	// Built by hand, because MakeDef's models have an "intact" node and this case depends on its
	// absence.
	DBRef def = spDb->GetRoot().GetOrCreateChild("defs").CreateChild("game_obj_def", "rubble");
	def.SetBool("breakable", true);
	TSmartPtr<CSGNode> model(new CRecordingObjectNode("rubble"));
	model->AddChild(TSmartPtr<CSGObject>(new CRecordingObjectNode("broken")));
	TSmartPtr<CDBResource> mesh(new CDBResource());
	mesh->SetName("mesh");
	mesh->SetObject(model);
	def.AddChild(DBRef(mesh.Get()), false);
	CGameObject* pRubble = Place(def, "rubble_a");
	pRubble->Break(nullptr);
	SSGRenderContext context;
	context.m_uiLayerMask = 0x1;
	pRubble->Cull(nullptr, &context);
	ASSERT_EQ(g_ObjectCulls.size(), 1u);
	// Recording nodes do not cull their children, so this record proves that the object culled
	// "broken" directly; drawing the whole model would have recorded "rubble".
	EXPECT_EQ(g_ObjectCulls[0].node, "broken");
}

TEST_F(GameObjects, ABarrierFadesAndGrowsWithItsRun) {
	const DBRef def = spDb->GetRoot().GetOrCreateChild("defs").CreateChild("game_obj_def", "wall");
	// The type string makes CreateObject build a CGameBarrier from an ordinary object definition.
	def.SetString("type", "game_barrier");
	TSmartPtr<CSGNode> model(new CRecordingObjectNode("wall"));
	TSmartPtr<CDBResource> mesh(new CDBResource());
	mesh->SetName("mesh");
	mesh->SetObject(model);
	def.AddChild(DBRef(mesh.Get()), false);
	TSmartPtr<CScriptedObjectEntity> spBarrier = MakeEntity();
	spBarrier->bBarrier = true;
	spBarrier->fDuration = 15.0f;
	spBarrier->fTimer = 0.1f;
	CGameObject* pWall = Place(def, "wall_a", DBRef(spBarrier.Get()));
	ASSERT_TRUE(IsKindOf(pWall, &CGameBarrier::s_ClassDesc));
	SSGRenderContext context;
	context.m_uiLayerMask = 0x1;
	pWall->Cull(nullptr, &context);
	ASSERT_EQ(g_ObjectCulls.size(), 1u);
	EXPECT_NEAR(g_ObjectCulls[0].colour.r, 0.09f, 1e-5f);
	// Colour and opacity carry the same fade, so a barrier just begun is both dark and nearly
	// transparent.
	EXPECT_NEAR(g_ObjectCulls[0].fOpacity, 0.09f, 1e-5f);
	// Row 1's y is the vertical scale, as the object is not rotated.
	EXPECT_NEAR(pWall->GetModel()->GetSpatial()->GetTransform().Row(1).y, 1.2f, 1e-5f);
	// The fade is taken out of the shared context again; left in, it would darken whatever is
	// drawn next.
	EXPECT_EQ(context.m_colMultiplier, Color4(1.0f, 1.0f, 1.0f, 1.0f));

	spBarrier->fTimer = 15.0f;
	pWall->Cull(nullptr, &context);
	// With the timer at the full duration a tenth of the height is left, not zero.
	EXPECT_NEAR(pWall->GetModel()->GetSpatial()->GetTransform().Row(1).y, 0.1f, 1e-5f);

	// Two culls have been recorded by now, and the check below needs an empty list.
	g_ObjectCulls.clear();
	spBarrier->fTimer = 1.0f;
	spBarrier->iShape = 2;
	// Shape 2 draws no model at all, even in the middle of its run.
	pWall->Cull(nullptr, &context);
	EXPECT_TRUE(g_ObjectCulls.empty());
}

TEST_F(GameObjects, APreviewDrawsTheSharedVisualInTheAskedState) {
	const DBRef def = MakeDef("crate", true);
	def.SetVec3("offs", Vec3f(0.0f, 0.0f, 0.5f));
	CDBGameObjectDef& crate = *static_cast<CDBGameObjectDef*>(def.GetNode());
	// One visual serves every preview of the definition, so its shown nodes and its transform are
	// those of the latest Instantiate call.
	CSGObject* pVisual = crate.GetVisual();
	ASSERT_NE(pVisual, nullptr);
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	Matrix43 at = Matrix43::Identity();
	at.SetRow(3, kWhere);

	// Without a camera nothing is drawn; without a context, a preview's.
	crate.Instantiate(at, nullptr, nullptr, 1);
	EXPECT_TRUE(g_ObjectCulls.empty());
	crate.Instantiate(at, spCamera, nullptr, 1);
	ASSERT_EQ(g_ObjectCulls.size(), 1u);
	EXPECT_EQ(g_ObjectCulls[0].uiFlags, 0x02000001u);
	EXPECT_TRUE(SG::Find(pVisual, "intact")->IsHidden());
	EXPECT_FALSE(SG::Find(pVisual, "broken")->IsHidden());
	// The definition's offset is added to the asked place: z becomes 20.5 + 0.5 = 21.
	EXPECT_EQ(pVisual->GetSpatial()->GetTransform().Row(3), kWhere + Vec3f(0.0f, 0.0f, 0.5f));

	SSGRenderContext context;
	context.m_uiLayerMask = 0x4;
	crate.Instantiate(at, spCamera, &context, 2);
	// A context handed in is used with its own mask; the preview's flags apply when there is none.
	EXPECT_EQ(g_ObjectCulls.back().uiFlags, 0x4u);
	// State 2 is asked for right after state 1 on the same visual, and "broken" is shown together
	// with "inactive": the two pairs of nodes do not exclude each other.
	EXPECT_TRUE(SG::Find(pVisual, "broken")->IsHidden() == false);
	EXPECT_TRUE(SG::Find(pVisual, "active")->IsHidden());
	EXPECT_FALSE(SG::Find(pVisual, "inactive")->IsHidden());
}
