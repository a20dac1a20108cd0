/*
 * UIPauseSummary.h: the overview under the top bar while its panel is out.
 * For now a plain control: the bar refills it when the panel opens (with
 * the linked world) and has it drop its cards when the panel closes; it
 * records both and draws nothing. It takes no touches. Main thread only.
 */
#pragma once

#include "game/ui/controls/UICtrl.h"

namespace vorn {

class UIPauseSummary : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	UIPauseSummary() : IUICtrl(nullptr, EmptyString()) {}
	~UIPauseSummary() override;

	bool OnTouch(SUIInputContext& ctx) override {
		(void)ctx;
		return false;
	}
	void Refresh(CRefObject* pObject) {
		m_LinkedWorld = pObject;
		++m_iRefreshes;
	}
	void DropCards() { ++m_iDrops; }

	CRefObject* GetLinkedWorld() const { return m_LinkedWorld.Get(); }
	I32 GetRefreshCount() const { return m_iRefreshes; }
	I32 GetDropCount() const { return m_iDrops; }

private:
	TWeakRef<CRefObject> m_LinkedWorld;
	I32 m_iRefreshes = 0;
	I32 m_iDrops = 0;
};

} // namespace vorn
