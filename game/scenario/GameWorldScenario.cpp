#include "game/scenario/GameWorldScenario.h"

namespace vorn {

VORN_DEFINE_CLASS(CGameWorldScenario, CGameWorld);

namespace {

// The scenario node's child of that name, made as that kind when missing;
// null when it is of another kind.
template <class T> T* Record(const DBRef& scenario, const char* kind, const char* name) {
	const DBRef child = scenario.CreateChild(kind, name);
	return IsKindOf(child.Get(), &T::s_ClassDesc) ? static_cast<T*>(child.Get()) : nullptr;
}

} // namespace

CGameWorldScenario::CGameWorldScenario(const DBRef& scenario) : m_Scenario(scenario) {}

CGameWorldScenario::~CGameWorldScenario() {}

bool CGameWorldScenario::Init(const DBRef& level) {
	if (m_Scenario.IsNull())
		return false;
	m_spInState = Record<CScenarioIOState>(m_Scenario, "scenario_io_state", "in_state");
	if (!m_spInState)
		return false;
	// A finished mission's results survive; anything else is stale.
	if (GetState() != 2)
		m_Scenario.RemoveChild("out_state");
	m_spOutState = Record<CScenarioIOState>(m_Scenario, "scenario_io_state", "out_state");
	if (!m_spOutState)
		return false;
	// Only a running mission is resumed.
	if (GetState() != 1)
		m_Scenario.RemoveChild("run_state");
	m_spRunState = Record<CScenarioRunState>(m_Scenario, "scenario_run_state", "run_state");
	if (!m_spRunState)
		return false;
	return CGameWorld::Init(level);
}

} // namespace vorn
