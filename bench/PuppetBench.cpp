// The puppet's update beside a yardstick in the same run: 1 000 puppets, each
// updated once a frame, a quarter walking a circle, a quarter aiming round,
// a quarter turning on the spot and a quarter standing idle.
// BM_PuppetUpdate drives them over a tree of one empty blend, so the tree's
// own work is next to nothing; BM_PlainPuppetLoop does the five steps'
// formulas written out over a struct array (no virtual calls, no tree, no
// model) for the same commands: the first over the second is the puppet's
// overhead. BM_PuppetUpdateGuardTree runs the content's guard, its blend
// tree and the walker's 30 nodes, to set the real frame beside the 16.7 ms
// of a frame at 60 Hz. Every benchmark reports microseconds per puppet per
// frame ("us_per_puppet"); the last also the share of a 60 Hz frame the
// 1 000 puppets take ("frame_share").
#include "engine/core/math/FastMath.h"
#include "engine/db/DBKinds.h"
#include "engine/db/DBResource.h"
#include "engine/db/Database.h"
#include "engine/platform/FileDeviceIOS.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/anim/DBBlendTree.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectDef.h"
#include "game/world/GameWorld.h"
#include "game/world/puppet/FXPuppet.h"
#include "game/world/puppet/PuppetInputs.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

using namespace vorn;

namespace {

constexpr UI32 kBenchPuppets = 1000;
constexpr Real kBenchFrameTime = 1.0f / 60.0f;

// The frame's commands for puppet i: what the character would give it.
struct SCommand {
	UI32 uiKind;
	Vec3f vDirection;
	Real fSpeed;
};

SCommand CommandFor(UI32 index, UI32 frame) {
	const Real angle = Real((frame + index * 13) % 360) * 0.0174533f;
	const Vec3f round(std::cos(angle), 0.0f, std::sin(angle));
	switch (index % 4) {
	case 0:
		return {0, round, 1.2f + 0.5f * Real(index % 3)};
	case 1:
		return {1, round, 0.0f};
	case 2:
		return {2, Vec3f(-round.z, 0.0f, round.x), 0.0f};
	default:
		return {3, Vec3f(0.0f, 0.0f, 1.0f), 0.0f};
	}
}

void Give(CFXPuppet& puppet, const SCommand& command) {
	switch (command.uiKind) {
	case 0:
		puppet.Move(command.vDirection, command.fSpeed);
		puppet.StopAiming();
		puppet.CancelTurn();
		break;
	case 1:
		puppet.StopMoving();
		puppet.Aim(command.vDirection, 1.0f);
		break;
	case 2:
		puppet.StopMoving();
		puppet.StopAiming();
		puppet.TurnTowards(command.vDirection, true);
		break;
	default:
		puppet.StopMoving();
		puppet.StopAiming();
		break;
	}
}

// The puppet a definition makes, or null with a line on stderr.
TSmartPtr<CFXPuppet> ReadPuppet(const DBRef& definition) {
	TSmartPtr<CFXPuppet> spPuppet = CFXPuppet::Create(String());
	if (!spPuppet->ReadDefinition(definition, nullptr)) {
		std::fprintf(stderr, "PuppetBench: the puppet did not read %s\n", definition.GetName().GetText());
		return nullptr;
	}
	spPuppet->SetTransform(Matrix43::Identity());
	return spPuppet;
}

// The blend tree's node kinds must be known before the database is made.
TSmartPtr<CDatabase> MakeBenchDatabase() {
	static constexpr PFN_RegisterDBNodeKinds s_apfn[] = {RegisterSceneNodeKinds};
	SetDBKindRegistrations(s_apfn, 1);
	return TSmartPtr<CDatabase>(new CDatabase());
}

struct SPuppetBench {
	CPlatform platform;
	TSmartPtr<CDatabase> spDb;
	std::vector<TSmartPtr<CFXPuppet>> puppets;
	UI32 uiFrame = 0;

	SPuppetBench()
		: platform(test::SourcePath("/data/db"), std::filesystem::temp_directory_path().c_str()),
		  spDb(MakeBenchDatabase()) {
		GetMathDevice()->Seed(7);
		RegisterWorldClasses(spDb);
		RegisterGameObjects(spDb);
		RegisterPuppetInputType(*spDb);
		spDb->GetRoot().Rename("SG");
	}

