// The game's culler on a level of 64 x 64 cells of 16 units: 50 000 static
// boxes and 2 000 live objects that move every frame. A frame moves the
// live objects, tells the culler of each (OnEntryMoved) and collects what a
// camera over the level sees (CullEntries), against the same moves and a
// brute-force loop that tests every object's sphere against the frustum
// (BM_BruteForceSphereFrame). The culler runs twice: as a level is put
// together (BM_GameCullerFrame: statics one by one, every cell change
// rebuilds the tree) and as a level is played (BM_BakedGameCullerFrame: read
// back from its bake, statics merged per cell, the tree kept from loading).
// All report microseconds per frame ("us_per_frame") and the share of
// objects in view ("visible").
// The camp's scene as the content ships it, baked ("basecamp.qdc"), is read
// back (BM_BakedCampRead) beside zlib's uncompress of the same bytes
// (BM_BakedCampUncompress).
#include "engine/core/io/MemoryStream.h"
#include "engine/platform/FileDeviceIOS.h"
#include "engine/render/Render.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "engine/world/WorldObject.h"
#include "game/world/render/AppRenderMaterial.h"
#include "game/world/scene/GameCuller.h"
#include "tests/platform/TempRoots.h"
#include "tests/scene/mesh/MeshTestUtil.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

constexpr UI32 kCullerBenchCells = 64;
constexpr UI32 kCullerBenchCellSize = 16;
constexpr UI32 kCullerBenchStatics = 50000;
constexpr UI32 kCullerBenchMovers = 2000;
constexpr float kCullerBenchSide = float(kCullerBenchCells * kCullerBenchCellSize);

// A live object: a world object whose model is a box.
class CCullerBenchMover : public CWorldObject {
public:
	explicit CCullerBenchMover(CSGObject* pModel) { m_spModel = pModel; }
};

Matrix43 CullerBenchPlace(const Vec3f& at, float scale) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(0, Vec3f(scale, 0, 0));
	m.SetRow(1, Vec3f(0, scale, 0));
	m.SetRow(2, Vec3f(0, 0, scale));
	m.SetRow(3, at);
	return m;
}

TSmartPtr<CSGSpatial> CullerBenchBox(const Vec3f& at, float half) {
	TSmartPtr<CSGSpatial> sp = MakeRef<CSGSpatial>();
	sp->m_Box.m_vExtent = Vec3f(half, half, half);
	sp->m_Local.m_Sphere.m_fRadius = half * 1.7320508f;
	sp->SetTransform(CullerBenchPlace(at, 1.0f));
	sp->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
	return sp;
}

