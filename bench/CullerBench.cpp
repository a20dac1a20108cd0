/*
 * CullerBench.cpp: the cullers' cull pass. A grid culler of 10,000 entries
 * on 100 x 100 cells seen by a moving camera, one Cull a frame (and its
 * collection step alone), beside a brute-force loop testing every entry's
 * cached sphere against the same frustum; a portal culler of 1,000 rooms
 * joined by portals in a 25 x 40 grid (cycles everywhere), walked from a
 * room in its middle, with and without narrowing the frustum through each
 * portal: time per pass, cells visited and the deepest step.
 * The figures are for reading; nothing checks them.
 */

#include "engine/scene/cull/SGGrid2Culler.h"
#include "engine/scene/cull/SGPortalCuller.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vorn;

namespace {

constexpr UI32 GRID = 100;
constexpr float CELL = 4.0f;

Matrix43 At(const Vec3f& p) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, p);
	return m;
}

struct SGridScene {
	TSmartPtr<CSGGrid2Culler> m_spGrid = MakeRef<CSGGrid2Culler>();
	TSmartPtr<CSGCamera> m_spCamera = MakeRef<CSGCamera>();
	std::vector<CSGSpatial*> m_aEntries;

	SGridScene() {
		m_spGrid->SetGrid(Vec3f(0, 0, 0), Vec3f(GRID * CELL, 4, GRID * CELL), Vec3f(0, 0, 0), GRID, GRID, 1.0f / CELL,
			1.0f / CELL, GRID * GRID);
		for (UI32 z = 0; z < GRID; ++z)
			for (UI32 x = 0; x < GRID; ++x) {
				CSGSpatial* p = new CSGSpatial();
				p->m_Local.m_Sphere = SSphere(Vec3f(0, 0, 0), 0.5f);
				p->SetTransform(At(Vec3f((float(x) + 0.5f) * CELL, 1.0f, (float(z) + 0.5f) * CELL)));
				m_spGrid->AddChild(p);
				m_aEntries.push_back(p);
			}
		m_spCamera->SetPerspective(1.5f, 60.0f, 1.0f, 400.0f);
	}
	// Over the grid, looking ahead and down, a little further each frame.
	void MoveCamera(int frame) {
		const float t = float(frame % 300) * 1.0f + 20.0f;
		m_spCamera->LookAtPoint(Vec3f(t, 12.0f, t * 0.5f + 40.0f), Vec3f(t + 10.0f, 0.0f, t * 0.5f + 60.0f));
		m_spCamera->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
	}
};

void BM_GridCullerCull(benchmark::State& state) {
	SGridScene scene;
	SSGRenderContext context;
	int frame = 0;
	UI32 collected = 0;
	for (auto _ : state) {
		scene.MoveCamera(++frame);
		scene.m_spGrid->Cull(scene.m_spCamera, &context);
		collected += scene.m_spGrid->GetVisibleEntries().GetCount();
	}
	benchmark::DoNotOptimize(collected);
	state.counters["collected"] = double(collected) / double(state.iterations());
}
BENCHMARK(BM_GridCullerCull)->Unit(benchmark::kMicrosecond);

// The collection step alone: what the grid saves, without the transform
// pass over every child that each cull runs first.
void BM_GridCullerCollect(benchmark::State& state) {
	SGridScene scene;
	SSGRenderContext context;
	int frame = 0;
	UI32 collected = 0;
	for (auto _ : state) {
		scene.MoveCamera(++frame);
		scene.m_spGrid->CullEntries(scene.m_spCamera, &context);
		collected += scene.m_spGrid->GetVisibleEntries().GetCount();
	}
	benchmark::DoNotOptimize(collected);
}
BENCHMARK(BM_GridCullerCollect)->Unit(benchmark::kMicrosecond);

// The anchor: every entry's cached sphere against the camera's frustum.
void BM_GridBruteForceSpheres(benchmark::State& state) {
	SGridScene scene;
	std::vector<SSphere> spheres;
	for (const CSGCuller::Dynamic* p = scene.m_spGrid->GetFirstEntry(); p; p = p->GetNext())
		spheres.push_back(p->m_Sphere);
	std::vector<unsigned char> visible(spheres.size());
	int frame = 0;
	UI32 collected = 0;
	for (auto _ : state) {
		scene.MoveCamera(++frame);
		const SFrustum& frustum = scene.m_spCamera->GetFrustum();
		for (size_t i = 0; i < spheres.size(); ++i) {
			visible[i] = !frustum.IsSphereOutside(spheres[i].m_vCentre, spheres[i].m_fRadius);
			collected += visible[i];
		}
	}
	benchmark::DoNotOptimize(collected);
	benchmark::DoNotOptimize(visible.data());
}
BENCHMARK(BM_GridBruteForceSpheres)->Unit(benchmark::kMicrosecond);

// 25 x 40 rooms of 10 x 4 x 10 units, each joined to its four neighbours
// through a portal of 4 x 2 units in the middle of their wall.
struct SPortalScene {
	static constexpr UI32 W = 25, D = 40;
	TSmartPtr<CSGPortalCuller> m_spRooms = MakeRef<CSGPortalCuller>();
	TSmartPtr<CSGCamera> m_spCamera = MakeRef<CSGCamera>();

