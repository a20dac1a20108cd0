// The particle manager: its preparation (buffers for the whole pool with two
// triangles a particle, the sine table of the engine's turn, the materials
// with their textures, blending and shaders), the pool (a full pool, its
// limit), stepping (death before motion, spin, bounces) and Clear.
#include "engine/draw/DBDrawPlate.h"
#include "engine/render/TextureManager.h"
#include "engine/render/shader/ShaderFactory.h"
#include "engine/world/collision/Collision.h"
#include "engine/world/collision/Triangle.h"
#include "tests/draw/DrawTestSupport.h"
#include "tests/render/TestRender.h"
#include "tests/world/particles/ParticleRig.h"

#include <cmath>
#include <limits>

using namespace vorn;
using namespace vorn::particle_test;

namespace {

// Added to the rig's base text, which supplies mat0 and mat1. Emitters a and b use different
// materials, so a count that goes to the wrong emitter or material shows up. The bouncy emitter
// lives 10 seconds, long enough for the 4 seconds of bouncing stepped below.
const char* MANAGER_EMITTERS =
	"node particles { node emitters {\n"
	"  emitter a { real life_time = 1; string material = \"mat0\"; string box0 = \"left\"; }\n"
	"  emitter b { real life_time = 1; string material = \"mat1\"; string box0 = \"right\"; }\n"
	"  emitter bouncy { real life_time = 10; bool bounce = true; real bounciness = 0.5; real bounce_offset = 1;\n"
	"                   string material = \"mat0\"; string box0 = \"left\"; }\n"
	"} }\n";

class ParticleManagerTest : public ::testing::Test {
protected:
	ParticleManagerTest() : m_Rig(MANAGER_EMITTERS) {}
	CParticleManager& Manager() { return m_Rig.m_Manager; }
	// Built afresh for each test, so each one starts with an empty pool, the cursor at 0 and the
	// rig's fixed random seeds.
	CParticleRig m_Rig;
};

// Hands out a texture of the render device's class for every request.
class CTextureSource : public IDBTextureSource {
public:
	// A new object per request, so comparing pointers tells the plate's texture from one set on a
	// texture node.
	TSmartPtr<CRefObject> LoadTexture(const char*, UI32) override { return TSmartPtr<CRefObject>(new CTexture()); }
	void SetLoadFlag(bool) override {}
	void SetResourceList(TArray<CProxyObject*>*) override {}
	void ClearResourceList() override {}
};

// Every ray hits one triangle halfway, whose class flags the test sets.
class CHalfwayCollision : public CCollision {
public:
	CHalfwayCollision() { m_Triangle.m_vNormal = Vec3f(0.0f, 1.0f, 0.0f); }
	bool RayCast(SColRay& ray) override {
		// Copied before the results are written, so the test sees the segment as the manager asked
		// for it.
		m_LastRay = ray;
		ray.m_fFraction = 0.5f;
		// Points into this object, so the collision must outlive any use of the ray's result.
		ray.m_pTriangle = &m_Triangle;
		return true;
	}
	CTriangle m_Triangle;
	SColRay m_LastRay;
};

} // namespace

