// The scene graph's objects, groups and spatial nodes through their passes:
// which children take part, layer masks, bounding spheres, nodes moved from
// outside, culling against a camera, and how groups take and let go of
// their children.
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// Counts what each pass asks of it.
class CCountingLeaf : public CSGSpatial {
public:
	explicit CCountingLeaf(const char* name) : CSGSpatial(name) { m_Local.m_Sphere = SSphere(Vec3f(0, 0, 0), 1.0f); }
	void Update(Real dt) override {
		++m_iUpdates;
		CSGSpatial::Update(dt);
	}
	SSphere GetBoundingSphere() override {
		++m_iMeasures;
		return CSGSpatial::GetBoundingSphere();
	}
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override {
		++m_iCulls;
		CSGSpatial::Cull(pCamera, pContext);
	}
	UI32 UpdateTransform(CSGCamera* pCamera, const STransform& parent, UI32 flags) override {
		++m_iTransforms;
		return CSGSpatial::UpdateTransform(pCamera, parent, flags);
	}
	// One digit per counter, in the order updates, culls, transforms, measures. The columns only
	// line up while each count stays below ten.
	std::string Counts() const {
		return std::to_string(m_iUpdates) + std::to_string(m_iCulls) + std::to_string(m_iTransforms) +
			std::to_string(m_iMeasures);
	}
	int m_iUpdates = 0, m_iCulls = 0, m_iTransforms = 0, m_iMeasures = 0;
};

// Records the hooks and the order of departures.
class CRecordingGroup : public CSGGroup {
public:
	// Returning false turns the child away before it gets a parent, which the refusal test relies
	// on.
	bool OnAddChild(CSGObject* pChild) override { return pChild->GetName() != String("refused"); }
	void OnRemoveChild(CSGObject* pChild) override { m_aRemoved.push_back(pChild->GetName().GetText()); }
	// Makes the next growth of the child array fail, as a refused heap would.
	void JamChildren() {
		// Both numbers are kept because the jam overwrites them. With count and capacity equal the
		// array looks full, so the next add has to grow it to more than four billion entries.
		m_uiSavedCount = m_aChildren.m_nEntries;
		m_uiSavedCapacity = m_aChildren.m_nAllocated;
		m_aChildren.m_nEntries = m_aChildren.m_nAllocated = 0xFFFFFFF8u;
	}
	// Has to run before the child array is read or the group dies, since until then the count
	// claims 0xFFFFFFF8 children that do not exist.
	void UnjamChildren() {
		m_aChildren.m_nEntries = m_uiSavedCount;
		m_aChildren.m_nAllocated = m_uiSavedCapacity;
	}
	std::vector<std::string> m_aRemoved;
	UI32 m_uiSavedCount = 0, m_uiSavedCapacity = 0;
};

// Notes whether its parent was cleared before it died.
class CWatchedLeaf : public CSGObject {
public:
	CWatchedLeaf(std::vector<std::string>& log, const char* name) : CSGObject(name), m_Log(log) {}
	// The base part is still alive in this destructor, so the name and the parent can be read
	// here.
	~CWatchedLeaf() override { m_Log.push_back(std::string(GetName().GetText()) + (GetParentGroup() ? " parent" : " free")); }
	// A reference, so the log has to outlive the leaf.
	std::vector<std::string>& m_Log;
};

// Row 3 of the matrix holds the position; the three rows above it stay the identity's axes.
Matrix43 Translation(float x, float y, float z) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(x, y, z));
	return m;
}

TSmartPtr<CSGCamera> CameraAtOriginAlongZ() {
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	spCamera->SetPerspective(1.0f, 90.0f, 1.0f, 100.0f);
	spCamera->LookAtPoint(Vec3f(0, 0, 0), Vec3f(0, 0, 1));
	// The camera hangs in no group whose pass would reach it, so its own transform pass is run
	// here.
	spCamera->UpdateTransformRoot(nullptr, 0);
	return spCamera;
}

} // namespace

