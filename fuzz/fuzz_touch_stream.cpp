// A stream of gesture records fed to the mission's touch interaction on the
// mission fixture (two operatives, an enemy, a tower): each record of 24
// bytes gives the state, finger and manager flags, a claim, a pinch
// partner, screen positions and the three rays, whose components may come
// out not a number or infinite; frames of the interaction run between
// records. Must hold: no crash or leak, and the camera's pan stays finite.
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SGCamera.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioCamera.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioObject.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/ui/mission/UXScenario.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/level/GameLocator.h"
#include "game/world/objects/GameObject.h"
#include "tests/TestPaths.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

using namespace vorn;

namespace {

// One object answers both interfaces, so the touch interaction and the scenario code work on the
// same mission and nodes. The world and view start null and are set only after the host is
// registered.
class CTouchStreamHost : public IScenarioTouchHost, public IScenarioHost {
public:
	CGameWorldScenario* GetTouchWorld() const override { return m_spWorld; }
	CSGCamera* GetTouchCamera() override { return m_spView; }
	DBRef GetScenarioNode() override { return m_Scenario; }
	DBRef GetProfileNode() override { return m_Profile; }
	// Each lookup finds nobody, so the operatives placed below have no campaign operative behind
	// them.
	IScenarioCampaignOperative* FindCampaignOperative(const String&) override { return nullptr; }

