// "emitter" nodes from untrusted bytes: a node stream read into a database
// that knows the emitter kind; every emitter node of the tree read (any of
// its 56 keys of any type, NaN, infinite, huge or negative) is set up on a
// particle manager with a camera, stepped ten frames and drawn once on the
// plain device. The frames must end however large the rate (the loop stops
// at the pool's limit), no particle, visible entry or vertex may lie outside
// its pool, list or buffer, and every count given out comes back.
// A "game_events" node in the tree becomes a world's reactions: every event
// it names is fired twice on a small scene (a lamp, a door that animates),
// and the emitters its reactions start are stepped with the world; once the
// world goes, none of them is left on the manager.
#include "engine/core/io/MemoryStream.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/math/RandomSeed.h"
#include "engine/db/DBRef.h"
#include "engine/db/DBResource.h"
#include "engine/db/Database.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/Render.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/SGCamera.h"
#include "engine/world/World.h"
#include "engine/world/particles/DBParticleEmitter.h"
#include "engine/world/particles/ParticleManager.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace vorn;

namespace {

// The application's database: the content's three materials; the atlas has the frames the
// sample emitters name.
class CFuzzApp : public CEngineGameApp {
public:
	CFuzzApp() {
		m_spDb = new CDatabase();
		m_spDb->RegisterCreator(&CDBParticleEmitter::s_Creator);
		const DBRef materials = m_spDb->GetRoot().CreateChild("node", "particles").CreateChild("node", "materials");
		materials.CreateChild("node", "mat0");
		materials.CreateChild("node", "mat1").SetBool("additive", true);
		materials.CreateChild("node", "mat2").SetBool("alphaadd2", true);
		m_spAtlas = new CGenboxCollection();
		for (const char* name : {"PARTICLE_SPARK", "PARTICLE_SMOKE", "PARTICLE_DUST", "PARTICLE_GLOW", "a", "b"}) {
			TSmartPtr<SGenbox> spBox(new SGenbox());
			spBox->m_Name = name;
			spBox->m_fUWidth = spBox->m_fVHeight = 0.5f;
			m_spAtlas->Add(name, spBox);
		}
		SetDefaultGenboxCollection(m_spAtlas);
		CRender::Install(&m_Render);
		m_spCamera = new CSGCamera();
		m_spCamera->SetPerspective(1.0f, 90.0f, 1.0f, 400.0f);
		m_spCamera->LookAt(Vec3f(0, 2, -10), Vec3f(0, 0, 0), Vec3f(0, 1, 0));
	}
	CDatabase* GetDatabase(const char*) override { return m_spDb; }

