// The world's lights into the light map's batcher on the plain device beside
// a yardstick in the same run: 200 placed lights (50 point, 50 spot, 50
// textured, 50 playing three keyframes) drawn once a frame through the
// light set (BM_LightSetLightMap), against a plain loop that computes the
// same rectangles, kites and colours into a std::vector and copies them once
// into a buffer (BM_PlainLightLoop). BM_LightTextureLookup runs only the
// per-frame texture lookup of the 50 textured lights, for its share: the
// texture library found once, each light's texture in it.
// BM_LightSetFrame adds the overlay of the same frame: 64 beams and the lens
// flares of 128 of the lights through Render3D, beside BM_PlainLightFrame,
// which computes the same beam and flare vertices in a plain loop too. All
// report microseconds per frame ("us_per_frame").
#include "engine/db/Database.h"
#include "engine/db/DBResource.h"
#include "engine/db/DBUrl.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/SGCamera.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/world/GameWorld.h"
#include "game/world/level/GameLocator.h"
#include "game/world/objects/GameLights.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace vorn;

namespace {

// A multiple of four, since the index modulo 4 picks the kind of light and each kind must get 50.
// The plain loops size their buffers from these three counts.
constexpr UI32 kBenchLights = 200;
constexpr UI32 kBenchBeams = 64;
// 150 lights can carry a flare, as the spot lights are left out, so the first 128 of them get one;
// the last is light 170.
constexpr UI32 kBenchFlares = 128;

// A view of 1024 x 768 for the flares' screen points.
class CLightBenchPlatform : public CPlatform {
public:
	CLightBenchPlatform()
		: CPlatform(std::filesystem::temp_directory_path().c_str(), std::filesystem::temp_directory_path().c_str()) {}
	I32 GetViewWidth() const override { return 1024; }
	I32 GetViewHeight() const override { return 768; }
};

// Has a size but no pixels: the light set can find it and measure it, and nothing has to be
// loaded.
class CBenchTexture : public CTexture {
public:
	CBenchTexture() : CTexture(String("bench_light"), 0) {
		m_Size.iWidth = 64;
		m_Size.iHeight = 64;
	}
};

// One level shared by the benchmarks. The platform and the device are declared first, so they
// exist before the database is made and are destroyed after the other members.
struct SLightBenchWorld {
	SLightBenchWorld() : spDb(new CDatabase()), spBoxes(new CGenboxCollection()) {
		// The device is installed before the batcher and the world are made, so that they find it
		// in place.
		CRender::Install(&render);
		spBlob = new SGenbox();
		spBlob->m_uiWidth = spBlob->m_uiHeight = 64;
		spBlob->m_fDrawWidth = spBlob->m_fDrawHeight = 64.0f;
		spBoxes->Add("LIGHTBLOB2_ADD", spBlob);
		// Both globals borrow the same 64 x 64 box; spBlob keeps it alive until the destructor has
		// cleared them.
		LIGHTBLOB_ADD = spBlob;
		LIGHTBLOB2_ADD = spBlob;
		spDraw = new CDrawBase(1024, true);
		spDraw->Init(nullptr, spBoxes, false);

		RegisterWorldClasses(spDb);
		RegisterGameLocatorKinds(*spDb);
		RegisterGameLightKinds(*spDb);
		spDb->GetRoot().Rename("SG");
		TSmartPtr<CDBResource> tex(new CDBResource());
		tex->SetName("bench_light");
		tex->SetObject(TSmartPtr<CRefObject>(new CBenchTexture()));
		// The path game/light_textures and the name must match what BM_LightTextureLookup walks
		// and the "texture" string of the textured lights.
		spDb->GetRoot().GetOrCreateChild("game").GetOrCreateChild("light_textures").AddChild(DBRef(tex.Get()), false);
		// One definition is shared by the 50 playing lights. Its three keys differ in radius: 2, 3
		// and 4.
		const DBRef flicker = spDb->GetRoot().GetOrCreateChild("defs").GetOrCreateChild("flicker");
		for (int k = 0; k < 3; ++k) {
			db::CDBGameLight* pKey = new db::CDBGameLight();
			CDBNodePtr spKey(pKey);
			spKey->SetName(k == 0 ? "k0" : k == 1 ? "k1" : "k2");
			pKey->SetVector2("duration", Vec2f(0.1f, 0.3f));
			pKey->SetBool("lerp", true);
			pKey->SetReal("radius", 2.0f + Real(k));
			pKey->SetReal("flare", 0.5f);
			flicker.GetNode()->AddChild(spKey);
		}
		const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
		level.GetOrCreateChild("environment");
		const DBRef lights = level.GetOrCreateChild("lights");
		UI32 flared = 0;
		for (UI32 i = 0; i < kBenchLights; ++i) {
			db::CDBGameLight* pLight = new db::CDBGameLight();
			CDBNodePtr spNode(pLight);
			char name[16];
			std::snprintf(name, sizeof(name), "l%03u", i);
			spNode->SetName(name);
			lights.GetNode()->AddChild(spNode);
			// Twenty lights to a row, 3 units apart: light 0 is at (0.5, 0.5) on the ground and
			// light 199 at (57.5, 27.5).
			pLight->SetPosition(Vec3f(Real(i % 20) * 3.0f + 0.5f, 1.0f, Real(i / 20) * 3.0f + 0.5f));
			pLight->SetRadius(3.0f);
			switch (i % 4) {
			case 0: // a point light drawn with the blob
				pLight->SetString("texture", "");
				break;
			case 1: // a spot light's kite
				pLight->SetString("texture", "");
				pLight->SetBool("spot", true);
				// Place gives the light its direction. The plain loops draw the kite only when
				// that direction is not close to zero length.
				pLight->Place(pLight->GetPosition(), Vec3f(0.6f, -0.4f, 0.7f));
				break;
			case 2: // its own texture, looked up every frame
				pLight->SetString("texture", "bench_light");
				break;
			default: // three keyframes
				pLight->SetString("texture", "");
				pLight->SetDef(flicker);
				pLight->SetBool("usedef", true);
				break;
			}
			// Flares on the lights that shine every way, at a strength
			// without a streak: one quad each.
			if (i % 4 != 1 && flared < kBenchFlares) {
				pLight->m_fFlare = 0.5f;
				++flared;
			}
		}
		spWorld = MakeRef<CGameWorld>();
		// The level is complete by now, with its environment and 200 lights, so the world finds
		// them when it starts.
		spWorld->Init(level);
		spCamera = MakeRef<CSGCamera>();
		spCamera->SetPerspective(4.0f / 3.0f, 60.0f, 1.0f, 400.0f);
		spCamera->LookAtPoint(Vec3f(30.0f, 40.0f, -25.0f), Vec3f(30.0f, 0.0f, 20.0f));
		spCamera->Apply();
		for (UI32 i = 0; i < kBenchBeams; ++i) {
			SDynamicLight& beam = aBeams[i];
			// Sixteen beams to a row and four rows: beam 63 starts at x = 45, z = 18.
			beam.m_vStart = Vec3f(Real(i % 16) * 3.0f, 0.5f, Real(i / 16) * 6.0f);
			beam.m_vEnd = beam.m_vStart + Vec3f(1.0f, 4.0f, 2.0f);
			beam.m_fStartWidth = 0.5f;
			beam.m_fEndWidth = 0.2f;
			// Color4 takes alpha first, as the plain frame's use of it shows. The beam is
			// therefore opaque at its start and has alpha 0 at its end.
			beam.m_colStart = Color4(1.0f, 0.4f, 0.8f, 1.0f);
			beam.m_colEnd = Color4(0.0f, 0.4f, 0.8f, 1.0f);
		}
	}
	// The world goes first, while the things it draws with still exist. The globals are cleared
	// before spBlob lets go of the box, and the device is uninstalled before it is destroyed as a
	// member.
	~SLightBenchWorld() {
		spWorld.Release();
		spCamera.Release();
		spDraw.Release();
		LIGHTBLOB_ADD = nullptr;
		LIGHTBLOB2_ADD = nullptr;
		CRender::Install(nullptr);
	}

