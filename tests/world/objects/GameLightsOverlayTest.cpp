// The light set over the finished scene, read back from the locked buffers
// of a recording device: beams (replacement by owner key, corners and
// texture coordinates, a beam of no length facing the camera, the limit of
// 64, the glowing record they draw through) and lens flares (the quad, the
// streak, spots facing away, fog of war, a view of no size yet).
#include "engine/scene/SGCamera.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/GameWorld.h"
#include "game/world/objects/GameLights.h"
#include "tests/draw/DrawRecorder.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace vorn;

namespace {

// Keeps every unlock as raw vertices of the buffer's own size and, for every
// draw, the shading record the call was linked to and its glow then.
class CRawRecordingRender : public test::CRecordingRender {
public:
	struct SUnlock {
		UI32 size;
		std::vector<unsigned char> bytes;
		template <class T> std::vector<T> As() const {
			std::vector<T> out(bytes.size() / sizeof(T));
			if (!out.empty())
				std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
			return out;
		}
	};
	void UnlockVertexBuffer(SVertexBuffer* pBuffer, UI32 uiWritten) override {
		SUnlock u {pBuffer->m_uiVertexSize, std::vector<unsigned char>(size_t(uiWritten) * pBuffer->m_uiVertexSize)};
		if (uiWritten)
			std::memcpy(u.bytes.data(), LockVertexBuffer(pBuffer, 0, uiWritten), u.bytes.size());
		m_Raw.push_back(u);
	}
	void DrawCall(const SRenderCall& call, UI32 first, UI32 count, UI32 prim) override {
		test::CRecordingRender::DrawCall(call, first, count, prim);
		CASInstanceEnv* pEnv = dynamic_cast<CASInstanceEnv*>(call.m_ContextLink.Get());
		m_Envs.push_back(pEnv);
		m_Glows.push_back(pEnv ? pEnv->m_vGlow : Vec3f(-1, -1, -1));
	}
	// The last unlock of vertices of the size.
	const SUnlock* Last(UI32 size) const {
		for (auto it = m_Raw.rbegin(); it != m_Raw.rend(); ++it)
			if (it->size == size)
				return &*it;
		return nullptr;
	}
	std::vector<SUnlock> m_Raw;
	std::vector<CASInstanceEnv*> m_Envs;
	std::vector<Vec3f> m_Glows;
};

using SBeamVertex = CQuadMesh::SVertex;
using SFlareVertex = CLightQuadBatch::SVertex;

struct LightOverlay : test::TDrawFixture<CDrawBase, CRawRecordingRender> {
	LightOverlay() {
		spDb = test::MakeWorldDatabase();
		RegisterGameLightKinds(*spDb);
		spWorld = MakeRef<CGameWorld>();
		lights = spDb->GetRoot().GetOrCreateChild("level").GetOrCreateChild("lights");
		spWorld->GetLights().SetLightsNode(lights);
		spWorld->GetRenderContext().m_pEnvironment = spWorld->GetInstanceEnv();
		m_pSavedBlob = LIGHTBLOB_ADD;
		LIGHTBLOB_ADD = Box("box40");
		spCamera = MakeRef<CSGCamera>();
		spCamera->SetPerspective(320.0f / 240.0f, 90.0f, 1.0f, 400.0f);
		spCamera->LookAtPoint(Vec3f(0, 0, 10), Vec3f(0, 0, 0));
		spCamera->Apply();
	}
	~LightOverlay() override { LIGHTBLOB_ADD = m_pSavedBlob; }
	CGameLights& Set() { return spWorld->GetLights(); }
	db::CDBGameLight* Place(const char* name) {
		db::CDBGameLight* pLight = new db::CDBGameLight();
		CDBNodePtr spNode(pLight);
		spNode->SetName(name);
		EXPECT_TRUE(lights.GetNode()->AddChild(spNode));
		return pLight;
	}
	std::vector<SBeamVertex> Beams() {
		m_Render.m_Raw.clear();
		Set().Render3D(spCamera, m_spDraw);
		const auto* p = m_Render.Last(sizeof(SBeamVertex));
		return p ? p->As<SBeamVertex>() : std::vector<SBeamVertex>();
	}
	std::vector<SFlareVertex> Flares() {
		m_Render.m_Raw.clear();
		Set().Render3D(spCamera, m_spDraw);
		const auto* p = m_Render.Last(sizeof(SFlareVertex));
		return p ? p->As<SFlareVertex>() : std::vector<SFlareVertex>();
	}
	static SDynamicLight Beam(const void* key, const Vec3f& s, const Vec3f& e) {
		SDynamicLight beam;
		beam.m_pOwnerKey = key;
		beam.m_vStart = s;
		beam.m_vEnd = e;
		beam.m_fStartWidth = 0.5f;
		beam.m_fEndWidth = 0.25f;
		beam.m_fSplit = 0.25f;
		beam.m_colStart = Color4(1.0f, 1.0f, 0.0f, 0.0f);
		beam.m_colEnd = Color4(0.5f, 0.0f, 2.0f, -1.0f);
		return beam;
	}
	Real F() const { return Real(m_spDraw->GetViewport().h) / 1080.0f; }