TEST(SGGroup, OnlyTheActiveChildTakesPartInThePassesButAllAreKept) {
	// Index 2 lets only the third leaf take part, 7 lies past the five children and so lets none,
	// and -1 lets all of them.
	struct SCase {
		I32 active;
		const char* counts; // per child: updates, culls, transforms, measures
	} cases[] = {{2, "0000 0000 1111 0000 0000"}, {7, "0000 0000 0000 0000 0000"}, {-1, "1111 1111 1111 1111 1111"}};
	for (const SCase& c : cases) {
		TSmartPtr<CSGGroup> spGroup = MakeRef<CSGGroup>("switch");
		CCountingLeaf* apLeaves[5];
		for (int i = 0; i < 5; ++i) {
			const std::string name = "leaf" + std::to_string(i);
			// The group holds the reference. The raw pointers stay good until spGroup goes at the
			// end of the round.
			apLeaves[i] = new CCountingLeaf(name.c_str());
			spGroup->AddChild(apLeaves[i]);
		}
		spGroup->SetActiveChild(c.active);
		spGroup->Update(0.1f);
		// Gives each participating leaf one transform and one cull. It asks a plain group's leaves
		// for no sphere: the single measure expected comes from the GetBoundingSphere call below.
		spGroup->UpdateAndCull(nullptr, nullptr);
		spGroup->GetBoundingSphere();
		std::string counts;
		for (int i = 0; i < 5; ++i)
			counts += (i ? " " : "") + apLeaves[i]->Counts();
		EXPECT_EQ(counts, c.counts) << "active " << c.active;
		// Lookup, copies and the count always see all five.
		EXPECT_EQ(spGroup->GetChildCount(), 5u);
		// The leaf was named "leaf4", so the lookup ignores case.
		EXPECT_EQ(spGroup->FindChild("LEAF4"), apLeaves[4]);
		TSmartPtr<CSGObject> spCopy = SG::Clone(spGroup);
		ASSERT_TRUE(IsKindOf(spCopy, &CSGGroup::s_ClassDesc));
		const CSGGroup* pCopy = static_cast<const CSGGroup*>(spCopy.Get());
		EXPECT_EQ(pCopy->GetChildCount(), 5u);
		EXPECT_EQ(pCopy->GetActiveChild(), c.active);
		// The copied children must point to the copy and not to the original group, while the copy
		// itself starts without a parent.
		EXPECT_EQ(pCopy->GetChild(3)->GetParentGroup(), pCopy);
		EXPECT_EQ(spCopy->GetParentGroup(), nullptr);
	}
}

TEST(SGGroup, ALayerMaskKeepsAPassAwayFromObjectsOfOtherLayers) {
	SSGRenderContext context;
	context.m_uiLayerMask = 0x4;
	// Against the context's 0x4, mask 0x3 shares no bit and is skipped, 0x6 shares one and is
	// culled, and 0x0 counts as belonging to every layer.
	const struct {
		UI32 mask;
		bool culled;
	} cases[] = {{0x3, false}, {0x0, true}, {0x6, true}};
	for (const auto& c : cases) {
		TSmartPtr<CSGGroup> spGroup = MakeRef<CSGGroup>();
		spGroup->SetLayerMask(c.mask);
		// A bit the cull would clear stays when the group is skipped.
		spGroup->SetFlags(SG_FLAG_IN_VIEW | SG_FLAG_HIDDEN);
		spGroup->Cull(nullptr, &context);
		EXPECT_EQ(spGroup->GetFlags() & SG_FLAG_IN_VIEW, c.culled ? 0u : SG_FLAG_IN_VIEW) << c.mask;
	}
}

TEST(SGGroup, AHiddenGroupLeavesItsChildrenAsTheyWere) {
	TSmartPtr<CSGGroup> spGroup = MakeRef<CSGGroup>();
	CSGObject* pChild = new CSGObject("child");
	spGroup->AddChild(pChild);
	pChild->SetFlags(SG_FLAG_IN_VIEW);
	spGroup->SetFlags(SG_FLAG_IN_VIEW);
	// SetHidden returns the state before the call, hence false first and true the second time.
	EXPECT_FALSE(spGroup->SetHidden(true));
	EXPECT_TRUE(spGroup->SetHidden(true));
	// The cull clears the hidden group's own view bit and goes no further, so the child keeps the
	// bit it was given.
	spGroup->Cull(nullptr, nullptr);
	EXPECT_EQ(spGroup->GetFlags(), SG_FLAG_HIDDEN);
	EXPECT_EQ(pChild->GetFlags(), SG_FLAG_IN_VIEW);
}

TEST(SGGroup, AddingRefusesWhatWouldBreakTheTree) {
	TSmartPtr<CRecordingGroup> spRoot = MakeRef<CRecordingGroup>();
	TSmartPtr<CSGGroup> spMiddle = MakeRef<CSGGroup>("middle");
	spRoot->AddChild(spMiddle);
	spRoot->AddChild(nullptr);
	spRoot->AddChild(spRoot);
	spMiddle->AddChild(spRoot); // a cycle every pass would follow for ever
	// Held by a smart pointer so that its parent can still be asked for after the refusal.
	TSmartPtr<CSGObject> spRefused = MakeRef<CSGObject>("refused");
	spRoot->AddChild(spRefused);
	EXPECT_EQ(spRoot->GetChildCount(), 1u);
	EXPECT_EQ(spMiddle->GetChildCount(), 0u);
	EXPECT_EQ(spRoot->GetParentGroup(), nullptr);
	EXPECT_EQ(spRefused->GetParentGroup(), nullptr);
}