TEST(ParticleManagerInit, MakesTheBuffersTheSineTableAndTheMaterialsInOrder) {
	CRender render;
	// The device has to be in place before Init makes its buffers. The inner block ends the
	// manager and the application before the device is taken away again.
	CRender::Install(&render);
	{
		test::CDatabaseApp app;
		const DBRef materials = app.m_Database.GetRoot().CreateChild("node", "particles").CreateChild("node", "materials");
		const DBRef additive = materials.CreateChild("node", "mat0");
		additive.SetBool("additive", true);
		additive.SetBool("alphaadd", true); // the first true flag wins
		additive.SetI32("layermask", 6);
		materials.CreateChild("node", "mat1").SetBool("alphaadd2", true);
		// There is no mat2, and the numbered names are read only up to the first one missing,
		// which leaves two materials.
		materials.CreateChild("node", "mat3").SetBool("alphaadd", true); // after the gap: not read

		CParticleManager manager;
		manager.Init();
		ASSERT_TRUE(manager.IsInitialised());
		// Four vertices for each of the 1500 particles give 6000, and two triangles of three
		// indices each give 9000.
		EXPECT_EQ(manager.GetVertexBuffer().m_uiCount, 6000u);
		EXPECT_EQ(manager.GetVertexBuffer().m_uiVertexSize, 36u);
		EXPECT_EQ(manager.GetVertexBuffer().GetAttributeOffset(0), 0u);
		ASSERT_EQ(manager.GetIndexBuffer().m_uiCount, 9000u);
		EXPECT_EQ(manager.GetIndexBuffer().m_usPrimitiveType, UI16(PRIM_TRIANGLES));
		const UI16* pIndices =
			static_cast<const UI16*>(render.LockIndexBuffer(const_cast<SIndexBuffer*>(&manager.GetIndexBuffer()), 0, 9000));
		ASSERT_NE(pIndices, nullptr);
		// Particle n uses vertices 4n + {0, 1, 2, 2, 1, 3}; the two triangles share the edge
		// between corners 1 and 2. For the last particle, n = 1499, the vertices start at 5996 and
		// the indices at 1499 × 6 = 8994.
		const UI16 first[6] = {0, 1, 2, 2, 1, 3};
		const UI16 last[6] = {5996, 5997, 5998, 5998, 5997, 5999};
		for (int k = 0; k < 6; ++k) {
			EXPECT_EQ(pIndices[k], first[k]);
			EXPECT_EQ(pIndices[8994 + k], last[k]);
		}
		EXPECT_NEAR(manager.GetSin(90.0f), 1.0f, 1e-3f);
		EXPECT_NEAR(manager.GetCos(0.0f), 1.0f, 1e-3f);
		EXPECT_NEAR(manager.GetCos(180.0f), -1.0f, 1e-3f);
		// Compared exactly, since a full turn must land on the same table entry as zero and not
		// merely near its value.
		EXPECT_EQ(manager.GetSin(360.0f), manager.GetSin(0.0f));
		// Angles no conversion holds still land in the table.
		for (Real wild : {1e30f, -1e30f, std::numeric_limits<Real>::infinity(), std::numeric_limits<Real>::quiet_NaN()})
			EXPECT_LE(std::fabs(manager.GetSin(wild)), 1.0f) << wild;

		ASSERT_EQ(manager.GetMaterialCount(), 2u);
		EXPECT_EQ(manager.GetMaterial(0)->GetBlendKind(), 2u);
		EXPECT_EQ(manager.GetMaterial(0)->GetStateBits(), 0x12A0u);
		EXPECT_EQ(manager.GetMaterial(0)->GetLayerMask(), 6u);
		EXPECT_EQ(manager.GetMaterial(1)->GetBlendKind(), 4u);
		EXPECT_EQ(manager.GetMaterial(1)->GetStateBits(), 0x10A0u);
		// No "layermask" is given for mat1, so this is the default mask.
		EXPECT_EQ(manager.GetMaterial(1)->GetLayerMask(), 1u);
		EXPECT_EQ(manager.GetMaterial(1)->GetCall().m_pIndexBuffer, &manager.GetIndexBuffer());
		// A second preparation starts over rather than adding to the list.
		manager.Init();
		EXPECT_EQ(manager.GetMaterialCount(), 2u);
	}
	CRender::Install(nullptr);
}

