// Effects from untrusted text: the input runs as a text-database source
// into the root of a fresh database that knows the world's, the effects'
// and the lights' kinds and the particle emitter; it may hold effect
// definitions below "fx" (simple and keyframed, nesting themselves, any
// durations, emissive modes, swing flags), trail looks below "swingtrails"
// and placed effects in "level.effects". A bare game world on "level"
// plays every definition once, then runs 120 updates and draws, with the
// time step from the input's last two bytes (0 to 10 s). Must hold: no
// crash, leak or hang; the running list stays within its bound; a placed
// effect that stood at a finite point stays finite.
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/SGCamera.h"
#include "engine/world/particles/DBParticleEmitter.h"
#include "engine/world/particles/ParticleManager.h"
#include "game/world/GameWorld.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/objects/GameObject.h"
#include "tests/TestPaths.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vorn;

namespace {

bool Finite(const Vec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size < 2 || size > 65536)
		return 0;
	static const std::string s_Bundle = vorn::test::SourcePath("/tests/fixtures/world");
	const std::string input(reinterpret_cast<const char*>(data), size - 2);
	const Real dt = Real(unsigned(data[size - 2]) | (unsigned(data[size - 1]) << 8)) * (10.0f / 65535.0f);
	CPlatform platform(s_Bundle.c_str(), s_Bundle.c_str());
	GetMathDevice()->Seed(129);
	CRender render;
	CRender::Install(&render);
	{
		TSmartPtr<CDatabase> spDb(new CDatabase());
		RegisterWorldClasses(spDb);
		RegisterGameObjects(spDb);
		RegisterGameLightKinds(*spDb);
		RegisterGameEffectKinds(*spDb);
		spDb->RegisterCreator(&CDBParticleEmitter::s_Creator);
		spDb->GetRoot().SetName("SG", false);
		{
			CDBConsole source(spDb, 0);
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
		const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
		level.GetOrCreateChild("environment");
		CParticleManager particles;
		TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
		spWorld->SetEventManagers(nullptr, &particles);
		if (spWorld->Init(level)) {
			CGameEffects& effects = spWorld->GetEffects();
			const DBRef placed = level.FindChild("effects");
			std::vector<bool> finite;
			for (I32 i = 0; i < placed.GetChildCount(); ++i) {
				const CDBGameFX* pEffect = AsGameFX(placed.GetChild(i).GetNode());
				finite.push_back(pEffect && Finite(pEffect->GetPosition()) && Finite(pEffect->GetDirection()));
			}
			const DBRef fx = spDb->GetRoot().FindChild("fx");
			for (I32 i = 0; i < fx.GetChildCount() && i < 64; ++i)
				effects.PlayFX(fx.GetChild(i), Vec3f(Real(i), 0, 1), Vec3f(0, 0, 1), nullptr, nullptr, nullptr);
			TSmartPtr<CSGCamera> spCamera(new CSGCamera());
			spCamera->SetPerspective(1.0f, 60.0f, 0.5f, 100.0f);
			SSGRenderContext context;
			for (int frame = 0; frame < 120; ++frame) {
				effects.Update(dt);
				if (CSwingTrailManager* pTrails = spWorld->GetSwingTrails()) {
					pTrails->Update(dt);
					pTrails->SampleAnchors();
					pTrails->Render(spCamera, context);
				}
				effects.Draw(spCamera, context);
				if (effects.GetRunning().GetCount() > CGameEffects::MAX_RUNNING) {
					std::fprintf(stderr, "fuzz_effects: %u running effects\n", effects.GetRunning().GetCount());
					std::abort();
				}
			}
			for (I32 i = 0; i < placed.GetChildCount() && size_t(i) < finite.size(); ++i) {
				const CDBGameFX* pEffect = AsGameFX(placed.GetChild(i).GetNode());
				if (pEffect && finite[size_t(i)] && !Finite(pEffect->GetPosition())) {
					std::fprintf(stderr, "fuzz_effects: placed effect %d left its finite place\n", int(i));
					std::abort();
				}
			}
		}
	}
	CRender::Install(nullptr);
	CDBConsole::FreeLexicons();
	return 0;
}