TEST(SGGroup, RemovingAnObjectOfAnotherGroupLeavesItThere) {
	TSmartPtr<CRecordingGroup> spA = MakeRef<CRecordingGroup>();
	TSmartPtr<CRecordingGroup> spB = MakeRef<CRecordingGroup>();
	CSGObject* pChild = new CSGObject("child");
	spB->AddChild(pChild);
	spA->RemoveChild(pChild);
	EXPECT_EQ(pChild->GetParentGroup(), spB.Get());
	EXPECT_TRUE(spA->m_aRemoved.empty());
	// The group held the only reference, so pChild dangles after this line. The hook still reads
	// the name, so it runs before the child dies.
	spB->RemoveChild(pChild); // the last count goes with it
	EXPECT_EQ(spB->m_aRemoved, std::vector<std::string>{"child"});
	EXPECT_EQ(spB->GetChildCount(), 0u);
}

TEST(SGGroup, AChildTheArrayCouldNotTakeKeepsItsParent) {
	TSmartPtr<CRecordingGroup> spOld = MakeRef<CRecordingGroup>();
	TSmartPtr<CRecordingGroup> spFull = MakeRef<CRecordingGroup>();
	TSmartPtr<CSGObject> spChild = MakeRef<CSGObject>("child");
	spOld->AddChild(spChild);
	spFull->JamChildren();
	// A successful add would move the child here from spOld. The failure has to show before the
	// old group lets go, or the child would end up in neither.
	spFull->AddChild(spChild);
	spFull->UnjamChildren();
	EXPECT_EQ(spFull->GetChildCount(), 0u);
	EXPECT_EQ(spChild->GetParentGroup(), spOld.Get());
}

TEST(SGGroup, ChildrenAreFreeOfTheirGroupBeforeTheyDie) {
	std::vector<std::string> log;
	{
		TSmartPtr<CSGGroup> spGroup = MakeRef<CSGGroup>();
		spGroup->AddChild(new CWatchedLeaf(log, "a"));
		spGroup->AddChild(new CWatchedLeaf(log, "b"));
	}
	// The group lets go of its children from last to first, and clears each parent pointer before
	// dropping the reference.
	EXPECT_EQ(log, (std::vector<std::string>{"b free", "a free"}));
}

TEST(SSphere, MergingKeepsBothSpheresWithinTheTolerance) {
	// Case one spans x from -1 to 5, giving centre 2 and radius 3. In case two, distance 1 plus
	// radius 1 just fits within 2. An excess of 0.00005 is tolerated and the first sphere stays,
	// while 0.5 is not. Radius 0 means empty, so that sphere's centre has no effect on the result.
	const struct {
		SSphere a, b, expected;
	} cases[] = {
		{{Vec3f(0, 0, 0), 1.0f}, {Vec3f(4, 0, 0), 1.0f}, {Vec3f(2, 0, 0), 3.0f}},
		{{Vec3f(0, 0, 0), 2.0f}, {Vec3f(1, 0, 0), 1.0f}, {Vec3f(0, 0, 0), 2.0f}},
		{{Vec3f(0, 0, 0), 1.0f}, {Vec3f(0, 0, 0), 1.00005f}, {Vec3f(0, 0, 0), 1.0f}},
		{{Vec3f(0, 0, 0), 1.0f}, {Vec3f(0, 0, 0), 1.5f}, {Vec3f(0, 0, 0), 1.5f}},
		{{Vec3f(1, 2, 3), 1.0f}, {Vec3f(9, 9, 9), 0.0f}, {Vec3f(1, 2, 3), 1.0f}},
		{{Vec3f(9, 9, 9), 0.0f}, {Vec3f(1, 2, 3), 1.0f}, {Vec3f(1, 2, 3), 1.0f}},
	};
	for (const auto& c : cases) {
		const SSphere s = SSphere::Union(c.a, c.b);
		EXPECT_FLOAT_EQ(s.m_fRadius, c.expected.m_fRadius);
		EXPECT_FLOAT_EQ(s.m_vCentre.x, c.expected.m_vCentre.x);
		EXPECT_FLOAT_EQ(s.m_vCentre.y, c.expected.m_vCentre.y);
	}
}

