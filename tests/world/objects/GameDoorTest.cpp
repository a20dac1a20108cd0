// Doors in a headless game world: signal channels, requests refused by
// locks and by the kind of opener (with the opener's flow script told),
// the object command's verbs, timed opening, requests held while a
// sequence plays, the door bits re-marked on every collision change, and a
// door following its mission door with its leaves' rectangles.
#include "engine/core/io/StreamWriter.h"
#include "engine/db/DBResource.h"
#include "engine/scene/anim/SGAnimation.h"
#include "game/world/objects/CollisionSlots.h"
#include "game/world/objects/GameDoor.h"
#include "game/world/objects/GameObjectLink.h"
#include "game/world/tilemap/TileMap.h"
#include "tests/world/character/CharacterFixture.h"
#include "tests/world/effects/EffectFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

const Vec3f kDoorAt(10.5f, 0.0f, 20.5f);

// The mission door a door follows, answered by the test.
class CScriptedMissionDoor : public db::CDBGamePersistentEntity, public IGameObjectLink {
public:
	IGameObjectLink* GetObjectLink() override { return this; }
	bool IsDestroyedForObjectives() const override { return false; }
	bool IsInert() const override { return false; }
	bool IsMissionDoor() const override { return true; }
	bool IsBlocking() const override { return bBlocking; }
	void SetBlockRect(I32 index, const Rect& rect) override { aRects[index] = rect; }

	bool bBlocking = true;
	Rect aRects[2] = {Rect(9, 9, 9, 9), Rect(9, 9, 9, 9)};
};

// One obstacle cell at the origin.
void AddDoorSlot(const DBRef& def, const char* key, I16 height) {
	DBRef blob = def.CreateChild("blob", key);
	CStreamWriter writer;
	writer.Begin(blob.GetNode()->GetRawData(), collslot::MAGIC, 512);
	byte rec[20] = {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x01, 0, 0, 0, 0, 0, 0};
	rec[12] = byte(UI16(height));
	rec[13] = byte(UI16(height) >> 8);
	writer.Write(rec, 20);
}

struct GameDoors : test::CharacterWorldFixture {
	GameDoors() {
		const DBRef script = level.GetOrCreateChild("script").GetOrCreateChild("mission");
		for (const char* block : {"OnOpen_gate", "OnClose_gate"})
			script.GetOrCreateChild(block).SetBool("once", false);
		spWorld->GetFlowMachine().Setup(spWorld.Get(), script, spWorld.Get());
		fx = spDb->GetRoot().GetOrCreateChild("fx");
		for (const char* name : {"creak", "slam"})
			test::MakeEffectDefinition(fx, name);
	}

