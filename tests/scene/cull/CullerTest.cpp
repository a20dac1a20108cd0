// The culler's entry store: which children get entries, the light map and
// its hash, the reserve of 1024 entries and what lies beyond it, the update
// pass's move test, and the outside entries' test against the sphere they
// were placed with.
#include "engine/scene/SGCamera.h"
#include "engine/scene/cull/SGGrid2Culler.h"
#include "engine/scene/objects/SGLeaves.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorn;

namespace {

TSmartPtr<CSGSpatial> CullerCrate(const Vec3f& at, float radius = 0.5f) {
	TSmartPtr<CSGSpatial> sp = MakeRef<CSGSpatial>();
	sp->m_Local.m_Sphere.m_fRadius = radius;
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, at);
	sp->SetTransform(m);
	return sp;
}

TSmartPtr<CSGLight> Light(UI32 id) {
	TSmartPtr<CSGLight> sp = MakeRef<CSGLight>();
	sp->m_uiId = id;
	return sp;
}

class CMoveCounter : public CSGCuller {
public:
	void OnEntryMoved(Dynamic* pEntry) override {
		++m_iMoves;
		pEntry->m_Sphere = pEntry->m_spObject->GetSpatial()->m_World.m_Sphere;
	}
	int m_iMoves = 0;
};

} // namespace

TEST(Culler, TakesSpatialChildrenOnceAndRefusesOthers) {
	CSGCuller culler;
	TSmartPtr<CSGGroup> spGroup = MakeRef<CSGGroup>();
	culler.AddChild(spGroup);
	EXPECT_EQ(culler.GetChildCount(), 0u);
	EXPECT_EQ(spGroup->GetParentGroup(), nullptr);

	TSmartPtr<CSGSpatial> spCrate = CullerCrate(Vec3f(3, 0, 4), 2.0f);
	culler.AddChild(spCrate);
	EXPECT_EQ(culler.RegisterChildren(), 1u);
	ASSERT_EQ(culler.GetEntryCount(), 1);
	const CSGCuller::Dynamic* pEntry = culler.FindDynamic(spCrate);
	ASSERT_TRUE(pEntry);
	// The sphere is the world one, brought up to date when the entry was made.
	EXPECT_EQ(pEntry->m_Sphere.m_vCentre, Vec3f(3, 0, 4));
	EXPECT_EQ(pEntry->m_Sphere.m_fRadius, 2.0f);
	EXPECT_EQ(pEntry->m_iCell, -1);
	culler.RemoveChild(spCrate);
	EXPECT_EQ(culler.GetEntryCount(), 0);
	EXPECT_EQ(culler.GetReserveUsed(), 0u);
}

TEST(Culler, KeepsLightsByIdInAHashedMap) {
	struct {
		UI32 id, bucket;
	} const cases[] = {{0, 0}, {1, 1}, {255, 252}, {256, 4}, {0xFFFFFFFFu, 255}};
	for (const auto& c : cases)
		EXPECT_EQ(CSGCuller::LightBucket(c.id), c.bucket) << c.id;

	CSGCuller culler;
	TSmartPtr<CSGLight> spLamp = Light(256), spOther = Light(4), spUnlit = Light(0);
	culler.AddChild(spLamp);
	culler.AddChild(spOther); // the same bucket as 256
	culler.AddChild(spUnlit);
	EXPECT_EQ(culler.GetLightCount(), 2u);
	EXPECT_EQ(culler.FindLight(256), spLamp.Get());
	EXPECT_EQ(culler.FindLight(4), spOther.Get());

	// Registered twice, the light has two entries; removing it takes both.
	culler.RegisterChildren();
	EXPECT_EQ(culler.GetLightCount(), 4u);
	culler.RemoveChild(spLamp);
	EXPECT_EQ(culler.GetLightCount(), 2u);
	EXPECT_EQ(culler.FindLight(4), spOther.Get());

	// An unknown id gets an empty entry, once.
	EXPECT_EQ(culler.FindLight(256), nullptr);
	EXPECT_EQ(culler.GetLightCount(), 3u);
	EXPECT_EQ(culler.FindLight(256), nullptr);
	EXPECT_EQ(culler.GetLightCount(), 3u);
	// The newest entry of a key comes first in its chain.
	culler.AddChild(spLamp);
	EXPECT_EQ(culler.FindLight(256), spLamp.Get());
	EXPECT_EQ(culler.GetLightCount(), 4u);
}

