/*
 * UIListView.h: the list of the interface. UIListView is a scroll view whose
 * entries (IUIListViewItem, push buttons with a selected look) it lays out
 * one after another along its axis or in wrapping rows, easing them to their
 * places when a subclass lays out every frame. It keeps one selection and
 * tells its owner when an entry is tapped (code 0, again for the entry
 * already selected) or when it moved the selection itself at a drag start
 * (code 1); an owner that answers 0 keeps the old selection. Holding a
 * draggable entry 0.8 s, or pulling it 150 pixels away or out of the list,
 * asks OnDragStart for a drag; the base answers false, so only subclasses
 * that make a dragged item drag entries out. The list is its entries'
 * delegate; it holds its selection and its press candidate by weak links.
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/controls/UIScrollView.h"
#include "game/ui/style/UISound.h"

#include <cstdint>

namespace vorn {

class IUIListViewItem : public UIButtonCtrl {
	VORN_DECLARE_CLASS()
public:
	// No owner: the list becomes it when the entry is added.
	IUIListViewItem(const DBRef& style, const String& textKey);
	~IUIListViewItem() override;

	void OnUpdate(SUIUpdateContext& ctx) override;
	// The frame, gloss and border boxes with the icon and label, in the
	// selected colours, else the highlighted ones while pressed; none of
	// the button's fading, shadow or focus look.
	void OnDraw(SUIRenderContext& ctx) override;
	void ApplyStyle(const DBRef& style) override;

	// The size the list lays the entry out at: the style's.
	virtual float GetItemHeight() const { return m_fHeight; }
	virtual float GetItemWidth() const { return m_fWidth; }
	virtual bool IsDraggable() const { return false; }
	// What follows the finger when the entry is dragged out; null when it
	// cannot be.
	virtual IUIItem* CreateDragItem() { return nullptr; }

	// Where a layout reads the entry past its head (PrefetchHead), as byte
	// offsets from the item: its margins, its styled size and the first
	// line past this class, where a subclass that answers its own size
	// keeps its first fields. The same in every entry (the bases are single
	// and not virtual), so a layout asks for them at a child's address
	// before it knows the child is an entry.
	static const std::uintptr_t LAYOUT_LINE_MARGINS;
	static const std::uintptr_t LAYOUT_LINE_SIZE;
	static const std::uintptr_t LAYOUT_LINE_SUBCLASS;

	// No notification.
	void SetSelected(bool bSelected) { m_bSelected = bSelected; }
	bool IsSelected() const { return m_bSelected; }
	void SetHeld(bool bHeld) { m_bHeld = bHeld; }
	bool IsHeld() const { return m_bHeld; }
	// Not yet placed by a layout: the first layout does not ease it.
	bool IsNew() const { return m_bListEntryNew; }
	void SetNew(bool bNew) { m_bListEntryNew = bNew; }

	Color4 m_ColFrameSelected;
	Color4 m_ColBorderSelected;
	Color4 m_ColGlossSelected;
	Color4 m_ColIconSelected;
	Color4 m_ColTextSelected;

protected:
	bool m_bSelected = false;
	bool m_bHeld = false;
};

class UIListView : public UIScrollView, public IUICtrlDelegate {
	VORN_DECLARE_CLASS()
public:
	enum ELayout : I32 { LAYOUT_LINEAR = 0, LAYOUT_FLOW = 1 };
	// Entries at or below this alpha keep their place but make no room.
	static constexpr float HIDDEN_ALPHA = 0.04f;
	// The press becomes a held entry, then a drag.
	static constexpr float HELD_TIME = 0.2f;		// seconds
	static constexpr float HOLD_DRAG_TIME = 0.8f;	// seconds
	static constexpr float PULL_DISTANCE = 150.0f; // pixels

	UIListView(IUICtrlDelegate* pOwner, const DBRef& style);
	~UIListView() override;

	void Update(SUIUpdateContext& ctx) override;
	bool OnTouch(SUIInputContext& ctx) override;
	void OnResize(const Rect& frame) override;
	void ApplyStyle(const DBRef& style) override;

	// The entries report here; an entry's code 0 selects it as activated.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override {
		(void)pCtrl;
		(void)pDragged;
		return true;
	}

	// Under the entry's own name (or the one given), with the list as its
	// owner; bRelayout lays the entries out at once.
	void AddItem(IUIListViewItem* pItem, bool bRelayout);
	void AddItem(IUIListViewItem* pItem, const String& name, bool bRelayout);
	// dt 0 places exactly; a positive step eases entries already placed
	// (not in flow layout).
	void Layout(float dt);
	void SelectItem(IUIListViewItem* pItem, bool bActivated);
	void SelectItemByName(const String& name, bool bActivated);
	// No notification.
	void ClearSelection();
	IUIListViewItem* GetSelectedItem() const { return m_Selected.Get(); }

	IUIListViewItem* GetPressCandidate() const { return m_Candidate.Get(); }
	float GetHoldTimer() const { return m_fHoldTimer; }
	float GetItemSpacing() const { return m_fItemSpacing; }
	// Entries are laid out at this share of their own size (1 unless set),
	// for a screen with too little room for them.
	void SetItemScale(float scale) { m_fItemScale = scale; }
	float GetItemScale() const { return m_fItemScale; }
	I32 GetLayout() const { return m_iLayout; }
	// The text key a subclass shows while the list is empty.
	const String& GetEmptyMessage() const { return m_EmptyMsg; }

protected:
	TWeakRef<IUIListViewItem> m_Selected;
	TWeakRef<IUIListViewItem> m_Candidate;
	Vec2f m_vPress {0.0f, 0.0f};
	float m_fHoldTimer = 0.0f; // seconds; 0 when not running
	float m_fItemSpacing = 4.0f;
	float m_fItemScale = 1.0f;
	I32 m_iLayout = LAYOUT_LINEAR;
	String m_EmptyMsg;
	SUISound m_SndDrag;
	SUISound m_SndDragCancel;
	SUISound m_SndDrop;

private:
	// The screen point in the list's frame space with the scroll taken out,
	// so content that scrolls along with the finger does not move it.
	Vec2f PressPoint(float x, float y) const;
	void StopHold();
	// The entry's target at the cursor, which it moves on.
	Rect NextTarget(const IUIListViewItem& item, const Rect& area, float& cx, float& cy) const;
	// Eased a share t of the way when animated and not new, else the target.
	void PlaceEntry(IUIListViewItem& item, const Rect& target, bool bAnimated, float t);

	// Kept between layouts so that laying out allocates nothing.
	TArray<Rect> m_aTargets;
};

} // namespace vorn
