// The game-object definition: its kind, its effect links resolved relative
// to itself (placeholders, misses, links back up the tree), a game object's
// station glow and looping effect, and the order in which a definition lets
// go of its links.
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "game/world/objects/GameObjectDef.h"
#include "game/world/objects/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

std::vector<std::string> g_ObjectDefReleased;

// A node that notes its name when it goes.
class CReleaseNoteNode : public CDBNode {
public:
	~CReleaseNoteNode() override { g_ObjectDefReleased.push_back(GetName().GetText()); }
};

struct GameObjectDef : ::testing::Test {
	GameObjectDef() : spDb(new CDatabase()) { RegisterGameObjectDef(*spDb); }

	DBRef MakeDef(const char* name) {
		DBRef def = spDb->GetRoot().CreateChild("game_obj_def", name);
		EXPECT_TRUE(IsKindOf(def.GetNode(), &CDBGameObjectDef::s_ClassDesc));
		return def;
	}
	static CDBGameObjectDef& AsDef(const DBRef& def) { return *static_cast<CDBGameObjectDef*>(def.GetNode()); }

	TSmartPtr<CDatabase> spDb;
};

} // namespace

TEST_F(GameObjectDef, RegistersItsKindOnce) {
	RegisterGameObjectDef(*spDb);
	const CObjectCreator* pCreator = spDb->GetObjectFactory().FindCreator(0x424F6264);
	ASSERT_NE(pCreator, nullptr);
	EXPECT_STREQ(pCreator->GetTypeName(), "game_obj_def");
	EXPECT_EQ(CDBGameObjectDef::s_ClassDesc.pParent, &IDBGameDef::s_ClassDesc);
}

TEST_F(GameObjectDef, ResolvesEachLinkRelativeToItselfOnce) {
	const DBRef def = MakeDef("crate");
	def.GetOrCreateChild("glow");
	spDb->GetRoot().GetOrCreateChild("fx").GetOrCreateChild("smoke");
	def.SetString("object_fx", "glow");
	def.SetString("break_fx", "/fx.smoke");
	def.SetString("captured_fx", "ab"); // a placeholder, not a link
	def.SetString("capturing_fx", "nowhere");
	CDBGameObjectDef& node = AsDef(def);

	EXPECT_EQ(node.GetLinkedNode().GetName(), String("glow"));
	EXPECT_EQ(node.GetLinkedNode(GAME_OBJECT_FX_BREAK).GetName(), String("smoke"));
	EXPECT_FALSE(node.GetLinkedNode(GAME_OBJECT_FX_CAPTURED));
	EXPECT_FALSE(node.GetLinkedNode(GAME_OBJECT_FX_CAPTURING));
	EXPECT_FALSE(node.GetLinkedNode(EGameObjectFX(7)));

	// A miss is looked up again; a change of the node forgets what was
	// found, so a new path counts at once.
	def.GetOrCreateChild("nowhere");
	EXPECT_EQ(node.GetLinkedNode(GAME_OBJECT_FX_CAPTURING).GetName(), String("nowhere"));
	def.GetOrCreateChild("elsewhere");
	def.SetString("object_fx", "elsewhere");
	EXPECT_EQ(node.GetLinkedNode().GetName(), String("elsewhere"));
}

TEST_F(GameObjectDef, ALinkBackUpTheTreeIsAnsweredButNotKept) {
	const DBRef def = MakeDef("crate");
	def.SetString("object_fx", "/crate");
	def.SetString("break_fx", "/");
	EXPECT_EQ(AsDef(def).GetLinkedNode().GetNode(), def.GetNode());
	AsDef(def).GetLinkedNode(GAME_OBJECT_FX_BREAK);
	// Leak checking (ASan) holds the rest: a kept link would be a cycle.
}

TEST_F(GameObjectDef, ReleasesItsLinksLastDeclaredFirst) {
	const char* const kSlots[] = {"object_fx", "break_fx", "captured_fx", "capturing_fx"};
	DBRef def = MakeDef("crate");
	const DBRef fxs = spDb->GetRoot().GetOrCreateChild("fxs");
	for (const char* pszSlot : kSlots) {
		TSmartPtr<CReleaseNoteNode> spTarget(new CReleaseNoteNode());
		DBRef target(spTarget);
		target.SetName(String(pszSlot), false);
		ASSERT_TRUE(fxs.AddChild(target, false));
		def.SetString(pszSlot, (std::string("/fxs.") + pszSlot).c_str());
	}
	for (UI32 slot = 0; slot < GAME_OBJECT_FX_COUNT; ++slot)
		ASSERT_TRUE(AsDef(def).GetLinkedNode(EGameObjectFX(slot)));
	// The definition holds the last count on each target once they leave
	// the tree.
	for (const char* pszSlot : kSlots)
		fxs.RemoveChild(pszSlot);
	EXPECT_TRUE(g_ObjectDefReleased.empty());
	spDb->GetRoot().RemoveChild("crate");
	def = DBRef();
	EXPECT_EQ(g_ObjectDefReleased, (std::vector<std::string>{"break_fx", "capturing_fx", "captured_fx", "object_fx"}));
	g_ObjectDefReleased.clear();
}

TEST_F(GameObjectDef, AChangeOfTheNodeLetsGoOfItsLinks) {
	DBRef def = MakeDef("crate");
	TSmartPtr<CReleaseNoteNode> spTarget(new CReleaseNoteNode());
	DBRef target(spTarget);
	target.SetName(String("glow"), false);
	ASSERT_TRUE(spDb->GetRoot().AddChild(target, false));
	def.SetString("object_fx", "/glow");
	ASSERT_TRUE(AsDef(def).GetLinkedNode());
	spTarget = nullptr;
	target = DBRef();
	spDb->GetRoot().RemoveChild("glow");
	EXPECT_TRUE(g_ObjectDefReleased.empty());
	def.SetString("object_fx", "");
	EXPECT_EQ(g_ObjectDefReleased, (std::vector<std::string>{"glow"}));
	g_ObjectDefReleased.clear();
}

TEST(GameObjectStation, KeepsTheGlowAndChangesItsEffectOnlyForAnother) {
	TSmartPtr<CDatabase> spDb(new CDatabase());
	const DBRef idle = spDb->GetRoot().GetOrCreateChild("idle");
	const DBRef busy = spDb->GetRoot().GetOrCreateChild("busy");
	TSmartPtr<CGameObject> spObject(new CGameObject());
	EXPECT_EQ(spObject->GetStationIndex(), -1);
	spObject->SetStationHighlight(2, 0.55f);
	EXPECT_EQ(spObject->GetStationIndex(), 2);
	EXPECT_FLOAT_EQ(spObject->GetStationHighlight(), 0.55f);

	spObject->SetObjectFX(idle);
	spObject->SetObjectFX(idle);
	EXPECT_EQ(spObject->GetObjectFXNode(), idle);
	spObject->SetObjectFX(busy);
	EXPECT_EQ(spObject->GetObjectFXNode(), busy);
	spObject->SetObjectFX(DBRef());
	EXPECT_FALSE(spObject->GetObjectFXNode());
}