	CLightBenchPlatform platform;
	CRender render;
	TSmartPtr<CDatabase> spDb;
	TSmartPtr<CGenboxCollection> spBoxes;
	TSmartPtr<SGenbox> spBlob;
	TSmartPtr<CDrawBase> spDraw;
	TSmartPtr<CGameWorld> spWorld;
	TSmartPtr<CSGCamera> spCamera;
	SDynamicLight aBeams[kBenchBeams];
};

// Built on the first call and kept to the end of the program, so the setup is paid once. What
// Update changes in the lights carries over from one benchmark to the next.
SLightBenchWorld& BenchWorld() {
	static SLightBenchWorld s_World;
	return s_World;
}

// Times each frame with its own pair of clock readings and reports the mean: 1000 frames taking
// 25000 microseconds in total give 25. Work done before the call, such as collecting the lights,
// is not counted.
template <typename F> void TimeFrames(benchmark::State& state, F frame) {
	double total = 0.0;
	for (auto _ : state) {
		const auto start = std::chrono::steady_clock::now();
		frame();
		total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
	}
	state.counters["us_per_frame"] = total / double(state.iterations());
}

void BM_LightSetLightMap(benchmark::State& state) {
	SLightBenchWorld& w = BenchWorld();
	CGameLights& set = w.spWorld->GetLights();
	TimeFrames(state, [&] {
		w.spDraw->DrawBeginUntracked();
		set.Update(1.0f / 30.0f);
		// The scale of 2 and offset of 64 are the ones the plain loops use, so both sides cover
		// the same area of the map.
		set.RenderLightSprites(*w.spDraw, Vec2f(2.0f, 2.0f), Vec2f(64.0f, 64.0f));
		w.spDraw->DrawEndUntracked(0);
	});
}
BENCHMARK(BM_LightSetLightMap);

// The same shapes and colours, computed straight from the lights' fields
// into a vector and copied once into a buffer.
struct SPlainCorner {
	float x, y, u, v;
	UI32 color;
};

void BM_PlainLightLoop(benchmark::State& state) {
	SLightBenchWorld& w = BenchWorld();
	const DBRef lights = w.spWorld->GetLights().GetLightsNode();
	std::vector<db::CDBGameLight*> all;
	// The raw pointers are collected once, outside the timing, and stay valid because the level
	// keeps its nodes. The cast relies on the world's constructor having put nothing but game
	// lights under this node.
	for (I32 i = 0; i < lights.GetChildCount(); ++i)
		all.push_back(static_cast<db::CDBGameLight*>(lights.GetChild(i).GetNode()));
	std::vector<SPlainCorner> corners;
	// Room for one quad per light, 800 corners, which is also the most a frame writes. The corners
	// vector keeps its capacity when cleared, so later frames need not allocate.
	std::vector<SPlainCorner> buffer(kBenchLights * 4);
	const Vec2f scale(2.0f, 2.0f), offset(64.0f, 64.0f);
	TimeFrames(state, [&] {
		corners.clear();
		for (db::CDBGameLight* pLight : all) {
			const Real h = pLight->GetIntensity() * w.spWorld->GetSignal(0);
			const Real u = 0.665f * h;
			// Clamps to 0..1 before scaling and then cuts off the fraction: 0.665 becomes 169 and
			// anything above 1 becomes 255.
			const auto byte = [](Real v) { return UI32((v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v) * 255.0f); };
			const UI32 color = PackColor(byte(u * pLight->m_colColor.r), byte(u * pLight->m_colColor.g),
				byte(u * pLight->m_colColor.b), byte(h));
			const Vec3f p = pLight->GetPosition();
			const Vec3f d = pLight->GetDirection();
			// A spot light whose direction is shorter than 0.01 has no usable heading and is drawn
			// as a square like the others.
			if (pLight->m_bSpot && d.Dot(d) >= 0.0001f) {
				// m is the direction laid flat on the ground and stretched to the radius, and n is
				// m turned by a quarter. For direction (0.6, -0.4, 0.7) and radius 3, m is (1.8,
				// 2.1) and n is (-2.1, 1.8).
				const Vec2f m = Vec2f(d.x, d.z) * pLight->GetRadius(), n(-m.y, m.x), c(p.x, p.z);
				// Grows with the downward tilt: 0 for a level light, about 0.13 for a y of -0.4
				// and about 0.5 straight down.
				const Real t = std::asin(-d.y) * 0.31831926f;
				// Back corner, side, tip, other side, in order round the kite. The tilt pulls the
				// tip and sides in: at t = 0.13 the tip moves from 0.66 m to about 0.60 m, and the
				// sides from 0.9 n to about 0.82 n off the axis.
				const Vec2f k[4] = {c - m * 0.4f, c + (m * 0.36f - n * 0.9f) + (m * -0.31f + n * 0.6f) * t,
					c + m * 0.66f + m * (-0.46f * t), c + (m * 0.36f + n * 0.9f) + (m * -0.31f - n * 0.6f) * t};
				for (int i = 0; i < 4; ++i)
					corners.push_back({k[i].x * scale.x + offset.x, k[i].y * scale.y + offset.y, 0.0f, 0.0f, color});
			} else {
				// World z becomes the map's y. Light 0 lands on (65, 65) and, with radius 3,
				// reaches 6 to either side, from 59 to 71. The half size takes only the x scale,
				// which is enough while both scales are equal.
				const Real x = p.x * scale.x + offset.x, y = p.z * scale.y + offset.y;
				const Real half = pLight->GetRadius() * scale.x;
				corners.push_back({x - half, y - half, 0.0f, 0.0f, color});
				corners.push_back({x + half, y - half, 1.0f, 0.0f, color});
				corners.push_back({x + half, y + half, 1.0f, 1.0f, color});
				corners.push_back({x - half, y + half, 0.0f, 1.0f, color});
			}
		}
		// The single copy stands in for handing the vertices to the device. DoNotOptimize then
		// keeps the compiler from dropping a buffer that nobody reads.
		std::memcpy(buffer.data(), corners.data(), corners.size() * sizeof(SPlainCorner));
		benchmark::DoNotOptimize(buffer.data());
	});
}
BENCHMARK(BM_PlainLightLoop);

void BM_LightSetFrame(benchmark::State& state) {
	SLightBenchWorld& w = BenchWorld();
	CGameLights& set = w.spWorld->GetLights();
	TimeFrames(state, [&] {
		w.spDraw->DrawBeginUntracked();
		set.Update(1.0f / 30.0f);
		set.RenderLightSprites(*w.spDraw, Vec2f(2.0f, 2.0f), Vec2f(64.0f, 64.0f));
		w.spDraw->DrawEndUntracked(0);
		// The beams are handed over again in every frame, before Render3D, just as the plain frame
		// computes its 64 beams anew each time.
		for (const SDynamicLight& beam : w.aBeams)
			set.SetDynamicLight(beam);
		set.Render3D(w.spCamera, w.spDraw);
	});
}
BENCHMARK(BM_LightSetFrame);

// The light map's corners as BM_PlainLightLoop writes them, then the beams'
// and flares' vertices by the same formulas, each kind copied once.
struct SPlainBeamVertex {
	Vec3f p;
	UI32 color;
	float u, v;
};
// The four corners of a flare repeat its centre (sx, sy) and depth, so every vertex carries the
// point the flare belongs to as well as its own position.
struct SPlainFlareVertex {
	Vec3f p;
	float sx, sy, depth;
	UI32 color;
	float u, v;
};

// Written so that a value that is not a number fails the first test and gives 0. Fractions are cut
// off, so 0.5 becomes 127.
UI32 PlainPack(const Color4& c) {
	const auto byte = [](Real v) { return UI32((v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f) * 255.0f); };
	return PackColor(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Vectors shorter than 0.01 give straight up instead of a division by almost zero. That happens to
// the side vector when a beam is seen end on and the cross product vanishes.
Vec3f PlainNormalised(const Vec3f& v) {
	const Real sq = v.LengthSq();
	return sq >= 0.0001f ? v * (1.0f / std::sqrt(sq)) : Vec3f(0, 1, 0);
}

void BM_PlainLightFrame(benchmark::State& state) {
	SLightBenchWorld& w = BenchWorld();
	const DBRef lights = w.spWorld->GetLights().GetLightsNode();
	std::vector<db::CDBGameLight*> all;
	for (I32 i = 0; i < lights.GetChildCount(); ++i)
		all.push_back(static_cast<db::CDBGameLight*>(lights.GetChild(i).GetNode()));
	std::vector<SPlainCorner> corners;
	std::vector<SPlainCorner> buffer(kBenchLights * 4);
	std::vector<SPlainBeamVertex> beams, beamBuffer(kBenchBeams * 8);
	std::vector<SPlainFlareVertex> flares, flareBuffer(kBenchFlares * 4);
	const Vec2f scale(2.0f, 2.0f), offset(64.0f, 64.0f);
	CSGCamera& camera = *w.spCamera;
	TimeFrames(state, [&] {
		corners.clear();
		for (db::CDBGameLight* pLight : all) {
			const Real h = pLight->GetIntensity() * w.spWorld->GetSignal(0);
			const Real u = 0.665f * h;
			// The same colour as in BM_PlainLightLoop: the strength h goes into alpha and the
			// dimmed channels follow it.
			const UI32 color = PlainPack(Color4(h, u * pLight->m_colColor.r, u * pLight->m_colColor.g, u * pLight->m_colColor.b));
			const Vec3f p = pLight->GetPosition();
			const Vec3f d = pLight->GetDirection();
			if (pLight->m_bSpot && d.Dot(d) >= 0.0001f) {
				const Vec2f m = Vec2f(d.x, d.z) * pLight->GetRadius(), n(-m.y, m.x), c(p.x, p.z);
				const Real t = std::asin(-d.y) * 0.31831926f;
				const Vec2f k[4] = {c - m * 0.4f, c + (m * 0.36f - n * 0.9f) + (m * -0.31f + n * 0.6f) * t,
					c + m * 0.66f + m * (-0.46f * t), c + (m * 0.36f + n * 0.9f) + (m * -0.31f - n * 0.6f) * t};
				for (int i = 0; i < 4; ++i)
					corners.push_back({k[i].x * scale.x + offset.x, k[i].y * scale.y + offset.y, 0.0f, 0.0f, color});
			} else {
				const Real x = p.x * scale.x + offset.x, y = p.z * scale.y + offset.y;
				const Real half = pLight->GetRadius() * scale.x;
				corners.push_back({x - half, y - half, 0.0f, 0.0f, color});
				corners.push_back({x + half, y - half, 1.0f, 0.0f, color});
				corners.push_back({x + half, y + half, 1.0f, 1.0f, color});
				corners.push_back({x - half, y + half, 0.0f, 1.0f, color});
			}
		}
		std::memcpy(buffer.data(), corners.data(), corners.size() * sizeof(SPlainCorner));

		const Vec3f eye = camera.GetWorldPosition();
		beams.clear();
		for (const SDynamicLight& b : w.aBeams) {
			const Vec3f span = b.m_vEnd - b.m_vStart;
			const Vec3f D = PlainNormalised(span), V = PlainNormalised(b.m_vStart - eye);
			// At right angles to both the beam and the line of sight, so the flat strip turns its
			// face to the camera.
			const Vec3f side = PlainNormalised(V.Cross(D));
			const Vec3f split = b.m_vStart + span * b.m_fSplit;
			const UI32 c0 = PlainPack(b.m_colStart), c1 = PlainPack(b.m_colEnd);
			const Real w0 = b.m_fStartWidth, w1 = b.m_fEndWidth;
			// The first quad runs from one width behind the start up to the split, in the start
			// colour throughout. The width is added on both sides, so a start width of 0.5 makes a
			// strip 1 unit across.
			const SPlainBeamVertex q1[4] = {{b.m_vStart - D * w0 - side * w0, c0, 0.0f, 0.0f},
				{split - side * w0, c0, 0.5f, 0.0f}, {split + side * w0, c0, 0.5f, 1.0f},
				{b.m_vStart - D * w0 + side * w0, c0, 0.0f, 1.0f}};
			beams.insert(beams.end(), q1, q1 + 4);
			// The second quad reuses the first one's corners at the split, which leaves no gap. It
			// narrows and changes to the end colour from there on, and reaches one end width past
			// the end point.
			beams.push_back(q1[1]);
			beams.push_back({b.m_vEnd + D * w1 - side * w1, c1, 1.0f, 0.0f});
			beams.push_back({b.m_vEnd + D * w1 + side * w1, c1, 1.0f, 1.0f});
			beams.push_back(q1[2]);
		}
		std::memcpy(beamBuffer.data(), beams.data(), beams.size() * sizeof(SPlainBeamVertex));

		flares.clear();
		// These must equal the view size CLightBenchPlatform reports, since ProjectToScreen's
		// points are divided by them. F scales flares with the view height: 768 / 1080 is about
		// 0.71.
		const Real W = 1024.0f, H = 768.0f, F = H / 1080.0f;
		for (db::CDBGameLight* pLight : all) {
			// Besides skipping lights without a flare, this stops at 512 vertices, which is the
			// size of flareBuffer and so keeps the copy below within it.
			if (pLight->m_fFlare < 0.0001f || flares.size() >= kBenchFlares * 4)
				continue;
			const Real A = pLight->m_fFlare * pLight->GetIntensity(), S = A;
			const Vec3f P = pLight->GetPosition();
			float screen[2];
			// A light that cannot be projected adds no vertices, so a frame may fill less than the
			// whole buffer.
			if (!camera.ProjectToScreen(screen, P))
				continue;
			// With flare 0.5 and intensity 1, r is about 30. Clip space is 2 wide, so the half
			// size r / W makes the quad r pixels across, not twice that.
			const Real r = 85.0f * F * A;
			// The distance from the eye less half a unit, which brings the flare slightly in front
			// of its light.
			const Real depth = -0.5f + (P - eye).Length();
			const Color4 c(pLight->m_colColor.a * 0.7f * S, pLight->m_colColor.r * 0.7f * S,
				pLight->m_colColor.g * 0.7f * S, pLight->m_colColor.b * 0.7f * S);
			const Real t = 0.25f * S;
			// Moves each channel a little from its dimmed value towards S. With S = 0.5 and a
			// channel of 1, 0.35 moves an eighth of the way to 0.5 and gives about 0.369.
			const UI32 color = PlainPack(Color4(c.a + (S - c.a) * t, c.r + (S - c.r) * t, c.g + (S - c.g) * t, c.b + (S - c.b) * t));
			// Turns pixels into clip coordinates with y pointing up: the middle of the view, (512,
			// 384), becomes (0, 0) and the top left corner becomes (-1, 1). The next line maps
			// that to 0..1.
			const Real cx = 2.0f * screen[0] / W - 1.0f, cy = 1.0f - 2.0f * screen[1] / H, hx = r / W, hy = r / H;
			const Real sx = cx * 0.5f + 0.5f, sy = cy * 0.5f + 0.5f;
			flares.push_back({Vec3f(cx - hx, cy - hy, 0), sx, sy, depth, color, 0.0f, 1.0f});
			flares.push_back({Vec3f(cx + hx, cy - hy, 0), sx, sy, depth, color, 0.0f, 0.0f});
			flares.push_back({Vec3f(cx + hx, cy + hy, 0), sx, sy, depth, color, 1.0f, 0.0f});
			flares.push_back({Vec3f(cx - hx, cy + hy, 0), sx, sy, depth, color, 1.0f, 1.0f});
		}
		std::memcpy(flareBuffer.data(), flares.data(), flares.size() * sizeof(SPlainFlareVertex));
		benchmark::DoNotOptimize(buffer.data());
		benchmark::DoNotOptimize(beamBuffer.data());
		benchmark::DoNotOptimize(flareBuffer.data());
	});
}
BENCHMARK(BM_PlainLightFrame);

void BM_LightTextureLookup(benchmark::State& state) {
	SLightBenchWorld& w = BenchWorld();
	CDatabase* pDb = w.spDb;
	// As the set does it: the library once a frame, then each textured
	// light's name (parsed once) in it.
	const DBUrl name("bench_light");
	TimeFrames(state, [&] {
		const DBRef textures = pDb->GetRoot().FindChild("game").FindChild("light_textures");
		// A quarter of the lights are textured, so this makes the 50 look-ups of one frame; they
		// share one name and hit the same entry.
		for (UI32 i = 0; i < kBenchLights / 4; ++i)
			benchmark::DoNotOptimize(textures.FindResource(name));
	});
}
BENCHMARK(BM_LightTextureLookup);

} // namespace

BENCHMARK_MAIN();
