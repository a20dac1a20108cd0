/*
 * UISlotCtrl.h: the numbered operative slots of the deployment, hospital and
 * treatment screens. IUISlotCtrl mirrors one slot index of one simulation
 * station: it is open (the capacity reaches it), the first locked slot (the
 * next one a capacity upgrade opens) or locked beyond; an open slot is empty
 * or holds an operative, as the station's data says. A card dropped on an
 * open slot from the barracks is assigned ("sim recall" of the slot, then
 * "sim assign"), its card dragged elsewhere is recalled, a tap opens the
 * occupant's sheet or offers the next slot ("popup_upgrade_slot"). Making
 * the slot's card when a screen opens sends nothing: the campaign does not
 * change by looking. UISlotGroup is the row of slots a screen lays out in
 * equal cells; it keeps open and purchasable current every frame. Drops are
 * counted in the campaign's UI node under the group's name followed by
 * "_successful_drops". The station is not owned (the screen outlives its
 * slots). Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIBox.h"

namespace vorn {

class CSimOperative;
class CSimStation;

// What a selector hands to whoever asked for a pick.
class IUISelectorDelegate {
public:
	virtual bool OnSelected(IUIItem* pItem) = 0;

protected:
	~IUISelectorDelegate() {}
};

class IUISlotCtrl : public IUICtrl, public IUISelectorDelegate {
	VORN_DECLARE_CLASS()
public:
	// Which operatives the slot takes (null: the barracks rule alone).
	using DropFilter = bool (*)(const CSimOperative* pOperative);
	// The owner's event after every change of occupant; true accepts it.
	static constexpr I32 EVENT_OCCUPANT = 1;

	IUISlotCtrl(IUICtrlDelegate* pOwner, CSimStation* pStation, UI32 index, const DBRef& style, DropFilter pfnFilter);
	~IUISlotCtrl() override;

	// Open: ShowDetails; the first locked slot offers its upgrade when it can
	// be bought, else ShowDetails; any other locked slot: nothing.
	void OnActivate(I32 reason) override;
	// Makes the occupant's card from the station's data, without a line.
	void Place(const Rect& frame, const String& placement) override;
	void OnDraw(SUIRenderContext& ctx) override;
	void ApplyStyle(const DBRef& style) override;
	bool OnDrop(IUIItem* pDragged, bool bCommit) override;
	bool OnDragStart(CGameTouchInput& touch) override;
	void OnDragMove(IUIItem* pDragged) override;
	void OnDragEnd(IUIItem* pDragged, IUICtrl* pTarget, bool bDropped) override;
	bool OnSelected(IUIItem* pItem) override { return SetOccupant(pItem); }

	// Recalls the slot, assigns the card's operative (when there is one) and
	// asks the owner; a refusal puts the previous card back, the lines stay
	// sent. Anything but an operative card counts as null.
	virtual bool SetOccupant(IUIItem* pItem);
	// The station holds no operative at the index (true without a station).
	virtual bool IsEmpty() const;
	virtual bool IsLocked() const { return !m_bOpen; }
	virtual void ShowDetails() = 0;
	virtual void DrawContent(SUIRenderContext& ctx, const Rect& rect) = 0;
	// Re-reads what the slot does each round.
	virtual void RefreshAction() {}

	// Only the group sets these.
	void SetStates(bool bOpen, bool bPurchasable) {
		m_bOpen = bOpen;
		m_bPurchasable = bPurchasable;
	}
	UI32 GetIndex() const { return m_uiIndex; }
	CSimStation* GetStation() const { return m_pStation; }
	UIOperative* GetOccupant() const { return m_spOccupant; }
	bool IsOpen() const { return m_bOpen; }
	bool IsPurchasable() const { return m_bPurchasable; }
	bool IsBeingDragged() const { return m_bDragging; }

	enum EBand : UI32 { BAND_TOP = 0, BAND_MID = 1, BAND_BOTTOM = 2 };
	enum ELook : UI32 { LOOK_EMPTY = 0, LOOK_OCCUPIED = 1, LOOK_DISABLED = 2 };
	const Color4& GetBandColor(UI32 look, UI32 band) const { return m_aColBands[look * 3 + band]; }

protected:
	// The occupant without a line or an owner's word.
	void PutOccupant(UIOperative* pCard) { m_spOccupant = pCard; }

	SUISound m_SndDrag;
	SUISound m_SndDragCancel;
	SUISound m_SndDrop;

private:
	CSimStation* m_pStation;
	UI32 m_uiIndex;
	DropFilter m_pfnFilter;
	TSmartPtr<UIOperative> m_spOccupant;
	bool m_bOpen = false;
	bool m_bPurchasable = false;
	bool m_bDragging = false;
	Color4 m_aColBands[9];
};

class UISlotGroup : public IUIItem {
	VORN_DECLARE_CLASS()
public:
	explicit UISlotGroup(const DBRef& style = DBRef());
	~UISlotGroup() override;

	// RefreshSlotStates.
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	// Every child's frame becomes its cell.
	void OnResize(const Rect& frame) override;
	void GetMargins(float& left, float& right, float& top, float& bottom) const override;
	void ApplyStyle(const DBRef& style) override;

	// The child at that index when it is a slot, else null.
	IUISlotCtrl* GetSlot(UI32 index) const;
	// Open below the station's capacity, purchasable one further.
	void RefreshSlotStates();
	void RefreshActions();
	// One slot per station index 0 .. count - 1, or one per listed index;
	// the slots are named "slot_" and their place in the group.
	void CreateOperativeSlots(IUICtrlDelegate* pOwner, CSimStation* pStation, UI32 count, UI32 displayFlags,
		IUISlotCtrl::DropFilter pfnFilter);
	void CreateOperativeSlots(IUICtrlDelegate* pOwner, CSimStation* pStation, const TArray<UI32>& indices,
		UI32 displayFlags, IUISlotCtrl::DropFilter pfnFilter);

	// n equal cells across (0, 0, w, h), s apart; one cell is the whole.
	static TArray<Rect> SplitCells(float w, float h, UI32 n, float spacing);
	float GetSlotSpacing() const { return m_fSpacing; }

private:
	Color4 m_ColBg;
	SUIBox m_Bg;
	float m_afGroupMargins[4] = {12.0f, 12.0f, 12.0f, 12.0f}; // left, right, top, bottom
	float m_fSpacing = 20.0f;
};

} // namespace vorn