TEST(SGNode, ANodeMovedFromOutsideTakesItsChildrenAlong) {
	TSmartPtr<CSGGroup> spRoot = MakeRef<CSGGroup>("root");
	CSGNode* pNode = new CSGNode("node");
	CSGSpatial* pLeaf = new CSGSpatial("leaf");
	pLeaf->SetTransform(Translation(0, 1, 0));
	pLeaf->m_Local.m_Sphere = SSphere(Vec3f(0, 0, 0), 0.5f);
	pNode->AddChild(pLeaf);
	spRoot->AddChild(pNode);
	spRoot->UpdateAndCull(nullptr, nullptr);
	EXPECT_EQ(pLeaf->GetWorldMatrix().Row(3), Vec3f(0, 1, 0));

	pNode->SetTransform(Translation(5, 0, 0));
	// Setting a transform does not touch the world matrices below it; the leaf stays at its old
	// place until the next pass.
	EXPECT_EQ(pLeaf->GetWorldMatrix().Row(3), Vec3f(0, 1, 0));
	spRoot->UpdateAndCull(nullptr, nullptr);
	EXPECT_EQ(pNode->GetWorldMatrix().Row(3), Vec3f(5, 0, 0));
	// The node's (5, 0, 0) plus the leaf's own (0, 1, 0). The leaf itself was not changed, so the
	// pass has to carry the parent's move down to it.
	EXPECT_EQ(pLeaf->GetWorldMatrix().Row(3), Vec3f(5, 1, 0));
	// The node's sphere is the leaf's, in the node's frame and in the world's.
	EXPECT_EQ(pNode->m_Local.m_Sphere.m_vCentre, Vec3f(0, 1, 0));
	EXPECT_EQ(pNode->m_World.m_Sphere.m_vCentre, Vec3f(5, 1, 0));
	EXPECT_FALSE(pNode->IsDirty() || pNode->IsBoundsDirty());

	// Hidden leaves give nothing; a node of hidden leaves is an empty sphere.
	pLeaf->SetHidden(true);
	// The view bit is set by hand so that the transform pass has something to clear.
	pLeaf->SetFlags(pLeaf->GetFlags() | SG_FLAG_IN_VIEW);
	pLeaf->UpdateTransform(nullptr, pNode->m_World, SG_UPDATE_CLEAR_HIDDEN);
	EXPECT_FALSE(pLeaf->IsInView());
	EXPECT_TRUE(pLeaf->GetBoundingSphere().IsEmpty());
	EXPECT_TRUE(pNode->GetBoundingSphere().IsEmpty());
}

TEST(SGNode, TheCullKeepsWhatTheCameraSees) {
	TSmartPtr<CSGCamera> spCamera = CameraAtOriginAlongZ();
	TSmartPtr<CSGGroup> spRoot = MakeRef<CSGGroup>("root");
	CSGNode* pNode = new CSGNode("node");
	CSGSpatial* apLeaves[2] = {new CSGSpatial("ahead"), new CSGSpatial("behind")};
	// The camera looks along +z, so the first sphere covers depths 9 to 11, between the planes at
	// 1 and 100, and the second lies wholly behind.
	const float z[2] = {10.0f, -10.0f};
	for (int i = 0; i < 2; ++i) {
		apLeaves[i]->SetTransform(Translation(0, 0, z[i]));
		apLeaves[i]->m_Local.m_Sphere = SSphere(Vec3f(0, 0, 0), 1.0f);
		pNode->AddChild(apLeaves[i]);
	}
	spRoot->AddChild(pNode);
	spRoot->SetFlags(SG_FLAG_ALWAYS_IN_VIEW);
	spRoot->UpdateAndCull(spCamera, nullptr);
	// The node's sphere encloses both leaves: centre 0 and radius (20 + 1 + 1) / 2 = 11, which
	// contains the camera. The node being in view therefore says nothing about each leaf, and they
	// are tested one by one.
	EXPECT_TRUE(pNode->IsInView());
	EXPECT_TRUE(apLeaves[0]->IsInView());
	EXPECT_FALSE(apLeaves[1]->IsInView());
}

TEST(SGSpatial, ABillboardFacesTheCameraAndKeepsItsOrientationWhenItCannot) {
	TSmartPtr<CSGCamera> spCamera = CameraAtOriginAlongZ();
	TSmartPtr<CSGSpatial> spBoard = MakeRef<CSGSpatial>("board");
	spBoard->m_uiBillboard = 1;
	spBoard->SetTransform(Translation(0, 0, 10));
	// Set by hand, as no cull runs in this test.
	spBoard->SetFlags(SG_FLAG_IN_VIEW);
	spBoard->UpdateTransformRoot(spCamera, 0);
	// Row 2 is the unit direction from the board to the camera: (0, 0, 0) - (0, 0, 10),
	// normalised.
	EXPECT_EQ(spBoard->GetWorldMatrix().Row(2), Vec3f(0, 0, -1));
	// The camera on the board: no direction to face.
	spBoard->SetTransform(Translation(0, 0, 0));
	spBoard->UpdateTransformRoot(spCamera, 0);
	const Matrix43& m = spBoard->GetWorldMatrix();
	// The new local matrix has (0, 0, 1) in this row, so the kept direction comes from the
	// previous world matrix. Normalising the zero distance instead would fill the row with NaN.
	EXPECT_EQ(m.Row(2), Vec3f(0, 0, -1));
	for (int i = 0; i < 12; ++i)
		EXPECT_FALSE(std::isnan(m.m_aValue[i]));
}
