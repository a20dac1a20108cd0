// The 3D plane batcher on a recording device: corners carried onto the
// current plane, the plane operations and their ignored indices, dashed
// lines, the render call of each batch (blend, colour mode, depth, shader),
// the camera's pass and what it restores, a full buffer flushed through the
// camera, and raw vertices that stop at the end of the buffer.
#include "engine/scene/SGCamera.h"
#include "game/draw/Draw3D.h"
#include "tests/draw/DrawRecorder.h"

#include <cmath>
#include <cstring>

using namespace vorn;
using namespace vorn::test;

namespace {

// Also logs the depth comparisons and scissor changes, and keeps the
// projection each call was drawn with.
class CDepthRecorder : public CRecordingRender {
public:
	void SetDepthFunc(UI32 f) override { m_Log.push_back("depth " + std::to_string(f)); }
	void DisableScissor() override { m_Log.push_back("no scissor"); }
	void DrawCall(const SRenderCall& call, UI32 first, UI32 count, UI32 type) override {
		m_Projections.push_back(GetProjectionMatrix());
		CRecordingRender::DrawCall(call, first, count, type);
	}
	std::vector<TMatrix44<>> m_Projections;
};

class Draw3DTest : public TDrawFixture<CDraw3D, CDepthRecorder> {
protected:
	explicit Draw3DTest(UI32 uiQuads = 4096) : TDrawFixture(uiQuads), m_spCamera(new CSGCamera()) {
		m_spCamera->SetPerspective(320.0f / 240.0f, 53.13f, 1.0f, 3000.0f);
		m_spCamera->LookAtPoint(Vec3f(0, 0, -100), Vec3f(0, 0, 0));
	}
	template <typename F> std::vector<SRecordedVertex> Pass3D(F&& fn) {
		m_spDraw->Begin3D(m_spCamera);
		fn(*m_spDraw);
		m_spDraw->End3D();
		return m_Render.Last();
	}
	static bool Near(const SRecordedVertex& v, float x, float y, float z) {
		return std::fabs(v.x - x) < 1e-4f && std::fabs(v.y - y) < 1e-4f && std::fabs(v.z - z) < 1e-4f;
	}
	TSmartPtr<CSGCamera> m_spCamera;
};

class Draw3DSmallTest : public Draw3DTest {
protected:
	Draw3DSmallTest() : Draw3DTest(2) {}
};

TEST_F(Draw3DTest, CornersGoOntoTheCurrentPlaneFromTheOrigin) {
	ASSERT_TRUE(m_bLoaded);
	m_spDraw->SetOrigin(Vec3f(5, 0, 2));
	auto v = Pass3D([](CDraw3D& d) { d.FillRect(0, 0, 3, 4, 2, 1); });
	ASSERT_EQ(v.size(), 4u);
	EXPECT_TRUE(Near(v[0], 8, 4, 2));
	EXPECT_TRUE(Near(v[2], 10, 5, 2));
	EXPECT_EQ(v[0].w, 1.0f);
	// A preset on the ground, scaled by -size, with an offset: x runs along
	// -z, y along +x.
	m_spDraw->SetPresetPlane(1, Vec3f(0, 0, 1), Vec3f(-1, 0, 0), Vec2f(2, 0.5f));
	m_spDraw->SetPlane(1);
	m_spDraw->SetOffset(Vec2f(1, -1));
	v = Pass3D([](CDraw3D& d) { d.FillRect(0, 0, 3, 4, 2, 1); });
	ASSERT_EQ(v.size(), 4u);
	EXPECT_TRUE(Near(v[0], 5 + 0.5f * 3, 0, 2 - 2 * 4)) << v[0].x << " " << v[0].y << " " << v[0].z;
	// Planes, offset and origin persist across passes.
	EXPECT_EQ(m_spDraw->GetPlane(), 1u);
}

void LeaveCorner(SDrawVertex*, void*) {}

// Boxes, rings and text take their corners straight onto the plane unless a
// callback watches them or a clip may cut them; watched or not, the same
// bytes land in the buffer.
TEST_F(Draw3DTest, CornersTakenStraightOntoThePlaneMatchTheWatchedOnes) {
	ASSERT_TRUE(m_bLoaded);
	const auto shapes = [](CDraw3D& d) {
		d.m_fSaturation = 0.25f;
		d.SetOrigin(Vec3f(3.5f, 0.1f, -7.25f));
		d.SetCustomPlane(Vec3f(0.6f, 0.0f, 0.8f), Vec3f(0.0f, 1.0f, 0.0f), Vec2f(-0.01f, 0.013f));
		d.SetOffset(Vec2f(1.5f, -2.0f));
		d.m_auiColors[0] = 0x80FF4020u;
		d.m_auiColors[1] = 0x10203040u;
		d.FillRect(DRAW_SHADE_V, 0, -50.0f, 40.0f, 100.0f, 8.0f);
		d.DrawGenboxRect(Rect(-30.0f, -30.0f, 60.0f, 60.0f), d.FindGenbox("box40").Get(), DRAW_FLIP_X, 0);
		d.SetPlane(0);
		d.DrawRing(DRAW_SHADE_V, 0.0f, 0.0f, 20.0f, 45.0f, 6.283f, 0.5f);
		d.DrawRingAA(0, 10.0f, 0.0f, 0.0f, 30.0f, 3.0f, 1.0f);
		d.m_fSaturation = 1.0f;
		d.SetOffset(Vec2f(0.0f, 0.0f));
	};
	const std::vector<SRecordedVertex> straight = Pass3D(shapes);
	const std::vector<SRecordedVertex> watched = Pass3D([&](CDraw3D& d) {
		d.SetVertexCallback(LeaveCorner, nullptr);
		shapes(d);
	});
	ASSERT_GT(straight.size(), 40u);
	ASSERT_EQ(straight.size(), watched.size());
	EXPECT_EQ(std::memcmp(straight.data(), watched.data(), straight.size() * sizeof(SRecordedVertex)), 0);
}

// A ring drawn again as it was is copied from the quads kept when it was
// first written. Each ring below differs from the one before in one thing
// its bytes come from; drawn in turn, twice over in later passes, each
// writes what a watched pass, which keeps nothing, writes for it.
TEST_F(Draw3DTest, RingsDrawnAgainWriteTheBytesOfTheirOwnInputs) {
	ASSERT_TRUE(m_bLoaded);
	struct SRing {
		Vec3f origin {0.0f, 0.1f, 0.0f};
		Vec2f offset {0.0f, 0.0f};
		Vec3f u {0.01f, 0.0f, 0.0f};
		UI32 c0 = 0x80FF4020u, c1 = 0x10203040u, flags = DRAW_SHADE_V, align = 20;
		float saturation = 1.0f, start = 0.0f, inner = 20.0f, outer = 45.0f, arc = 6.283f, yScale = 1.0f;
		bool bTextured = false;
	};
	std::vector<SRing> rings(1);
	const auto vary = [&](auto&& change) {
		rings.push_back(rings.back());
		change(rings.back());
	};
	vary([](SRing& r) { r.origin.x = 2.5f; });
	vary([](SRing& r) { r.origin.z = -0.0f; });
	vary([](SRing& r) { r.offset.y = 3.0f; });
	vary([](SRing& r) { r.u.z = 0.004f; });
	vary([](SRing& r) { r.c0 = 0xFF00FF00u; });
	vary([](SRing& r) { r.c1 = 0xFFFFFFFFu; });
	vary([](SRing& r) { r.flags = DRAW_SHADE_V | DRAW_SHADE_H; });
	vary([](SRing& r) { r.flags = 0; });
	vary([](SRing& r) { r.c1 = 0x01020304u; }); // unshaded: the second colour is not used
	vary([](SRing& r) { r.saturation = 0.25f; });
	vary([](SRing& r) { r.align = 0; });
	vary([](SRing& r) {
		r.flags = DRAW_ROTATE;
		r.start = 0.5f;
	});
	vary([](SRing& r) { r.inner = 0.0f; });
	vary([](SRing& r) { r.outer = 46.0f; });
	vary([](SRing& r) { r.arc = 3.0f; });
	vary([](SRing& r) { r.yScale = 0.5f; });
	vary([](SRing& r) { r.bTextured = true; });
	const auto draw = [&](CDraw3D& d) {
		for (const SRing& r : rings) {
			d.SetOrigin(r.origin);
			d.SetCustomPlane(r.u, Vec3f(0.0f, 0.0f, 0.01f), Vec2f(-1.0f, -1.0f));
			d.SetOffset(r.offset);
			d.m_auiColors[0] = r.c0;
			d.m_auiColors[1] = r.c1;
			d.m_uiAlign = r.align;
			d.m_fSaturation = r.saturation;
			d.m_fDrawAngle = r.start;
			if (r.bTextured)
				d.DrawRingAA(r.flags, 0.0f, 0.0f, r.inner, r.outer, r.arc, r.yScale);
			else
				d.DrawRing(r.flags, 0.0f, 0.0f, r.inner, r.outer, r.arc, r.yScale);
		}
		d.m_uiAlign = 0;
		d.m_fSaturation = 1.0f;
		d.m_fDrawAngle = 0.0f;
		d.SetOffset(Vec2f(0.0f, 0.0f));
		d.SetPlane(0);
	};
	const std::vector<SRecordedVertex> watched = Pass3D([&](CDraw3D& d) {
		d.SetVertexCallback(LeaveCorner, nullptr);
		draw(d);
	});
	ASSERT_GT(watched.size(), rings.size() * 16 * 4);
	for (int pass = 0; pass < 3; ++pass) {
		const std::vector<SRecordedVertex> straight = Pass3D(draw);
		ASSERT_EQ(straight.size(), watched.size()) << pass;
		for (size_t i = 0; i < watched.size(); ++i)
			ASSERT_EQ(std::memcmp(&straight[i], &watched[i], sizeof(SRecordedVertex)), 0)
				<< "pass " << pass << ", vertex " << i << " of " << watched.size();
	}
}

TEST_F(Draw3DTest, PlaneOperationsAndIgnoredIndices) {
	m_spDraw->SetPresetPlane(3, Vec3f(1, 2, 3), Vec3f(0, 0, 1), Vec2f(-1, -1));
	EXPECT_EQ(m_spDraw->GetPlane(), 0u);
	m_spDraw->SetPlaneScale(3, 1.00005f);
	EXPECT_EQ(m_spDraw->GetPlane(), 3u);
	EXPECT_EQ(m_spDraw->GetPlaneU(3), Vec3f(1, 2, 3));
	m_spDraw->SetPlaneScale(3, 2.0f);
	EXPECT_EQ(m_spDraw->GetPlane(), 7u);
	EXPECT_EQ(m_spDraw->GetPlaneU(7), Vec3f(2, 4, 6));
	EXPECT_EQ(m_spDraw->GetPlaneV(7), Vec3f(0, 0, 2));
	EXPECT_EQ(m_spDraw->GetPlaneU(3), Vec3f(1, 2, 3));
	m_spDraw->SetPlane(0);
	m_spDraw->SetScaledPlane(3, Vec2f(1, 0.5f));
	EXPECT_EQ(m_spDraw->GetPlane(), 7u);
	EXPECT_EQ(m_spDraw->GetPlaneU(7), Vec3f(-1, -2, -3));
	EXPECT_EQ(m_spDraw->GetPlaneV(7), Vec3f(0, 0, -0.5f));
	m_spDraw->SetCustomPlane(Vec3f(0, 1, 0), Vec3f(1, 0, 0), Vec2f(-3, -4));
	EXPECT_EQ(m_spDraw->GetPlaneU(7), Vec3f(0, 3, 0));
	EXPECT_EQ(m_spDraw->GetPlaneV(7), Vec3f(4, 0, 0));
	// Above 7: nothing changes.
	m_spDraw->SetPlane(2);
	m_spDraw->SetPlane(8);
	m_spDraw->SetPlaneScale(8, 2.0f);
	m_spDraw->SetScaledPlane(9, Vec2f(1, 1));
	m_spDraw->SetPresetPlane(0xFFFFFFFFu, Vec3f(9, 9, 9), Vec3f(9, 9, 9), Vec2f(1, 1));
	EXPECT_EQ(m_spDraw->GetPlane(), 2u);
	EXPECT_EQ(m_spDraw->GetPlaneU(7), Vec3f(0, 3, 0));
	for (UI32 i = 0; i < 7; ++i)
		EXPECT_NE(m_spDraw->GetPlaneU(i), Vec3f(9, 9, 9));
}

TEST_F(Draw3DTest, DashedLinesLayTheirDashesBetweenTheMargins) {
	ASSERT_TRUE(m_bLoaded);
	struct SCase {
		float dash, gap, start, end;
		std::vector<std::pair<float, float>> dashes; // start and length
	} cases[] = {
		{2, 1, 0, 0, {{0, 2}, {3, 2}, {6, 2}, {9, 1}}},
		{5, 1, 4, 4, {{4, 2}}},
		{5, 1, 6, 6, {}},
		// A pattern that does not advance draws its first dash and ends.
		{0.5f, -0.5f, 0, 0, {{0, 0.5f}}},
	};
	for (const SCase& c : cases) {
		float length = 0;
		auto v = Pass3D([&](CDraw3D& d) {
			d.m_uiAlign = ALIGN_RIGHT;
			length = d.DrawDashedLine(Vec3f(1, 7, 2), Vec3f(11, 3, 2), 0.5f, c.dash, c.gap, c.start, c.end);
			EXPECT_EQ(d.m_uiAlign, UI32(ALIGN_RIGHT));
		});
		EXPECT_NEAR(length, 10.0f, 0.02f);
		ASSERT_EQ(v.size(), c.dashes.size() * 4) << c.dash << " " << c.start;
		for (size_t q = 0; q < c.dashes.size(); ++q) {
			const SBounds b = Bounds(v, q);
			EXPECT_NEAR(b.x0 - 1.0f, c.dashes[q].first, 0.02f);
			EXPECT_NEAR(b.x1 - b.x0, c.dashes[q].second, 0.02f);
			// Centred across the line, on the height of its start.
			EXPECT_NEAR(v[q * 4].z, 1.75f, 0.01f);
			EXPECT_NEAR(v[q * 4 + 2].z, 2.25f, 0.01f);
			EXPECT_EQ(v[q * 4].y, 7.0f);
		}
		EXPECT_EQ(m_spDraw->GetPlane(), 7u);
	}
	// Closer than 0.01 on the ground: nothing, whatever the heights.
	auto v = Pass3D([](CDraw3D& d) { EXPECT_EQ(d.DrawDashedLine(Vec3f(0, 0, 0), Vec3f(0.005f, 50, 0.005f), 1, 1, 1, 0, 0), 0.0f); });
	EXPECT_TRUE(v.empty());
}

TEST_F(Draw3DTest, EachBatchDrawsThroughTheOwnCall) {
	ASSERT_TRUE(m_bLoaded);
	struct SCase {
		UI32 mode, blend;
		I32 colorMode;
	} cases[] = {{BLEND_NORMAL, 1, 0}, {BLEND_ADD, 3, 0}, {BLEND_REPLACE, 3, 1}, {BLEND_MULTIPLY, 1, 0}};
	for (const SCase& c : cases) {
		m_Render.m_Calls.clear();
		Pass3D([&](CDraw3D& d) {
			d.SetBlendMode(c.mode);
			d.SetShader(5); // every batch draws with the plane shader all the same
			d.FillRect(0, 0, 0, 0, 10, 10);
		});
		ASSERT_EQ(m_Render.m_Calls.size(), 1u) << c.mode;
		EXPECT_EQ(m_Render.m_Calls[0].blend, c.blend) << c.mode;
		EXPECT_EQ(m_Render.m_Calls[0].colorMode, c.colorMode) << c.mode;
		EXPECT_EQ(m_Render.m_Calls[0].shader, CShaderFactory::GetShaderByID(CDraw3D::SHADER_ONE_LAYER));
		EXPECT_EQ(m_Render.m_Calls[0].flags & 0x10E0u, 0x10E0u);
	}
	// A second layer draws with the two-layer shader; without one the
	// two-layer shader would mix the device's white stand-in over the picture.
	m_Render.m_Calls.clear();
	TSmartPtr<CTexture> spLayer = new CTexture(String("layer"), 0);
	Pass3D([&](CDraw3D& d) {
		d.SetExtraTexture(spLayer, 0);
		d.FillRect(0, 0, 0, 0, 10, 10);
	});
	ASSERT_EQ(m_Render.m_Calls.size(), 1u);
	EXPECT_EQ(m_Render.m_Calls[0].shader, CShaderFactory::GetShaderByID(CDraw3D::SHADER));
	// Depth tested, not written, compared with greater: set around the call.
	m_spDraw->SetDepthMode(true, false, true);
	m_Render.m_Log.clear();
	m_Render.m_Calls.clear();
	Pass3D([](CDraw3D& d) { d.FillRect(0, 0, 0, 0, 10, 10); });
	ASSERT_EQ(m_Render.m_Calls.size(), 1u);
	EXPECT_EQ(m_Render.m_Calls[0].flags & 0xC0u, UI32(RCF_NO_DEPTH_WRITE));
	const std::vector<std::string> tail(m_Render.m_Log.end() - 4, m_Render.m_Log.end());
	EXPECT_EQ(tail, (std::vector<std::string> {"depth 4", "no scissor", "draw 0 6 draw.png", "depth 1"}));
	m_spDraw->SetDepthMode(false, true, false);
	EXPECT_EQ(m_spDraw->GetCallFlags() & 0xC0u, UI32(RCF_NO_DEPTH_TEST));
}

TEST_F(Draw3DTest, ThePassDrawsThroughTheCameraAndThenRestoresTheScreen) {
	ASSERT_TRUE(m_bLoaded);
	const Rect window = m_spDraw->GetScreenRect();
	m_spDraw->Begin3D(nullptr);
	EXPECT_FALSE(m_spDraw->IsOpen());
	TSmartPtr<CSGCamera> spOther(new CSGCamera());
	m_spDraw->Begin3D(spOther);
	// Open: 2D culling keeps everything, and a second Begin3D only exchanges
	// the camera.
	EXPECT_EQ(m_spDraw->GetScreenRect().x, -10000.0f);
	EXPECT_EQ(m_spDraw->GetScreenRect().w, 20000.0f);
	m_spDraw->Begin3D(m_spCamera);
	EXPECT_EQ(m_spDraw->GetCamera(), m_spCamera);
	EXPECT_EQ(m_spDraw->GetNestingDepth(), 1);
	m_spDraw->FillRect(0, 0, -5000, 100, 10, 10);
	m_Render.m_Log.clear();
	// No pixel snap while open: the ring's centre stays at 15.5.
	m_spDraw->DrawRing(0, 10.5f, 20.5f, 0, 5, 6.2832f, 1);
	m_spDraw->End3D();
	EXPECT_FALSE(m_spDraw->IsOpen());
	EXPECT_EQ(m_spDraw->GetCamera(), nullptr);
	EXPECT_EQ(m_spDraw->GetNestingDepth(), 0);
	ASSERT_GE(m_Render.m_Log.size(), 2u);
	EXPECT_EQ(m_Render.m_Log[0], "view");
	EXPECT_EQ(m_Render.m_Log[1], "projection");
	EXPECT_EQ(std::count(m_Render.m_Log.begin(), m_Render.m_Log.end(), "projection"), 1);
	ASSERT_EQ(m_Render.m_Projections.size(), 1u);
	// The batches drew with the camera's perspective.
	EXPECT_EQ(m_Render.m_Projections[0](2, 3), -1.0f);
	EXPECT_FLOAT_EQ(m_Render.m_Projections[0](0, 0), m_spCamera->GetProjectionParams().m_fScaleX);
	EXPECT_EQ(Bounds(m_Render.Last()).x0, -5000.0f);
	EXPECT_EQ(m_Render.Last()[4].x, 15.5f);
	// Closed: the window's screen and pixel snap are back.
	EXPECT_EQ(m_spDraw->GetScreenRect().x, window.x);
	EXPECT_EQ(m_spDraw->GetScreenRect().w, window.w);
	EXPECT_EQ(m_spDraw->GetScreenRect().h, window.h);
	m_spDraw->DrawBeginUntracked();
	m_spDraw->DrawRing(0, 10.5f, 20.5f, 0, 5, 6.2832f, 1);
	m_spDraw->DrawEndUntracked(1);
	EXPECT_EQ(m_Render.Last()[0].x, 15.0f);
	m_spDraw->End3D(); // not open: nothing
	EXPECT_EQ(m_spDraw->GetNestingDepth(), 0);
}

TEST_F(Draw3DSmallTest, AFullBufferIsFlushedThroughTheCamera) {
	ASSERT_TRUE(m_bLoaded);
	Pass3D([](CDraw3D& d) {
		for (int i = 0; i < 5; ++i)
			d.FillRect(0, 0, float(10 * i), 0, 5, 5);
	});
	ASSERT_EQ(m_Render.m_Projections.size(), 3u);
	for (const TMatrix44<>& m : m_Render.m_Projections)
		EXPECT_EQ(m(2, 3), -1.0f);
	EXPECT_EQ(m_Render.Last().size(), 4u);
	EXPECT_EQ(m_Render.Last()[0].x, 40.0f);
}

TEST_F(Draw3DSmallTest, RawVerticesStopAtTheEndOfTheBuffer) {
	ASSERT_TRUE(m_bLoaded);
	auto v = Pass3D([](CDraw3D& d) {
		for (int i = 0; i < 12; ++i)
			d.AddVertex3DUV2(Vec3f(float(i), 1, 2), 0xFF00FF00u, 0.25f, 0.5f, 0.75f, 1.0f);
		d.AddVertex3D(Vec3f(99, 99, 99), 0, 0, 0);
	});
	// Eight vertices fill the two quads; the rest are refused.
	ASSERT_EQ(v.size(), 8u);
	EXPECT_EQ(v[7].x, 7.0f);
	EXPECT_EQ(v[7].z, 2.0f);
	EXPECT_EQ(v[7].color, 0xFF00FF00u);
	EXPECT_EQ(v[7].s, 0.75f);
	EXPECT_EQ(v[7].t, 1.0f);
	EXPECT_EQ(v[7].w, 1.0f);
	// Outside a pass nothing is locked: nothing is written.
	m_spDraw->AddVertex3D(Vec3f(1, 1, 1), 0, 0, 0);
	EXPECT_EQ(m_spDraw->GetQuadsWritten(), 0u);
}

} // namespace
