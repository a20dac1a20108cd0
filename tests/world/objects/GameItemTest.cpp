// Game items in a headless game world: set-up from the definition, the
// contact trigger's count, cool-down and removal, the thrower's side, line
// of sight, the spin, the wind, and carrying and dropping.
#include "engine/db/DBResource.h"
#include "engine/world/collision/CollisionBody.h"
#include "game/world/GameWorld.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/level/GameLocator.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/objects/GameItem.h"
#include "tests/world/WorldFixture.h"
#include "tests/world/effects/EffectFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn;

namespace {

// Each test builds a fresh world over an in-memory database, writes an item definition into it,
// places the item, then drives it by hand with ticks and contacts. Time passes only through Tick,
// so cool-downs, delays and spin angles are exact sums of the tick lengths. A contact merely flags
// the item; the next tick carries the trigger out, which is why several tests follow TryIntersect
// with a tick of zero length. Results are read from the item's own state, from the world's list of
// running effects and from whether the world still finds the item by id.
const Vec3f kItemAt(4.5f, 0.0f, 4.5f);

struct GameItems : ::testing::Test {
	GameItems() : spDb(test::MakeWorldDatabase()) {
		spDb->GetRoot().Rename("SG");
		RegisterGameLocatorKinds(*spDb);
		fx = spDb->GetRoot().GetOrCreateChild("fx");
		// These names are the targets of the "/fx.boom" style paths that MakeDef writes, so each
		// needs its definition here.
		for (const char* name : {"boom", "lying", "friend", "pickup"})
			test::MakeEffectDefinition(fx, name);
		spWorld = test::MakeInitialisedWorld<CGameWorld>(spDb);
		spCharacter = MakeRef<CGameCharacter>();
	}
	// The "mesh" child is what makes a definition placeable. No trigger count is set, so a test
	// that wants contacts to count adds "intersection_max" before calling Place.
	DBRef MakeDef(const char* name) {
		DBRef def = spDb->GetRoot().GetOrCreateChild("defs").CreateChild("game_item_def", name);
		TSmartPtr<CSGNode> model = MakeRef<CSGNode>(name);
		TSmartPtr<CDBResource> mesh(new CDBResource());
		mesh->SetName("mesh");
		mesh->SetObject(model);
		def.AddChild(DBRef(mesh.Get()), false);
		def.SetString("intersection_fx", "/fx.boom");
		def.SetString("fx", "/fx.lying");
		def.SetString("fx_friend", "/fx.friend");
		def.SetString("fx_pickup", "/fx.pickup");
		return def;
	}
	// Returns null, with the test marked failed, when the world creates no item. Definition values
	// must be set before this call, as set-up reads them.
	CGameItem* Place(const DBRef& def, const Vec3f& at = kItemAt) {
		CWorldLocator locator;
		locator.m_strName = String("item");
		locator.m_transform = Matrix43::Identity();
		locator.m_transform.SetRow(3, at);
		CWorldObject* pObject = spWorld->CreateObject(def, &locator, CWorld::LOCAL_ID);
		EXPECT_TRUE(IsKindOf(pObject, &CGameItem::s_ClassDesc));
		return IsKindOf(pObject, &CGameItem::s_ClassDesc) ? static_cast<CGameItem*>(pObject) : nullptr;
	}
	// Running effects of the definition.
	UI32 Playing(const char* name) {
		// Effects are matched by definition node, so several running copies of one definition each
		// count.
		const DBRef def = fx.FindChild(name);
		UI32 count = 0;
		for (UI32 i = 0; i < spWorld->GetEffects().GetRunning().GetCount(); ++i)
			if (spWorld->GetEffects().GetRunning()[i]->GetDef().Get() == def.Get())
				++count;
		return count;
	}
	// Reads the item's id, so a caller that expects the item to have left must hold a smart
	// pointer to it.
	bool InWorld(CGameItem* pItem) { return spWorld->FindObjectById(pItem->GetId()) == pItem; }

