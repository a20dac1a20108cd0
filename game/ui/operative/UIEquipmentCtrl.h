/*
 * UIEquipmentCtrl.h: the gear-up page's parts as the deployment screen
 * holds them until the equipment screens fill them: UIEquipmentCtrl, the
 * scrolling list the squad is outfitted from (empty for now; Reveal
 * restarts its entry), and UIEquipmentWeightsCtrl, the carried-weight
 * display of the bottom bar (it draws nothing yet). Main thread only.
 */
#pragma once

#include "game/ui/controls/UIListView.h"

namespace vorn {

class UIEquipmentCtrl : public UIListView {
	VORN_DECLARE_CLASS()
public:
	explicit UIEquipmentCtrl(IUICtrlDelegate* pOwner, const DBRef& style = DBRef());
	~UIEquipmentCtrl() override;

	void OnUpdate(SUIUpdateContext& ctx) override;
	// The entry animation starts again.
	void Reveal() { m_fEntry = 0.0f; ++m_uiReveals; }
	// 0 when the entry starts, 1 once it has run its course.
	float GetEntry() const { return m_fEntry; }
	UI32 GetRevealCount() const { return m_uiReveals; }

private:
	float m_fEntry = 1.0f;
	UI32 m_uiReveals = 0;
};

class UIEquipmentWeightsCtrl : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	explicit UIEquipmentWeightsCtrl(const DBRef& style);
	~UIEquipmentWeightsCtrl() override;
};

} // namespace vorn
