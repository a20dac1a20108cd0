// Decor: the placement rows from "rot" and "scl", angles kept below a
// turn, a changed "def" resolved anew, new instances copied from the
// definition's "instance", the node in an unbaked culler and refused by a
// baked one, the node's record lent to its objects in the colour pass
// only, and removal of an instance outside the container's root.
#include "engine/db/DBResource.h"
#include "game/world/GameWorld.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/scene/Decor.h"
#include "game/world/scene/GameCuller.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/scene/ResourceManager.h"
#include "tests/world/WorldFixture.h"

#include <cmath>

using namespace vorn;

namespace {

// Keeps the environment each cull hands it.
class CDecorTestProbe : public CSGSpatial {
public:
	// A copy of the probe must be a probe again, because the colour pass test casts the decor's
	// child to this type.
	TSmartPtr<CSGObject> CreateNew() const override { return MakeRef<CDecorTestProbe>(); }
	// Does not call the base class, so a call that arrives is recorded without any further test. A
	// cull without a context is kept as null.
	void Cull(CSGCamera*, const SSGRenderContext* pContext) override {
		m_apSeen.Add(pContext ? pContext->m_pEnvironment : nullptr);
	}
	// Plain pointers without a reference, meant for comparing identity while the test keeps the
	// environments alive.
	TArray<CRefObject*> m_apSeen;
};

class DecorTest : public ::testing::Test {
protected:
	DecorTest() : m_spDb(test::MakeWorldDatabase()) {
		// The kinds are registered before anything else, since the definitions below are created
		// by kind name.
		RegisterDecorNodeKinds(*m_spDb);
		RegisterDecorDefKind(*m_spDb);
		// A named root, as the game's: absolute paths can be written.
		m_spDb->GetRoot().SetName("root", false);
		DBRef decor = m_spDb->GetRoot().GetOrCreateChild("game").GetOrCreateChild("decor");
		m_Rock = decor.CreateChild("game_decor_def", "default");
		// Names the child resource "scene" created next, which holds the model. The tree
		// definition gets no mesh.
		m_Rock.SetString("mesh", "scene");
		DBRef scene = m_Rock.CreateChild("res", "scene");
		m_spProbe = MakeRef<CDecorTestProbe>();
		m_spProbe->m_Local.m_Sphere.m_fRadius = 1.0f;
		m_spProbe->m_Box.m_vExtent = Vec3f(1, 1, 1);
		// The probe is placed in the resource directly and takes the part of a loaded scene.
		static_cast<CDBResource*>(scene.GetNode())->SetObject(m_spProbe);
		m_Tree = decor.CreateChild("game_decor_def", "tree");
		// The world comes last, when the database already holds both definitions.
		m_spWorld = test::MakeInitialisedWorld<CGameWorld>(m_spDb);
	}

	// Creates an instance through the container, as the game does. The local reference ends on
	// return, so the result is a borrowed pointer that lives as long as the database tree holds
	// the instance. It can be null, which the callers assert against.
	CDBGameDecor* Place(const char* def, const Vec3f& pos) {
		SInstanceDesc desc;
		desc.def = def;
		desc.pos = pos;
		TSmartPtr<IDBGameInstance> sp = m_spWorld->GetDecors().CreateItem(desc);
		return static_cast<CDBGameDecor*>(sp.Get());
	}

	TSmartPtr<CDatabase> m_spDb;
	DBRef m_Rock;
	DBRef m_Tree;
	TSmartPtr<CDecorTestProbe> m_spProbe;
	TSmartPtr<CGameWorld> m_spWorld;
};

} // namespace

