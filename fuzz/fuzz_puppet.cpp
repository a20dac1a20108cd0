// A puppet from untrusted definitions: the sample models' ragdolls
// (data/db/ios/sample_models.hxx) and then the input run as a text-database
// source into the root of a fresh database that knows the world's and the
// puppet's kinds. The definition is the first child of "/game.actor" (any
// keys, its "blend_tree" any node or link, "size_scale" any pair); a "scene"
// resource it holds is given a skeleton of the walker's bones, or a plain
// node when the input's last byte has its top bit set. The puppet reads
// the definition on a bare game world, takes the scale from "size_scale" and
// runs 300 updates, each culled; the input's last 64 bytes, a byte a
// frame in turn, pick the frame's command (move, aim and turn with
// non-finite and huge vectors, actions, attacks, hits, death, revival, any
// body mesh index) and its time step. Must hold: no crash, hang or leak;
// every input's value and range finite, every model row finite, and
// GetMaxDeathType within 0 to 9000.
#include "engine/db/DBKinds.h"
#include "engine/db/DBResource.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/anim/DBBlendTree.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/world/GameWorld.h"
#include "game/world/env/EnvironmentNodes.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/objects/GameObject.h"
#include "game/world/puppet/FXPuppet.h"
#include "game/world/puppet/PuppetInputs.h"
#include "tests/TestPaths.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>

using namespace vorn;

