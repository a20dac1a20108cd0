// Swing trails (fixture fx/swingtrails.hxx) on a model of five anchor
// nodes a to e: the materials' draw state, handles and anchors, how
// samples commit into the ring and fade, and the ribbon's quads.
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/Platform.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/world/render/SwingTrails.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorn {
namespace {

struct SwingTrailsTest : ::testing::Test {
	SwingTrailsTest()
		: platform(test::SourcePath("/tests/fixtures/world"), test::SourcePath("/tests/fixtures/world")),
		  spDb(new CDatabase()), spModel(new CSGNode()), vertices(CSwingDef::QUAD_CAPACITY * 4) {
		EXPECT_EQ(spDb->LoadTextInto("fx/swingtrails.hxx", spDb->GetRoot()), 1);
		for (const char* name : {"a", "b", "c", "d", "e"}) {
			TSmartPtr<CSGNode> spNode(new CSGNode());
			spNode->SetName(name);
			spModel->AddChild(spNode);
		}
		trails.Init(8, spDb->GetRoot().FindChild("swingtrails"));
		batch.m_pVertices = vertices.data();
		batch.m_uiCapacity = CSwingDef::QUAD_CAPACITY;
	}
	~SwingTrailsTest() override { CDBConsole::FreeLexicons(); }

	// A trail of the look, switched on.
	SSwingTrail* Make(const char* effect) {
		const I32 handle = trails.CreateTrail(effect, spModel);
		EXPECT_GE(handle, 0) << effect;
		trails.SetTrailActive(handle, true);
		return trails.FindTrail(handle);
	}
	// The anchors a and b at (x, 0, 0) and (x, 1, 0).
	void Move(Real x) {
		for (UI32 i = 0; i < 2; ++i)
			static_cast<CSGNode*>(spModel->GetChild(i))->m_World.m_mMatrix.SetRow(3, Vec3f(x, Real(i), 0));
	}
	// The world's frame: the step, the anchors moved, then sampled.
	void Frame(Real dt, Real x) {
		trails.Update(dt);
		Move(x);
		trails.SampleAnchors();
	}
	// A sample from (x, 0, 0) to (x, 1, 0), by hand.
	static void Blade(SSwingTrail* pTrail, Real x) {
		const Vec3f points[2] = {Vec3f(x, 0, 0), Vec3f(x, 1, 0)};
		pTrail->AddSample(points, 2, Color4(1, 1, 1, 1));
	}
	UI32 Quads(const SSwingTrail* pTrail) {
		batch.m_uiQuads = 0;
		pTrail->BuildQuads(batch);
		return batch.m_uiQuads;
	}

	CPlatform platform;
	TSmartPtr<CDatabase> spDb;
	TSmartPtr<CSGNode> spModel;
	CSwingTrailManager trails;
	std::vector<SSwingVertex> vertices;
	SSwingBatch batch;
};

TEST_F(SwingTrailsTest, MaterialsReadTheirBlendDepthAndShader) {
	const struct {
		const char* name;
		I32 blend;
		UI32 flags;
		UI32 shader;
	} cases[] = {
		{"swingweapon", 2, 0x10A0, FourCC("ALPa")},
		{"plain", 1, 0x1020, FourCC("tRaL")},
		{"solid", 0, 0x10C0, FourCC("ALPa")},
		{"odd", 1, 0x10A0, FourCC("ALPa")},
	};
	for (const auto& c : cases) {
		const CSwingDef* pDef = trails.FindMaterial(c.name);
		ASSERT_NE(pDef, nullptr) << c.name;
		EXPECT_EQ(pDef->GetBlendMode(), c.blend) << c.name;
		EXPECT_EQ(pDef->GetCallFlags(), c.flags) << c.name;
		EXPECT_EQ(pDef->GetShaderId(), c.shader) << c.name;
	}
}

// Of "anchors" only the first four names are looked up, found or not; a
// look without a material never lists its trail; ring sizes from data are
// clamped; the table hands out its handles and refuses when full.
TEST_F(SwingTrailsTest, HandlesAnchorsAndLimits) {
	TSmartPtr<CSGObject> spC(spModel->GetChild(2));
	spModel->RemoveChild(spC);
	const I32 five = trails.CreateTrail("five", spModel);
	ASSERT_GE(five, 0);
	EXPECT_EQ(trails.FindTrail(five)->m_iPoints, 3) << "a, b, d: e is the fifth name";

	const CSwingEffect* pHuge = trails.FindEffect("huge");
	ASSERT_NE(pHuge, nullptr);
	EXPECT_EQ(pHuge->m_iHistory, CSwingEffect::MAX_HISTORY);
	EXPECT_EQ(pHuge->m_iPointsPerSegment, CSwingEffect::MAX_POINTS);

	const I32 lost = trails.CreateTrail("lost", spModel);
	ASSERT_GE(lost, 0);
	EXPECT_EQ(trails.FindTrail(lost)->m_aRing, nullptr);
	for (const auto& spMaterial : trails.GetMaterials())
		EXPECT_EQ(spMaterial->GetHandles().Find(lost), TArray<I32>::NOT_FOUND);

	EXPECT_EQ(trails.CreateTrail("nothing", spModel), -1);
	while (trails.GetTrailCount() < trails.GetCapacity())
		EXPECT_GE(trails.CreateTrail("blade", spModel), 0);
	EXPECT_EQ(trails.CreateTrail("blade", spModel), -1);
	trails.RemoveTrail(five);
	EXPECT_EQ(trails.CreateTrail("blade", spModel), five);
	trails.RemoveTrail(-1);
	trails.RemoveTrail(99);
	EXPECT_EQ(trails.GetTrailCount(), trails.GetCapacity());
}

// The first two samples commit; later ones only when every point moved
// beyond the minimum distance, else the newest segment follows. After the
// ring has wrapped (write back at 0 and 1) the right segments are compared
// and rewritten.
TEST_F(SwingTrailsTest, SamplesCommitBeyondTheMinimumDistanceAcrossTheWrap) {
	SSwingTrail* pTrail = Make("brief");
	const struct {
		Real x;
		I32 filled;
		I32 write;
		I32 newest;
	} steps[] = {
		{0.0f, 1, 1, 0}, {0.1f, 2, 2, 1}, {0.2f, 2, 2, 1}, {0.7f, 3, 0, 2}, {0.9f, 3, 1, 0},
		{1.0f, 3, 1, 0}, {1.3f, 3, 2, 1}, {1.4f, 3, 2, 1}, {2.0f, 3, 0, 2}, {1.6f, 3, 0, 2},
	};
	for (const auto& s : steps) {
		Blade(pTrail, s.x);
		EXPECT_EQ(pTrail->m_iFilled, s.filled) << s.x;
		EXPECT_EQ(pTrail->m_iWrite, s.write) << s.x;
		EXPECT_EQ(pTrail->At(s.newest, 1).m_vPosition, Vec3f(s.x, 1, 0)) << s.x;
	}
	EXPECT_EQ(pTrail->m_iHead, 0);
	EXPECT_EQ(pTrail->At(pTrail->Segment(0), 0).m_vPosition, Vec3f(1.0f, 0, 0)) << "the oldest is the head";
}

// A full ring of 20 segments of two points makes 19 x 1 x 3 quads; the
// oldest cross-section is transparent; the span's inner cross-sections lie
// on the Catmull-Rom curve through the samples.
TEST_F(SwingTrailsTest, TheRibbonIsACatmullRomStripFadingAtItsTail) {
	SSwingTrail* pTrail = Make("blade");
	for (int i = 0; i < 25; ++i)
		Frame(1.0f / 60.0f, Real(i) * Real(i) * 0.1f);
	// The next update fades the segment that the last sample left oldest.
	trails.Update(1.0f / 60.0f);
	ASSERT_EQ(pTrail->GetSegmentCount(), 20);
	ASSERT_EQ(Quads(pTrail), 57u);
	EXPECT_EQ(vertices[0].m_uiColor >> 24, 0u);
	EXPECT_EQ(vertices[1].m_uiColor >> 24, 0u);
	EXPECT_GT(vertices[4 * 5 + 3].m_uiColor >> 24, 0u) << "later sections show";

	// The span between segments 3 and 4: its quads are 9, 10, 11.
	auto p = [&](I32 k) { return pTrail->At(pTrail->Segment(k), 0).m_vPosition; };
	const Vec3f m0 = (p(3) - p(2)) * 0.5f + (p(4) - p(3)) * 0.5f;
	const Vec3f m1 = (p(4) - p(3)) * 0.5f + (p(5) - p(4)) * 0.5f;
	for (int c = 1; c <= 2; ++c) {
		const Real t = Real(c) / 3.0f;
		const Real t2 = t * t, t3 = t2 * t;
		const Vec3f expected = p(3) * (2 * t3 - 3 * t2 + 1) + m0 * (t3 - 2 * t2 + t) + p(4) * (-2 * t3 + 3 * t2) +
			m1 * (t3 - t2);
		const Vec3f& got = vertices[(9 + c) * 4].m_vPosition;
		EXPECT_NEAR(got.x, expected.x, 1e-4f) << t;
		EXPECT_NEAR(got.y, expected.y, 1e-4f) << t;
	}

	// A batch with 56 quads left skips the whole trail.
	batch.m_uiQuads = CSwingDef::QUAD_CAPACITY - 56;
	pTrail->BuildQuads(batch);
	EXPECT_EQ(batch.m_uiQuads, CSwingDef::QUAD_CAPACITY - 56);
}

// Switched off, a ribbon freezes and fades over "fadeouttime" (never shown
// with 0); switching on again restarts it, on while on changes nothing. A
// lifetime of 0 keeps every sample's life at 1.
TEST_F(SwingTrailsTest, SwitchingFadingAndLife) {
	SSwingTrail* pBlade = Make("blade");
	SSwingTrail* pNoFade = Make("nofade");
	SSwingTrail* pAgeless = Make("ageless");
	for (int i = 0; i < 6; ++i)
		Frame(0.5f, Real(i));
	trails.Update(0.0f);
	EXPECT_EQ(Quads(pNoFade), 0u);
	EXPECT_EQ(pNoFade->m_iFilled, 0);
	for (I32 k = 0; k < pAgeless->GetSegmentCount(); ++k)
		EXPECT_EQ(pAgeless->At(pAgeless->Segment(k), 1).m_fAlpha > 0.0f, k > 0) << k;
	EXPECT_GT(pBlade->At(pBlade->Segment(0), 0).m_fAge, 2.0f);
	EXPECT_EQ(pBlade->At(pBlade->Segment(4), 0).m_fAlpha, 0.0f) << "older than the lifetime";

	const I32 handle = pBlade->m_iHandle;
	const I32 filled = pBlade->m_iFilled;
	trails.SetTrailActive(handle, true);
	EXPECT_EQ(pBlade->m_iFilled, filled);
	trails.SetTrailActive(handle, false);
	trails.Update(0.1f);
	EXPECT_EQ(pBlade->m_iFilled, filled) << "fading";
	EXPECT_NEAR(pBlade->m_fFade, 0.2f, 1e-5f);
	trails.SetTrailActive(handle, true);
	EXPECT_EQ(pBlade->m_iFilled, 0);
	trails.SetTrailActive(handle, false);
	Blade(pBlade, 0.0f);
	Blade(pBlade, 1.0f);
	trails.Update(0.35f);
	EXPECT_EQ(pBlade->m_iFilled, 0) << "faded out";
}

} // namespace
} // namespace vorn