TEST(ParticleManagerInit, MaterialsTakeTheirTextureFromAPlateOrATextureAndAKnownShader) {
	CRender render;
	test::SInstalled installed(&render);
	test::CDatabaseApp app;
	TSmartPtr<CGenboxCollection> spAtlas(new CGenboxCollection());
	// The atlas is shared by the whole application, so it must be set before the emitter below
	// looks up its box by name, and it is taken back at the end of the test.
	SetDefaultGenboxCollection(spAtlas);
	CTextureSource textures;
	TSmartPtr<CDrawPlate> spPlate(new CDrawPlate());
	// Reading the plate also fills the atlas; nothing else here adds boxes to it, so the "icon"
	// box used below comes from this file.
	ASSERT_TRUE(test::ReadPlateFile(spPlate, test::AtlasFixtureDir() + "/second.plate", "t.png", &textures, spAtlas));
	const DBRef root = app.m_Database.GetRoot();
	TSmartPtr<CDBDrawPlate> spPlateNode(new CDBDrawPlate());
	spPlateNode->SetName("glow");
	root.GetNode()->AddChild(CDBNodePtr(spPlateNode.Get()));
	spPlateNode->SetObject(spPlate);
	TSmartPtr<CDBTexture> spTextureNode(new CDBTexture());
	spTextureNode->SetName("smoke");
	root.GetNode()->AddChild(CDBNodePtr(spTextureNode.Get()));
	TSmartPtr<CTexture> spTexture(new CTexture());
	spTextureNode->SetObject(spTexture);

	const DBRef materials = root.CreateChild("node", "particles").CreateChild("node", "materials");
	const DBRef plated = materials.CreateChild("node", "mat0");
	plated.SetString("plate_ref", "/glow");
	plated.SetString("plate", "/smoke"); // the plate wins
	plated.SetString("shader", "abc"); // not four characters
	const DBRef linked = materials.CreateChild("node", "mat1");
	linked.SetString("plate_ref", "/smoke"); // no plate node: the link is taken
	linked.SetString("plate", "/smoke");
	linked.SetBool("lightmap", true);
	const DBRef bare = materials.CreateChild("node", "mat2");
	// A path that leads nowhere leaves the texture null, but the material is still made and
	// counted.
	bare.SetString("plate_ref", "/nowhere");
	bare.SetString("shader", "zzzz"); // unknown to the factory
	bare.SetBool("lightmap", true);

	CParticleManager manager;
	manager.Init();
	ASSERT_EQ(manager.GetMaterialCount(), 3u);
	EXPECT_EQ(manager.GetMaterial(0)->GetTexture(), spPlate->GetTexture());
	// The unusable shader name is passed over and, with no lightmap flag, the default remains. In
	// mat2 an unknown name is passed over too, but the flag then selects the lightmap shader.
	EXPECT_EQ(manager.GetMaterial(0)->GetShaderId(), SHADER_DEFAULT);
	EXPECT_EQ(manager.GetMaterial(1)->GetTexture(), spTexture.Get());
	EXPECT_EQ(manager.GetMaterial(1)->GetShaderId(), SHADER_LIGHTMAP);
	EXPECT_EQ(manager.GetMaterial(1)->GetShader(), CShaderFactory::Get()->GetShader(SHADER_LIGHTMAP));
	EXPECT_EQ(manager.GetMaterial(2)->GetTexture(), nullptr);
	EXPECT_EQ(manager.GetMaterial(2)->GetShaderId(), SHADER_LIGHTMAP);

	// Without "material" a frame takes the first material of its box's texture.
	TSmartPtr<CDBParticleEmitter> spNode(new CDBParticleEmitter());
	// The box lies on the plate's texture, which mat0 carries, so the frame has to find mat0
	// although the node names no material.
	spNode->SetString("box0", "icon");
	CParticleEmitter emitter;
	EXPECT_EQ(emitter.Setup(DBRef(spNode.Get()), &manager, nullptr), 1);
	ASSERT_EQ(emitter.GetFrameCount(), 1u);
	EXPECT_EQ(emitter.GetFrame(0).m_pMaterial, manager.GetMaterial(0));
	EXPECT_EQ(emitter.GetFrame(0).m_afUV[2], 8.0f / 64.0f);
	manager.Clear();
	SetDefaultGenboxCollection(nullptr);
}

TEST_F(ParticleManagerTest, AFullPoolReplacesTheParticleAtTheCursor) {
	TSmartPtr<CParticleEmitter> spA = m_Rig.Make("a", false);
	TSmartPtr<CParticleEmitter> spB = m_Rig.Make("b", false);
	for (UI32 i = 0; i < CParticleManager::MAX_PARTICLES; ++i)
		spA->Emit();
	EXPECT_EQ(Manager().GetLiveCount(), 1500u);
	// The cursor has wrapped from 1500 to 0, so the next birth takes the first slot although a
	// live particle holds it.
	EXPECT_EQ(Manager().GetCursor(), 0u);
	spB->Emit();
	EXPECT_EQ(Manager().GetLiveCount(), 1500u);
	EXPECT_EQ(Manager().GetCursor(), 1u);
	EXPECT_EQ(Manager().GetParticle(0).m_Emitter.Get(), spB.Get());
	// The replaced particle is given back to its own emitter and material before the slot changes
	// hands: 1500 − 1 = 1499 for a, and 1 for b. The two live counts still add up to the pool's.
	EXPECT_EQ(spA->m_uiLive, 1499u);
	EXPECT_EQ(spB->m_uiLive, 1u);
	EXPECT_EQ(Manager().GetMaterial(0)->m_uiLive, 1499u);
	EXPECT_EQ(Manager().GetMaterial(1)->m_uiLive, 1u);
}

