/*
 * UIQuantityCtrl.h: a minus and a plus button that step a number between a
 * minimum and a maximum, with a gap between them where the owner draws the
 * number (the control draws nothing itself). Every step reaches the owner
 * once, with the control as sender. The owner may forbid either direction
 * (an item that cannot be afforded, say); a button is enabled only while
 * its direction is allowed and the value can still move that way. Main
 * thread only.
 */
#pragma once

#include "game/ui/controls/UICtrl.h"

namespace vorn {

class UIButtonCtrl;

class UIQuantityCtrl : public IUICtrl, public IUICtrlDelegate {
	VORN_DECLARE_CLASS()
public:
	UIQuantityCtrl(IUICtrlDelegate* pOwner, const DBRef& style, I32 value, I32 minimum, I32 maximum);
	~UIQuantityCtrl() override;

	// Makes the two buttons, children "minus" and "plus".
	void Place(const Rect& frame, const String& placement) override;
	void OnResize(const Rect& frame) override;
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override {
		(void)pCtrl;
		(void)pDragged;
		return false;
	}

	// The buttons follow the value and the two allowed flags.
	void ApplyButtonStates();

	I32 GetValue() const { return m_iValue; }
	void SetValue(I32 value) { m_iValue = value; }
	I32 GetMinimum() const { return m_iMinimum; }
	I32 GetMaximum() const { return m_iMaximum; }
	bool IsMinusAllowed() const { return m_bMinusAllowed; }
	bool IsPlusAllowed() const { return m_bPlusAllowed; }
	void SetMinusAllowed(bool bAllowed) { m_bMinusAllowed = bAllowed; }
	void SetPlusAllowed(bool bAllowed) { m_bPlusAllowed = bAllowed; }
	UIButtonCtrl* GetMinusButton() const { return m_spMinus; }
	UIButtonCtrl* GetPlusButton() const { return m_spPlus; }

private:
	TSmartPtr<UIButtonCtrl> m_spMinus;
	TSmartPtr<UIButtonCtrl> m_spPlus;
	I32 m_iValue;
	I32 m_iMinimum;
	I32 m_iMaximum;
	bool m_bMinusAllowed = true;
	bool m_bPlusAllowed = true;
};

} // namespace vorn