	TSmartPtr<CDatabase> spDb;
	TSmartPtr<CGameWorld> spWorld;
	TSmartPtr<CSGCamera> spCamera;
	DBRef lights;
	SGenbox* m_pSavedBlob;
};

void ExpectNear(const Vec3f& a, const Vec3f& b, const char* what) {
	EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
	EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
	EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST_F(LightOverlay, BeamsAreTwoQuadsWithTheirCornersColoursAndTextureSpans) {
	int a = 0;
	Set().SetDynamicLight(Beam(&a, Vec3f(0, 0, 0), Vec3f(4, 0, 0)));
	Set().SetDynamicLight(Beam(&a, Vec3f(0, 0, 0), Vec3f(0, 0, -4)));
	auto v = Beams();
	ASSERT_EQ(v.size(), 8u) << "one owner key, one beam";
	// From (0,0,0) to (0,0,-4), seen from (0,0,10): D = -z, V = -z, so V x D
	// has no length and the side is up.
	const Vec3f D(0, 0, -1), side(0, 1, 0), S(0, 0, 0), E(0, 0, -4), split(0, 0, -1);
	const SGenbox* b = LIGHTBLOB_ADD;
	const struct {
		Vec3f p;
		Real u, v;
	} expected[8] = {
		{S - D * 0.5f - side * 0.5f, b->m_fU, b->m_fV},
		{split - side * 0.5f, b->m_fU + b->m_fUWidth * 0.5f, b->m_fV},
		{split + side * 0.5f, b->m_fU + b->m_fUWidth * 0.5f, b->m_fV + b->m_fVHeight},
		{S - D * 0.5f + side * 0.5f, b->m_fU, b->m_fV + b->m_fVHeight},
		{split - side * 0.5f, b->m_fU + b->m_fUWidth * 0.5f, b->m_fV},
		{E + D * 0.25f - side * 0.25f, b->m_fU + b->m_fUWidth, b->m_fV},
		{E + D * 0.25f + side * 0.25f, b->m_fU + b->m_fUWidth, b->m_fV + b->m_fVHeight},
		{split + side * 0.5f, b->m_fU + b->m_fUWidth * 0.5f, b->m_fV + b->m_fVHeight},
	};
	for (int i = 0; i < 8; ++i) {
		ExpectNear(v[i].m_vPosition, expected[i].p, std::to_string(i).c_str());
		EXPECT_FLOAT_EQ(v[i].m_fU, expected[i].u) << i;
		EXPECT_FLOAT_EQ(v[i].m_fV, expected[i].v) << i;
	}
	// Colours clamp per component: start red, end green with no blue.
	for (int i : {0, 1, 2, 3, 4, 7})
		EXPECT_EQ(v[i].m_uiColor, PackColor(255, 0, 0, 255)) << i;
	for (int i : {5, 6})
		EXPECT_EQ(v[i].m_uiColor, PackColor(0, 255, 0, 127)) << i;
	// The frame's beams are gone after the overlay; null keys add.
	EXPECT_TRUE(Set().GetDynamicLights().IsEmpty());
	Set().SetDynamicLight(Beam(nullptr, Vec3f(0, 0, 0), Vec3f(4, 0, 0)));
	Set().SetDynamicLight(Beam(nullptr, Vec3f(0, 0, 0), Vec3f(4, 0, 0)));
	EXPECT_EQ(Beams().size(), 16u);
	// A beam across the view turns its side to the camera: V x D.
	Set().SetDynamicLight(Beam(nullptr, Vec3f(0, 0, 0), Vec3f(4, 0, 0)));
	v = Beams();
	ASSERT_EQ(v.size(), 8u);
	ExpectNear(v[0].m_vPosition, Vec3f(-0.5f, 0.5f, 0), "across");
}

TEST_F(LightOverlay, ABeamOfNoLengthFacesTheCameraAndSixtyFiveDrawSixtyFour) {
	Set().SetDynamicLight(Beam(nullptr, Vec3f(1, 2, 3), Vec3f(1, 2, 3)));
	auto v = Beams();
	ASSERT_EQ(v.size(), 8u);
	const Matrix43& m = spCamera->GetWorldTransform();
	const Vec3f X = m.Row(0), Y = m.Row(1), S(1, 2, 3);
	ExpectNear(v[0].m_vPosition, S - X * 0.5f - Y * 0.5f, "start");
	ExpectNear(v[6].m_vPosition, S + X * 0.25f + Y * 0.25f, "end");

	for (int i = 0; i < 65; ++i)
		Set().SetDynamicLight(Beam(nullptr, Vec3f(Real(i), 0, 0), Vec3f(Real(i), 1, 0)));
	v = Beams();
	EXPECT_EQ(v.size(), 64u * 8u);
	// The last beam's far end, E + D w1, halfway between its outer corners.
	const Vec3f end = (v[v.size() - 3].m_vPosition + v[v.size() - 2].m_vPosition) * 0.5f;
	ExpectNear(end, Vec3f(63, 1.25f, 0), "the 65th is left out");
}

TEST_F(LightOverlay, BeamsGlowThroughTheSetsRecordAndTheWorldsRecordIsBackAfter) {
	CASInstanceEnv* pWorldRecord = spWorld->GetInstanceEnv();
	pWorldRecord->m_WorldEnv = spWorld->GetEnv();
	Set().SetDynamicLight(Beam(nullptr, Vec3f(0, 0, 0), Vec3f(4, 0, 0)));
	m_Render.m_Calls.clear();
	m_Render.m_Envs.clear();
	Set().Render3D(spCamera, m_spDraw);
	// The beams' call, not the flares' (none this frame).
	ASSERT_EQ(m_Render.m_Calls.size(), 1u);
	EXPECT_EQ(m_Render.m_Calls[0].count, 12u);
	EXPECT_EQ(m_Render.m_Calls[0].blend, 2u);
	EXPECT_NE(m_Render.m_Calls[0].textures[0], "-") << "the blob's plate";
	EXPECT_EQ(m_Render.m_Envs[0], Set().GetShadingRecord());
	ExpectNear(m_Render.m_Glows[0], Vec3f(1.5f, 1.5f, 1.5f), "glow");
	EXPECT_EQ(Set().GetShadingRecord()->m_WorldEnv.Get(), spWorld->GetEnv());
	EXPECT_EQ(Set().GetBeamMesh().GetContext().m_pEnvironment, pWorldRecord);
	ExpectNear(pWorldRecord->m_vGlow, Vec3f(3, 3, 3), "the world's own glow");
	// Another record than the world's kind clears the link.
	spWorld->GetRenderContext().m_pEnvironment = spCamera;
	Set().SetDynamicLight(Beam(nullptr, Vec3f(0, 0, 0), Vec3f(4, 0, 0)));
	Set().Render3D(spCamera, m_spDraw);
	EXPECT_EQ(Set().GetShadingRecord()->m_WorldEnv.Get(), nullptr);
}

TEST_F(LightOverlay, AFlareIsAQuadAtTheLightsScreenPointAndBrightOnesStreak) {
	db::CDBGameLight* pLight = Place("lamp");
	pLight->m_colColor = Color4(1.0f, 1.0f, 0.5f, 0.0f);
	pLight->m_fFlare = 0.5f;
	auto v = Flares();
	ASSERT_EQ(v.size(), 4u) << "S 0.5: no streak";
	const Real S = 0.5f, r = 85.0f * F() * S;
	const Color4 c(0.7f * S, 0.7f * S, 0.5f * 0.7f * S, 0.0f);
	const auto lift = [&](Real x) { return x + (S - x) * 0.25f * S; };
	const Color4 C(lift(c.a), lift(c.r), lift(c.g), lift(c.b));
	EXPECT_EQ(v[0].m_uiColor, PackColor(C));
	// The light is at the view's centre, 10 in front of the camera.
	const Real hx = r / 320.0f, hy = r / 240.0f;
	const Real corners[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
	const SGenbox* b = LIGHTBLOB_ADD;
	const Real uv[4][2] = {{b->m_fU, b->m_fV + b->m_fVHeight}, {b->m_fU, b->m_fV}, {b->m_fU + b->m_fUWidth, b->m_fV},
		{b->m_fU + b->m_fUWidth, b->m_fV + b->m_fVHeight}};
	for (int i = 0; i < 4; ++i) {
		ExpectNear(v[i].m_vPosition, Vec3f(corners[i][0], corners[i][1], 0), std::to_string(i).c_str());
		EXPECT_NEAR(v[i].m_afScreen[0], 0.5f, 1e-5f);
		EXPECT_NEAR(v[i].m_afScreen[1], 0.5f, 1e-5f);
		EXPECT_NEAR(v[i].m_fDepth, 9.5f * spWorld->GetEnv()->m_fDepthScale, 1e-3f);
		EXPECT_FLOAT_EQ(v[i].m_fU, uv[i][0]);
		EXPECT_FLOAT_EQ(v[i].m_fV, uv[i][1]);
	}

	// S 1: the streak's colour lies halfway between the flare's and white.
	pLight->m_colColor = Color4(1.0f, 0.0f, 0.0f, 0.0f);
	pLight->m_fFlare = 1.0f;
	v = Flares();
	ASSERT_EQ(v.size(), 8u);
	const Real flare = 0.25f, streak = 0.5f + flare * 0.5f; // c 0 lifts to 0.25, a 0.7 to 0.775
	const Color4 Cs(0.7f + 0.3f * 0.25f, flare, flare, flare);
	EXPECT_EQ(v[0].m_uiColor, PackColor(Cs));
	EXPECT_EQ(v[4].m_uiColor, PackColor(Color4(Cs.a + (1 - Cs.a) * 0.5f, streak, streak, streak)));
	// Streak size (1000, 50) x (max(d, 50) / 70) x F x 0.5 at s 1.
	const Real k = (50.0f / 70.0f) * F() * 0.5f;
	EXPECT_NEAR(v[5].m_vPosition.x - v[4].m_vPosition.x, 2.0f * 1000.0f * k / 320.0f, 1e-4f);
	EXPECT_NEAR(v[6].m_vPosition.y - v[5].m_vPosition.y, 2.0f * 50.0f * k / 240.0f, 1e-4f);

	// A signal channel dims it; the default channels do not.
	pLight->m_iChannel = 0;
	spWorld->SetSignal(0, 0.0f);
	EXPECT_EQ(Flares().size(), 8u);
	pLight->m_iChannel = 5;
	spWorld->SetSignal(5, 0.5f);
	EXPECT_EQ(Flares().size(), 4u);
	pLight->SetOn(false);
	EXPECT_TRUE(Flares().empty());
}

TEST_F(LightOverlay, FlaresSkipSpotsFacingAwayHiddenLightsAndAViewOfNoSize) {
	db::CDBGameLight* pLight = Place("gate");
	pLight->m_fFlare = 1.0f;
	const struct {
		Vec3f dir;
		size_t vertices;
	} spots[] = {
		{Vec3f(0, -1, 1), 8},  // towards the camera
		{Vec3f(0, 0, -1), 0},  // away
		{Vec3f(1, 0, 0), 0},   // across: dot 0
		{Vec3f(0, -5, 0), 0},  // straight down: up against the ground direction
	};
	for (const auto& s : spots) {
		pLight->Place(Vec3f(0, 0, 0), s.dir);
		EXPECT_EQ(Flares().size(), s.vertices) << s.dir.x << " " << s.dir.z;
	}
	pLight->Place(Vec3f(0, 0, 0), Vec3f(0, 0, 0));
	// Fog of war: hidden until revealed.
	spWorld->SetupFogOfWar(-32, -32, 64, 64);
	EXPECT_TRUE(Flares().empty());
	spWorld->AddRevealCircle(0, 0, 0, 3);
	EXPECT_EQ(Flares().size(), 8u);
	// Behind the camera, or beyond its far distance.
	pLight->SetPosition(Vec3f(0, 0, 20));
	EXPECT_TRUE(Flares().empty());
	spWorld->SetFogOfWar(false);
	pLight->SetPosition(Vec3f(0, 0, -500));
	EXPECT_TRUE(Flares().empty());
	// Before the view has a size no quad is made, and nothing is not finite.
	pLight->SetPosition(Vec3f(0, 0, 0));
	m_Platform.m_iW = 0;
	EXPECT_TRUE(Flares().empty());
	m_Platform.m_iW = 320;
	m_Platform.m_iH = 0;
	EXPECT_TRUE(Flares().empty());
}

TEST_F(LightOverlay, RegisteredAndFrameLightsFlareAndTheBatchHoldsAHundredAndTwentyEight) {
	TSmartPtr<db::CDBGameLight> spCarried = Set().CreateLight(DBRef(), false);
	spCarried->m_fFlare = 0.5f;
	EXPECT_EQ(Flares().size(), 4u);
	std::vector<TSmartPtr<db::CDBGameLight>> many;
	for (int i = 0; i < 70; ++i) {
		many.push_back(Set().CreateLight(DBRef(), false));
		many.back()->m_fFlare = 1.0f;
		many.back()->SetPosition(Vec3f(Real(i % 7) * 0.1f, 0, 0));
	}
	EXPECT_EQ(Flares().size(), 128u * 4u);
	// A set without a world draws nothing and still lets its beams go.
	TSmartPtr<CGameLights> spBare = MakeRef<CGameLights>();
	spBare->SetDynamicLight(Beam(nullptr, Vec3f(0, 0, 0), Vec3f(1, 0, 0)));
	m_Render.m_Calls.clear();
	spBare->Render3D(spCamera, m_spDraw);
	EXPECT_TRUE(spBare->GetDynamicLights().IsEmpty());
	EXPECT_TRUE(m_Render.m_Calls.empty());
}

} // namespace