	CRender m_Render;
	TSmartPtr<CDatabase> m_spDb;
	TSmartPtr<CGenboxCollection> m_spAtlas;
	TSmartPtr<CSGCamera> m_spCamera;
};

void Collect(const DBRef& node, std::vector<DBRef>& out, int depth) {
	if (node.IsNull() || depth > 64 || out.size() > 64)
		return;
	if (IsKindOf(node.Get(), &CDBParticleEmitter::s_ClassDesc))
		out.push_back(node);
	for (I32 i = 0; i < node.GetChildCount(); ++i)
		Collect(node.GetChild(i), out, depth + 1);
}

void Check(CParticleManager& manager) {
	if (manager.GetLiveCount() > manager.GetMaxParticles() || manager.GetCursor() >= CParticleManager::MAX_PARTICLES)
		std::abort();
	if (manager.GetVisible().GetCount() > manager.GetLiveCount())
		std::abort();
	UI32 written = 0;
	for (UI32 m = 0; m < manager.GetMaterialCount(); ++m) {
		const CParticleMaterial* p = manager.GetMaterial(m);
		if (p->m_uiWritten > p->m_uiLive || p->m_uiVertexCursor > 4 * manager.GetLiveCount())
			std::abort();
		written += p->m_uiWritten;
	}
	if (written > manager.GetLiveCount())
		std::abort();
}

// The level: a lamp, a door with the clips "open" and "shut", and the source
// node the events come from.
DBRef MakeLevel(CDatabase* pDb) {
	TSmartPtr<CSGGroup> spScene = MakeRef<CSGGroup>("scene");
	spScene->AddChild(MakeRef<CSGNode>("lamp"));
	TSmartPtr<CSGAnimation> spDoor = MakeRef<CSGAnimation>("door");
	spDoor->AddAnimation(new CAnimationInstance("open"));
	spDoor->AddAnimation(new CAnimationInstance("shut"));
	spScene->AddChild(spDoor);
	TSmartPtr<CSGNode> spSource = MakeRef<CSGNode>("source");
	Matrix43 at = Matrix43::Identity();
	at.SetRow(3, Vec3f(0.0f, 0.0f, 5.0f));
	spSource->SetTransform(at);
	spScene->AddChild(spSource);
	DBRef level = pDb->GetRoot().GetOrCreateChild("fuzz_level");
	level.RemoveChild("scene");
	TSmartPtr<CDBResource> spResource(new CDBResource());
	spResource->SetName("scene");
	spResource->SetObject(spScene);
	level.AddChild(DBRef(spResource.Get()), false);
	return level;
}

// Fires every event the tree's "game_events" names, twice, on a world of
// its own, and steps world and manager.
void RunWorldEvents(CFuzzApp& app, CParticleManager& manager, const DBRef& tree) {
	const DBRef root = app.m_spDb->GetRoot();
	root.RemoveChild("fuzz");
	root.RemoveChild("game_events");
	DBRef events = tree.GetName().Equals(String("game_events"), true) ? tree : tree.FindChild("game_events");
	if (events.IsNull())
		return;
	// The tree stays reachable as "/fuzz", so reactions can name its emitters.
	DBRef copy = tree.Clone();
	if (copy.IsNull())
		return;
	copy.SetName("fuzz", false);
	root.AddChild(copy, false);
	DBRef installed = events.Get() == tree.Get() ? copy : copy.FindChild("game_events");
	DBRef eventsCopy = installed.Clone();
	if (eventsCopy.IsNull())
		return;
	eventsCopy.SetName("game_events", false);
	root.AddChild(eventsCopy, false);
	CAudioManager audio;
	{
		TSmartPtr<CWorld> spWorld = MakeRef<CWorld>();
		spWorld->SetEventManagers(&audio, &manager);
		if (!spWorld->Init(MakeLevel(app.m_spDb)))
			std::abort();
		CSGObject* pSource = SG::Find(spWorld->GetSceneRoot(), "source");
		for (I32 i = 0; i < eventsCopy.GetChildCount() && i < 16; ++i) {
			CAnimationEvent event;
			event.m_strName = eventsCopy.GetChild(i).GetName();
			event.m_pSource = (i & 1) ? pSource : nullptr;
			for (UI32 fired = 0; fired < 2; ++fired) {
				event.m_uiFired = fired;
				spWorld->OnAnimationEvent(event);
			}
		}
		for (int frame = 0; frame < 10; ++frame) {
			spWorld->Update(1.0f / 30.0f);
			manager.BeginFrame();
			manager.Update(0, 1.0f / 30.0f);
			Check(manager);
		}
		manager.Render(nullptr);
		Check(manager);
	}
	if (manager.GetEmitters().GetCount() != 0)
		std::abort();
	audio.StopAll(true);
	root.RemoveChild("fuzz");
	root.RemoveChild("game_events");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 0x40000)
		return 0;
	static CFuzzApp* s_pApp = new CFuzzApp();
	static CParticleManager* s_pManager = new CParticleManager();
	CParticleManager& manager = *s_pManager;
	manager.Init();
	manager.SetCamera(s_pApp->m_spCamera);
	SRandomSeed::Shared().Reseed(1);

	CConstBufferStream stream(data, UI32(size));
	CDBNodePtr node = s_pApp->m_spDb->ReadNode(&stream);
	if (!node)
		return 0;
	std::vector<DBRef> definitions;
	Collect(DBRef(node), definitions, 0);
	std::vector<TSmartPtr<CParticleEmitter>> emitters;
	for (const DBRef& definition : definitions)
		if (TSmartPtr<CParticleEmitter> spEmitter = manager.CreateEmitter(definition, nullptr))
			emitters.push_back(spEmitter);
	for (int frame = 0; frame < 10; ++frame) {
		manager.BeginFrame();
		manager.Update(0, 1.0f / 30.0f);
		Check(manager);
	}
	manager.Render(nullptr);
	Check(manager);
	UI32 live = 0;
	for (const TSmartPtr<CParticleEmitter>& spEmitter : emitters)
		live += spEmitter->m_uiLive;
	if (live != manager.GetLiveCount())
		std::abort();
	emitters.clear();
	if (manager.GetEmitters().GetCount() != 0)
		std::abort();
	RunWorldEvents(*s_pApp, manager, DBRef(node));
	return 0;
}