	TSmartPtr<CDatabase> spDb;
	TSmartPtr<CGameWorld> spWorld;
	TSmartPtr<CGameCharacter> spCharacter;
	DBRef fx;
};

TEST_F(GameItems, SetupReadsTheDefinitionAndRefusesOneWithoutAMesh) {
	DBRef def = MakeDef("crate");
	def.SetI32("max_stack", 5);
	def.SetBool("stackable", true);
	def.SetI32("collectible_type", 3);
	CGameItem* pItem = Place(def);
	ASSERT_TRUE(pItem);
	EXPECT_EQ(pItem->GetName(), String("item"));
	EXPECT_EQ(pItem->GetMaxStack(), 5);
	EXPECT_TRUE(pItem->IsStackable());
	EXPECT_EQ(pItem->GetCollectibleType(), 3);
	EXPECT_TRUE(pItem->IsPickup());
	// A plain item has a sphere but no sensor, and carries its lying effect.
	EXPECT_TRUE(pItem->GetSphere());
	EXPECT_FALSE(pItem->GetSensor());
	EXPECT_TRUE(pItem->GetLyingFX());
	EXPECT_EQ(static_cast<CDBGameItemDef*>(def.Get())->GetStars(), 0);
	static const String s_strNone;
	EXPECT_EQ(std::string(def.GetString("type", s_strNone).GetText()), "game_item");

	// This definition has no "mesh" child, and the world answers with no object at all.
	const DBRef bare = spDb->GetRoot().GetOrCreateChild("defs").CreateChild("game_item_def", "bare");
	CWorldLocator locator;
	EXPECT_EQ(spWorld->CreateObject(bare, &locator, CWorld::LOCAL_ID), nullptr);
}

TEST_F(GameItems, TriggersItsCountWithCooldownThenGoes) {
	DBRef def = MakeDef("mine");
	def.SetI32("intersection_max", 2);
	def.SetReal("intersection_cd", 1.0f);
	def.SetReal("intersection_unspawn_delay", 0.5f);
	// The strong reference keeps the item readable after the world has let it go.
	TSmartPtr<CGameItem> spItem(Place(def));
	ASSERT_TRUE(spItem);
	// The trigger count gives this item a sensor; the plain crate above has none.
	EXPECT_TRUE(spItem->GetSensor());
	// Cooling down after set-up; a non-character never counts.
	spItem->TryIntersect(spCharacter);
	EXPECT_FALSE(spItem->IsTriggered());
	spItem->Tick(1.0f);
	TSmartPtr<CGameItem> spOther(Place(MakeDef("other")));
	spItem->TryIntersect(spOther);
	EXPECT_FALSE(spItem->IsTriggered());

	spItem->TryIntersect(spCharacter);
	EXPECT_TRUE(spItem->IsTriggered());
	// A zero tick carries out the pending trigger without using up cool-down: the count drops from
	// 2 to 1 and the flag clears.
	spItem->Tick(0.0f);
	EXPECT_EQ(Playing("boom"), 1u);
	EXPECT_EQ(spItem->GetTriggersLeft(), 1);
	EXPECT_FALSE(spItem->IsTriggered());
	EXPECT_FALSE(spItem->GetLyingFX());
	// Re-armed, but only "intersection_cd" after that trigger.
	spItem->Tick(0.9f);
	spItem->TryIntersect(spCharacter);
	EXPECT_FALSE(spItem->IsTriggered());
	// 0.9 + 0.1 makes the full second of "intersection_cd", so the next contact counts.
	spItem->Tick(0.1f);
	spItem->TryIntersect(spCharacter);
	spItem->Tick(0.0f);
	EXPECT_EQ(Playing("boom"), 2u);
	EXPECT_EQ(spItem->GetTriggersLeft(), 0);
	// Spent: it stays "intersection_unspawn_delay", then leaves.
	spItem->Tick(0.4f);
	EXPECT_TRUE(InWorld(spItem));
	// 0.4 + 0.2 = 0.6 passes the 0.5 delay with a margin, so rounding cannot decide the result.
	spItem->Tick(0.2f);
	EXPECT_FALSE(InWorld(spItem));
}

TEST_F(GameItems, WithoutACountItNeverTriggers) {
	TSmartPtr<CGameItem> spItem(Place(MakeDef("plain")));
	spItem->Tick(5.0f);
	spItem->TryIntersect(spCharacter);
	spItem->Tick(5.0f);
	EXPECT_FALSE(spItem->IsTriggered());
	EXPECT_EQ(Playing("boom"), 0u);
	EXPECT_TRUE(InWorld(spItem));
}

TEST_F(GameItems, AThrownItemSparesItsThrowersSide) {
	DBRef def = MakeDef("grenade");
	def.SetI32("intersection_max", 1);
	def.SetBool("friendly_fire", false);
	def.SetBool("friendly_suspend", true);
	TSmartPtr<CGameItem> spItem(Place(def));
	TSmartPtr<CGameCharacter> spThrower = MakeRef<CGameCharacter>();
	spItem->SetLastHolder(spThrower);
	spItem->Tick(2.0f);
	// The two seconds ticked before rule out the set-up cool-down, so only the thrower's side can
	// refuse this contact.
	spItem->TryIntersect(spCharacter);
	EXPECT_FALSE(spItem->IsTriggered());
	EXPECT_FLOAT_EQ(spItem->GetSuspendTime(), 0.5f);
	// Suspended: the friend effect runs, the lying one is held.
	spItem->Tick(0.1f);
	EXPECT_TRUE(spItem->GetLyingFX()->m_bPause);
	EXPECT_FALSE(spItem->GetFriendFX()->m_bPause);
	// 0.4 of the 0.5 suspension was left after the first tick, so this one ends it and the two
	// effects swap their pauses.
	spItem->Tick(0.5f);
	EXPECT_FALSE(spItem->GetLyingFX()->m_bPause);
	EXPECT_TRUE(spItem->GetFriendFX()->m_bPause);
	// Once the thrower is gone it triggers.
	spThrower = nullptr;
	// This relies on the item not keeping its last holder alive: with a strong reference the
	// thrower would still be there and the contact refused.
	spItem->TryIntersect(spCharacter);
	EXPECT_TRUE(spItem->IsTriggered());
}

TEST_F(GameItems, AWallBetweenBlocksTheContact) {
	DBRef def = MakeDef("mine");
	def.SetI32("intersection_max", 1);
	// The character (no model) stands at the origin; a block 2 high stands
	// on the line to the first item, none on the line to the second.
	STileCell& wall = spWorld->GetTileMap().GetCell(tilemap::MakeCellKey(2.5f, 2.5f));
	// Block heights are in 1/256 of a unit, so 512 is 2 units.
	wall.m_iBlockHeight = 2 * 256;
	spWorld->GetTileMap().TouchCell(wall, true);
	TSmartPtr<CGameItem> spBehind(Place(def));
	// Mirrored in z, this item is as far from the origin as the first, so distance cannot explain
	// a different outcome.
	TSmartPtr<CGameItem> spInSight(Place(def, Vec3f(4.5f, 0, -4.5f)));
	for (CGameItem* pItem : {spBehind.Get(), spInSight.Get()}) {
		// Both items get past their set-up cool-down first; otherwise the second would not trigger
		// either.
		pItem->Tick(2.0f);
		pItem->TryIntersect(spCharacter);
	}
	EXPECT_FALSE(spBehind->IsTriggered());
	EXPECT_TRUE(spInSight->IsTriggered());
}

TEST_F(GameItems, PickupsSpinAndConsumablesTwiceAsFast) {
	const struct {
		bool consumable;
		float rate;
	} cases[] = {{false, 1.0f}, {true, 2.0f}};
	for (const auto& c : cases) {
		DBRef def = MakeDef(c.consumable ? "food" : "coin");
		def.SetBool("consumable", c.consumable);
		CGameItem* pItem = Place(def);
		pItem->Tick(0.5f);
		const Matrix43 m = pItem->GetWorldTransform();
		// Half a second turns a pickup by 0.5 radians and a consumable by 1.0, seen in row 0 as
		// (cos, sin) over x and z. Row 3 must stay put, as the item turns about its own position.
		EXPECT_NEAR(m.Row(0).x, std::cos(0.5f * c.rate), 1e-5f) << c.consumable;
		EXPECT_NEAR(m.Row(0).z, std::sin(0.5f * c.rate), 1e-5f) << c.consumable;
		EXPECT_NEAR(m.Row(3).x, kItemAt.x, 1e-5f);
		EXPECT_NEAR(m.Row(3).z, kItemAt.z, 1e-5f);
	}
}

TEST_F(GameItems, TheWindBlowsLyingItemsAway) {
	for (bool bDeadly : {false, true}) {
		const DBRef environment = spDb->GetRoot().FindChild("level").FindChild("environment");
		environment.SetReal("wind_threshold_y", 0.5f);
		environment.SetBool("wind_deadly", bDeadly);
		// The level is read again so that the world takes up the wind values just written.
		spWorld->ReadLevel(spDb->GetRoot().FindChild("level"));
		// Effects from an earlier pass may still run in the shared world, so only the increase is
		// compared.
		const UI32 before = Playing("boom");
		TSmartPtr<CGameItem> spItem(Place(MakeDef("leaf")));
		spItem->Tick(0.1f);
		EXPECT_FALSE(InWorld(spItem)) << bDeadly;
		// The deadly wind plays the intersection effect even though this item has no trigger
		// count.
		EXPECT_EQ(Playing("boom") - before, bDeadly ? 1u : 0u);
	}
}

TEST_F(GameItems, CarryingTakesTheBodiesAndEffectsDroppingGivesThemBack) {
	DBRef def = MakeDef("mine");
	def.SetI32("intersection_max", 1);
	CGameItem* pItem = Place(def);
	pItem->SetHolder(spCharacter);
	EXPECT_EQ(pItem->GetHolder(), spCharacter.Get());
	EXPECT_TRUE(pItem->GetSphere()->HasFlag(CCollisionBody::FLAG_DISABLED));
	EXPECT_TRUE(pItem->GetSensor()->HasFlag(CCollisionBody::FLAG_DISABLED));
	EXPECT_FALSE(pItem->GetLyingFX());
	EXPECT_FALSE(pItem->GetFriendFX());

	pItem->SetHolder(nullptr);
	// Dropping clears the holder but remembers it, which is what the thrower's side check depends
	// on.
	EXPECT_EQ(pItem->GetLastHolder(), spCharacter.Get());
	EXPECT_FALSE(pItem->GetSphere()->HasFlag(CCollisionBody::FLAG_DISABLED));
	EXPECT_FALSE(pItem->GetSensor()->HasFlag(CCollisionBody::FLAG_DISABLED));
	// Stops the test here on null, since the next line reads the effect's position.
	ASSERT_TRUE(pItem->GetLyingFX());
	EXPECT_NEAR(pItem->GetLyingFX()->GetPosition().x, kItemAt.x, 1e-5f);
	EXPECT_TRUE(pItem->GetFriendFX());

	pItem->PlayPickupFX(nullptr);
	EXPECT_EQ(Playing("pickup"), 1u);
}

} // namespace
