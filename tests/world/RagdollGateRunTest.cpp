// What a person sees of a game world with the sample content's gate and
// walker: the gate spawned from its definition opens by itself, the
// walker's ragdoll drops from 2 units, topples and comes to rest, a push
// slides it, and a second walker dropped over the water strip floats. The
// bodies as seen from a camera at 0, 1 and 5 s are written to gl_frames/ and
// the frame of the rest held to tests/golden/scene/ragdoll_gate.png.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/DBResource.h"
#include "engine/scene/anim/DBBlendTree.h"
#include "engine/scene/objects/SGUtil.h"
#include "engine/world/WorldAnimation.h"
#include "engine/world/collision/CollisionBody.h"
#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/world/RagdollRig.h"
#include "tests/world/WorldPicture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace vorn;
using namespace vorn::test;

namespace {

// A scene of the content build's objects.bar, or null.
TSmartPtr<CSGAnimation> ReadContentModel(CResourceManager& manager, const char* pszPath) {
	const std::filesystem::path content = std::filesystem::path(VORN_FIXTURE_DIR).parent_path() / "content";
	const CTempRoots roots;
	ios::CFileDeviceIOS files(content.string().c_str(), roots.Documents().c_str());
	TSmartPtr<CFile> spFile = files.Mount("objects.bar", 0) ? files.OpenStream(pszPath, 0) : nullptr;
	TSmartPtr<CSerializable> spRead = spFile ? manager.ReadStream(spFile->GetStream()) : nullptr;
	if (!IsKindOf(spRead, &CSGAnimation::s_ClassDesc))
		return nullptr;
	return TSmartPtr<CSGAnimation>(static_cast<CSGAnimation*>(spRead.Get()));
}

// A body and the colour it is drawn in.
struct SDrawnBody {
	const CCollisionBody* m_pBody;
	Vec3f m_vColour;
};

// The bodies as a person would see them: each pixel's ray is marched by the
// bodies' own distance functions over the floor (y = 0, grey; the water
// strip x 8..12 blue), lit from above; rows from the bottom.
std::vector<unsigned char> DrawBodies(const std::vector<SDrawnBody>& bodies, const SRayCamera& cam, int w, int h) {
	std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4, 0);
	const Vec3f light = Unit(Vec3f(0.4f, 1.0f, -0.3f));
	auto nearest = [&](const Vec3f& p, UI32& which) {
		float d = 1e9f;
		for (UI32 i = 0; i < bodies.size(); ++i) {
			const float di = bodies[i].m_pBody->Distance(p);
			if (di < d) {
				d = di;
				which = i;
			}
		}
		return d;
	};
	for (int row = 0; row < h; ++row)
		for (int col = 0; col < w; ++col) {
			const SColRay ray = CameraRay(cam, w, h, col, row, SRayKinds());
			const Vec3f dir = Unit(ray.m_vEnd - ray.m_vStart);
			unsigned char* px = &rgba[(size_t(row) * size_t(w) + size_t(col)) * 4];
			px[3] = 255;
			Vec3f colour(0.08f, 0.08f, 0.12f);
			const float floorT = dir.y < 0.0f ? -cam.m_vEye.y / dir.y : 1e9f;
			float t = 0.0f;
			bool bHit = false;
			for (int i = 0; i < 200 && t < std::min(floorT, cam.m_fFar); ++i) {
				UI32 which = 0;
				const Vec3f p = cam.m_vEye + dir * t;
				const float d = nearest(p, which);
				if (d < 0.002f) {
					const float e = 0.002f;
					UI32 k = 0;
					const Vec3f n = Unit(Vec3f(nearest(p + Vec3f(e, 0, 0), k) - nearest(p - Vec3f(e, 0, 0), k),
						nearest(p + Vec3f(0, e, 0), k) - nearest(p - Vec3f(0, e, 0), k),
						nearest(p + Vec3f(0, 0, e), k) - nearest(p - Vec3f(0, 0, e), k)));
					colour = bodies[which].m_vColour * (0.3f + 0.7f * std::fmax(0.0f, n.Dot(light)));
					bHit = true;
					break;
				}
				t += std::max(d, 0.001f);
			}
			if (!bHit && floorT < cam.m_fFar) {
				const Vec3f p = cam.m_vEye + dir * floorT;
				const bool bWater = p.x >= 8.0f && p.x < 12.0f;
				const float checker = (int(std::floor(p.x)) + int(std::floor(p.z))) & 1 ? 0.85f : 1.0f;
				colour = (bWater ? Vec3f(0.2f, 0.4f, 0.8f) : Vec3f(0.6f, 0.6f, 0.58f)) * checker;
			}
			px[0] = (unsigned char)std::lround(std::fmin(1.0f, colour.x) * 255.0f);
			px[1] = (unsigned char)std::lround(std::fmin(1.0f, colour.y) * 255.0f);
			px[2] = (unsigned char)std::lround(std::fmin(1.0f, colour.z) * 255.0f);
		}
	return rgba;
}

} // namespace

