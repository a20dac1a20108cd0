// The game objects' colour pass beside a yardstick in the same run: 200
// objects of one definition whose model carries three "FX_" nodes with an
// effect each, culled once per frame in the colour pass, their models
// counting the culls (BM_GameObjectColourPass), against a plain loop that
// makes the same 600 effect placements from the same nodes and the same 200
// model culls directly (BM_PlainObjectLoop). Both report microseconds per
// frame ("us_per_frame").
#include "engine/db/Database.h"
#include "engine/db/DBResource.h"
#include "engine/render/RenderContext.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/GameWorld.h"
#include "game/world/level/GameLocator.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/objects/GameObject.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace vorn;

namespace {

constexpr UI32 kBenchObjects = 200;
constexpr UI32 kColourPass = 0x1;

UI64 g_BenchCulls = 0;

// A model node that counts its culls and draws nothing; its copies count too.
class CCountingObjectNode : public CSGNode {
public:
	explicit CCountingObjectNode(const char* name = nullptr) : CSGNode(name) {}
	TSmartPtr<CSGObject> CreateNew() const override { return TSmartPtr<CSGObject>(new CCountingObjectNode()); }
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override {
		(void)pCamera;
		(void)pContext;
		++g_BenchCulls;
	}
};

struct SObjectBenchWorld {
	SObjectBenchWorld() : spDb(new CDatabase()) {
		RegisterWorldClasses(spDb);
		RegisterGameObjects(spDb);
		RegisterGameLocatorKinds(*spDb);
		RegisterGameLightKinds(*spDb);
		spDb->GetRoot().Rename("SG");
		const DBRef fx = spDb->GetRoot().GetOrCreateChild("fx");
		const DBRef def = spDb->GetRoot().GetOrCreateChild("defs").CreateChild("game_obj_def", "crate");
		TSmartPtr<CSGNode> model(new CCountingObjectNode("crate"));
		const char* const kNodes[] = {"FX_smoke01", "FX_spark01", "FX_glow01"};
		const char* const kKeys[] = {"FX_smoke", "FX_spark", "FX_glow"};
		for (UI32 i = 0; i < 3; ++i) {
			CSGNode* pNode = new CSGNode(kNodes[i]);
			Matrix43 m = Matrix43::Identity();
			m.SetRow(3, Vec3f(0.0f, 0.5f + Real(i) * 0.25f, 0.0f));
			pNode->SetTransform(m);
			model->AddChild(pNode);
			fx.GetOrCreateChild(kKeys[i]);
			String path("/fx.");
			path.Append(kKeys[i]);
			def.SetString(kKeys[i], path.GetText());
		}
		TSmartPtr<CDBResource> mesh(new CDBResource());
		mesh->SetName("mesh");
		mesh->SetObject(model);
		def.AddChild(DBRef(mesh.Get()), false);
		const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
		level.GetOrCreateChild("environment");
		spWorld = MakeRef<CGameWorld>();
		spWorld->Init(level);
		for (UI32 i = 0; i < kBenchObjects; ++i) {
			CWorldLocator at;
			at.m_transform = Matrix43::Identity();
			at.m_transform.SetRow(3, Vec3f(Real(i % 20) * 2.0f + 0.5f, 0.0f, Real(i / 20) * 2.0f + 0.5f));
			CWorldObject* pObject = spWorld->CreateObject(def, &at, CWorld::LOCAL_ID);
			if (IsKindOf(pObject, &CGameObject::s_ClassDesc))
				aObjects.push_back(static_cast<CGameObject*>(pObject));
		}
		context.m_uiLayerMask = kColourPass;
		context.m_pEnvironment = &env;
	}

	TSmartPtr<CDatabase> spDb;
	TSmartPtr<CGameWorld> spWorld;
	std::vector<CGameObject*> aObjects;
	SSGRenderContext context;
	CASInstanceEnv env;
};

SObjectBenchWorld& BenchWorld() {
	static SObjectBenchWorld s_World;
	return s_World;
}

void BM_GameObjectColourPass(benchmark::State& state) {
	SObjectBenchWorld& w = BenchWorld();
	for (auto _ : state) {
		for (CGameObject* pObject : w.aObjects)
			pObject->Cull(nullptr, &w.context);
		benchmark::ClobberMemory();
	}
	state.counters["us_per_frame"] =
		benchmark::Counter(Real(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["objects"] = Real(w.aObjects.size());
}

// The same placements and culls written out: each effect set from its
// node's transform composed with the object's, then the model culled in the
// object's environment.
void BM_PlainObjectLoop(benchmark::State& state) {
	SObjectBenchWorld& w = BenchWorld();
	for (auto _ : state) {
		for (CGameObject* pObject : w.aObjects) {
			const TArray<SAttachedFX>& attached = pObject->GetAttachedFX();
			for (UI32 i = 0; i < attached.GetCount(); ++i) {
				const SAttachedFX& entry = attached[i];
				CSGObject* pFollow = entry.m_Follow.Get();
				const Matrix43 world = pFollow ? SG::ComposeWorldMatrix(pFollow) : Matrix43::Identity();
				const Vec3f& o = entry.m_vOffset;
				const Vec3f& d = entry.m_vDirection;
				entry.m_spFX->SetPosition(world.Row(3) + world.Row(0) * o.x + world.Row(1) * o.y + world.Row(2) * o.z);
				entry.m_spFX->SetDirection(world.Row(0) * d.x + world.Row(1) * d.y + world.Row(2) * d.z);
			}
			CRefObject* pReplaced = w.context.m_pEnvironment;
			w.context.m_pEnvironment = pObject->GetInstanceEnv();
			pObject->GetModel()->Cull(nullptr, &w.context);
			w.context.m_pEnvironment = pReplaced;
		}
		benchmark::ClobberMemory();
	}
	state.counters["us_per_frame"] =
		benchmark::Counter(Real(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["objects"] = Real(w.aObjects.size());
}

} // namespace

BENCHMARK(BM_GameObjectColourPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainObjectLoop)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