TEST_F(ParticleManagerTest, TheLimitKeepsToOneToFifteenHundredAndGivesBackWhatItCuts) {
	// Zero is raised to 1 and 5000 is cut to 1500. The largest request comes last, so the limit is
	// back at the full pool when the ten particles below are emitted.
	const struct {
		UI32 asked, limit;
	} cases[] = {{0, 1}, {1, 1}, {2, 2}, {5000, 1500}};
	for (const auto& c : cases) {
		Manager().SetMaxParticles(c.asked);
		EXPECT_EQ(Manager().GetMaxParticles(), c.limit) << c.asked;
	}
	TSmartPtr<CParticleEmitter> spA = m_Rig.Make("a", false);
	for (int i = 0; i < 10; ++i)
		spA->Emit();
	// Cutting 10 to 4 gives up six particles, and the pool, the emitter and the material must each
	// count them off.
	Manager().SetMaxParticles(4);
	EXPECT_EQ(Manager().GetLiveCount(), 4u);
	EXPECT_EQ(spA->m_uiLive, 4u);
	EXPECT_EQ(Manager().GetMaterial(0)->m_uiLive, 4u);
	// With the limit reached, a birth replaces a particle instead of adding a fifth.
	spA->Emit();
	EXPECT_EQ(Manager().GetLiveCount(), 4u);
}

TEST_F(ParticleManagerTest, ADyingParticleGoesBeforeItMovesAndItsReplacementStepsTheSameFrame) {
	TSmartPtr<CParticleEmitter> spA = m_Rig.Make("a", false);
	// The last argument is added to the emitter's life of 1 second, so −0.95 leaves 0.05, less
	// than the 0.1 second frame below.
	spA->EmitAt(Vec3f(0, 0, 5), Vec3f(0, 10, 0), -0.95f); // 0.05 s left
	spA->EmitAt(Vec3f(0, 0, 6), Vec3f(0, 0, 0), 0.0f);
	spA->EmitAt(Vec3f(0, 0, 7), Vec3f(1, 0, 0), 0.0f);
	EXPECT_EQ(spA->EmitAt(Vec3f(), Vec3f(), -1.0f), nullptr); // no life left to give
	m_Rig.Frame(0.1f);
	ASSERT_EQ(Manager().GetLiveCount(), 2u);
	// The cursor falls back to the live count, so the next birth takes the slot just freed at the
	// end.
	EXPECT_EQ(Manager().GetCursor(), 2u);
	EXPECT_EQ(spA->m_uiLive, 2u);
	EXPECT_EQ(Manager().GetMaterial(0)->m_uiLive, 2u);
	// The last particle (z = 7) filled the dead one's slot 0 and was still stepped in this frame:
	// 1 unit a second × 0.1 = 0.1. Had the step gone on to slot 1 at once, it would still be at x
	// = 0.
	EXPECT_EQ(Manager().GetParticle(0).m_vPosition, Vec3f(0.1f, 0.0f, 7.0f));
	EXPECT_EQ(Manager().GetParticle(1).m_vPosition, Vec3f(0.0f, 0.0f, 6.0f));
}

TEST_F(ParticleManagerTest, SpinWrapsTheAngleAndNothingStepsWithoutACamera) {
	TSmartPtr<CParticleEmitter> spA = m_Rig.Make("a", false);
	SParticle* p = spA->EmitAt(Vec3f(0, 0, 5), Vec3f(0, 1, 0), 0.0f);
	// One step of a thirtieth of a second adds the spin of 1 to 359; the 360 it reaches is stored
	// as 0.
	p->m_fAngle = 359.0f;
	p->m_fSpin = 1.0f;
	m_Rig.m_Manager.SetCamera(nullptr);
	m_Rig.Frame(1.0f / 30.0f);
	EXPECT_EQ(p->m_fAngle, 359.0f);
	EXPECT_EQ(p->m_vPosition, Vec3f(0, 0, 5));
	m_Rig.m_Manager.SetCamera(m_Rig.m_spCamera);
	m_Rig.Frame(1.0f / 30.0f);
	EXPECT_EQ(p->m_fAngle, 0.0f);
	// Bit 0 holds the particles; emitters still run.
	m_Rig.m_Manager.Update(CParticleManager::UPDATE_SKIP_PARTICLES, 0.5f);
	EXPECT_EQ(p->m_fAngle, 0.0f);
}

TEST_F(ParticleManagerTest, BouncingWithoutCollisionComesToRestAboveTheOffset) {
	TSmartPtr<CParticleEmitter> spEmitter = m_Rig.Make("bouncy", false);
	// The fall starts above the bounce offset of 1. With no collision system set, that height
	// itself acts as the floor.
	SParticle* p = spEmitter->EmitAt(Vec3f(0.0f, 1.5f, 5.0f), Vec3f(0.5f, -3.0f, 0.0f), 0.0f);
	p->m_fGravity = -9.8f;
	p->m_fSpin = 2.0f;
	for (int i = 0; i < 120; ++i)
		m_Rig.Frame(1.0f / 30.0f);
	// After 4 seconds the particle lies a little above the offset. Gravity and spin are cleared
	// along with the vertical speed, so later frames neither pull it down nor turn it.
	EXPECT_FLOAT_EQ(p->m_vPosition.y, 1.075f);
	EXPECT_EQ(p->m_vVelocity.y, 0.0f);
	EXPECT_EQ(p->m_fGravity, 0.0f);
	EXPECT_EQ(p->m_fSpin, 0.0f);
}