	// A door definition: leaves of one unit each side of the middle, an
	// animation node with one-second "open" and "close".
	DBRef MakeDoorDef(const char* name, Real timed = 0.0f, bool bLeaves = true) {
		DBRef def = spDb->GetRoot().GetOrCreateChild("defs").CreateChild("game_objdoor_def", name);
		def.SetReal("timed", timed);
		TSmartPtr<CSGNode> model = MakeRef<CSGNode>(name);
		TSmartPtr<CSGAnimation> anim = MakeRef<CSGAnimation>("anim");
		TSmartPtr<CAnimationData> clip = MakeRef<CAnimationData>();
		clip->m_fRate = 30;
		clip->m_uiFrameCount = 30;
		for (const char* seq : {"open", "close"}) {
			CAnimationInstance* pInstance = new CAnimationInstance(seq);
			pInstance->SetClip(clip);
			anim->AddAnimation(pInstance);
			anim->SetPlayMode(anim->FindAnimation(seq), CAnimationInstance::MODE_ONCE);
		}
		if (bLeaves) {
			for (const char* leaf : {"door_l", "door_r"}) {
				TSmartPtr<CSGNode> node = MakeRef<CSGNode>(leaf);
				node->m_Box.m_vCentre = Vec3f(leaf[5] == 'l' ? -1.0f : 1.0f, 1.0f, 0.0f);
				node->m_Box.m_vExtent = Vec3f(1.0f, 1.0f, 0.1f);
				model->AddChild(node);
			}
		}
		model->AddChild(anim);
		TSmartPtr<CDBResource> mesh(new CDBResource());
		mesh->SetName("mesh");
		mesh->SetObject(model);
		def.AddChild(DBRef(mesh.Get()), false);
		AddDoorSlot(def, "coll0", 256);
		AddDoorSlot(def, "coll1", 128);
		return def;
	}
	CGameDoor* Place(const DBRef& def, const char* name, const DBRef& instance = DBRef(), const Vec3f& where = kDoorAt) {
		CWorldLocator at;
		at.m_strName = String(name);
		at.m_transform = Matrix43::Identity();
		at.m_transform.SetRow(3, where);
		at.m_def = instance;
		CWorldObject* pObject = spWorld->CreateObject(def, &at, CWorld::LOCAL_ID);
		EXPECT_TRUE(IsKindOf(pObject, &CGameDoor::s_ClassDesc));
		return static_cast<CGameDoor*>(pObject);
	}
	DBRef Instance(const char* name) { return spDb->GetRoot().GetOrCreateChild("instances").CreateChild("node", name); }
	const STileCell& Cell() { return spWorld->GetTileMap().FindCell(tilemap::MakeCellKey(kDoorAt.x, kDoorAt.z)); }
	static bool Command(CGameDoor* pDoor, std::initializer_list<const char*> words) {
		TArray<String> list;
		for (const char* w : words)
			list.Add(String(w));
		return pDoor->HandleCommand(list);
	}
	// Ticks until no sequence plays any more.
	static void Settle(CGameDoor* pDoor) {
		for (int i = 0; i < 100; ++i)
			pDoor->Tick(0.1f);
	}
	std::vector<std::string> Started(CFlowMachine* pFlow) {
		std::vector<std::string> names;
		for (UI32 i = 0; i < pFlow->GetStarted().GetCount(); ++i)
			names.push_back(pFlow->GetStarted()[i].GetText());
		return names;
	}

	DBRef fx;
};

} // namespace

TEST_F(GameDoors, ASignalChannelMovesTheDoorAndTurnsEveryRequestAway) {
	const DBRef instance = Instance("gate");
	instance.SetI32("channel", 5);
	instance.SetReal("value_open", 1.0f);
	CGameDoor* pGate = Place(MakeDoorDef("gate"), "gate", instance);
	EXPECT_FALSE(pGate->IsOpen());
	EXPECT_EQ(pGate->GetCollisionState(), 0);
	EXPECT_EQ(Cell().m_iBlockHeight, 256);
	spWorld->SetSignal(5, 0.6f);
	pGate->Tick(0.1f);
	EXPECT_TRUE(pGate->IsOpen());
	EXPECT_EQ(pGate->GetCollisionState(), 1);
	EXPECT_EQ(Cell().m_iBlockHeight, 128);
	EXPECT_NE(Cell().m_uiFlags & CGameDoor::CELL_DOOR, 0u);
	EXPECT_EQ(Started(&spWorld->GetFlowMachine()), std::vector<std::string>({"OnOpen_gate"}));
	Settle(pGate);
	// A tie is closed.
	spWorld->SetSignal(5, 0.5f);
	pGate->Tick(0.1f);
	EXPECT_FALSE(pGate->IsOpen());
	EXPECT_EQ(pGate->GetCollisionState(), 0);
	EXPECT_EQ(Started(&spWorld->GetFlowMachine()), std::vector<std::string>({"OnOpen_gate", "OnClose_gate"}));
	Settle(pGate);

	// Requests are refused; only a locked door tells the opener's script,
	// by its own block when it has one.
	test::CScriptedCharacterUnit* pUnit = nullptr;
	const DBRef script = spDb->GetRoot().ResolvePath("/defs.walker").GetOrCreateChild("script");
	script.GetOrCreateChild("OnDoorLocked").SetBool("once", false);
	CGameCharacter* pWalker = Spawn(&pUnit);
	ASSERT_NE(pWalker, nullptr);
	ASSERT_NE(pWalker->GetFlowMachine(), nullptr);
	pWalker->GetFlowMachine()->ClearStarted();
	EXPECT_FALSE(pGate->Open(pWalker));
	EXPECT_FALSE(pGate->Close(nullptr));
	EXPECT_TRUE(Started(pWalker->GetFlowMachine()).empty());
	EXPECT_TRUE(Command(pGate, {"signal", "gate", "lock"}));
	EXPECT_FALSE(pGate->Open(pWalker));
	EXPECT_EQ(Started(pWalker->GetFlowMachine()), std::vector<std::string>({"OnDoorLocked"}));
	script.GetOrCreateChild("OnDoorLocked_gate").SetBool("once", false);
	EXPECT_FALSE(pGate->Open(pWalker));
	EXPECT_EQ(Started(pWalker->GetFlowMachine()), std::vector<std::string>({"OnDoorLocked", "OnDoorLocked_gate"}));
	pGate->Tick(0.1f);
	EXPECT_FALSE(pGate->IsOpen());
}