class RagdollGateRun : public RagdollRig {
protected:
	void SetUp() override {
		// The sample database's models node, with its resources standing
		// loaded.
		std::ifstream in(SourcePath("/data/db/ios/sample_models.hxx"));
		std::stringstream text;
		text << in.rdbuf();
		m_pConsole->Execute(text.str().c_str());
		m_spGate = ReadContentModel(*m_pManager, "models/samples/gate.qdc");
		m_spWalker = ReadContentModel(*m_pManager, "models/samples/walker.qdc");
		ASSERT_TRUE(m_spGate && m_spWalker) << "build the content target first";
		for (const char* pszName : {"gate", "walker"}) {
			CMetaData* pRes = m_spDb->GetRoot().ResolvePath((std::string("models.") + pszName).c_str()).Get();
			ASSERT_TRUE(IsKindOf(pRes, &CDBResource::s_ClassDesc)) << pszName;
			static_cast<CDBResource*>(pRes)->SetObject(std::string(pszName) == "gate" ? m_spGate.Get() : m_spWalker.Get());
		}
		// A 32 x 32 tile map on the floor with a water strip one unit deep.
		for (int x = -16; x < 16; ++x)
			for (int z = -16; z < 16; ++z) {
				STileCell& cell = m_spWorld->GetTileMap().GetCell(tilemap::MakeCellKey(float(x) + 0.5f, float(z) + 0.5f));
				cell.m_iFloorHeight = 0;
				const bool bWater = x >= 8 && x < 12;
				cell.m_iBlockHeight = bWater ? 256 : 0;
				cell.m_uiBlockSurface = bWater ? 4 : 0;
			}
	}
	// The ragdoll's bodies live in the world: the walker goes first.
	void TearDown() override {
		for (const char* pszName : {"gate", "walker"}) {
			CMetaData* pRes = m_spDb->GetRoot().ResolvePath((std::string("models.") + pszName).c_str()).Get();
			if (IsKindOf(pRes, &CDBResource::s_ClassDesc))
				static_cast<CDBResource*>(pRes)->SetObject(nullptr);
		}
		m_spSwimmer = nullptr;
		m_spWalker = nullptr;
		m_spGate = nullptr;
	}
	// The world, then the walker, as a level plays them.
	void WalkerFrame() {
		m_spWorld->Update(1.0f / 60.0f);
		m_spWalker->Update(1.0f / 60.0f);
		if (m_spSwimmer)
			m_spSwimmer->Update(1.0f / 60.0f);
	}
	std::vector<unsigned char> Picture(const CWorldAnimation& gate, const CAnimationInstance_Ragdoll& walker,
		const CAnimationInstance_Ragdoll& swimmer) {
		std::vector<SDrawnBody> bodies;
		for (UI32 i = 0; i < gate.GetBodyCount(); ++i)
			bodies.push_back({gate.GetBody(i), Vec3f(0.55f, 0.35f, 0.2f)});
		for (UI32 i = 0; i < walker.GetBodyCount(); ++i)
			bodies.push_back({walker.GetBody(i).m_pCollision, Vec3f(0.3f, 0.7f, 0.35f)});
		for (UI32 i = 0; i < swimmer.GetBodyCount(); ++i)
			bodies.push_back({swimmer.GetBody(i).m_pCollision, Vec3f(0.9f, 0.55f, 0.2f)});
		const SRayCamera camera{Vec3f(5.0f, 6.0f, -11.0f), Vec3f(5.0f, 0.5f, 0.0f), 1.0f, 60.0f};
		return DrawBodies(bodies, camera, 160, 120);
	}
	Vec3f HipsAt(const CAnimationInstance_Ragdoll* pRagdoll) const {
		return pRagdoll->GetBody(0).m_pRigidbody->GetState(CRigidbody::CURRENT).m_vPosition;
	}

	TSmartPtr<CSGAnimation> m_spGate;
	TSmartPtr<CSGAnimation> m_spWalker;
	TSmartPtr<CSGAnimation> m_spSwimmer;
};