	void Frame() {
		for (UI32 i = 0; i < puppets.size(); ++i) {
			Give(*puppets[i], CommandFor(i, uiFrame));
			puppets[i]->Update(kBenchFrameTime);
			// The character places the body's node each frame, as its tick
			// does: the model stays put.
			puppets[i]->GetModel()->SetTransform(Matrix43::Identity());
		}
		++uiFrame;
	}
};

// The named nodes a puppet looks for, on an animated body of its own.
TSmartPtr<CSGAnimation> BareBody() {
	TSmartPtr<CSGAnimation> spBody = MakeRef<CSGAnimation>("body");
	for (const char* name : {"head", "torso", "com", "L_foot", "R_foot", "mesh_alive"})
		spBody->AddChild(MakeRef<CSGNode>(name));
	return spBody;
}

// The loop's processor time (the machine may be shared) per puppet and frame.
void Report(benchmark::State& state, size_t puppets, std::clock_t start) {
	const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
	const double frames = double(state.iterations() ? state.iterations() : 1);
	state.counters["us_per_puppet"] = seconds * 1e6 / (frames * double(puppets ? puppets : 1));
	state.counters["frame_share"] = seconds / frames / (1.0 / 60.0);
}

void BM_PuppetUpdate(benchmark::State& state) {
	SPuppetBench bench;
	DBRef def = bench.spDb->GetRoot().GetOrCreateChild("bench_def");
	CDBNode* pScene = def.CreateChild("res", "scene").GetNode();
	if (!pScene || !IsKindOf(pScene, &CDBResource::s_ClassDesc)) {
		state.SkipWithError("no res node");
		return;
	}
	static_cast<CDBResource*>(pScene)->SetObject(BareBody());
	def.CreateChild("puppet_input", "blend_tree").CreateChild("bt_blend", "ROOT");
	def.SetReal("walk_anim_vel", 1.2f);
	def.SetReal("run_anim_vel", 3.0f);
	for (UI32 i = 0; i < kBenchPuppets; ++i)
		if (TSmartPtr<CFXPuppet> spPuppet = ReadPuppet(def))
			bench.puppets.push_back(spPuppet);
	const std::clock_t start = std::clock();
	for (auto _ : state)
		bench.Frame();
	Report(state, bench.puppets.size(), start);
}
BENCHMARK(BM_PuppetUpdate)->Unit(benchmark::kMicrosecond);

// The yardstick: the puppet's state as plain fields and the five steps
// written out for the same commands, the inputs into a float array.
struct SPlainPuppet {
	Vec3f vMove {0.0f, 0.0f, 1.0f};
	Vec3f vAim {0.0f, 0.0f, 1.0f};
	Vec3f vTurn {0.0f, 0.0f, 1.0f};
	Vec3f vForward {0.0f, 0.0f, 1.0f};
	Real fSpeed = 0.0f, fAimWeight = 0.0f, fIdle = -3.0f, fMoveYaw = 0.0f, fAimBlend = 0.0f, fAimYaw = 0.0f;
	Real fMoveBlend = 0.0f, fPlayback = 1.0f, fRemaining = 0.0f, fTurnRate = 0.0f, fTurnBlend = 0.0f, fHeading = 0.0f;
	bool bTurn = false;
	float afInputs[9] = {};
};

inline Real Fold(Real a) { return a > 180.0f ? a - 360.0f : (a < -180.0f ? a + 360.0f : a); }
inline Real YawIn(const Vec3f& forward, const Vec3f& d) {
	const Vec3f side(forward.z, 0.0f, -forward.x);
	return Fold(std::atan2(-d.Dot(side), d.Dot(forward)) * 57.29747f);
}

void PlainStep(SPlainPuppet& p, const SCommand& c, Real dt) {
	// The commands.
	p.fSpeed = c.uiKind == 0 ? c.fSpeed : 0.0f;
	p.fAimWeight = c.uiKind == 1 ? 1.0f : 0.0f;
	const Real lengthSq = c.vDirection.x * c.vDirection.x + c.vDirection.z * c.vDirection.z;
	const Real k = FastInvSqrt(lengthSq);
	const Vec3f flat(c.vDirection.x * k, 0.0f, c.vDirection.z * k);
	if (c.uiKind == 0)
		p.vMove = flat;
	else if (c.uiKind == 1)
		p.vAim = flat;
	p.bTurn = c.uiKind == 2;
	if (p.bTurn)
		p.vTurn = flat;
	// Idle.
	p.fIdle = (p.fSpeed > 0.0001f || p.fAimBlend > 0.0001f) ? -5.0f : p.fIdle + dt;
	if (p.fIdle > 1.0f)
		p.fIdle = -4.0f;
	// Move yaw.
	p.fMoveYaw = p.fSpeed < 0.0001f ? 0.0f : Fold(p.fMoveYaw + 0.1f * Fold(YawIn(p.vForward, p.vMove) - p.fMoveYaw));
	// Aim.
	p.fAimBlend += (p.fAimWeight - p.fAimBlend) * 0.3f;
	if (p.fAimWeight > 0.0f) {
		const Real t = YawIn(p.vForward, p.vAim);
		const Real f = 1.0f - 0.9f * std::fmin(std::fabs(p.fAimYaw - t) / 180.0f, 1.0f);
		p.fAimYaw = Fold(p.fAimYaw + (t - p.fAimYaw) * f);
	} else {
		p.fAimYaw *= 0.095f;
	}
	// Move blend.
	const Real w = 1.2f, r = 3.0f;
	const Real target = p.fSpeed > 0.9f * r ? 1.0f : (p.fSpeed > 0.0001f ? 0.5f : 0.0f);
	const Real rate = p.fSpeed > 0.9f * r ? 5.0f * dt : (p.fSpeed > 0.0001f ? dt : 3.0f * dt);
	p.fMoveBlend = p.fMoveBlend < target ? std::fmin(p.fMoveBlend + rate, target) : std::fmax(p.fMoveBlend - rate, target);
	const Real v = p.fMoveBlend <= 0.5f ? 2.0f * p.fMoveBlend * w : w + (r - w) * (2.0f * (p.fMoveBlend - 0.5f));
	p.fPlayback = v > 0.0001f ? p.fSpeed / v : 0.0f;
	// Body turn.
	if (p.fSpeed > 0.0001f) {
		const Real step = 0.9f * p.fMoveYaw;
		p.fHeading = Fold(p.fHeading + step);
		p.fMoveYaw -= step;
	} else if (p.bTurn) {
		p.fRemaining = YawIn(p.vForward, p.vTurn);
	}
	if (std::fabs(p.fRemaining) > 0.0001f) {
		p.fTurnRate += ((p.fRemaining < 0.0f ? -270.0f : 270.0f) - p.fTurnRate) * 0.1f;
		p.fTurnBlend += (std::fmax(-1.0f, std::fmin(1.0f, p.fRemaining / 90.0f)) - p.fTurnBlend) * 0.1f;
		Real step = dt * p.fTurnRate;
		if (std::fabs(step) > std::fabs(p.fRemaining))
			step = p.fRemaining;
		p.fRemaining -= step;
		p.fHeading = Fold(p.fHeading + step);
	} else {
		p.fRemaining = p.fTurnRate = p.fTurnBlend = 0.0f;
	}
	const Real h = p.fHeading * 0.017452778f;
	p.vForward = Vec3f(-std::sin(h), 0.0f, std::cos(h));
	// The inputs.
	const float inputs[9] = {p.fTurnBlend, p.fMoveBlend, p.fPlayback, p.fMoveYaw, p.fAimBlend, p.fAimYaw, 0.0f, 0.0f,
		1.0f};
	for (int i = 0; i < 9; ++i)
		p.afInputs[i] = inputs[i];
}

void BM_PlainPuppetLoop(benchmark::State& state) {
	std::vector<SPlainPuppet> puppets(kBenchPuppets);
	UI32 frame = 0;
	const std::clock_t start = std::clock();
	for (auto _ : state) {
		for (UI32 i = 0; i < puppets.size(); ++i)
			PlainStep(puppets[i], CommandFor(i, frame), kBenchFrameTime);
		benchmark::DoNotOptimize(puppets.data());
		++frame;
	}
	Report(state, puppets.size(), start);
}
BENCHMARK(BM_PlainPuppetLoop)->Unit(benchmark::kMicrosecond);

void BM_PuppetUpdateGuardTree(benchmark::State& state) {
	SPuppetBench bench;
	RegisterGameLocatorKinds(*bench.spDb);
	RegisterGameObjectDef(*bench.spDb);
	RegisterScenarioNodeKinds(*bench.spDb);
	CGameCharacter::Register(bench.spDb);
	if (bench.spDb->LoadTextInto("actors.hxx", bench.spDb->GetRoot()) != 1) {
		state.SkipWithError("data/db/actors.hxx did not load");
		return;
	}
	CRender render;
	CRender::Install(&render);
	{
		ios::CFileDeviceIOS files(VORN_CONTENT_DIR, std::filesystem::temp_directory_path().c_str());
		TSmartPtr<CFile> spFile = files.Mount("objects.bar", 0) ? files.OpenStream("models/samples/walker.qdc", 0) : nullptr;
		CResourceManager manager(nullptr);
		TSmartPtr<CSerializable> spWalker = spFile ? manager.ReadStream(spFile->GetStream()) : nullptr;
		const DBRef guard = bench.spDb->GetRoot().ResolvePath("/game.actor.guard");
		CDBNode* pScene = guard.FindChild("scene").GetNode();
		if (!spWalker || !pScene || !IsKindOf(pScene, &CDBResource::s_ClassDesc)) {
			state.SkipWithError("no walker in the content's objects.bar: build the content target");
			CRender::Install(nullptr);
			return;
		}
		static_cast<CDBResource*>(pScene)->SetObject(spWalker);
		for (UI32 i = 0; i < kBenchPuppets; ++i)
			if (TSmartPtr<CFXPuppet> spPuppet = ReadPuppet(guard))
				bench.puppets.push_back(spPuppet);
		const std::clock_t start = std::clock();
		for (auto _ : state)
			bench.Frame();
		Report(state, bench.puppets.size(), start);
		bench.puppets.clear();
	}
	CRender::Install(nullptr);
}
BENCHMARK(BM_PuppetUpdateGuardTree)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
