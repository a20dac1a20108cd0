/*
 * Implements the faction definitions and the campaign's records that point to them by name. A
 * record stores only its funding and progress; its display name, logo and progress round come from
 * the definition, looked up again on every call. Changes to the two stored numbers go through the
 * Add methods, which clamp the sum and then call OnChanged.
 */
#include "game/sim/content/SimFaction.h"

#include "game/sim/content/SimContentHost.h"
#include "game/sim/SimLookup.h"

namespace vorn {

VORN_DEFINE_SIMNODE(CSimFaction, CDBNode, "sFac", "sim_Faction");
VORN_DEFINE_SIMNODE(CSimFactionRef, CDBNode, "sFcr", "sim_FactionRef");

CSimFaction::CSimFaction() : m_uiFunding(0), m_iProgressRound(0) {
	SimBindKey(*this, "funding", 0u, &m_uiFunding);
	SimBindKey(*this, "progress_round", 0, &m_iProgressRound);
	SimBindKey(*this, "box_logo", "", &m_strBoxLogo);
	SimBindKey(*this, "display_name", "", &m_strDisplayName);
}

const CSimFaction& CSimFaction::GetEmpty() {
	// Held by one count for the whole run, so references taken on it never
	// drop it to 0.
	static const TSmartPtr<CSimFaction> s_spEmpty(new CSimFaction());
	return *s_spEmpty;
}

CSimFactionRef::CSimFactionRef() : m_uiFunding(0), m_uiProgress(0) {
	SimBindKey(*this, "funding", 0u, &m_uiFunding);
	SimBindKey(*this, "progress", 0u, &m_uiProgress);
}

const CSimFaction& CSimFactionRef::GetDefinition() const {
	const CSimFaction* pDef = FindSimChild<CSimFaction>(SimFactionDefs(), GetName());
	return pDef ? *pDef : CSimFaction::GetEmpty();
}

// Explore mode only hides the stored progress, which reads as before once the mode ends.
UI32 CSimFactionRef::GetProgress() const { return SimIsExplore() ? 0 : m_uiProgress; }

void CSimFactionRef::AddFunding(I32 amount) {
	// Summed in 64 bits so that neither end wraps: funding 100 with amount -250 gives -150, stored
	// as 0.
	const I64 sum = I64(m_uiFunding) + amount;
	m_uiFunding = sum < 0 ? 0 : (sum > I64(0xFFFFFFFFu) ? 0xFFFFFFFFu : UI32(sum));
	OnChanged();
}

void CSimFactionRef::AddProgress(I32 amount) {
	if (SimIsExplore())
		return;
	// Progress 95 with amount 10 gives 105, stored as 100.
	const I64 sum = I64(m_uiProgress) + amount;
	m_uiProgress = sum < 0 ? 0 : (sum > I64(MAX_PROGRESS) ? MAX_PROGRESS : UI32(sum));
	OnChanged();
}

} // namespace vorn
