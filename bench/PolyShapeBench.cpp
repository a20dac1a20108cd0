/*
 * PolyShapeBench.cpp: the polygon shape's cull over 10,000 shapes with
 * distance bands (a camera moving across them, each shape's mesh a
 * recording mesh that only counts its draws, on the plain device), beside a
 * brute-force loop over the same world spheres that only tests each one
 * against the camera's six planes. Times per shape are the rates' inverses.
 * The figures are for reading; nothing checks them.
 */

#include "engine/render/RenderContext.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/mesh/SGPolyShape.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace vorn;

namespace {

constexpr int SIDE = 100;
constexpr int SHAPES = SIDE * SIDE;

// Counts its draws and draws nothing.
class CCountingMesh : public CPolyMesh {
public:
	void Render(const CSGCamera*, const Matrix43&, const SSGRenderContext*) override { ++m_iDraws; }
	int m_iDraws = 0;
};

struct SField {
	TSmartPtr<CCountingMesh> m_spMesh = MakeRef<CCountingMesh>();
	std::vector<TSmartPtr<CSGPolyShape>> m_aShapes;
	TSmartPtr<CSGCamera> m_spCamera = MakeRef<CSGCamera>();

	SField() {
		m_spMesh->m_Sphere.m_fRadius = 1.0f;
		for (int i = 0; i < SHAPES; ++i) {
			TSmartPtr<CSGPolyShape> sp = MakeRef<CSGPolyShape>();
			sp->SetMesh(m_spMesh);
			Matrix43 m = Matrix43::Identity();
			m.SetRow(3, Vec3f(float(i % SIDE) * 3.0f, 0.0f, float(i / SIDE) * 3.0f));
			sp->SetTransform(m);
			sp->SetFlags(SGPS_FLAG_DISTANCE);
			// On within 10 to 120 units, off nearer than 8 or beyond 130.
			sp->SetBands(64.0f, 100.0f, 14400.0f, 16900.0f);
			sp->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
			m_aShapes.push_back(sp);
		}
		m_spCamera->SetPerspective(1.5f, 60.0f, 1.0f, 400.0f);
	}
	void MoveCamera(int frame) {
		m_spCamera->LookAtPoint(Vec3f(float(frame % 100) * 3.0f, 30.0f, -20.0f), Vec3f(150.0f, 0.0f, 150.0f));
		m_spCamera->UpdateTransformRoot(nullptr, 0);
	}
};

void BM_PolyShapeCull(benchmark::State& state) {
	SField field;
	SSGRenderContext context;
	int frame = 0;
	for (auto _ : state) {
		field.MoveCamera(++frame);
		for (const TSmartPtr<CSGPolyShape>& sp : field.m_aShapes)
			sp->Cull(field.m_spCamera, &context);
	}
	benchmark::DoNotOptimize(field.m_spMesh->m_iDraws);
	state.counters["ns_per_shape"] = benchmark::Counter(double(state.iterations()) * SHAPES,
		benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	state.counters["drawn_per_frame"] = double(field.m_spMesh->m_iDraws) / double(state.iterations());
}
BENCHMARK(BM_PolyShapeCull)->Unit(benchmark::kMicrosecond);

// The anchor: the same world spheres in a flat array, each tested against
// the six planes and nothing else.
void BM_SphereTestLoop(benchmark::State& state) {
	SField field;
	std::vector<SSphere> spheres;
	for (const TSmartPtr<CSGPolyShape>& sp : field.m_aShapes)
		spheres.push_back(sp->m_World.m_Sphere);
	int frame = 0;
	int visible = 0;
	for (auto _ : state) {
		field.MoveCamera(++frame);
		for (const SSphere& s : spheres)
			visible += field.m_spCamera->IsSphereVisible(s);
	}
	benchmark::DoNotOptimize(visible);
	state.counters["ns_per_shape"] = benchmark::Counter(double(state.iterations()) * SHAPES,
		benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SphereTestLoop)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
