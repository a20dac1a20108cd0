// The particle manager's frame and positional sounds, each beside its
// yardstick in the same run:
// - CParticleManager::Update and BuildVertices with 1500 live particles of
//   three materials on the plain device, against a memcpy of the frame's
//   216 000 vertex bytes (4 vertices of 36 bytes a particle);
// - the back-to-front sort of the 1500 visible entries alone, to read its
//   share of BuildVertices;
// - CSound3D::Update for 24 positional sounds (one frame's worth at the
//   voice limit), without a device: the sound's own arithmetic.
#include "engine/audio/AudioManager.h"
#include "engine/core/math/RandomSeed.h"
#include "engine/db/Database.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/Render.h"
#include "engine/scene/SGCamera.h"
#include "engine/world/particles/DBParticleEmitter.h"
#include "engine/world/particles/ParticleManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace vorn;

namespace {

constexpr UI32 PARTICLES = CParticleManager::MAX_PARTICLES;
// The cast comes first, so the whole product is computed in size_t. Both factors come from the
// manager, so the memcpy yardstick follows a change of its particle limit or vertex size.
constexpr size_t FRAME_BYTES = size_t(PARTICLES) * 4 * CParticleManager::VERTEX_SIZE;

// The scene the frame and sort benchmarks share. The constructor builds everything up to a full
// set of emitted particles, so a benchmark that creates the app before its loop leaves the setup
// out of the timing.
class CBenchApp : public CEngineGameApp {
public:
	CBenchApp() {
		CRender::Install(&m_Render);
		m_spDb = new CDatabase();
		m_spDb->RegisterCreator(&CDBParticleEmitter::s_Creator);
		const DBRef particles = m_spDb->GetRoot().CreateChild("node", "particles");
		const DBRef materials = particles.CreateChild("node", "materials");
		materials.CreateChild("node", "mat0");
		materials.CreateChild("node", "mat1").SetBool("additive", true);
		materials.CreateChild("node", "mat2").SetBool("alphaadd2", true);
		const DBRef emitters = particles.CreateChild("node", "emitters");
		m_spAtlas = new CGenboxCollection();
		for (UI32 i = 0; i < 3; ++i) {
			// The digit ties the nodes together: for i = 1 the emitter node, its atlas entry and
			// its box0 value are all "e1", and its material is the "mat1" node made above.
			const char name[3] = {'e', char('0' + i), 0};
			const char material[5] = {'m', 'a', 't', char('0' + i), 0};
			TSmartPtr<SGenbox> spBox(new SGenbox());
			spBox->m_fUWidth = spBox->m_fVHeight = 0.5f;
			m_spAtlas->Add(name, spBox);
			const DBRef e = emitters.CreateChild("emitter", name);
			// A million units of life against steps of 1/6000 keeps particles from expiring while
			// the loop runs, so the load stays constant.
			e.SetReal("life_time", 1e6f);
			e.SetReal("width", 0.2f);
			e.SetReal("height", 0.2f);
			e.SetReal("gravity", -1.0f);
			e.SetReal("drag", 0.99f);
			e.SetReal("fade_out_time", 1.0f);
			e.SetString("material", material);
			e.SetString("box0", name);
		}
		SetDefaultGenboxCollection(m_spAtlas);
		m_Manager.Init();
		m_spCamera = new CSGCamera();
		m_spCamera->SetPerspective(1.0f, 90.0f, 1.0f, 400.0f);
		m_spCamera->LookAt(Vec3f(0, 5, -20), Vec3f(0, 0, 0), Vec3f(0, 1, 0));
		m_Manager.SetCamera(m_spCamera);
		// A fixed seed before anything is emitted makes random draws from the shared generator
		// repeat from run to run.
		SRandomSeed::Shared().Reseed(1);
		for (const char* path : {"/particles.emitters.e0", "/particles.emitters.e1", "/particles.emitters.e2"})
			m_aEmitters.push_back(m_Manager.AddEmitter(m_spDb->GetRoot().ResolvePath(path), nullptr));
		// Lays the particles on a grid of 50 columns, with heights cycling from 1 to 7. Particle 0
		// stands at x -10, z -5; particle 1499 at x 9.6, z 9.5 and height 2. Taking emitters by i
		// % 3 gives each material 500 particles, interleaved in emission order.
		for (UI32 i = 0; i < PARTICLES; ++i) {
			const Real x = Real(i % 50) * 0.4f - 10.0f, z = Real(i / 50) * 0.5f - 5.0f;
			m_aEmitters[i % 3]->EmitAt(Vec3f(x, 1.0f + Real(i % 7), z), Vec3f(0.1f, 0.5f, -0.1f), 0.0f);
		}
	}
	// The body runs before the members are destroyed, so both globals are reset while the renderer
	// and atlas still exist; otherwise the installed renderer pointer would dangle.
	~CBenchApp() override {
		m_aEmitters.clear();
		m_Manager.Clear();
		SetDefaultGenboxCollection(nullptr);
		CRender::Install(nullptr);
	}
	CDatabase* GetDatabase(const char*) override { return m_spDb; }

