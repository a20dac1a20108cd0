// Particle rendering read back from the vertex buffer of the plain device and
// from the draw calls of the logging device: quad size and texture corners,
// premultiplied colour, back-to-front order, culling, particles whose emitter
// died, and one draw per material.
#include "tests/render/TestRender.h"
#include "tests/world/particles/ParticleRig.h"

#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::particle_test;

namespace {

// Only "grow" uses mat1, which has the premultiplied blending and the right half of the texture.
// The others share mat0 and differ in one trait each: local space, a flat normal or an upward one.
const char* RENDER_EMITTERS =
	"node particles { node emitters {\n"
	"  emitter grow { real life_time = 2; real scale_up_time = 0.5; real width = 2; real height = 1;\n"
	"                 real base_width = 0.5; real base_height = 0.25; argb color = 0.5 1 0.5 0;\n"
	"                 string material = \"mat1\"; string box0 = \"right\"; }\n"
	"  emitter plain { real life_time = 5; real width = 1; real height = 1; string material = \"mat0\"; string box0 = \"left\"; }\n"
	"  emitter local { real life_time = 5; real width = 1; real height = 1; bool local = true; string material = \"mat0\";\n"
	"                  string box0 = \"left\"; }\n"
	"  emitter flat { real life_time = 5; real width = 1; real height = 0.5; bool flat = true; string material = \"mat0\";\n"
	"                 string box0 = \"left\"; }\n"
	"  emitter up { real life_time = 5; real width = 1; real height = 0.5; bool normalup = true; string material = \"mat0\";\n"
	"               string box0 = \"left\"; }\n"
	"} }\n";

typedef CParticleManager::SVertex SVertex;

// Copies the first count vertices, four to a particle in the order they were built. A failed map
// gives an empty vector, so callers should check the size before indexing.
std::vector<SVertex> ReadVertices(CParticleManager& manager, UI32 count) {
	SVertexBuffer& buffer = const_cast<SVertexBuffer&>(manager.GetVertexBuffer());
	const SVertex* p = static_cast<const SVertex*>(buffer.MapRead(0, count));
	std::vector<SVertex> out(p, p + (p ? count : 0));
	buffer.Unmap();
	return out;
}

void ExpectVertexNear(const Vec3f& a, const Vec3f& b, const char* what) {
	EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
	EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
	EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

} // namespace

TEST(ParticleRender, AGrowingParticleIsHalfSizePlusItsBaseWithItsFrameAndPremultipliedColour) {
	CParticleRig rig(RENDER_EMITTERS);
	TSmartPtr<CParticleEmitter> spEmitter = rig.Make("grow", false);
	SParticle* p = spEmitter->EmitAt(Vec3f(0.0f, 0.0f, 10.0f), Vec3f(), 0.0f);
	ASSERT_NE(p, nullptr);
	// The life counts down from 2, so 1.75 means an age of 0.25 seconds, halfway through the
	// scale-up time of 0.5. Setting it directly ages the particle without moving it.
	p->m_fLife = 1.75f;
	p->m_fAngle = 0.0f;
	rig.m_Manager.BuildVertices();
	ASSERT_EQ(rig.m_Manager.GetMaterial(1)->m_uiWritten, 1u);
	const std::vector<SVertex> v = ReadVertices(rig.m_Manager, 4);
	ASSERT_EQ(v.size(), 4u);
	const Matrix43 camera = rig.m_spCamera->GetWorldMatrix();
	// Half of the full size plus the base: 2 × 0.5 + 0.5 = 1.5 across and 1 × 0.5 + 0.25 = 0.75
	// up. These are distances from the centre to the edges, so the quad is twice as wide and high.
	const Vec3f R = camera.Row(0) * 1.5f, U = camera.Row(1) * 0.75f, P(0.0f, 0.0f, 10.0f);
	// The corners run upper left, upper right, lower left, lower right along the camera's axes,
	// the order the shared index pattern relies on.
	ExpectVertexNear(v[0].m_vPosition, P + U - R, "corner 0");
	ExpectVertexNear(v[1].m_vPosition, P + U + R, "corner 1");
	ExpectVertexNear(v[2].m_vPosition, P - U - R, "corner 2");
	ExpectVertexNear(v[3].m_vPosition, P - U + R, "corner 3");
	// The box "right" covers u from 0.5 to 1, and v = 0 belongs to the upper edge.
	const Real uv[4][2] = {{0.5f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}};
	for (UI32 k = 0; k < 4; ++k) {
		EXPECT_EQ(v[k].m_fU, uv[k][0]) << k;
		EXPECT_EQ(v[k].m_fV, uv[k][1]) << k;
		// "alphaadd2": red, green and blue carry the alpha already; the
		// vertex holds them in the device's byte order, red lowest.
		EXPECT_EQ(v[k].m_uiColor, 0x7F003F7Fu) << k;
		EXPECT_NEAR(v[k].m_vNormal.Length(), 1.0f, 1e-5f) << k;
	}
}

TEST(ParticleRender, OneMaterialIsWrittenBackToFrontAndCulledParticlesAreNot) {
	CParticleRig rig(RENDER_EMITTERS);
	TSmartPtr<CParticleEmitter> spEmitter = rig.Make("plain", false);
	// Emitted out of depth order. The one at −5 is behind the camera and the one at 500 is past
	// its far distance of 400, so three remain.
	for (Real z : {5.0f, 20.0f, -5.0f, 10.0f, 500.0f})
		spEmitter->EmitAt(Vec3f(0.0f, 0.0f, z), Vec3f(), 0.0f);
	spEmitter->EmitAt(Vec3f(400.0f, 0.0f, 10.0f), Vec3f(), 0.0f); // far beyond a side plane
	rig.m_Manager.BuildVertices();
	ASSERT_EQ(rig.m_Manager.GetMaterial(0)->m_uiWritten, 3u);
	const std::vector<SVertex> v = ReadVertices(rig.m_Manager, 12);
	ASSERT_EQ(v.size(), 12u);
	// Each particle takes four vertices, so entries 0, 4 and 8 begin the three quads. A quad
	// facing the camera has the depth of its centre at every corner, whatever its angle.
	EXPECT_NEAR(v[0].m_vPosition.z, 20.0f, 1e-4f);
	EXPECT_NEAR(v[4].m_vPosition.z, 10.0f, 1e-4f);
	EXPECT_NEAR(v[8].m_vPosition.z, 5.0f, 1e-4f);

	// Every particle behind the camera: the material writes and draws nothing.
	CParticleRig behind(RENDER_EMITTERS);
	TSmartPtr<CParticleEmitter> spBehind = behind.Make("plain", false);
	spBehind->EmitAt(Vec3f(0.0f, 0.0f, -5.0f), Vec3f(), 0.0f);
	EXPECT_EQ(behind.m_Manager.Render(nullptr), 0u);
	EXPECT_EQ(behind.m_Manager.GetMaterial(0)->m_uiWritten, 0u);
}

TEST(ParticleRender, EqualDepthsKeepPoolOrderBehindDeeperOnes) {
	CParticleRig rig(RENDER_EMITTERS);
	TSmartPtr<CParticleEmitter> spEmitter = rig.Make("plain", false);
	// Three rows across the view at depths 10, 30 and 4, born interleaved:
	// enough entries that an unstable sort would shuffle each row.
	const Real depths[3] = {10.0f, 30.0f, 4.0f};
	// The pointers stay good because no particle dies, and so none is moved to another slot,
	// before they are compared.
	std::vector<SParticle*> rows[3];
	for (int i = 0; i < 12; ++i)
		for (UI32 row = 0; row < 3; ++row)
			rows[row].push_back(spEmitter->EmitAt(Vec3f(Real(i % 6) - 2.5f, Real(i / 6), depths[row]), Vec3f(), 0.0f));
	rig.m_Manager.BuildVertices();
	const TArray<CParticleManager::SVisible>& visible = rig.m_Manager.GetVisible();
	ASSERT_EQ(visible.GetCount(), 36u);
	UI32 at = 0;
	// Deepest row first: 30, then 10, then 4, each in the order of birth.
	for (UI32 row : {1u, 0u, 2u})
		for (SParticle* p : rows[row]) {
			EXPECT_EQ(visible[at].m_pParticle, p) << "entry " << at;
			++at;
		}
}

// The normals of plain quads, turned or not: from the centre through each
// corner and a unit towards the camera (or up), or the camera's own for a
// flat one.
TEST(ParticleRender, PlainQuadNormalsLeanFromTheCentreOrFaceTheCameraWhenFlat) {
	// Each kind is tried at angle zero and turned. "flat" and "up" are twice as wide as high, so
	// exchanging width and height would show.
	const struct {
		const char* emitter;
		Real angle;
	} cases[] = {{"plain", 0.0f}, {"plain", 30.0f}, {"flat", 0.0f}, {"flat", 75.0f}, {"up", 0.0f}, {"up", 120.0f}};
	for (const auto& c : cases) {
		CParticleRig rig(RENDER_EMITTERS);
		TSmartPtr<CParticleEmitter> spEmitter = rig.Make(c.emitter, false);
		const Vec3f P(1.0f, -0.5f, 12.0f);
		SParticle* p = spEmitter->EmitAt(P, Vec3f(), 0.0f);
		ASSERT_NE(p, nullptr);
		p->m_fAngle = c.angle;
		rig.m_Manager.BuildVertices();
		const std::vector<SVertex> v = ReadVertices(rig.m_Manager, 4);
		ASSERT_EQ(v.size(), 4u) << c.emitter;
		const Matrix43 camera = rig.m_spCamera->GetWorldMatrix();
		const Real W = p->m_fWidth, H = p->m_fHeight;
		// Taken from the manager's own table, because its values may differ from the true sine by
		// more than the 1e-5 allowed for a corner.
		const Real ca = rig.m_Manager.GetCos(c.angle), sa = rig.m_Manager.GetSin(c.angle);
		const Vec3f R0 = camera.Row(0) * W, U0 = camera.Row(1) * H;
		// Turns both axes in the camera's plane. Width and height are applied before the turn, so
		// the quad keeps its shape: at 90 degrees R would become U0, still of length H.
		const Vec3f R = c.angle != 0.0f ? R0 * ca + U0 * sa : R0, U = c.angle != 0.0f ? U0 * ca - R0 * sa : U0;
		const Vec3f F = camera.Row(2);
		const Vec3f offsets[4] = {U - R, U + R, -U - R, R - U};
		for (UI32 k = 0; k < 4; ++k) {
			const std::string what = std::string(c.emitter) + " corner " + std::to_string(k);
			ExpectVertexNear(v[k].m_vPosition, P + offsets[k], what.c_str());
			// For a "plain" quad of size 1 at angle zero, corner 0 gives U − R − F, of length √3,
			// so each part becomes about 0.577 once normalised.
			Vec3f n = -F;
			if (std::string(c.emitter) == "plain")
				n = offsets[k] - F;
			else if (std::string(c.emitter) == "up")
				n = offsets[k] + Vec3f(0.0f, 1.0f, 0.0f);
			ExpectVertexNear(v[k].m_vNormal, n * (1.0f / n.Length()), what.c_str());
		}
	}
}

TEST(ParticleRender, WhenTheEmitterDiesLocalParticlesGoAndWorldOnesTakeTheCameraBasis) {
	CParticleRig rig(RENDER_EMITTERS);
	TSmartPtr<CParticleEmitter> spLocal = rig.Make("local", false);
	TSmartPtr<CParticleEmitter> spWorld = rig.Make("plain", false);
	spLocal->EmitAt(Vec3f(0.0f, 0.0f, 10.0f), Vec3f(), 0.0f);
	SParticle* p = spWorld->EmitAt(Vec3f(0.0f, 0.0f, 10.0f), Vec3f(), 0.0f);
	p->m_fAngle = 0.0f;
	// The manager does not keep the emitters alive, so releasing these pointers ends them while
	// their particles are still in the pool.
	spLocal.Release();
	spWorld.Release();
	rig.m_Manager.BuildVertices();
	ASSERT_EQ(rig.m_Manager.GetVisible().GetCount(), 1u);
	EXPECT_EQ(rig.m_Manager.GetVisible()[0].m_pParticle, p);
	const std::vector<SVertex> v = ReadVertices(rig.m_Manager, 4);
	const Matrix43 camera = rig.m_spCamera->GetWorldMatrix();
	// The quad still has its size of 1 each way from the centre, although there is no emitter left
	// to ask.
	ExpectVertexNear(v[1].m_vPosition, Vec3f(0.0f, 0.0f, 10.0f) + camera.Row(1) + camera.Row(0), "corner 1");
}

TEST(ParticleRender, EachMaterialWithParticlesIsOneIndexedDrawInPassOne) {
	test::CTestRender device;
	CParticleRig rig(RENDER_EMITTERS, &device);
	TSmartPtr<CParticleEmitter> spPlain = rig.Make("plain", false);
	TSmartPtr<CParticleEmitter> spGrow = rig.Make("grow", false);
	spPlain->EmitAt(Vec3f(0.0f, 0.0f, 10.0f), Vec3f(), 0.0f);
	spGrow->EmitAt(Vec3f(0.0f, 0.0f, 12.0f), Vec3f(), 0.0f);
	spPlain->EmitAt(Vec3f(1.0f, 0.0f, 10.0f), Vec3f(), 0.0f);
	// Drops what the device logged while the rig was prepared, so that only the draws are
	// compared.
	device.m_Log.clear();
	EXPECT_EQ(rig.m_Manager.Render(nullptr), 3u);
	// Particles are grouped by material whatever their order of birth: mat0's two quads take
	// indices 0 to 11 and mat1's one takes 12 to 17. The deeper mat1 particle still comes second,
	// as depth orders particles only within a material.
	EXPECT_EQ(device.Joined(), "draw 0 0 12\ndraw 0 12 6\n");
	// A pass of other layers draws none of them.
	SSGRenderContext context;
	// Neither material sets a layer mask, so both have the default of 1, which shares no bit with
	// 2.
	context.m_uiLayerMask = 2;
	device.m_Log.clear();
	EXPECT_EQ(rig.m_Manager.Render(&context), 0u);
	EXPECT_EQ(device.Joined(), "");
}

TEST(ParticleRender, AParticleGivenUpDropsTheBuildsQuadsUntilTheNextBuild) {
	test::CTestRender device;
	CParticleRig rig(RENDER_EMITTERS, &device);
	TSmartPtr<CParticleEmitter> spPlain = rig.Make("plain", false);
	TSmartPtr<CParticleEmitter> spGrow = rig.Make("grow", false);
	// Two plain particles with a twentieth of a second left.
	spPlain->EmitAt(Vec3f(0.0f, 0.0f, 10.0f), Vec3f(), -4.95f);
	spPlain->EmitAt(Vec3f(1.0f, 0.0f, 10.0f), Vec3f(), -4.95f);
	spGrow->EmitAt(Vec3f(0.0f, 0.0f, 12.0f), Vec3f(), 0.0f);
	EXPECT_EQ(rig.m_Manager.Render(nullptr), 3u);
	rig.Frame(0.1f);
	ASSERT_EQ(rig.m_Manager.GetLiveCount(), 1u);
	for (UI32 m = 0; m < rig.m_Manager.GetMaterialCount(); ++m)
		EXPECT_LE(rig.m_Manager.GetMaterial(m)->m_uiWritten, rig.m_Manager.GetMaterial(m)->m_uiLive) << m;
	// The entries point at pool slots, and the surviving particle has moved from slot 2 into a
	// freed one, so the old list no longer matches the pool.
	EXPECT_TRUE(rig.m_Manager.GetVisible().IsEmpty());
	device.m_Log.clear();
	// Draws from the last build without making a new one, so quads kept from before the deaths
	// would show up here.
	EXPECT_EQ(rig.m_Manager.DrawMaterials(nullptr), 0u);
	EXPECT_EQ(device.Joined(), "");
	// The next build draws the one left from the start of the buffers.
	EXPECT_EQ(rig.m_Manager.Render(nullptr), 1u);
	EXPECT_EQ(device.Joined(), "draw 0 0 6\n");
}