	SPortalScene() {
		TArray<CSGPortalCuller::SPortalCell> cells;
		TArray<UI16> links;
		TArray<SFrustum::SPlane> planes;
		TArray<CSGPortalCuller::SPortal> portals;
		cells.SetCount(W * D);
		std::vector<std::vector<UI16>> roomLinks(W * D);
		auto plane = [&](const Vec3f& n, float d) {
			SFrustum::SPlane p;
			p.m_vNormal = n;
			p.m_fDistance = d;
			planes.Add(p);
		};
		for (UI32 z = 0; z < D; ++z)
			for (UI32 x = 0; x < W; ++x) {
				CSGPortalCuller::SPortalCell& room = cells[z * W + x];
				room.m_uiFirstPlane = UI16(planes.GetCount());
				room.m_uiPlaneCount = 6;
				const float x0 = float(x) * 10.0f, z0 = float(z) * 10.0f;
				plane(Vec3f(1, 0, 0), -x0);
				plane(Vec3f(-1, 0, 0), x0 + 10.0f);
				plane(Vec3f(0, 1, 0), 0.0f);
				plane(Vec3f(0, -1, 0), 4.0f);
				plane(Vec3f(0, 0, 1), -z0);
				plane(Vec3f(0, 0, -1), z0 + 10.0f);
			}
		auto join = [&](UI32 a, UI32 b, const CSGPortalCuller::SPortal& quad) {
			CSGPortalCuller::SPortalCell cell;
			cell.m_uiFlags = CSGPortalCuller::CELL_PORTAL;
			cell.m_uiFirstPlane = UI16(portals.GetCount());
			portals.Add(quad);
			const UI16 index = UI16(cells.GetCount());
			cells.Add(cell);
			roomLinks[a].push_back(index);
			roomLinks[b].push_back(index);
		};
		for (UI32 z = 0; z < D; ++z)
			for (UI32 x = 0; x < W; ++x) {
				const float x0 = float(x) * 10.0f, z0 = float(z) * 10.0f;
				if (x + 1 < W)
					join(z * W + x, z * W + x + 1,
						{{Vec3f(x0 + 10, 1, z0 + 3), Vec3f(x0 + 10, 1, z0 + 7), Vec3f(x0 + 10, 3, z0 + 7),
							Vec3f(x0 + 10, 3, z0 + 3)}});
				if (z + 1 < D)
					join(z * W + x, (z + 1) * W + x,
						{{Vec3f(x0 + 3, 1, z0 + 10), Vec3f(x0 + 7, 1, z0 + 10), Vec3f(x0 + 7, 3, z0 + 10),
							Vec3f(x0 + 3, 3, z0 + 10)}});
			}
		// The rooms' links, then each portal's two rooms.
		for (UI32 r = 0; r < W * D; ++r) {
			cells[r].m_uiFirstLink = UI16(links.GetCount());
			cells[r].m_uiLinkCount = UI16(roomLinks[r].size());
			for (UI16 l : roomLinks[r])
				links.Add(l);
		}
		std::vector<std::vector<UI16>> portalRooms(cells.GetCount());
		for (UI32 r = 0; r < W * D; ++r)
			for (UI16 l : roomLinks[r])
				portalRooms[l].push_back(UI16(r));
		for (UI32 c = W * D; c < cells.GetCount(); ++c) {
			cells[c].m_uiFirstLink = UI16(links.GetCount());
			cells[c].m_uiLinkCount = 2;
			links.Add(portalRooms[c][0]);
			links.Add(portalRooms[c][1]);
		}
		m_spRooms->SetCells(cells, links, planes, portals);
		for (UI32 z = 0; z < D; ++z)
			for (UI32 x = 0; x < W; ++x) {
				CSGSpatial* p = new CSGSpatial();
				p->m_Local.m_Sphere = SSphere(Vec3f(0, 0, 0), 0.5f);
				p->SetTransform(At(Vec3f(float(x) * 10.0f + 5.0f, 1.0f, float(z) * 10.0f + 5.0f)));
				m_spRooms->AddChild(p);
			}
		m_spCamera->SetPerspective(1.5f, 90.0f, 0.5f, 400.0f);
	}
	// In the middle room, turning round a little each frame.
	void MoveCamera(int frame) {
		const float a = float(frame % 360) * 0.0174533f;
		const Vec3f eye(125.0f, 2.0f, 205.0f);
		m_spCamera->LookAtPoint(eye, eye + Vec3f(std::sin(a), -0.05f, std::cos(a)));
		m_spCamera->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
	}
};

void BM_PortalCullerCull(benchmark::State& state) {
	SPortalScene scene;
	scene.m_spRooms->SetExactClipping(state.range(0) != 0);
	SSGRenderContext context;
	int frame = 0;
	double visits = 0, collected = 0;
	I32 deepest = 0;
	for (auto _ : state) {
		scene.MoveCamera(++frame);
		scene.m_spRooms->Cull(scene.m_spCamera, &context);
		visits += scene.m_spRooms->GetLastVisits();
		collected += scene.m_spRooms->GetVisibleEntries().GetCount();
		deepest = std::max(deepest, scene.m_spRooms->GetLastDepth());
	}
	state.counters["cells"] = double(scene.m_spRooms->GetRoomCount());
	state.counters["visits"] = visits / double(state.iterations());
	state.counters["collected"] = collected / double(state.iterations());
	state.counters["deepest"] = deepest;
}
BENCHMARK(BM_PortalCullerCull)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
