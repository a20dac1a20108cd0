/*
 * UICampaignName.h: the campaign name line under the title menu's continue
 * button and the save-slot list the front-end views share.
 *
 * UICampaignName draws the campaign's display title followed, 20 units on,
 * by an icon and a short text its style chooses (the title view picks the
 * style "title_difficulty_" + the campaign's difficulty); the whole line is
 * centred on the item's frame.
 *
 * UISaveGameHelper holds the campaign saves in display order (oldest date
 * first, equal dates in the save manager's order, the profile's current
 * campaign last) and the two campaign-name part nodes. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "game/sim/round/SimSlotSummary.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/view/UIItem.h"

namespace vorn {

class UICampaignName : public IUIItem {
	VORN_DECLARE_CLASS()
public:
	// The style is read when the item is added to its parent.
	UICampaignName(const DBRef& style, const StringW& name);
	~UICampaignName() override;

	void OnDraw(SUIRenderContext& ctx) override;
	void ApplyStyle(const DBRef& style) override;

	void SetName(const StringW& name) { m_Name = name; }
	const StringW& GetName() const { return m_Name; }
	const String& GetItemTextKey() const { return m_ItemTextKey; }

private:
	Color4 m_NameColor;
	SUIFont m_NameFont;
	Color4 m_ItemColor;
	SUIImage m_ItemIcon;
	SUIFont m_ItemFont;
	String m_ItemTextKey;
	StringW m_Name;
};

// Sorts the records in place: a record moves behind the next one when it is
// the current campaign or, the next not being it, when its date is later.
void SortSaveSlots(TArray<SSaveSlotInfo>& slots, const String& currentId);

class UISaveGameHelper {
public:
	// Fills and orders the list from the host's save manager and profile.
	UISaveGameHelper();
	~UISaveGameHelper();

	const TArray<SSaveSlotInfo>& GetSaveSlots() const { return m_aSlots; }
	const DBRef& GetPartA() const { return m_PartA; }
	const DBRef& GetPartB() const { return m_PartB; }

protected:
	TArray<SSaveSlotInfo> m_aSlots;
	DBRef m_PartA;
	DBRef m_PartB;
};

} // namespace vorn
