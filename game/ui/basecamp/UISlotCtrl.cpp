#include "game/ui/basecamp/UISlotCtrl.h"

#include "game/sim/Simulation.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/gameplay/UIAppHost.h"

namespace vorn {

VORN_DEFINE_CLASS(IUISlotCtrl, IUICtrl);
VORN_DEFINE_CLASS(UISlotGroup, IUIItem);

namespace {

CSimStation* FindStation(const String& name) {
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	return pSim && !name.IsEmpty() ? pSim->FindStation(name.GetText()) : nullptr;
}

} // namespace

bool IUISlotCtrl::IsEmpty() const {
	const CSimStation* pStation = FindStation(m_Station);
	return !pStation || pStation->GetOperative(m_uiIndex) == nullptr;
}

bool IUISlotCtrl::IsLocked() const {
	const CSimStation* pStation = FindStation(m_Station);
	return !pStation || m_uiIndex >= pStation->GetSlotCount();
}

IUISlotCtrl* UISlotGroup::GetSlot(UI32 index) const {
	IUIItem* pChild = GetChild(index);
	return pChild && IsKindOf(pChild, &IUISlotCtrl::s_ClassDesc) ? static_cast<IUISlotCtrl*>(pChild) : nullptr;
}

} // namespace vorn
