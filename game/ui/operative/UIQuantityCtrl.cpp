/*
 * Steps a number with two child buttons that report to this control, which passes each accepted
 * step on to its own delegate. The value, its limits and the two allowed flags decide both whether
 * a press counts and whether a button is enabled. The setters in the header do not refresh the
 * buttons, so a caller outside a step must call ApplyButtonStates after them.
 */
#include "game/ui/operative/UIQuantityCtrl.h"

#include "game/draw/UIAtlasHandles.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/view/UIMath.h"

namespace vorn {

VORN_DEFINE_CLASS(UIQuantityCtrl, IUICtrl);

namespace {

// The share of the width left between the buttons for the number.
constexpr float kQuantityGap = 0.4f;

} // namespace

UIQuantityCtrl::UIQuantityCtrl(IUICtrlDelegate* pOwner, const DBRef& style, I32 value, I32 minimum, I32 maximum)
	: IUICtrl(pOwner, EmptyString()), m_iValue(value), m_iMinimum(minimum), m_iMaximum(maximum) {
	SetStyleNode(style);
}

UIQuantityCtrl::~UIQuantityCtrl() {
	m_spPlus = nullptr;
	m_spMinus = nullptr;
}

void UIQuantityCtrl::Place(const Rect& frame, const String& placement) {
	(void)frame;
	(void)placement;
	m_spMinus = new UIButtonCtrl(this, GetStyleChild("btn_minus", DBRef()), SUIIcon(BUTTON_BUY_SUBTRACT_L));
	AddChild(m_spMinus, String("minus"), Rect());
	m_spPlus = new UIButtonCtrl(this, GetStyleChild("btn_plus", DBRef()), SUIIcon(BUTTON_BUY_ADD_R));
	AddChild(m_spPlus, String("plus"), Rect());
	// The buttons were added with empty rectangles and get their real ones here.
	OnResize(m_Frame);
	ApplyButtonStates();
}

void UIQuantityCtrl::OnResize(const Rect& frame) {
	const float w = frame.w, h = frame.h;
	const float gap = UIRound(kQuantityGap * w);
	const float minusW = UIRound(0.5f * w) - gap / 2.0f;
	if (m_spMinus)
		m_spMinus->SetRect(Rect(0.0f, 0.0f, minusW, h));
	// The plus button takes what is left, so rounding never leaves a strip at the right edge. A
	// width of 200 gives 60, a gap of 80, and 60.
	if (m_spPlus)
		m_spPlus->SetRect(Rect(minusW + gap, 0.0f, w - (minusW + gap), h));
}

void UIQuantityCtrl::ApplyButtonStates() {
	// SetValue does not clamp, so a value above the maximum leaves only minus able to step.
	if (m_spMinus)
		m_spMinus->SetEnabled(m_bMinusAllowed && m_iMinimum < m_iValue);
	if (m_spPlus)
		m_spPlus->SetEnabled(m_bPlusAllowed && m_iValue < m_iMaximum);
}

I32 UIQuantityCtrl::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	if (!pSender || (pSender != m_spMinus && pSender != m_spPlus))
		return 0;
	const String& name = pSender->GetName();
	if (name.Equals(String("minus"))) {
		if (m_iValue > m_iMinimum && m_bMinusAllowed) {
			--m_iValue;
			// The value changes first so that the owner reads the new one, and the buttons follow
			// last to pick up flags the owner sets during the call.
			NotifyDelegate(this, code);
			ApplyButtonStates();
		}
	} else if (name.Equals(String("plus"))) {
		if (m_iValue < m_iMaximum && m_bPlusAllowed) {
			++m_iValue;
			NotifyDelegate(this, code);
			ApplyButtonStates();
		}
	}
	return 1;
}

} // namespace vorn