// A cube of half size 1 in one flat colour: the statics share it, each
// scaled to its size, so that the bake has geometry to merge.
TSmartPtr<CPolyMesh> CullerBenchCube() {
	std::vector<SMeshVertex> vertices;
	for (UI32 i = 0; i < 8; ++i)
		vertices.push_back({(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, 0xFF808080u});
	static const UI16 s_aFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
	std::vector<UI16> indices;
	for (const auto& f : s_aFaces)
		for (UI32 k : {0u, 1u, 2u, 0u, 2u, 3u})
			indices.push_back(f[k]);
	return MakeMesh(vertices, indices, {Range(0, 0, UI32(indices.size()), 0, 7)}, FlatMaterials({0xFF808080u}));
}

std::vector<byte> CullerBenchWrite(CResourceManager& manager, const CSGObject* pObject) {
	CMemoryStream stream;
	if (!manager.GetObjectFactory().WriteToStream(pObject, &stream))
		return {};
	return std::vector<byte>(stream.GetData(), stream.GetData() + stream.GetSize());
}

TSmartPtr<CGameCuller> CullerBenchRead(CResourceManager& manager, const std::vector<byte>& bytes) {
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	TSmartPtr<CSerializable> sp = manager.ReadStream(&stream);
	return IsKindOf(sp, &CGameCuller::s_ClassDesc) ? static_cast<CGameCuller*>(sp.Get()) : nullptr;
}

// The live objects of one culler: their models, headings and entries.
struct SCullerBenchMovers {
	void Add(CGameCuller& culler, const Vec3f& at, float heading) {
		TSmartPtr<CSGSpatial> spBox = CullerBenchBox(at, 0.5f);
		TSmartPtr<CCullerBenchMover> spMover = MakeRef<CCullerBenchMover>(spBox);
		culler.AddChild(spMover);
		aMovers.push_back(spMover);
		aModels.push_back(spBox.Get());
		aHeadings.push_back(heading);
	}

	// Each live object takes a step along its heading, kept on the level.
	void Move() {
		for (size_t i = 0; i < aModels.size(); ++i) {
			CSGSpatial* pModel = aModels[i];
			Matrix43 m = pModel->m_World.m_mMatrix;
			Vec3f at = m.Row(3) + Vec3f(std::cos(aHeadings[i]), 0.0f, std::sin(aHeadings[i])) * 0.25f;
			at.x = std::fmod(at.x + kCullerBenchSide, kCullerBenchSide);
			at.z = std::fmod(at.z + kCullerBenchSide, kCullerBenchSide);
			m.SetRow(3, at);
			pModel->SetTransform(m);
			pModel->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
		}
	}

	// The game's objects hold on to their entries; the culler's own lookup
	// walks the whole list, so it is asked once, before the frames.
	std::vector<CSGCuller::Dynamic*> Entries(CGameCuller& culler) const {
		std::vector<CSGCuller::Dynamic*> entries;
		for (const TSmartPtr<CCullerBenchMover>& spMover : aMovers)
			if (CSGCuller::Dynamic* pEntry = culler.FindDynamic(spMover))
				entries.push_back(pEntry);
		return entries;
	}

	std::vector<TSmartPtr<CCullerBenchMover>> aMovers;
	std::vector<CSGSpatial*> aModels;
	std::vector<float> aHeadings;
};

struct SCullerBenchLevel {
	SCullerBenchLevel() {
		CRender::Install(&render);
		manager.GetObjectFactory().Register(&CGameCuller::s_Creator);
		spCuller = MakeRef<CGameCuller>();
		spCuller->SetGrid(Vec3f(0, 0, 0), kCullerBenchCellSize, kCullerBenchCells, kCullerBenchCells);
		UI32 seed = 2024;
		const auto next = [&seed]() {
			seed = seed * 1664525u + 1013904223u;
			return float((seed >> 8) & 0xFFFF) / 65535.0f;
		};
		TSmartPtr<CPolyMesh> spCube = CullerBenchCube();
		for (UI32 i = 0; i < kCullerBenchStatics; ++i) {
			const Vec3f at(kCullerBenchSide * next(), 1.0f, kCullerBenchSide * next());
			TSmartPtr<CSGPolyShape> spShape = MakeRef<CSGPolyShape>();
			spShape->SetMesh(spCube);
			spShape->SetTransform(CullerBenchPlace(at, 0.4f + next()));
			spShape->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
			spShape->GetBoundingSphere();
			spCuller->AddChild(spShape);
			aObjects.push_back(spShape.Get());
		}
		// The level as it ships: its statics merged per cell, read back.
		bytes = CullerBenchWrite(manager, spCuller);
		spBaked = CullerBenchRead(manager, bytes);
		for (UI32 i = 0; i < kCullerBenchMovers; ++i) {
			const Vec3f at(kCullerBenchSide * next(), 1.0f, kCullerBenchSide * next());
			const float heading = 6.2831853f * next();
			movers.Add(*spCuller, at, heading);
			if (spBaked)
				bakedMovers.Add(*spBaked, at, heading);
			aObjects.push_back(movers.aModels.back());
		}
		// Over the level's middle, looking across a part of it.
		spCamera = MakeRef<CSGCamera>();
		spCamera->SetPerspective(4.0f / 3.0f, 60.0f, 1.0f, 200.0f);
		spCamera->LookAtPoint(Vec3f(512, 40, 512), Vec3f(640, 0, 620));
		spCamera->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
		spCamera->UpdateFrustum();
	}
	~SCullerBenchLevel() { CRender::Install(nullptr); }

	CRender render;
	CResourceManager manager {nullptr};
	TSmartPtr<CGameCuller> spCuller;
	TSmartPtr<CGameCuller> spBaked;
	std::vector<byte> bytes;
	TSmartPtr<CSGCamera> spCamera;
	SCullerBenchMovers movers;
	SCullerBenchMovers bakedMovers;
	// Every object of the level, statics and the unbaked culler's movers'
	// models: what the brute force tests.
	std::vector<CSGObject*> aObjects;
};

SCullerBenchLevel& CullerBenchLevel() {
	static SCullerBenchLevel s_Level;
	return s_Level;
}

// Moves, tells the culler and collects; "visible" counts the objects the
// collected entries stand for (a merged node stands for its cell's statics).
void CullerBenchFrames(benchmark::State& state, CGameCuller& culler, SCullerBenchMovers& movers) {
	SCullerBenchLevel& level = CullerBenchLevel();
	const std::vector<CSGCuller::Dynamic*> entries = movers.Entries(culler);
	size_t collected = 0;
	for (auto _ : state) {
		movers.Move();
		for (CSGCuller::Dynamic* pEntry : entries)
			culler.OnEntryMoved(pEntry);
		culler.CullEntries(level.spCamera, nullptr);
		// An entry is collected once a pass: the next pass starts with the
		// marks cleared, as the culler's Cull clears them (only the collected
		// ones carry a mark).
		const TArray<CSGCuller::Dynamic*>& seen = culler.GetVisibleEntries();
		collected = seen.GetCount();
		for (UI32 i = 0; i < seen.GetCount(); ++i)
			seen[i]->m_uiFlags &= ~CSGCuller::ENTRY_COLLECTED;
		benchmark::ClobberMemory();
	}
	state.counters["movers_found"] = double(entries.size());
	state.counters["entries"] = double(culler.GetEntryCount());
	state.counters["collected"] = double(collected);
	state.counters["us_per_frame"] =
		benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GameCullerFrame(benchmark::State& state) {
	SCullerBenchLevel& level = CullerBenchLevel();
	CullerBenchFrames(state, *level.spCuller, level.movers);
	state.counters["visible"] = state.counters["collected"] / double(level.aObjects.size());
}

void BM_BakedGameCullerFrame(benchmark::State& state) {
	SCullerBenchLevel& level = CullerBenchLevel();
	if (!level.spBaked) {
		state.SkipWithError("the bake did not read back");
		return;
	}
	CullerBenchFrames(state, *level.spBaked, level.bakedMovers);
	state.counters["bake_bytes"] = double(level.bytes.size());
}

// The yardstick: the same moves, then every object's world sphere against
// the frustum.
void BM_BruteForceSphereFrame(benchmark::State& state) {
	SCullerBenchLevel& level = CullerBenchLevel();
	size_t visible = 0;
	std::vector<CSGObject*> seen;
	seen.reserve(level.aObjects.size());
	for (auto _ : state) {
		level.movers.Move();
		seen.clear();
		const SFrustum& frustum = level.spCamera->GetFrustum();
		for (CSGObject* pObject : level.aObjects) {
			const SSphere& s = pObject->GetSpatial()->m_World.m_Sphere;
			if (!frustum.IsSphereOutside(s.m_vCentre, s.m_fRadius))
				seen.push_back(pObject);
		}
		visible = seen.size();
		benchmark::DoNotOptimize(seen.data());
		benchmark::ClobberMemory();
	}
	state.counters["us_per_frame"] =
		benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["visible"] = double(visible) / double(level.aObjects.size());
}

// ---- the camp's baked scene ------------------------------------------------------------

// The content build's camp scene, which ships baked: read back and written
// again, its bytes are the bake the camp ships. Its bytes and their zlib form.
struct SCampBake {
	SCampBake() {
		CRender::Install(&render);
		manager.GetObjectFactory().Register(&CGameCuller::s_Creator);
		// The pond wears the game's scrolling material.
		manager.GetObjectFactory().Register(&CAppRenderMaterialArray::s_Creator);
		const std::filesystem::path content = std::filesystem::path(VORN_FIXTURE_DIR).parent_path() / "content";
		const CTempRoots roots;
		ios::CFileDeviceIOS files(content.string().c_str(), roots.Documents().c_str());
		TSmartPtr<CFile> spFile =
			files.Mount("objects.bar", 0) ? files.OpenStream("models/samples/basecamp.qdc", 0) : nullptr;
		TSmartPtr<CSerializable> spScene = spFile ? manager.ReadStream(spFile->GetStream()) : nullptr;
		if (!IsKindOf(spScene, &CGameCuller::s_ClassDesc) || !static_cast<CGameCuller&>(*spScene).IsBaked()) {
			error = "no baked models/samples/basecamp.qdc in " + (content / "objects.bar").string();
			return;
		}
		TSmartPtr<CGameCuller> spCuller(static_cast<CGameCuller*>(spScene.Get()));
		spCuller->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
		cells = spCuller->GetCellCount();
		bytes = CullerBenchWrite(manager, spCuller);
		uLongf bound = compressBound(uLong(bytes.size()));
		compressed.resize(bound);
		if (bytes.empty() || compress2(compressed.data(), &bound, bytes.data(), uLong(bytes.size()), 6) != Z_OK) {
			error = "the camp's bake was not written";
			return;
		}
		compressed.resize(bound);
	}
	~SCampBake() { CRender::Install(nullptr); }

	CRender render;
	CResourceManager manager {nullptr};
	std::vector<byte> bytes;
	std::vector<byte> compressed;
	UI32 cells = 0;
	std::string error;
};

SCampBake& CampBake() {
	static SCampBake s_Bake;
	return s_Bake;
}

void BM_BakedCampRead(benchmark::State& state) {
	SCampBake& bake = CampBake();
	if (!bake.error.empty()) {
		state.SkipWithError(bake.error.c_str());
		return;
	}
	UI32 entries = 0;
	for (auto _ : state) {
		TSmartPtr<CGameCuller> spRead = CullerBenchRead(bake.manager, bake.bytes);
		if (!spRead) {
			state.SkipWithError("the camp's bake did not read back");
			return;
		}
		entries = spRead->GetEntryCount();
		benchmark::DoNotOptimize(spRead.Get());
	}
	state.counters["bytes"] = double(bake.bytes.size());
	state.counters["cells"] = double(bake.cells);
	state.counters["entries"] = double(entries);
}

// The yardstick: zlib inflating the same bytes.
void BM_BakedCampUncompress(benchmark::State& state) {
	SCampBake& bake = CampBake();
	if (!bake.error.empty()) {
		state.SkipWithError(bake.error.c_str());
		return;
	}
	std::vector<byte> out(bake.bytes.size());
	for (auto _ : state) {
		uLongf size = uLongf(out.size());
		if (uncompress(out.data(), &size, bake.compressed.data(), uLong(bake.compressed.size())) != Z_OK) {
			state.SkipWithError("uncompress failed");
			return;
		}
		benchmark::DoNotOptimize(out.data());
	}
	state.counters["bytes"] = double(bake.bytes.size());
	state.counters["compressed"] = double(bake.compressed.size());
}

} // namespace

BENCHMARK(BM_GameCullerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BakedGameCullerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteForceSphereFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BakedCampRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BakedCampUncompress)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