TEST_F(RagdollGateRun, TheGateOpensAndTheWalkerFallsSlidesAndFloats) {
	CWorldLocator here;
	here.m_strName = "gate";
	CWorldObject* pObject = m_spWorld->SpawnLocal(m_spDb->GetRoot().ResolvePath("models.gate_def"), &here);
	ASSERT_TRUE(IsKindOf(pObject, &CWorldAnimation::s_ClassDesc));
	CWorldAnimation* pGate = static_cast<CWorldAnimation*>(pObject);
	EXPECT_EQ(pGate->GetBodyCount(), 3u); // posts and door; the trigger volume is dropped

	// Copied before it has a ragdoll: a second walker for the water.
	TSmartPtr<CSGObject> spCopy = SG::Clone(m_spWalker);
	ASSERT_TRUE(IsKindOf(spCopy, &CSGAnimation::s_ClassDesc));
	m_spSwimmer = static_cast<CSGAnimation*>(spCopy.Get());
	// The walker stands 6 units to the side, its hips 2 units up.
	m_spWalker->SetTransform(At(6, 1, -3));
	CAnimationInstance_Ragdoll* pRagdoll = CAnimationInstance_Ragdoll::Create(
		"ragdoll", m_spDb->GetRoot().ResolvePath("models.walker_ragdoll"), m_spWorld, nullptr, 1.0f);
	ASSERT_TRUE(m_spWalker->AddAnimation(pRagdoll));
	ASSERT_EQ(pRagdoll->GetBodyCount(), 7u);
	SwitchOn(pRagdoll);
	// A second walker drops into the water strip.
	m_spSwimmer->SetTransform(At(10, 1, 3));
	CAnimationInstance_Ragdoll* pSwimmer = CAnimationInstance_Ragdoll::Create(
		"ragdoll", m_spDb->GetRoot().ResolvePath("models.walker_ragdoll"), m_spWorld, nullptr, 1.0f);
	ASSERT_TRUE(m_spSwimmer->AddAnimation(pSwimmer));
	SwitchOn(pSwimmer);
	bool bSplashed = false;
	float lowest = 10.0f;

	std::vector<unsigned char> rgba;
	for (int frame = 0; frame <= 300; ++frame) {
		if (frame == 0 || frame == 60 || frame == 300) {
			rgba = Picture(*pGate, *pRagdoll, *pSwimmer);
			char name[64];
			std::snprintf(name, sizeof name, "ragdoll_gate_%03d.png", frame);
			WritePNG(OutputPath(name), rgba, 160, 120);
		}
		if (frame == 300)
			break;
		WalkerFrame();
		if (frame == 0)
			pRagdoll->AddToppleImpulse(Vec3f(0, 0, 0.02f), 0);
		for (UI32 e = 0; e < pSwimmer->GetContactEventCount(); ++e)
			bSplashed |= pSwimmer->GetContactEvent(e).m_iKind == 7;
		pSwimmer->ClearContactEvents();
		if (frame >= 120)
			lowest = std::min(lowest, HipsAt(pSwimmer).y);
	}
	std::string why;
	EXPECT_TRUE(MatchesGolden("ragdoll_gate.png", rgba, 160, 120, 2, &why, "scene")) << why;
	EXPECT_TRUE(pRagdoll->IsAtRest(false));
	const Vec3f rest = HipsAt(pRagdoll);
	std::printf("hips at rest: %.3f %.3f %.3f\n", rest.x, rest.y, rest.z);
	EXPECT_LT(rest.y, 0.3f);
	// The door has turned a quarter about Y: its axis along x now runs along z.
	const CSGObject* pDoor = SG::Find(pGate->GetAnimation(), "door");
	ASSERT_NE(pDoor, nullptr);
	EXPECT_NEAR(std::fabs(pDoor->GetSpatial()->GetWorldMatrix().Row(0).z), 1.0f, 0.01f);

	// A push along x slides it towards the water.
	pRagdoll->AddPushImpulse(Vec3f(2, 0, 0), 0);
	for (int frame = 0; frame < 30; ++frame)
		WalkerFrame();
	const Vec3f slid = HipsAt(pRagdoll);
	std::printf("hips after the push: %.3f %.3f %.3f\n", slid.x, slid.y, slid.z);
	EXPECT_GT(slid.x, rest.x + 1.0f);
	// The one dropped over the water strip splashed and floats.
	const Vec3f afloat = HipsAt(pSwimmer);
	UI32 wet = 0;
	for (UI32 i = 0; i < pSwimmer->GetBodyCount(); ++i)
		wet += pSwimmer->GetBody(i).m_bInWater ? 1 : 0;
	std::printf("swimmer's hips: %.3f %.3f %.3f, %u in water, lowest %.3f\n", afloat.x, afloat.y, afloat.z, wet, lowest);
	EXPECT_TRUE(bSplashed);
	EXPECT_GT(wet, 0u);
	EXPECT_GT(lowest, 0.3f);
}