	TSmartPtr<CGameWorldScenario> m_spWorld;
	TSmartPtr<CSGCamera> m_spView;
	DBRef m_Scenario;
	DBRef m_Profile;
};

// A coordinate from one byte: ordinary values, then the awkward ones.
float TouchValue(uint8_t b) {
	// Bytes 0 to 250 give -31.25 to 31.25 in steps of 0.25, with 125 landing on zero. Byte 252 is
	// still finite, but overflows to infinity once a caller scales it by 40.
	switch (b) {
	case 255: return std::numeric_limits<float>::quiet_NaN();
	case 254: return std::numeric_limits<float>::infinity();
	case 253: return -std::numeric_limits<float>::infinity();
	case 252: return 3.0e38f;
	case 251: return 0.0f;
	default: return (float(b) - 125.0f) * 0.25f;
	}
}

Vec3f TouchVector(const uint8_t* p) { return Vec3f(TouchValue(p[0]), TouchValue(p[1]), TouchValue(p[2])); }

// Creates a record of the given kind under the run's entities and spawns it into the host's world,
// which must already be set. Returns null when the node made is not a T.
template <class T> T* MakeEntity(CTouchStreamHost& host, const DBRef& records, const char* kind, const char* def,
	const char* name, const Vec3f& at) {
	CDBNode* pNode = records.CreateChild(kind, name).GetNode();
	if (!IsKindOf(pNode, &T::s_ClassDesc))
		return nullptr;
	T* pEntity = static_cast<T*>(pNode);
	// Position and definition go in before OnSpawn, so the entity has both when it enters the
	// world.
	pEntity->SetPosition(at);
	pEntity->SetDef(records.GetDatabase()->GetRoot().ResolvePath(def));
	pEntity->OnSpawn(host.m_spWorld.Get());
	return pEntity;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	// Caps a run at 256 records, 6144 bytes, to bound its time.
	if (size > 24 * 256)
		return 0;
	static const std::string s_Fixtures = vorn::test::SourcePath("/tests/fixtures/scenario");
	CPlatform platform(s_Fixtures.c_str(), s_Fixtures.c_str());
	TSmartPtr<CDatabase> spDb(new CDatabase());
	spDb->GetRoot().Rename("SG");
	// The kinds must be known before the fixture text is loaded and before records are created by
	// kind name.
	RegisterWorldClasses(spDb);
	RegisterGameObjects(spDb);
	CGameCharacter::Register(spDb);
	RegisterGameLocatorKinds(*spDb);
	RegisterGameObjectDef(*spDb);
	RegisterScenarioNodeKinds(*spDb);
	// A broken fixture aborts, because returning 0 would let every input pass without testing
	// anything.
	if (spDb->LoadTextInto("mission.hxx", spDb->GetRoot()) != 1 || spDb->LoadTextInto("units.hxx", spDb->GetRoot()) != 1) {
		std::fprintf(stderr, "fuzz_touch_stream: the fixture did not load\n");
		std::abort();
	}
	CTouchStreamHost host;
	host.m_Scenario = spDb->GetRoot().GetOrCreateChild("save").GetOrCreateChild("scenario");
	host.m_Profile = spDb->GetRoot().GetOrCreateChild("profile");
	SetScenarioHost(&host);
	{
		host.m_spWorld = MakeRef<CGameWorldScenario>(host.m_Scenario);
		host.m_spView = MakeRef<CSGCamera>();
		host.m_spView->SetPerspective(1.5f, 45.0f, 1.0f, 200.0f);
		host.m_spView->LookAtPoint(Vec3f(0, 30, -20), Vec3f(0, 0, 0));
		if (!host.m_spWorld->Init(spDb->GetRoot().FindChild("level"))) {
			std::fprintf(stderr, "fuzz_touch_stream: the mission did not start\n");
			std::abort();
		}
		// Looked up only after Init has succeeded, since nothing in this function creates these
		// children.
		const DBRef records = host.m_Scenario.FindChild("run_state").FindChild("entity");
		MakeEntity<CScenarioOperative>(host, records, "scenario_operative", "/units.operative", "op_a", Vec3f(2, 0, 2));
		MakeEntity<CScenarioOperative>(host, records, "scenario_operative", "/units.operative", "op_b", Vec3f(4, 0, 2));
		if (CScenarioUnit* pFoe =
				MakeEntity<CScenarioUnit>(host, records, "scenario_unit", "/seers.mutant", "foe", Vec3f(8, 0, 6)))
			pFoe->SetFlags(pFoe->GetFlags() | 4);
		MakeEntity<CScenarioObject>(host, records, "scenario_object", "/objects.tower", "tower", Vec3f(-4, 0, 6));

		CGameTouchManager manager(nullptr);
		// Holds the most recently ended gestures, so they outlive their place in the manager.
		TSmartPtr<CGameTouchInput> aspOver[4];
		UXScenario ux(&host);
		// A tail shorter than 24 bytes is ignored.
		for (size_t at = 0; at + 24 <= size; at += 24) {
			const uint8_t* r = data + at;
			// Eight ids at most, so later records often continue a gesture that an earlier one
			// began.
			const I32 id = I32(r[0] & 7);
			UI32 index = 0;
			CGameTouchInput* pGesture = nullptr;
			if (manager.FindTouch(id, &index))
				pGesture = manager.GetInput(I32(index));
			else if (manager.GetInputCount() < 8 && manager.AddInput(id) >= 0 && manager.FindTouch(id, &index))
				pGesture = manager.GetInput(I32(index));
			if (!pGesture)
				continue;
			// The state is written directly, so states can follow each other in any order.
			pGesture->m_iState = I32(r[1] % 10);
			pGesture->m_bDown = (r[2] & 1) != 0;
			// With byte 0x0E, bit 1 is set and bits 2 to 4 give partner 3, whether or not a
			// gesture with that id exists.
			pGesture->m_iPartner = (r[2] & 2) ? I32((r[2] >> 2) & 7) : TOUCH_ID_NONE;
			// A claim by some other owner, or none.
			if (r[2] & 0x40)
				pGesture->m_pOwnerObject = (r[2] & 0x80) ? static_cast<void*>(&manager) : nullptr;
			// The old position is saved before it is overwritten, so the movement spans exactly
			// one record of this finger.
			pGesture->m_Previous.m_fX = pGesture->m_Current.m_fX;
			pGesture->m_Previous.m_fY = pGesture->m_Current.m_fY;
			pGesture->m_Current.m_fX = TouchValue(r[3]) * 40.0f;
			pGesture->m_Current.m_fY = TouchValue(r[4]) * 40.0f;
			pGesture->m_Start.m_vOrigin = TouchVector(r + 5);
			pGesture->m_Start.m_vDirection = TouchVector(r + 8);
			pGesture->m_Previous.m_vOrigin = pGesture->m_Current.m_vOrigin;
			pGesture->m_Previous.m_vDirection = pGesture->m_Current.m_vDirection;
			pGesture->m_Current.m_vOrigin = TouchVector(r + 11);
			pGesture->m_Current.m_vDirection = TouchVector(r + 14);
			if (r[17] & 1)
				ux.m_OpSheet.Open();
			else if (r[17] & 2)
				ux.m_OpSheet.Close();
			ux.HandleTouch(*pGesture);
			// The gesture ends: its manager lets it go, as the manager does.
			if (r[17] & 4) {
				// This reference is taken before the manager lets go, or the gesture could be
				// freed while the interaction still refers to it.
				TSmartPtr<CGameTouchInput> spOver(pGesture);
				// Record 5, counted from zero, goes to slot 1 and drops whatever gesture that slot
				// held.
				aspOver[at / 24 % 4] = spOver;
				pGesture->m_pManager = nullptr;
				manager.ReleaseAll();
				manager.Update(0.0f);
			}
			// Frame times run from 0 to 0.1 seconds; byte 51 gives 0.02.
			ux.Update(float(r[18]) / 255.0f * 0.1f);
			if (r[19] & 1)
				ux.DrawRally();
			const CScenarioCamera* pCamera = host.m_spWorld->GetRunState()->GetCamera();
			if (pCamera) {
				const Vec3f pan = pCamera->GetPan();
				// Tested after each handled record, so the abort comes at the first one that
				// spoils the pan.
				if (!std::isfinite(pan.x) || !std::isfinite(pan.y) || !std::isfinite(pan.z)) {
					std::fprintf(stderr, "fuzz_touch_stream: the pan went to (%g, %g, %g)\n", pan.x, pan.y, pan.z);
					std::abort();
				}
			}
		}
		// The host gives up its world while it is still registered and the database is still
		// alive.
		host.m_spWorld = nullptr;
	}
	// The host is a local, so the global pointer to it must be cleared before returning.
	SetScenarioHost(nullptr);
	return 0;
}
