// Level instances and locators: cell keys and angle conventions, the
// legacy cell-key parameters, name patterns, finding, adding, removing and
// re-syncing items of a world's locator container.
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/core/math/Angles.h"
#include "game/world/GameWorld.h"
#include "game/world/level/GameLocator.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn;

namespace {

void ExpectNear(const Vec3f& a, const Vec3f& b, float tolerance) {
	EXPECT_NEAR(a.x, b.x, tolerance);
	EXPECT_NEAR(a.y, b.y, tolerance);
	EXPECT_NEAR(a.z, b.z, tolerance);
}

bool IsFinite(const Vec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool IsFinite(const Matrix43& m) {
	for (float v : m.m_aValue)
		if (!std::isfinite(v))
			return false;
	return true;
}

// A world on a level whose "locators" node the container binds, with the
// locator kinds registered and a spawnable definition "/defs.crate".
struct LocatorWorld : ::testing::Test {
	LocatorWorld() : spDb(test::MakeWorldDatabase()) {
		// Nodes have paths once the root is named, as the application names it.
		spDb->GetRoot().Rename("SG");
		RegisterGameLocatorKinds(*spDb);
		spDb->GetRoot().GetOrCreateChild("defs").CreateChild("game_obj_def", "crate");
		level = spDb->GetRoot().GetOrCreateChild("level");
		locators = level.GetOrCreateChild("locators");
		spWorld = test::MakeInitialisedWorld<CGameWorld>(spDb);
	}
	CDBGameLocatorContainer& Container() { return spWorld->GetLocators(); }
	TSmartPtr<db::CDBGameLocator> NewLocator(const char* name = nullptr, const char* def = nullptr) {
		TSmartPtr<db::CDBGameLocator> spLocator = MakeRef<db::CDBGameLocator>();
		if (name)
			spLocator->SetName(name);
		if (def)
			spLocator->SetString("def", def);
		return spLocator;
	}

	TSmartPtr<CDatabase> spDb;
	DBRef level;
	DBRef locators;
	TSmartPtr<CGameWorld> spWorld;
};

} // namespace

TEST(LevelAngles, KeysCentresAndWrap) {
	EXPECT_EQ(tilemap::MakeCellKey(-0.5f, 3.2f), 0x80027FFEu);
	ExpectNear(level::CellCentre(0x80027FFE), Vec3f(-0.5f, 0, 3.5f), 0);
	// Out-of-range and non-finite angles from data end the wrap.
	const struct {
		float in;
		float out;
	} cases[] = {{INFINITY, 0}, {-INFINITY, 0}, {NAN, 0}, {1.0f, 1.0f}, {-1.5707f, 4.7123f}, {7.0f, 0.717f}};
	for (const auto& c : cases)
		EXPECT_NEAR(level::WrapAngle(c.in), c.out, 1e-4f) << c.in;
	for (float huge : {1e30f, -1e30f, 3e9f, -7e7f}) {
		const float w = level::WrapAngle(huge);
		EXPECT_TRUE(w >= 0.0f && w <= kTurnRadians) << huge << " -> " << w;
	}
}

TEST(LevelAngles, LocatorRotationRoundTrips) {
	db::CDBGameLocator locator;
	locator.SetRotation(Vec3f(0, 90, 0));
	ExpectNear(locator.GetRotation(), Vec3f(0, 90, 0), 1e-3f);
	// The 6.283 period leaves the wrapped angle short of 270.
	locator.SetRotation(Vec3f(0, -90, 0));
	ExpectNear(locator.GetRotation(), Vec3f(0, 269.989f, 0), 1e-3f);
	locator.SetRotation(Vec3f(30, 45, 20));
	ExpectNear(locator.GetRotation(), Vec3f(30, 45, 20), 1e-2f);
	// Looking straight up: x is 90, y 0 and z comes from the right row.
	Matrix33f up;
	up.SetRow(0, Vec3f(1, 0, 0));
	up.SetRow(1, Vec3f(0, 0, -1));
	up.SetRow(2, Vec3f(0, 1, 0));
	locator.SetMatrix33("rot", up);
	const Vec3f r = locator.GetRotation();
	EXPECT_NEAR(r.x, 90.0f, 1e-2f);
	EXPECT_EQ(r.y, 0.0f);
	EXPECT_NEAR(r.z, 0.0f, 1e-3f);
	// A rotation that is no number reads as finite angles.
	Matrix33f bad;
	for (float& v : bad.m_aValue)
		v = NAN;
	locator.SetMatrix33("rot", bad);
	EXPECT_TRUE(IsFinite(locator.GetRotation()));
	EXPECT_TRUE(IsFinite(locator.GetRotationRadians()));
}

TEST(LevelAngles, LookAtAndItsDegenerateTargets) {
	db::CDBGameLocator locator;
	locator.SetPosition(Vec3f(1, 0, 1));
	locator.LookAt(Vec3f(1, 0, 5));
	ExpectNear(locator.GetLookAtPoint(), Vec3f(1, 0, 2), 1e-5f);
	ExpectNear(locator.GetRotation(), Vec3f(0, 0, 0), 1e-3f);
	locator.LookAt(Vec3f(-3, 0, 1));
	ExpectNear(locator.ConstMatrix().Row(2), Vec3f(-1, 0, 0), 1e-5f);
	const Matrix43 before = locator.ConstMatrix();
	// At the position itself: nothing to look along.
	locator.LookAt(Vec3f(1, 0, 1));
	EXPECT_EQ(locator.ConstMatrix(), before);
	// Straight up and down take another up axis and stay finite.
	for (float dy : {5.0f, -5.0f}) {
		locator.LookAt(Vec3f(1, dy, 1));
		EXPECT_TRUE(IsFinite(locator.ConstMatrix())) << dy;
		ExpectNear(locator.ConstMatrix().Row(2), Vec3f(0, dy > 0 ? 1.0f : -1.0f, 0), 1e-5f);
		EXPECT_TRUE(IsFinite(locator.GetRotation()));
	}
	// A target that is no number leaves the rotation.
	locator.LookAt(Vec3f(NAN, 0, 0));
	EXPECT_TRUE(IsFinite(locator.ConstMatrix()));
}

TEST(LevelAngles, LegacyCellKeysConvertOnSync) {
	const db::CDBGameLocator empty;
	db::CDBGameLocator unplaced;
	unplaced.SetPosition(Vec3f(7, 0, 7));
	unplaced.SetUInt("a", 0xFFFFFFFF);
	unplaced.SyncFrom(&empty);
	EXPECT_EQ(unplaced.FindConst("a"), nullptr);
	// The sync copies the other's "pos" afterwards; the legacy key moved nothing first.
	db::CDBGameLocator placed;
	placed.SetUInt("a", tilemap::MakeCellKey(-0.5f, 3.2f));
	placed.SetUInt("la", tilemap::MakeCellKey(4.2f, 3.9f));
	db::CDBGameLocator source;
	source.Remove("pos");
	source.Remove("rot");
	placed.SyncFrom(&source);
	EXPECT_EQ(placed.FindConst("a"), nullptr);
	EXPECT_EQ(placed.FindConst("la"), nullptr);
	ExpectNear(placed.GetPosition(), Vec3f(-0.5f, 0, 3.5f), 0);
	ExpectNear(placed.GetLookAtPoint(), Vec3f(0.5f, 0, 3.5f), 1e-5f);
}

TEST(LevelNames, PatternsMatchIgnoringCase) {
	const struct {
		const char* name;
		const char* pattern;
		bool match;
	} cases[] = {
		{"anything", "*", true}, {"", "*", true}, {"PATROL_a", "patrol_*", true}, {"abc", "ab*bc", true},
		{"ax", "a*x*x", false}, {"axbxcx", "a*x*x", true}, {"Crate", "crate", true}, {"crate2", "crate", false},
		{"station_lab", "*_LAB", true}, {"abcd", "a**d", true}, {"ab", "abc*", false},
	};
	for (const auto& c : cases)
		EXPECT_EQ(MatchNodeName(String(c.name), c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST_F(LocatorWorld, FindsBelowTheItemsNodeOnly) {
	ASSERT_TRUE(Container().AddItem(NewLocator("first")));
	ASSERT_TRUE(Container().AddItem(NewLocator("second")));
	locators.FindChild("second").CreateChild("gloc", "_LAST");
	EXPECT_EQ(Container().FindItem(String("2")), nullptr);
	EXPECT_EQ(Container().FindItem(String("1"))->GetName(), String("second"));
	EXPECT_EQ(Container().FindItem(String("_last"))->GetName(), String("second"));
	EXPECT_EQ(Container().FindItem(String("FIRST"))->GetName(), String("first"));
	// In capitals the word is a path: a child of that name, none here.
	EXPECT_EQ(Container().FindItem(String("_LAST")), nullptr);
	EXPECT_EQ(Container().FindItem(String("second._LAST"))->GetName(), String("_LAST"));
	// Nothing outside the items node, however it is named.
	for (const char* outside : {"/level.locators.first", "..locators.first", "first..second", "/defs.crate", ""})
		EXPECT_EQ(Container().FindItem(String(outside)), nullptr) << outside;
	// A found node that is no instance is nothing.
	locators.GetOrCreateChild("plain");
	EXPECT_EQ(Container().FindItem(String("plain")), nullptr);
}

TEST_F(LocatorWorld, AddingNamesSpawnsAndRemovingDespawns) {
	TSmartPtr<db::CDBGameLocator> spA = NewLocator(nullptr, "/defs.crate");
	TSmartPtr<db::CDBGameLocator> spB = NewLocator(nullptr, "/defs.crate");
	ASSERT_TRUE(Container().AddItem(spA));
	ASSERT_TRUE(Container().AddItem(spB));
	EXPECT_EQ(spA->GetName(), String("locator_0"));
	EXPECT_NE(spB->GetName(), spA->GetName());
	EXPECT_TRUE(spB->GetName().StartsWith("locator_", false));
	EXPECT_TRUE(spA->IsSpawned());
	EXPECT_FALSE(Container().AddItem(nullptr));
	EXPECT_FALSE(Container().AddItem(MakeRef<CDBGamePathNode>()));
	// Not a child: refused.
	EXPECT_FALSE(Container().RemoveItem(NewLocator("stray")));
	ASSERT_TRUE(Container().RemoveItem(spA));
	EXPECT_FALSE(spA->IsSpawned());
	EXPECT_EQ(locators.GetChildCount(), 1);
	// Once the owner is gone the container changes nothing.
	TSmartPtr<CDBGameLocatorContainer> spOrphan = MakeRef<CDBGameLocatorContainer>(spWorld.Get());
	spOrphan->SetItemsNode(locators);
	spWorld = nullptr;
	EXPECT_FALSE(spOrphan->AddItem(NewLocator("late")));
	EXPECT_FALSE(spOrphan->RemoveItem(spB));
	EXPECT_EQ(locators.GetChildCount(), 1);
}

TEST_F(LocatorWorld, CreatesFromTheDefinitionsTemplate) {
	const DBRef crate = spDb->GetRoot().ResolvePath("/defs.crate");
	DBRef(crate).CreateChild("gloc", "instance").SetBool("noauto", true);
	SInstanceDesc desc;
	desc.name = "ignored";
	desc.def = "/defs.crate";
	desc.pos = Vec3f(2, 0, 3);
	desc.rot = Vec3f(0, 90, 0);
	const TSmartPtr<IDBGameInstance> spItem = Container().CreateItem(desc);
	db::CDBGameLocator* pLocator = AsGameLocator(spItem.Get());
	ASSERT_NE(pLocator, nullptr);
	EXPECT_EQ(pLocator->GetName(), String("crate"));
	EXPECT_EQ(pLocator->GetDefPath(), String("/defs.crate"));
	EXPECT_EQ(pLocator->GetDef().GetNode(), crate.GetNode());
	EXPECT_TRUE(pLocator->IsNoAuto());
	ExpectNear(pLocator->GetPosition(), desc.pos, 0);
	ExpectNear(pLocator->GetRotation(), desc.rot, 1e-3f);
	// An unresolvable definition still makes a locator, named by kind.
	desc.def = "/defs.none";
	const TSmartPtr<IDBGameInstance> spEmpty = Container().CreateItem(desc);
	ASSERT_NE(spEmpty, nullptr);
	EXPECT_EQ(spEmpty->GetName(), String("locator_0"));
	EXPECT_EQ(spEmpty->GetDef().GetNode(), nullptr);
}

TEST_F(LocatorWorld, RefreshSyncsOrReplacesFromTemplates) {
	DBRef crate = spDb->GetRoot().ResolvePath("/defs.crate");
	crate.CreateChild("gloc", "instance").SetI32("hp", 7);
	DBRef barrel = spDb->GetRoot().ResolvePath("/defs").CreateChild("game_obj_def", "barrel");
	barrel.CreateChild("gpersistent", "instance").SetI32("armour", 3);
	TSmartPtr<db::CDBGameLocator> spSame = NewLocator("same", "/defs.crate");
	spSame->SetPosition(Vec3f(4, 0, 4));
	TSmartPtr<db::CDBGameLocator> spOther = NewLocator("other", "/defs.barrel");
	spOther->SetPosition(Vec3f(6, 0, 2));
	spOther->SetRotation(Vec3f(0, 90, 0));
	spOther->SetInt("tag", 5);
	TSmartPtr<db::CDBGameLocator> spLast = NewLocator("last", "/defs.crate");
	for (auto* p : {spSame.Get(), spOther.Get(), spLast.Get()})
		ASSERT_TRUE(Container().AddItem(p));
	Container().RefreshFromDefinitions();
	ASSERT_EQ(locators.GetChildCount(), 3);
	EXPECT_EQ(locators.GetChild(0).GetName(), String("same"));
	EXPECT_EQ(spSame->GetInt("hp", 0), 7);
	EXPECT_EQ(locators.GetChild(1).GetName(), String("last"));
	// The replacement stands at the end, of the template's class, synced
	// from the old item, then from the template (whose values win).
	db::CDBGameLocator* pNew = AsGameLocator(locators.GetChild(2));
	ASSERT_NE(pNew, nullptr);
	EXPECT_TRUE(IsKindOf(pNew, &db::CDBGamePersistentEntity::s_ClassDesc));
	EXPECT_EQ(pNew->GetName(), String("barrel"));
	EXPECT_EQ(pNew->GetInt("armour", 0), 3);
	EXPECT_EQ(pNew->GetInt("hp", 0), 0);
}

TEST(LevelInstances, GeneratedInstancesAreNotWrittenUnlessPromoted) {
	SetInstanceSwitches(true, false);
	db::CDBGameLocator generated;
	db::CDBGameLocator promoted;
	SetInstanceSwitches(false, false);
	db::CDBGameLocator plain;
	EXPECT_TRUE(generated.IsGenerated());
	EXPECT_FALSE(plain.IsGenerated());
	EXPECT_FALSE(generated.IsPersistent());
	EXPECT_TRUE(plain.IsPersistent());
	generated.OnChanged();
	EXPECT_TRUE(generated.IsGenerated());
	SetInstanceSwitches(false, true);
	promoted.OnChanged();
	SetInstanceSwitches(false, false);
	EXPECT_FALSE(promoted.IsGenerated());
	EXPECT_TRUE(promoted.IsPersistent());
	EXPECT_FALSE(generated.IsPersistent());
}

TEST_F(LocatorWorld, PicksByDistanceWithTiesInChildOrder) {
	const DBRef crate = spDb->GetRoot().ResolvePath("/defs.crate");
	(void)crate;
	TArray<TSmartPtr<db::CDBGameLocator>> items;
	for (float z : {8.0f, 4.0f, 4.0f}) {
		TSmartPtr<db::CDBGameLocator> spLocator = NewLocator(nullptr, "/defs.crate");
		spLocator->SetPosition(Vec3f(0, 0, z));
		ASSERT_TRUE(Container().AddItem(spLocator));
		ASSERT_NE(spLocator->GetModel(), nullptr);
		items.Add(spLocator);
	}
	// Give each model a world sphere where its locator stands.
	for (UI32 i = 0; i < items.GetCount(); ++i) {
		CSpatial* pSpatial = items[i]->GetModel()->GetSpatial();
		ASSERT_NE(pSpatial, nullptr);
		pSpatial->m_World.m_Sphere.m_vCentre = items[i]->GetPosition();
		pSpatial->m_World.m_Sphere.m_fRadius = 1.0f;
	}
	TArray<SInstanceHit> hits;
	Container().PickItems(hits, Vec3f(0, 0, 0), Vec3f(0, 0, 1));
	ASSERT_EQ(hits.GetCount(), 3u);
	EXPECT_EQ(hits[0].pItem, items[1].Get());
	EXPECT_EQ(hits[1].pItem, items[2].Get());
	EXPECT_EQ(hits[2].pItem, items[0].Get());
	EXPECT_NEAR(hits[0].fDistance, 3.0f, 1e-4f);
	float distance = 0;
	EXPECT_EQ(Container().PickItem(Vec3f(0, 0, 0), Vec3f(0, 0, 1), distance), items[1].Get());
	EXPECT_EQ(Container().PickItem(Vec3f(0, 0, 0), Vec3f(0, 0, -1), distance), nullptr);
	EXPECT_EQ(distance, 3.4028235e38f);
	// Hidden items are neither picked nor found at their cell.
	items[1]->SetEditHidden(true);
	EXPECT_EQ(Container().PickItem(Vec3f(0, 0, 0), Vec3f(0, 0, 1), distance), items[2].Get());
	EXPECT_EQ(Container().FindItemAtCell(Vec3f(0.5f, 0, 4.5f)), items[2].Get());
	TArray<IDBGameInstance*> inRect;
	Container().CollectItemsInCellRect(inRect, tilemap::MakeCellKey(0, 9), tilemap::MakeCellKey(0, 0));
	EXPECT_EQ(inRect.GetCount(), 2u);
}

TEST_F(LocatorWorld, ANaNRotationSpawnsUnturnedAndAnInfinitePositionNothing) {
	TSmartPtr<db::CDBGameLocator> spTurned = NewLocator("nan_rot", "/defs.crate");
	Matrix33f bad;
	for (float& v : bad.m_aValue)
		v = NAN;
	spTurned->SetMatrix33("rot", bad);
	spTurned->SetPosition(Vec3f(3, 0, 3));
	ASSERT_TRUE(Container().AddItem(spTurned));
	ASSERT_TRUE(spTurned->IsSpawned());
	EXPECT_TRUE(IsFinite(spTurned->GetModel()->GetSpatial()->GetTransform()));
	EXPECT_EQ(spTurned->GetModel()->GetSpatial()->GetTransform().Row(0), Vec3f(1, 0, 0));
	EXPECT_TRUE(IsFinite(spTurned->GetRotation()));
	TSmartPtr<db::CDBGameLocator> spFar = NewLocator("inf_pos", "/defs.crate");
	spFar->SetPosition(Vec3f(INFINITY, 0, 0));
	ASSERT_TRUE(Container().AddItem(spFar));
	EXPECT_FALSE(spFar->IsSpawned());
}

TEST(LevelKinds, RegistrationKnowsTheLocatorAndPathKinds) {
	TSmartPtr<CDatabase> spDb(new CDatabase());
	RegisterGameLocatorKinds(*spDb);
	CObjectFactory& factory = spDb->GetObjectFactory();
	for (const char* type : {"gloc", "gpersistent", "gpnode", "gpath"})
		EXPECT_TRUE(factory.HasType(type)) << type;
	EXPECT_FALSE(factory.HasType("CGamePaths"));
	// The paths container's id is the path's: the factory makes a path.
	CObjectCreator* pCreator = factory.FindCreator(FourCC("dbGP"));
	ASSERT_NE(pCreator, nullptr);
	TSmartPtr<CSerializable> spMade(pCreator->Create());
	EXPECT_TRUE(IsKindOf(spMade.Get(), &CDBGamePath::s_ClassDesc));
	const TArray<String>* pNames = GetDBNodeTypeNames();
	ASSERT_NE(pNames, nullptr);
	for (const char* type : {"IDBGameInstance", "IDBGameLocator", "IDBGameDef", "CDBGameInstanceContainer", "gloc",
			 "gpersistent", "CDBGameLocatorContainer", "gpnode", "gpath", "CGamePaths"})
		EXPECT_NE(pNames->Find(String(type)), TArray<String>::NOT_FOUND) << type;
}
