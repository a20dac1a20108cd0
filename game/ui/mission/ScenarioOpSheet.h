/*
 * ScenarioOpSheet.h: SScenarioOpSheet, the mission screen's operative panel
 * as the touch interaction sees it: open while it shows an entity, reading
 * the pulse and sweep through the IScenarioHUD it was made with. What it
 * draws belongs to the mission screens. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "game/scenario/ScenarioUnit.h"

namespace vorn {

class CScenarioEntity;
class IScenarioHUD;

struct SScenarioOpSheet {
	explicit SScenarioOpSheet(IScenarioHUD* pHUD) : m_pHUD(pHUD) {}

	bool IsOpen() const { return m_bOpen; }
	void Open() { m_bOpen = true; }
	void Close() { m_bOpen = false; }
	// The entity shown (null: none); it does not open the panel.
	void SetEntity(CScenarioEntity* pEntity) { m_Entity = pEntity; }
	CScenarioEntity* GetEntity() const { return m_Entity.Get(); }
	IScenarioHUD* GetHUD() const { return m_pHUD; }

private:
	IScenarioHUD* m_pHUD;
	bool m_bOpen = false;
	TWeakRef<CScenarioEntity> m_Entity;
};

} // namespace vorn
