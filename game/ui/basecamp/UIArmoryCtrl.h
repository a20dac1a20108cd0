/*
 * UIArmoryCtrl.h: the armory's box (UIArmoryCtrl) and its two upgrade
 * buttons (IUIUpgradeCtrl: UIUpgradeWeaponCtrl and UIUpgradeArmorCtrl). An
 * operative card dropped on the box is held there: the box opens around
 * it and shows, left of the card, the operative's weapon and, right of it,
 * the armor, each under its header with its gear box and an upgrade button
 * that shows the next level's price or why there is none. The buttons are
 * named "sim upgrade_weapon <op>" and "sim upgrade_armor <op>"; "<op>" is
 * always the held card's operative (the screen sees to that), whatever
 * card the list has selected since. A tap on the box with a card opens
 * that operative's sheet. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/operative/UIOperativeGearBox.h"
#include "game/ui/style/UIBox.h"
#include "game/ui/style/UISound.h"

namespace vorn {

class CSimOperative;

// An upgrade button: the upgrade state it shows and the next level's
// price in funds (positive).
class IUIUpgradeCtrl : public UIButtonCtrl {
	VORN_DECLARE_CLASS()
public:
	// The control's own state: the held card's operative is not in the
	// barracks.
	static constexpr I32 STATE_NOT_IN_BARRACKS = 7;

	IUIUpgradeCtrl(IUICtrlDelegate* pOwner, const DBRef& style);
	~IUIUpgradeCtrl() override;

	// The button, then the state's texts and price tag.
	void OnDraw(SUIRenderContext& ctx) override;
	// Takes the price of the card's operative (0 when it is not in the
	// barracks).
	virtual void SetOperative(const UIOperative* pCard) = 0;
	virtual I32 GetCost() const { return m_iCost; }

	void SetState(I32 state) { m_iState = state; }
	I32 GetState() const { return m_iState; }

protected:
	I32 m_iState = 0;
	I32 m_iCost = 0;
};

class UIUpgradeWeaponCtrl final : public IUIUpgradeCtrl {
	VORN_DECLARE_CLASS()
public:
	using IUIUpgradeCtrl::IUIUpgradeCtrl;
	void SetOperative(const UIOperative* pCard) override;
};

class UIUpgradeArmorCtrl final : public IUIUpgradeCtrl {
	VORN_DECLARE_CLASS()
public:
	using IUIUpgradeCtrl::IUIUpgradeCtrl;
	void SetOperative(const UIOperative* pCard) override;
};

// The operative of that card in the barracks; null when it is not there.
CSimOperative* FindBarracksOperative(const UIOperative* pCard);

class UIArmoryCtrl final : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	// The delegate hears code 1 when a card arrives or is replaced.
	static constexpr I32 EVENT_CARD = 1;
	// The open value closes this share of its distance each 1/60 s.
	static constexpr float OPEN_KEEP = 0.8f;

	UIArmoryCtrl(IUICtrlDelegate* pOwner, const DBRef& style);
	~UIArmoryCtrl() override;

	// With a card: "ui_show_op_sheet" with its id; without: nothing.
	void OnActivate(I32 reason) override;
	// Makes the headers, gear boxes and buttons the first time.
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	void RefreshText() override;
	void OnResize(const Rect& frame) override;
	void ApplyStyle(const DBRef& style) override;
	// The character slot, less (74, 24), centred on the control.
	Rect GetTouchRect() const override;
	// A dragged operative card only.
	bool OnDrop(IUIItem* pDragged, bool bCommit) override;

	// Shows the held card's operative (titles, gear, states and prices).
	void Refresh();
	// Holds that card (null lets go) without the drop's sound and event.
	void SetHeldCard(UIOperative* pCard);

	UIOperative* GetHeldCard() const { return m_spHeldCard; }
	float GetOpen() const { return m_fOpen; }
	UIButtonCtrl* GetWeaponHeader() const { return m_WeaponHeader.Get(); }
	UIButtonCtrl* GetArmorHeader() const { return m_ArmorHeader.Get(); }
	UIOperativeGearBox* GetWeaponBox() const { return m_WeaponBox.Get(); }
	UIOperativeGearBox* GetArmorBox() const { return m_ArmorBox.Get(); }
	IUIUpgradeCtrl* GetWeaponUpgrade() const { return m_WeaponUpgrade.Get(); }
	IUIUpgradeCtrl* GetArmorUpgrade() const { return m_ArmorUpgrade.Get(); }
	const Rect& GetWeaponColumn() const { return m_rcWeaponColumn; }
	const Rect& GetArmorColumn() const { return m_rcArmorColumn; }
	const Color4& GetBgColorA() const { return m_colBgA; }
	const Color4& GetBgColorB() const { return m_colBgB; }
	// The slot's drawn size: the atlas box less (74, 24).
	static Vec2f GetSlotSize();

private:
	void LayoutColumn(const Rect& column, IUIItem* pHeader, IUIItem* pBox, IUIItem* pButton);

	TSmartPtr<UIOperative> m_spHeldCard;
	TWeakRef<UIButtonCtrl> m_WeaponHeader;
	TWeakRef<UIButtonCtrl> m_ArmorHeader;
	TWeakRef<UIOperativeGearBox> m_WeaponBox;
	TWeakRef<UIOperativeGearBox> m_ArmorBox;
	TWeakRef<IUIUpgradeCtrl> m_WeaponUpgrade;
	TWeakRef<IUIUpgradeCtrl> m_ArmorUpgrade;
	Rect m_rcWeaponColumn;
	Rect m_rcArmorColumn;
	float m_fOpen = 0.0f;
	Color4 m_colBgA;
	Color4 m_colBgB;
	SUIBox m_Bg;
	SUISound m_SndDrop;
	bool m_bMade = false;
};

} // namespace vorn