TEST_F(ParticleManagerTest, BouncingOnACollisionSystemStopsAtTheHitOrReflects) {
	TSmartPtr<CHalfwayCollision> spCollision(new CHalfwayCollision());
	Manager().SetCollision(spCollision);
	TSmartPtr<CParticleEmitter> spEmitter = m_Rig.Make("bouncy", false);

	// A triangle that stops particles: the hit point, the velocity kept.
	spCollision->m_Triangle.m_uiClassFlags = CTriangle::CLASS_PARTICLE_STOP;
	// In half a second the particle would go from y = 3 to 0. The ray is cast lower by the bounce
	// offset of 1, so it runs from about 2 to about −1, with both ends moved slightly, as checked
	// below.
	SParticle* p = spEmitter->EmitAt(Vec3f(0.0f, 3.0f, 5.0f), Vec3f(0.0f, -6.0f, 0.0f), 0.0f);
	m_Rig.Frame(0.5f);
	const SColRay& ray = spCollision->m_LastRay;
	EXPECT_NEAR(ray.m_vStart.y, 2.0001f, 1e-6f);
	EXPECT_NEAR(ray.m_vEnd.y, -1.0f + 3.0f * 1e-4f, 1e-6f) << "the segment stops short of the new position";
	// The hit lies halfway between 2.0001 and −0.9997, at 0.5002; adding the offset back puts the
	// particle at about 1.5002.
	const Vec3f hit = ray.m_vStart + (ray.m_vEnd - ray.m_vStart) * 0.5f + Vec3f(0.0f, 1.0f, 0.0f);
	EXPECT_EQ(p->m_vPosition, hit);
	EXPECT_EQ(p->m_vVelocity, Vec3f(0.0f, -6.0f, 0.0f));

	// A floor: a fast particle reflects off it at half its speed, off a
	// normal shaken by up to 0.05 on each axis.
	spCollision->m_Triangle.m_uiClassFlags = 0;
	p->m_vVelocity = Vec3f(0.0f, -6.0f, 0.0f);
	m_Rig.Frame(0.5f);
	// Half of the 6 units a second comes back upwards, which gives 3. The tolerance leaves room
	// for the shaken normal.
	EXPECT_NEAR(p->m_vVelocity.y, 3.0f, 0.7f);
	// A slow one rests on it.
	p->m_vVelocity = Vec3f(0.5f, -0.5f, 0.0f);
	// Set again so that the zero checked below must come from coming to rest. The sideways speed
	// is kept.
	p->m_fGravity = -9.8f;
	m_Rig.Frame(0.1f);
	EXPECT_EQ(p->m_vVelocity.y, 0.0f);
	EXPECT_EQ(p->m_vVelocity.x, 0.5f);
	EXPECT_EQ(p->m_fGravity, 0.0f);
}

TEST_F(ParticleManagerTest, ClearReleasesMaterialsAndBuffersAndUnlinksLiveEmitters) {
	TSmartPtr<CParticleEmitter> spA = m_Rig.Make("a", false);
	spA->Emit();
	// A weak reference does not keep the material alive, so a null after Clear shows that nothing,
	// the surviving emitter included, still owns it.
	TWeakRef<CParticleMaterial> material(Manager().GetMaterial(0));
	// The rig's destructor calls Clear once more, so it also has to work on a manager already
	// emptied.
	Manager().Clear();
	EXPECT_EQ(Manager().GetMaterialCount(), 0u);
	EXPECT_EQ(material.Get(), nullptr);
	EXPECT_EQ(Manager().GetLiveCount(), 0u);
	EXPECT_EQ(Manager().GetVertexBuffer().m_spData.Get(), nullptr);
	EXPECT_EQ(Manager().GetIndexBuffer().m_spData.Get(), nullptr);
	// The emitter outlives the call through the test's own pointer, so its link to the list has to
	// be cut rather than left pointing into the manager.
	EXPECT_EQ(spA->GetList(), nullptr);
	EXPECT_EQ(Manager().GetEmitters().GetCount(), 0);
}
