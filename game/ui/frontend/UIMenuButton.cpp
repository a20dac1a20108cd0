#include "game/ui/frontend/UIMenuButton.h"

#include "engine/draw/DrawBase.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIMenuButton, IUIListViewItem);

namespace {

// The label's inset from the left edge and the text area's inset from the
// top and bottom.
constexpr float kTextLeft = 16.0f;
constexpr float kTextTop = 4.0f;
// An icon sits in a box this far from the right edge, this wide.
constexpr float kIconRight = 62.0f;
constexpr float kIconWidth = 52.0f;

} // namespace

UIMenuButton::UIMenuButton(const DBRef& style, const String& textKey, const SUIImage& icon, const String& name)
	: IUIListViewItem(style, textKey) {
	SetIcon(SUIIcon(icon));
	m_Name = name;
}

UIMenuButton::~UIMenuButton() {}

void UIMenuButton::DrawTexts(CDrawBase* pDraw, float x, float y, float h, float textWidth, UI32 uiAlignH,
	const Color4& color, float alpha) {
	SetDrawColor(color, pDraw, alpha);
	if (m_ValueText.IsEmpty()) {
		pDraw->m_uiAlign = uiAlignH | ALIGN_VCENTER;
		DrawUILabelFit(pDraw, x + kTextLeft, y + h / 2.0f, 0, textWidth, m_Label);
		return;
	}
	const float cx = x + kTextLeft + textWidth / 2.0f;
	pDraw->m_uiAlign = uiAlignH | ALIGN_BOTTOM;
	DrawUILabelFit(pDraw, cx, y + h / 2.0f, 0, textWidth, m_Label);
	// Looked up at every draw: the key changes with the switch it shows.
	if (m_ValueLoc.GetKey() != m_ValueText)
		m_ValueLoc.SetKey(m_ValueText);
	pDraw->SelectFont(SELECTED_FONT);
	pDraw->m_uiAlign = uiAlignH | ALIGN_TOP;
	DrawUILabelFit(pDraw, cx, y + h / 2.0f, 0, textWidth, m_ValueLoc.GetString());
}

void UIMenuButton::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float A = Clamp01(ctx.m_fAlpha);
	const Color4 *pFrame, *pBorder, *pText;
	if (m_bSelected) {
		pFrame = &m_ColFrameSelected;
		pBorder = &m_ColBorderSelected;
		pText = &m_ColTextSelected;
	} else {
		pFrame = &m_aColors[m_bPressed ? COL_FRAME_HL : COL_FRAME];
		pBorder = &m_aColors[m_bPressed ? COL_BORDER_HL : COL_BORDER];
		pText = &m_aColors[m_bPressed ? COL_TEXT_HL : COL_TEXT];
	}
	const float x = m_Frame.x + ctx.m_vOrigin.x, y = m_Frame.y + ctx.m_vOrigin.y;
	const float w = m_Frame.w, h = m_Frame.h;
	const Rect r(x, y, w, h);

	if (m_fFill >= 1.0f) {
		m_FrameBox.Draw(pDraw, r, *pFrame, A);
	} else if (m_fFill > 0.0f) {
		pDraw->PushClipRect(Rect(x, y, w * m_fFill, h), true);
		m_FrameBox.Draw(pDraw, r, *pFrame, A);
		pDraw->PopClipRect();
	}
	m_BorderBox.Draw(pDraw, r, *pBorder, A);

	const bool bIcon = !m_Icon.m_aLayers.IsEmpty();
	const float textWidth = bIcon ? w - (kIconRight + 24.0f) : w - 2.0f * kTextLeft;
	const UI32 uiAlignH = bIcon ? ALIGN_LEFT : ALIGN_HCENTER;
	const SUIFont font = m_bSelected ? SUIFont(SELECTED_FONT) : m_Font;

	if (m_fPressDelay > 0.0f && m_fFill < 1.0f) {
		// The label reads across the level: the filled part in the state's
		// colour, the rest in the plain one unless a value text is shown.
		const float F = std::round(w * m_fFill);
		pDraw->PushClipRect(Rect(x, y, F, h), true);
		font.Apply(pDraw);
		DrawTexts(pDraw, x, y, h, textWidth, uiAlignH, *pText, A);
		pDraw->PopClipRect();
		pDraw->PushClipRect(Rect(x + F, y, w - F, h), true);
		font.Apply(pDraw);
		DrawTexts(pDraw, x, y, h, textWidth, uiAlignH, m_ValueText.IsEmpty() ? m_aColors[COL_TEXT] : *pText, A);
		pDraw->PopClipRect();
	} else {
		font.Apply(pDraw);
		DrawTexts(pDraw, x, y, h, textWidth, uiAlignH, *pText, A);
	}

	if (bIcon) {
		const Rect iconBox(x + w - kIconRight, y + kTextTop, kIconWidth, h - 2.0f * kTextTop);
		const float fScale = std::clamp(m_Icon.m_aLayers[0].m_Image.GetFitScale(iconBox), 0.0f, 1.0f);
		m_Icon.Draw(pDraw, Vec2f(iconBox.x + iconBox.w / 2.0f, iconBox.y + iconBox.h / 2.0f),
			ALIGN_HCENTER | ALIGN_VCENTER, Color4(), A, fScale);
	}
}

} // namespace vorn
