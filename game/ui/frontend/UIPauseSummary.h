/*
 * UIPauseSummary.h: the overview under the top bar while its panel is out,
 * chosen by the campaign's state. In the base camp: the operation and the
 * day, the factions with their progress and, where the campaign shows
 * them, its resources. On the world map: the squad's carried resources and
 * a card per item kind it carries, spread across the area (overlapping when
 * they do not fit). In a mission: the mission's title, the objectives done
 * of those still counted with the first open one's description, and what
 * the mission pays. The bar refills it when the panel opens (with the world
 * it shows) and has it drop its cards when the panel closes. It takes no
 * touches. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "game/ui/mission/UIListSummary.h"

namespace vorn {

class UIEquipmentItem;

class UIPauseSummary : public IUIListSummaryCtrl {
	VORN_DECLARE_CLASS()
public:
	// The equipment cards: their size and the gap they keep while they fit.
	static constexpr float CARD_WIDTH = 244.0f;
	static constexpr float CARD_HEIGHT = 350.0f;
	static constexpr float CARD_GAP = 34.0f;
	// The rows keep this far from the area's sides; the cards 40.
	static constexpr float SIDE = 300.0f;
	static constexpr float CARD_SIDE = 40.0f;

	UIPauseSummary();
	~UIPauseSummary() override;

	bool OnTouch(SUIInputContext& ctx) override {
		(void)ctx;
		return false;
	}
	void DrawSummary(CDrawBase* pDraw, const Rect& screen, float alpha) override;

	// Collects what the campaign's state lists: the factions in the base
	// camp, a card per carried item kind on the world map.
	void Refresh(CRefObject* pObject);
	// Every card leaves the summary.
	void DropCards();

	CRefObject* GetLinkedWorld() const { return m_LinkedWorld.Get(); }
	I32 GetRefreshCount() const { return m_iRefreshes; }
	const TArray<String>& GetFactionNames() const { return m_aFactionNames; }
	UI32 GetCardCount() const { return m_aCards.GetCount(); }
	UIEquipmentItem* GetCard(UI32 index) const { return index < m_aCards.GetCount() ? m_aCards[index].Get() : nullptr; }
	// The cards' gap for n cards across an area of the width.
	static float CardGap(UI32 n, float width);

private:
	void DrawBaseCamp(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& heading);
	void DrawWorldMap(CDrawBase* pDraw, SSummaryCursor& cur, const Rect& area);
	void DrawMission(CDrawBase* pDraw, SSummaryCursor& cur);

	TWeakRef<CRefObject> m_LinkedWorld;
	TArray<String> m_aFactionNames;
	TArray<TSmartPtr<UIEquipmentItem>> m_aCards;
	I32 m_iRefreshes = 0;
};

} // namespace vorn