TEST_F(DecorTest, ThePlacementRowsComeFromTheAnglesAndTheScale) {
	struct SCase {
		Vec3f rot, scl;
		// The expected x, y and z axes after scale and rotation. In the first case the x axis is
		// doubled and then turned 90 degrees about y, giving (0, 0, 2); scaling after the turn
		// would leave its length at 1.
		Vec3f rows[3];
	} cases[] = {
		{{0, 90, 0}, {2, 1, 1}, {{0, 0, 2}, {0, 1, 0}, {-1, 0, 0}}},
		{{0, 0, 0}, {1, 2, 3}, {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}},
		{{90, 0, 0}, {1, 1, 1}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
		{{0, 0, 90}, {1, 1, 1}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
	};
	for (const SCase& c : cases) {
		CDBGameDecor decor;
		decor.SetRotation(c.rot);
		decor.SetScale(c.scl);
		decor.SetPosition(Vec3f(4, 5, 6));
		const Matrix43 m = decor.ComputeTransform();
		for (int r = 0; r < 3; ++r) {
			const Vec3f row = m.Row(r);
			EXPECT_NEAR(row.x, c.rows[r].x, 1e-4f) << "row " << r << " rot y " << c.rot.y;
			EXPECT_NEAR(row.y, c.rows[r].y, 1e-4f) << "row " << r << " rot y " << c.rot.y;
			EXPECT_NEAR(row.z, c.rows[r].z, 1e-4f) << "row " << r << " rot y " << c.rot.y;
		}
		EXPECT_EQ(m.Row(3), Vec3f(4, 5, 6));
	}
	CDBGameDecor decor;
	// Whole turns are removed and the sign is kept: 370 becomes 10, 720 becomes 0 and -30 stays.
	decor.SetRotation(Vec3f(370, -30, 720));
	EXPECT_EQ(decor.GetRotation(), Vec3f(10, -30, 0));
	// The stored row holds the reduced angles too, not just the getter's answer.
	EXPECT_EQ(decor.GetVector3("rot", Vec3f()), Vec3f(10, -30, 0));
	// A component that is not a number becomes 0 and the others are kept.
	decor.SetRotation(Vec3f(std::nanf(""), 45, 0));
	EXPECT_EQ(decor.GetRotation(), Vec3f(0, 45, 0));
	// "rot" as a stream may hold it, past SetRotation: no NaN reaches the rows.
	decor.SetVector3("rot", Vec3f(std::nanf(""), 90, -INFINITY));
	EXPECT_EQ(decor.GetRotation(), Vec3f(0, 90, 0));
	const Matrix43 m = decor.ComputeTransform();
	for (int r = 0; r < 3; ++r)
		EXPECT_TRUE(std::isfinite(m.Row(r).x) && std::isfinite(m.Row(r).y) && std::isfinite(m.Row(r).z)) << r;
}

TEST_F(DecorTest, AChangedDefIsResolvedAnewAndTheInstanceTemplateIsCopied) {
	CDBGameDecor* pRock = Place("/game.decor.default", Vec3f(1, 0, 1));
	ASSERT_TRUE(pRock);
	EXPECT_EQ(pRock->GetDef(), m_Rock);
	// The path is changed in the database behind the instance's back, so GetDef must not go on
	// answering with the definition it found before.
	DBRef(pRock).SetString("def", "/game.decor.tree");
	EXPECT_EQ(pRock->GetDef(), m_Tree);

	DBRef templ = m_Tree.CreateChild("gdecor", "instance");
	// The template deliberately names the other definition, so the check on GetDef below fails if
	// the copy keeps this value.
	templ.SetString("def", "/game.decor.default");
	static_cast<CDBGameDecor*>(templ.GetNode())->SetScale(Vec3f(3, 3, 3));
	CDBGameDecor* pTree = Place("/game.decor.tree", Vec3f(5, 0, 5));
	ASSERT_TRUE(pTree);
	EXPECT_EQ(pTree->GetScale(), Vec3f(3, 3, 3));
	// The name comes from the definition, not from the template node, which is called "instance".
	EXPECT_STREQ(pTree->GetName().GetText(), "tree");
	EXPECT_EQ(pTree->GetDef(), m_Tree) << "the copy names the definition it came from";
	EXPECT_EQ(pTree->GetPosition(), Vec3f(5, 0, 5));
}

TEST_F(DecorTest, TheNodeIsStaticSceneryOfAnUnbakedCullerAndABakedOneRefusesIt) {
	CDBGameDecor* pRock = Place("/game.decor.default", Vec3f(3, 0, 2));
	ASSERT_TRUE(pRock);
	CSGObject* pNode = pRock->GetModel();
	ASSERT_TRUE(pNode);
	CSGGroup* pRoot = m_spWorld->GetObjectGroup();
	ASSERT_TRUE(IsKindOf(pRoot, &CGameCuller::s_ClassDesc));
	CGameCuller& culler = static_cast<CGameCuller&>(*pRoot);
	EXPECT_EQ(pNode->GetParentGroup(), pRoot);
	ASSERT_TRUE(culler.FindDynamic(pNode));
	// Masking and comparing with the flag itself holds even if the flag has more than one bit.
	EXPECT_EQ(culler.FindDynamic(pNode)->m_uiFlags & CGameCuller::ENTRY_STATIC, CGameCuller::ENTRY_STATIC);
	EXPECT_EQ(pNode->GetLayerMask(), 7u);
	EXPECT_EQ(pNode->GetSpatial()->m_World.m_mMatrix.Row(3), Vec3f(3, 0, 2));
	// The colour pass test casts this same kind of node to CSGDecorHighlightNode, yet it reports
	// the class of CSGNode. A check by class description cannot tell the two apart.
	EXPECT_STREQ(pNode->GetClassDesc()->pszName, "CSGNode");

	// A baked culler: the node never becomes its child.
	TSmartPtr<CGameCuller> spBaked = MakeRef<CGameCuller>();
	CResourceManager manager(nullptr);
	// The factory has to know the culler's creator before the stream is read back, or it could not
	// make the object.
	manager.GetObjectFactory().Register(&CGameCuller::s_Creator);
	CMemoryStream stream;
	ASSERT_TRUE(manager.GetObjectFactory().WriteToStream(spBaked, &stream));
	CConstBufferStream in(stream.GetData(), stream.GetSize());
	TSmartPtr<CSerializable> spRead = manager.ReadStream(&in);
	ASSERT_TRUE(IsKindOf(spRead, &CGameCuller::s_ClassDesc));
	CGameCuller& read = static_cast<CGameCuller&>(*spRead);
	// The test holds its own reference, so the node outlives the refusal and can still be looked
	// up afterwards.
	TSmartPtr<CSGDecorHighlightNode> spLone = MakeRef<CSGDecorHighlightNode>(pRock);
	spLone->AddChild(MakeRef<CSGSpatial>());
	read.AddChild(spLone);
	EXPECT_EQ(read.GetChildCount(), 0u);
	EXPECT_FALSE(read.FindDynamic(spLone));
}

TEST_F(DecorTest, TheNodesRecordIsLentToItsObjectsInTheColourPassOnly) {
	CDBGameDecor* pRock = Place("/game.decor.default", Vec3f(0, 0, 0));
	ASSERT_TRUE(pRock);
	CSGObject* pNode = pRock->GetModel();
	ASSERT_TRUE(pNode && pNode->GetChildCount() == 1);
	CDecorTestProbe* pCopy = static_cast<CDecorTestProbe*>(pNode->GetChild(0));
	ASSERT_NE(pCopy, m_spProbe.Get()) << "the decor draws a copy";
	CSGDecorHighlightNode* pDecorNode = static_cast<CSGDecorHighlightNode*>(pNode);
	TSmartPtr<CASInstanceEnv> spOuter = MakeRef<CASInstanceEnv>();
	// The node's mask is 7: passes sharing none of its bits skip it.
	struct SCase {
		// Bit 0x1 decides the lending: 0x2000001 contains it and gets the node's record, while 0x2
		// and 0x4 reach the probe with the outer environment. 0x1000000 shares no bit with 7, so
		// the probe is not culled at all.
		UI32 mask;
		UI32 culls;
		bool lent;
	} cases[] = {{0x1, 1, true}, {0x2000001, 1, true}, {0x2, 1, false}, {0x4, 1, false}, {0x1000000, 0, false}};
	for (const SCase& c : cases) {
		SSGRenderContext context;
		context.m_uiLayerMask = c.mask;
		context.m_pEnvironment = spOuter;
		// Cleared for each case, otherwise the culls of earlier masks would add to the count.
		pCopy->m_apSeen.RemoveAll();
		// There is no camera in this cull, so the node is marked as in view and the layer mask
		// alone decides.
		pNode->SetFlags(pNode->GetFlags() | SG_FLAG_ALWAYS_IN_VIEW);
		pNode->Cull(nullptr, &context);
		ASSERT_EQ(pCopy->m_apSeen.GetCount(), c.culls) << std::hex << c.mask;
		if (c.culls) {
			EXPECT_EQ(pCopy->m_apSeen[0], c.lent ? static_cast<CRefObject*>(pDecorNode->GetEnv()) : spOuter.Get())
				<< std::hex << c.mask;
		}
		// The outer environment must be back in the context after the cull, or objects culled next
		// with it would draw with this node's record.
		EXPECT_EQ(context.m_pEnvironment, spOuter.Get());
		EXPECT_EQ(pDecorNode->GetEnv()->m_colHighlight.a, 0.0f) << "not highlighted";
	}
}

TEST_F(DecorTest, RemovingAnInstanceOutsideTheRootAnswersFalse) {
	CDBGameDecor* pRock = Place("/game.decor.default", Vec3f(0, 0, 0));
	ASSERT_TRUE(pRock);
	CGameDecorContainer& decors = m_spWorld->GetDecors();
	TSmartPtr<CDBGameDecor> spStray = MakeRef<CDBGameDecor>();
	// The stray has a parent in the same database, but outside the container's root. A refused
	// removal must leave it there.
	m_spDb->GetRoot().GetOrCreateChild("elsewhere").AddChild(DBRef(spStray), false);
	EXPECT_FALSE(decors.RemoveItem(spStray));
	EXPECT_EQ(spStray->GetParentNode(), m_spDb->GetRoot().FindChild("elsewhere").GetNode());
	CSGObject* pNode = pRock->GetModel();
	ASSERT_TRUE(pNode);
	const UI32 children = m_spWorld->GetObjectGroup()->GetChildCount();
	// Removal takes the instance out of the tree, so this reference keeps it alive for the checks
	// that follow.
	TSmartPtr<CDBGameDecor> spKeep(pRock);
	EXPECT_TRUE(decors.RemoveItem(pRock));
	EXPECT_EQ(m_spWorld->GetObjectGroup()->GetChildCount(), children - 1);
	// Removal also detaches the instance from its model and its parent, even while somebody still
	// holds it.
	EXPECT_FALSE(spKeep->GetModel());
	EXPECT_FALSE(spKeep->GetParentNode());
}