TEST_F(GameDoors, LocksAndOpenersDecideOverRequests) {
	const DBRef instance = Instance("gate");
	instance.SetBool("locked", true);
	instance.SetBool("lock_on_close", true);
	instance.SetBool("can_ai_open", false);
	CGameDoor* pGate = Place(MakeDoorDef("gate"), "gate", instance);
	EXPECT_TRUE(pGate->IsLocked());
	// A bare "open" on a locked door is refused; "open 1" opens it and
	// leaves it locked.
	EXPECT_TRUE(Command(pGate, {"signal", "gate", "open"}));
	EXPECT_FALSE(pGate->IsRequestedOpen());
	EXPECT_TRUE(Command(pGate, {"signal", "gate", "open", "1"}));
	EXPECT_TRUE(pGate->IsRequestedOpen());
	EXPECT_TRUE(pGate->IsLocked());
	pGate->Tick(0.1f);
	EXPECT_TRUE(pGate->IsOpen());
	// A close while the open sequence plays waits for its end.
	EXPECT_TRUE(Command(pGate, {"signal", "gate", "unlock"}));
	EXPECT_TRUE(pGate->Close(nullptr));
	pGate->Tick(0.1f);
	EXPECT_TRUE(pGate->IsOpen());
	Settle(pGate);
	EXPECT_FALSE(pGate->IsOpen());
	// The first accepted close locked it.
	EXPECT_TRUE(pGate->IsLocked());
	EXPECT_FALSE(pGate->Open(nullptr));
	EXPECT_TRUE(Command(pGate, {"signal", "gate", "unlock"}));

	// An AI opener is turned away without a word; the local actor is not.
	test::CScriptedCharacterUnit* pUnit = nullptr;
	CGameCharacter* pWalker = Spawn(&pUnit);
	ASSERT_NE(pWalker, nullptr);
	pWalker->GetFlowMachine()->ClearStarted();
	EXPECT_FALSE(pGate->Open(pWalker));
	EXPECT_TRUE(Started(pWalker->GetFlowMachine()).empty());
	spWorld->SetLocalActor(pWalker);
	EXPECT_TRUE(pGate->Open(pWalker));
	// Flow queries.
	TArray<String> query;
	query.Add(String("gate"));
	query.Add(String("IsLocked"));
	EXPECT_EQ(pGate->QueryValue(query), 0);
	query[1] = String("isopen");
	EXPECT_EQ(pGate->QueryValue(query), 0);
	Settle(pGate);
	EXPECT_EQ(pGate->QueryValue(query), 1);
}