	CRender m_Render;
	TSmartPtr<CDatabase> m_spDb;
	TSmartPtr<CGenboxCollection> m_spAtlas;
	TSmartPtr<CSGCamera> m_spCamera;
	CParticleManager m_Manager;
	std::vector<TSmartPtr<CParticleEmitter>> m_aEmitters;
};

void BM_ParticleFrame(benchmark::State& state) {
	CBenchApp app;
	for (auto _ : state) {
		app.m_Manager.BeginFrame();
		// The small step keeps the cloud nearly in place: 6000 iterations add up to one unit of
		// time.
		app.m_Manager.Update(0, 1.0f / 6000.0f);
		app.m_Manager.BuildVertices();
		benchmark::ClobberMemory();
	}
	state.counters["live"] = Real(app.m_Manager.GetLiveCount());
	state.counters["visible"] = Real(app.m_Manager.GetVisible().GetCount());
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);

void BM_ParticleFrameMemcpy(benchmark::State& state) {
	std::vector<char> from(FRAME_BYTES, 1), to(FRAME_BYTES);
	for (auto _ : state) {
		std::memcpy(to.data(), from.data(), FRAME_BYTES);
		benchmark::DoNotOptimize(to.data());
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_ParticleFrameMemcpy)->Unit(benchmark::kMicrosecond);

// The sort BuildVertices runs, on the frame's visible entries as it finds
// them (their particles' order in the pool).
void BM_ParticleSort(benchmark::State& state) {
	CBenchApp app;
	app.m_Manager.BuildVertices();
	std::vector<CParticleManager::SVisible> found(app.m_Manager.GetVisible().begin(), app.m_Manager.GetVisible().end());
	// The list comes back already ordered by depth. Sorting by particle address restores the pool
	// order; without it the timed sort would run on sorted input.
	std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.m_pParticle < b.m_pParticle; });
	std::vector<CParticleManager::SVisible> work;
	for (auto _ : state) {
		// The sort works in place, so each pass needs a fresh unsorted copy. The copy is timed
		// too, but reuses the vector's storage after the first pass.
		work = found;
		std::sort(work.begin(), work.end(), [](const auto& a, const auto& b) { return a.m_fDepth > b.m_fDepth; });
		benchmark::DoNotOptimize(work.data());
	}
}
BENCHMARK(BM_ParticleSort)->Unit(benchmark::kMicrosecond);

void BM_Sound3DFrame(benchmark::State& state) {
	// Declared before the sounds, which are given its address, so it is destroyed after them.
	CAudioManager manager;
	std::vector<TSmartPtr<CSound3D>> sounds;
	for (UI32 i = 0; i < 24; ++i) {
		TSmartPtr<CSound3D> spSound(new CSound3D(nullptr, &manager, Vec3f(Real(i) * 3.0f - 30.0f, 0.0f, 10.0f)));
		spSound->m_fRange = 60.0f;
		spSound->m_fDoppler = 1.0f;
		spSound->SetVolume(1.0f);
		sounds.push_back(spSound);
	}
	Matrix43 m = Matrix43::Identity();
	Real t = 0.0f;
	for (auto _ : state) {
		t += 1.0f / 60.0f;
		for (UI32 i = 0; i < 24; ++i) {
			// The offset t moves every sound by 1/60 per frame of 1/60, a steady speed of 1 along
			// x, so the positions differ from frame to frame.
			m.SetRow(3, Vec3f(Real(i) * 3.0f - 30.0f + t, 0.0f, 10.0f));
			sounds[i]->SetTransform(m, 1.0f / 60.0f);
			sounds[i]->Update(1.0f / 60.0f);
		}
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_Sound3DFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