TEST(Culler, EntriesPastTheReserveAreAllocatedSinglyOrNotAtAll) {
	for (const bool bExtra : {true, false}) {
		CSGGrid2Culler culler; // no cells: every entry lies outside
		culler.SetAllowExtraEntries(bExtra);
		std::vector<TSmartPtr<CSGSpatial>> crates;
		for (int i = 0; i < 1025; ++i) {
			crates.push_back(CullerCrate(Vec3f(float(i), 0, 0)));
			culler.AddChild(crates.back());
		}
		EXPECT_EQ(culler.GetChildCount(), 1025u);
		EXPECT_EQ(culler.GetReserveUsed(), 1024u);
		EXPECT_EQ(culler.GetEntryCount(), bExtra ? 1025 : 1024);
		culler.UpdateAndCull(nullptr, nullptr);
		EXPECT_TRUE(crates[0]->IsInView());
		EXPECT_EQ(crates[1024]->IsInView(), bExtra) << "a child without an entry is never culled";

		// A released reserve entry is used again.
		culler.RemoveChild(crates[3]);
		EXPECT_EQ(culler.GetReserveUsed(), 1023u);
		culler.AddChild(crates[3]);
		EXPECT_EQ(culler.GetReserveUsed(), 1024u);
	}
}

TEST(Culler, ReportsMovesPastItsThresholds) {
	struct {
		float radius;
		Vec3f at;
		bool moved;
	} const cases[] = {
		{0.1f, Vec3f(0, 0, 0), false},
		{0.2f, Vec3f(0, 0, 0), false}, // exactly 0.1 more
		{0.25f, Vec3f(0, 0, 0), true},
		{0.25f, Vec3f(0.004f, 0.004f, 0), false},
		{0.25f, Vec3f(0.008f, 0.004f, 0), true}, // 0.012 in all
	};
	CMoveCounter culler;
	TSmartPtr<CSGSpatial> spCrate = CullerCrate(Vec3f(0, 0, 0), 0.1f);
	culler.AddChild(spCrate);
	for (const auto& c : cases) {
		spCrate->m_Local.m_Sphere.m_fRadius = c.radius;
		Matrix43 m = Matrix43::Identity();
		m.SetRow(3, c.at);
		spCrate->SetTransform(m);
		culler.UpdateTransformRoot(nullptr, 0);
		const int before = culler.m_iMoves;
		culler.Update(0.0f);
		EXPECT_EQ(culler.m_iMoves - before, c.moved ? 1 : 0) << c.radius << " " << c.at.x;
	}
}

TEST(Culler, TestsOutsideEntriesWithTheSphereTheyWerePlacedWith) {
	CSGGrid2Culler culler;
	TSmartPtr<CSGSpatial> spAhead = CullerCrate(Vec3f(0, 0, 20)), spBehind = CullerCrate(Vec3f(0, 0, -20));
	spAhead->SetName("ahead");
	culler.AddChild(spAhead);
	culler.AddChild(spBehind);
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	spCamera->SetPerspective(1.0f, 60.0f, 1.0f, 100.0f);
	spCamera->LookAtPoint(Vec3f(0, 0, 0), Vec3f(0, 0, 1));
	spCamera->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);

	culler.UpdateAndCull(spCamera, nullptr);
	EXPECT_TRUE(spAhead->IsInView());
	EXPECT_FALSE(spBehind->IsInView());

	// Moved behind the camera without an update pass, the crate keeps its
	// place: the cull tests the cached sphere and lets the crate's own cull
	// judge it.
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(0, 0, -30));
	spAhead->SetTransform(m);
	spBehind->SetHidden(true);
	culler.UpdateAndCull(spCamera, nullptr);
	EXPECT_FALSE(spAhead->IsInView());
	EXPECT_EQ(culler.FindDynamic(spAhead)->m_Sphere.m_vCentre, Vec3f(0, 0, 20));
	culler.Update(0.0f);
	EXPECT_EQ(culler.FindDynamic(spAhead)->m_Sphere.m_vCentre, Vec3f(0, 0, -30));

	// A hidden culler leaves every flag as it was.
	spBehind->SetHidden(false);
	spBehind->SetFlags(spBehind->GetFlags() | SG_FLAG_IN_VIEW);
	culler.SetHidden(true);
	culler.UpdateAndCull(spCamera, nullptr);
	EXPECT_TRUE(spBehind->IsInView());
}
