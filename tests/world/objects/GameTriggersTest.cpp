// Level triggers: cells registered and released at load, by the container
// and by the "expand" / "shrink" brush; lookups in registration order;
// positions, key forms and the brush's refusals.
#include "engine/db/Database.h"
#include "game/world/GameWorld.h"
#include "game/world/level/GameLocator.h"
#include "game/world/objects/GameTriggers.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

constexpr CellKey kOrigin = 0x7FFF7FFF; // the cell x 0, z 0

struct TriggerWorld : ::testing::Test {
	TriggerWorld() : spDb(test::MakeWorldDatabase()) {
		spDb->GetRoot().Rename("SG");
		RegisterGameLocatorKinds(*spDb);
		level = spDb->GetRoot().GetOrCreateChild("level");
		triggers = level.GetOrCreateChild("triggers");
	}
	// A trigger under the level covering the keys, before the world loads.
	CDBGameTrigger* Stored(const char* name, std::initializer_list<CellKey> keys) {
		const DBRef node = triggers.CreateChild("gtrigger", name);
		for (CellKey key : keys)
			node.GetOrCreateChild(CDBGameTrigger::CellChildName(key).GetText()).SetUI32("a", key);
		return static_cast<CDBGameTrigger*>(node.GetNode());
	}
	void Load() { spWorld = test::MakeInitialisedWorld<CGameWorld>(spDb); }
	CGameTriggers& Container() { return spWorld->GetTriggers(); }
	UI32 LinksAt(CellKey key) { return spWorld->GetTileMap().GetCell(key).m_aTriggers.GetCount(); }
	bool Brush(CDBGameTrigger* pTrigger, const char* mode, const char* arg) {
		TArray<String> args;
		if (arg)
			args.Add(String(arg));
		return Container().ApplyBrush(pTrigger, String(mode), args);
	}

	TSmartPtr<CDatabase> spDb;
	DBRef level;
	DBRef triggers;
	TSmartPtr<CGameWorld> spWorld;
};

TEST_F(TriggerWorld, LoadRegistersEveryTriggerInOrderAndFindsThemByCell) {
	CDBGameTrigger* pA = Stored("a", {kOrigin, kOrigin + 1});
	CDBGameTrigger* pB = Stored("b", {kOrigin});
	// A cell child without its key is skipped.
	DBRef(pB).GetOrCreateChild("stray");
	Load();
	EXPECT_EQ(pA->GetWorld(), spWorld.Get());
	EXPECT_EQ(LinksAt(kOrigin), 2u);
	EXPECT_EQ(Container().FindItemAtCell(Vec3f(0.9f, 0, 0.1f)), pA);
	EXPECT_EQ(Container().FindTriggerAt(Vec3f(0.9f, 0, 0.1f), pA), pB);
	EXPECT_EQ(Container().FindTriggerAt(Vec3f(0.9f, 0, 0.1f), pB), nullptr);
	EXPECT_EQ(Container().FindItemAtCell(Vec3f(1.5f, 0, 0.5f)), pA);
	EXPECT_EQ(Container().FindItemAtCell(Vec3f(5.5f, 0, 5.5f)), nullptr);

	// The first cell's centre at height 0; an empty trigger sits at the origin.
	const Vec3f at = pA->GetPosition();
	EXPECT_EQ(at.x, 0.5f);
	EXPECT_EQ(at.y, 0.0f);
	EXPECT_EQ(at.z, 0.5f);
	const Vec3f none = MakeRef<CDBGameTrigger>()->GetPosition();
	EXPECT_EQ(none.x + none.y + none.z, 0.0f);
	EXPECT_STREQ(pA->GetKindName(), "trigger");
	EXPECT_STREQ(Container().GetItemKindName(), "trigger");

	// Unbinding the source leaves every cell; a dead trigger reads as empty.
	Container().SetSource(DBRef());
	EXPECT_EQ(LinksAt(kOrigin), 0u);
	Container().SetSource(triggers);
	DBRef(pB).RemoveFromParent();
	EXPECT_EQ(Container().FindTriggerAt(Vec3f(0.5f, 0, 0.5f), pA), nullptr);
}