namespace {

constexpr int kFuzzPuppetFrames = 300;
constexpr size_t kFuzzSteerBytes = 64;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
const Vec3f kFuzzDirections[] = {Vec3f(0.0f, 0.0f, 1.0f), Vec3f(-1.0f, 0.0f, 0.2f), Vec3f(0.0f, 0.0f, 0.0f),
	Vec3f(0.0f, 5.0f, 0.0f), Vec3f(1e30f, 0.0f, -1e30f), Vec3f(kNaN, 0.0f, 1.0f), Vec3f(kInf, 0.0f, -kInf),
	Vec3f(0.00001f, 0.0f, -0.00001f)};
const float kFuzzSpeeds[] = {0.0f, 0.00005f, 1.2f, 3.5f, 1e6f, -2.0f, kNaN, kInf};
const float kFuzzSteps[] = {1.0f / 60.0f, 0.0f, 1.0f / 30.0f, 0.5f};
const char* const kFuzzActions[] = {"fire", "open_hatch", "HATCH", "die", "IDLE_A", "", "nothing", "walk"};

// The walker's seven bones, its hips at 1, as the ragdoll's bodies name them.
TSmartPtr<CSGAnimation> FuzzSkeleton() {
	struct SBone {
		const char* name;
		const char* parent;
		Vec3f rest;
	};
	const SBone bones[] = {
		{"hips", nullptr, Vec3f(0, 1.0f, 0)},
		{"spine", "hips", Vec3f(0, 0.3f, 0)},
		{"head", "spine", Vec3f(0, 0.45f, 0)},
		{"arm_l", "spine", Vec3f(-0.25f, 0.35f, 0)},
		{"arm_r", "spine", Vec3f(0.25f, 0.35f, 0)},
		{"leg_l", "hips", Vec3f(-0.12f, 0, 0)},
		{"leg_r", "hips", Vec3f(0.12f, 0, 0)},
	};
	TSmartPtr<CSGAnimation> spDoll = MakeRef<CSGAnimation>("walker");
	std::map<std::string, CSGNode*> made;
	for (const SBone& bone : bones) {
		CSGNode* pBone = new CSGNode(bone.name);
		Matrix43 at = Matrix43::Identity();
		at.SetRow(3, bone.rest);
		pBone->SetTransform(at);
		if (bone.parent)
			made[bone.parent]->AddChild(pBone);
		else
			spDoll->AddChild(pBone);
		made[bone.name] = pBone;
	}
	return spDoll;
}

void RunSource(const TSmartPtr<CDatabase>& spDb, const std::string& input) {
	CDBConsole source(spDb, 0);
	source.SetCurrent(spDb->GetRoot());
	size_t start = 0;
	while (start <= input.size()) {
		const size_t end = input.find('\n', start);
		const std::string line = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
		source.Execute(line.c_str());
		if (end == std::string::npos)
			break;
		start = end + 1;
	}
}

[[noreturn]] void FuzzPuppetFault(const char* what, int frame) {
	std::fprintf(stderr, "fuzz_puppet: %s at frame %d\n", what, frame);
	std::abort();
}

bool Finite(const Vec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void CheckPuppet(const CFXPuppet& puppet, int frame) {
	if (const CDBFXPuppet_BlendTreeInputs* pInputs = puppet.GetInputs())
		for (UI32 i = 0; i < CDBFXPuppet_BlendTreeInputs::INPUT_COUNT; ++i) {
			const SPuppetRangedInput& input = pInputs->Input(CDBFXPuppet_BlendTreeInputs::EInput(i));
			if (!std::isfinite(input.m_fValue) || !std::isfinite(input.m_fMin) || !std::isfinite(input.m_fMax))
				FuzzPuppetFault("an input that is not finite", frame);
		}
	if (const CSGAnimation* pModel = puppet.GetModel())
		for (int row = 0; row < 4; ++row)
			if (!Finite(pModel->GetTransform().Row(row)))
				FuzzPuppetFault("a model row that is not finite", frame);
	const I32 deaths = puppet.GetMaxDeathType();
	if (deaths < 0 || deaths > 9000)
		FuzzPuppetFault("a death type count outside 0 to 9000", frame);
}

void Command(CFXPuppet& puppet, uint8_t b, uint8_t c) {
	const Vec3f& direction = kFuzzDirections[c & 7];
	switch (b & 15) {
	case 0:
	case 1:
		puppet.Move(direction, kFuzzSpeeds[(c >> 3) & 7]);
		break;
	case 2:
		puppet.StopMoving();
		break;
	case 3:
		puppet.Aim(direction, kFuzzSpeeds[(c >> 3) & 7]);
		break;
	case 4:
		puppet.StopAiming();
		break;
	case 5:
		puppet.TurnTowards(direction, (c & 8) != 0);
		break;
	case 6:
		puppet.CancelTurn();
		break;
	case 7:
		puppet.PlayAction(String(kFuzzActions[(c >> 3) & 7]));
		break;
	case 8:
		puppet.StopActions();
		break;
	case 9:
		puppet.Attack();
		break;
	case 10:
		puppet.PlayHitReaction(direction, kFuzzSpeeds[(c >> 3) & 7]);
		break;
	case 11:
		puppet.Die(direction, I32(c >> 3) - 4, (c & 8) != 0);
		break;
	case 12:
		puppet.Revive();
		break;
	case 13:
		puppet.SetBodyMesh(c);
		break;
	default:
		break;
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 16384)
		return 0;
	static const std::string s_Bundle = vorn::test::SourcePath("/tests/fixtures/world");
	static const std::string s_Ragdolls = [] {
		std::ifstream in(vorn::test::SourcePath("/data/db/ios/sample_models.hxx"));
		std::stringstream text;
		text << in.rdbuf();
		return text.str();
	}();
	const std::string input(reinterpret_cast<const char*>(data), size);
	const size_t steerBytes = size < kFuzzSteerBytes ? size : kFuzzSteerBytes;
	const uint8_t* steer = data + size - steerBytes;
	{
		CPlatform platform(s_Bundle.c_str(), s_Bundle.c_str());
		GetMathDevice()->Seed(7);
		static constexpr PFN_RegisterDBNodeKinds s_apfn[] = {RegisterSceneNodeKinds};
		SetDBKindRegistrations(s_apfn, 1);
		TSmartPtr<CDatabase> spDb(new CDatabase());
		RegisterWorldClasses(spDb);
		RegisterGameObjects(spDb);
		RegisterGameLocatorKinds(*spDb);
		RegisterGameLightKinds(*spDb);
		RegisterGameWorldNodeTypes(*spDb);
		RegisterPuppetInputType(*spDb);
		// The definitions' links are absolute paths, which need a named root.
		spDb->GetRoot().Rename("SG");
		{
			CDBConsole models(spDb, 0);
			models.Execute(s_Ragdolls.c_str());
		}
		RunSource(spDb, input);

		DBRef definition = spDb->GetRoot().ResolvePath("/game.actor").GetChild(0);
		if (definition.IsNull())
			definition = spDb->GetRoot().GetOrCreateChild("game").GetOrCreateChild("actor").GetOrCreateChild("unit");
		CDBNode* pScene = definition.FindChild("scene").GetNode();
		if (pScene && IsKindOf(pScene, &CDBResource::s_ClassDesc)) {
			if (steerBytes > 0 && (steer[steerBytes - 1] & 0x80))
				static_cast<CDBResource*>(pScene)->SetObject(MakeRef<CSGNode>("not_animated"));
			else
				static_cast<CDBResource*>(pScene)->SetObject(FuzzSkeleton());
		}
		const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
		level.GetOrCreateChild("environment");

		TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
		if (spWorld->Init(level)) {
			static const String s_strPlain;
			TSmartPtr<CFXPuppet> spPuppet = CFXPuppet::Create(definition.GetString("puppet", s_strPlain));
			if (spPuppet->ReadDefinition(definition, spWorld)) {
				const Vec2f scale = definition.GetVec2("size_scale", Vec2f(1.0f, 1.0f));
				spPuppet->m_fScale = scale.x;
				spPuppet->SetTransform(Matrix43::Identity());
				SSGRenderContext context;
				for (int frame = 0; frame < kFuzzPuppetFrames && steerBytes > 0; ++frame) {
					const uint8_t b = steer[size_t(frame) % steerBytes];
					const uint8_t c = steer[size_t(frame + 1) % steerBytes];
					Command(*spPuppet, b, c);
					spPuppet->Update(kFuzzSteps[(b >> 4) & 3]);
					spPuppet->Cull(nullptr, &context, nullptr);
					CheckPuppet(*spPuppet, frame);
				}
			}
			CheckPuppet(*spPuppet, kFuzzPuppetFrames);
		}
		spWorld.Release();
	}
	return 0;
}