TEST_F(GameDoors, ATimedDoorStampsItsOpenCollisionLate) {
	const DBRef def = MakeDoorDef("gate", 2.0f);
	def.SetString("open_fx", "/fx.creak");
	CGameDoor* pGate = Place(def, "gate");
	const UI32 effects = spWorld->GetEffects().GetRunning().GetCount();
	EXPECT_TRUE(pGate->Open(nullptr));
	pGate->Tick(0.5f);
	EXPECT_TRUE(pGate->IsOpen());
	EXPECT_EQ(pGate->GetCollisionState(), 0);
	EXPECT_EQ(spWorld->GetEffects().GetRunning().GetCount(), effects + 1);
	pGate->Tick(1.0f);
	EXPECT_EQ(pGate->GetCollisionState(), 0);
	pGate->Tick(1.0f);
	EXPECT_EQ(pGate->GetCollisionState(), 1);
	Settle(pGate);
	// Closed again within the wait: the open collision never comes.
	EXPECT_TRUE(pGate->Close(nullptr));
	Settle(pGate);
	EXPECT_TRUE(pGate->Open(nullptr));
	pGate->Tick(0.5f);
	EXPECT_TRUE(pGate->Close(nullptr));
	for (int i = 0; i < 30; ++i) {
		pGate->Tick(0.1f);
		EXPECT_NE(pGate->GetCollisionState(), 1) << i;
	}
	EXPECT_FALSE(pGate->IsOpen());
	EXPECT_EQ(pGate->GetOpenCountdown(), 0.0f);
}

TEST_F(GameDoors, EveryCollisionChangeMarksTheDoorCellsAgain) {
	CGameDoor* pGate = Place(MakeDoorDef("gate"), "gate");
	const UI32 bits = CGameDoor::CELL_DOOR;
	STileCell& cell = spWorld->GetTileMap().GetCell(tilemap::MakeCellKey(kDoorAt.x, kDoorAt.z));
	EXPECT_NE(cell.m_uiFlags & bits, 0u);
	// Each change marks the cells the door owns again, whatever the state.
	for (I32 state : {1, 0, 1}) {
		cell.m_uiFlags &= ~bits;
		pGate->SetCollisionState(state);
		EXPECT_NE(cell.m_uiFlags & bits, 0u) << state;
	}
	EXPECT_EQ(cell.m_iBlockHeight, 128);
	// Without collision the door owns no cell to mark.
	pGate->SetCollisionState(GAME_OBJECT_COLL_NONE);
	EXPECT_EQ(pGate->GetCollisionState(), GAME_OBJECT_COLL_NONE);
	EXPECT_EQ(cell.m_uiFlags & bits, 0u);
}

TEST_F(GameDoors, ADoorFollowsItsMissionDoorAndGivesItTheLeaves) {
	TSmartPtr<CScriptedMissionDoor> spMission(new CScriptedMissionDoor());
	level.FindChild("locators").AddChild(DBRef(spMission.Get()), false);
	CGameDoor* pBunker = Place(MakeDoorDef("bunker"), "bunker", DBRef(spMission.Get()));
	EXPECT_FALSE(pBunker->IsOpen());
	// Each leaf's box (at least half a unit each way) on the ground.
	EXPECT_EQ(spMission->aRects[0], Rect(8.5f, 20.0f, 2.0f, 1.0f));
	EXPECT_EQ(spMission->aRects[1], Rect(10.5f, 20.0f, 2.0f, 1.0f));
	spMission->bBlocking = false;
	pBunker->Tick(0.1f);
	EXPECT_TRUE(pBunker->IsOpen());

	// Without leaves the rectangles are empty; a door placed for a taken
	// mission door starts open.
	TSmartPtr<CScriptedMissionDoor> spTaken(new CScriptedMissionDoor());
	spTaken->bBlocking = false;
	level.FindChild("locators").AddChild(DBRef(spTaken.Get()), false);
	CGameDoor* pBare = Place(MakeDoorDef("leafless", 0.0f, false), "leafless", DBRef(spTaken.Get()), Vec3f(30.5f, 0, 20.5f));
	ASSERT_NE(pBare, nullptr);
	EXPECT_TRUE(pBare->IsOpen());
	EXPECT_EQ(pBare->GetCollisionState(), 1);
	EXPECT_EQ(spTaken->aRects[0], Rect());
	EXPECT_EQ(spTaken->aRects[1], Rect());
}