TEST_F(TriggerWorld, BrushExpandsAndShrinksCellByCell) {
	CDBGameTrigger* pTrigger = Stored("t", {});
	Load();
	// Decimal and hexadecimal name the same cell; the second expand writes
	// the child again but registers nothing.
	EXPECT_TRUE(Brush(pTrigger, "expand", "2147450879"));
	EXPECT_FALSE(Brush(pTrigger, "expand", " 0x7FFF7FFF"));
	EXPECT_EQ(DBRef(pTrigger).GetChildCount(), 1);
	EXPECT_EQ(DBRef(pTrigger).FindChild("_2147450879").GetUI32("a", 0), kOrigin);
	EXPECT_EQ(LinksAt(kOrigin), 1u);

	// Shrinking an uncovered cell changes nothing.
	EXPECT_FALSE(Brush(pTrigger, "shrink", "0x7FFF8000"));
	EXPECT_EQ(DBRef(pTrigger).GetChildCount(), 1);
	EXPECT_TRUE(Brush(pTrigger, "shrink", "0x7fff7fff"));
	EXPECT_EQ(DBRef(pTrigger).GetChildCount(), 0);
	EXPECT_EQ(LinksAt(kOrigin), 0u);

	// Refusals: another mode, no argument, no trigger, a detached trigger.
	EXPECT_FALSE(Brush(pTrigger, "Expand", "1"));
	EXPECT_FALSE(Brush(pTrigger, "expand", nullptr));
	TArray<String> args;
	args.Add(String("1"));
	EXPECT_FALSE(Container().ApplyBrush(nullptr, String("expand"), args));
	TSmartPtr<CDBGameTrigger> spLoose = MakeRef<CDBGameTrigger>();
	EXPECT_FALSE(Brush(spLoose, "expand", "1"));
	EXPECT_EQ(DBRef(spLoose.Get()).GetChildCount(), 0);

	const struct {
		const char* in;
		const char* out;
		bool swapped;
	} modes[] = {{"expand", "shrink", true}, {"shrink", "expand", true}, {"Shrink", "Shrink", false}, {"", "", false}};
	for (const auto& m : modes) {
		String mode(m.in);
		EXPECT_EQ(Container().ToggleBrushMode(mode), m.swapped) << m.in;
		EXPECT_STREQ(mode.GetText(), m.out);
	}
}

TEST_F(TriggerWorld, ContainerCreatesAddsAndRemovesOnlyTriggers) {
	Load();
	const DBRef def = spDb->GetRoot().GetOrCreateChild("defs").GetOrCreateChild("sneak_zone");
	const DBRef prototype = def.CreateChild("gtrigger", "instance");
	prototype.SetBool("must_sneak", true);
	prototype.GetOrCreateChild("_2147450879").SetUI32("a", kOrigin);

	SInstanceDesc desc;
	desc.def = "/defs.sneak_zone";
	const TSmartPtr<IDBGameInstance> spMade = Container().CreateItem(desc);
	ASSERT_TRUE(spMade);
	CDBGameTrigger* pMade = static_cast<CDBGameTrigger*>(spMade.Get());
	EXPECT_TRUE(pMade->MustSneak());
	EXPECT_EQ(pMade->GetParentNode(), triggers.GetNode());
	EXPECT_EQ(String(pMade->GetName()).StartsWith("sneak_zone"), true);
	EXPECT_EQ(Container().FindItemAtCell(Vec3f(0.5f, 0, 0.5f)), pMade);

	desc.def = "/defs.missing";
	const TSmartPtr<IDBGameInstance> spEmpty = Container().CreateItem(desc);
	ASSERT_TRUE(spEmpty);
	EXPECT_EQ(DBRef(spEmpty.Get()).GetChildCount(), 0);

	EXPECT_TRUE(Container().RemoveItem(pMade));
	EXPECT_EQ(LinksAt(kOrigin), 0u);
	TSmartPtr<db::CDBGameLocator> spLocator = MakeRef<db::CDBGameLocator>();
	EXPECT_FALSE(Container().AddItem(spLocator));
	EXPECT_FALSE(Container().RemoveItem(spLocator));
}

} // namespace
