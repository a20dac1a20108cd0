/*
 * Swaps named pages inside one control. ShowPage clears the children, then has the matching page
 * build and lay itself out. OnUpdate drives the current page, redoes a dirty layout and raises the
 * alpha.
 */
#include "game/ui/frontend/UIPageCtrl.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(IUIPage, CRefObject);
VORN_DEFINE_CLASS(UIPageCtrl, IUICtrl);

IUIPage::~IUIPage() {}

UIPageCtrl::UIPageCtrl(IUICtrlDelegate* pOwner, const DBRef& style) : IUICtrl(pOwner, EmptyString()) {
	SetStyleNode(style);
}

UIPageCtrl::~UIPageCtrl() {}

void UIPageCtrl::AddPage(IUIPage* pPage) {
	if (pPage)
		m_aPages.Add(TSmartPtr<IUIPage>(pPage));
}

void UIPageCtrl::ShowPage(const String& name) {
	if (name == m_CurrentPage)
		return;
	RemoveAllChildren();
	IUIPage* pFound = nullptr;
	for (UI32 i = 0; i < m_aPages.GetCount() && !pFound; ++i)
		if (m_aPages[i] && m_aPages[i]->GetName() == name)
			pFound = m_aPages[i].Get();
	Rect r(0.0f, 0.0f, m_Content.w, m_Content.h);
	if (pFound && !name.IsEmpty()) {
		// Held across the build: building may report to the owner, which
		// may show another page in the meantime.
		TSmartPtr<IUIPage> spPage = pFound;
		// Set before Create, so asking for the same page during the build returns early.
		m_CurrentPage = name;
		spPage->Create(this, m_pDelegate);
		spPage->Layout(r);
		m_fAlpha = 0.0f;
		m_iFadeDelay = 1;
	} else {
		m_CurrentPage = String();
		r.h = 0.0f;
	}
	SetRect(ContentToFrame(r));
}

void UIPageCtrl::OnUpdate(SUIUpdateContext& ctx) {
	const float dt = float(ctx.m_fDt);
	for (UI32 i = 0; i < m_aPages.GetCount(); ++i) {
		TSmartPtr<IUIPage> spPage = m_aPages[i];
		if (!spPage || m_CurrentPage.IsEmpty() || !(spPage->GetName() == m_CurrentPage))
			continue;
		spPage->Update(dt);
		if (spPage->IsDirty()) {
			// Taken before the new layout: content at y 100, 200 high, ends at 300, so a page now
			// 250 high moves to y 50.
			const float bottom = m_Content.y + m_Content.h;
			Rect r(0.0f, 0.0f, m_Content.w, m_Content.h);
			spPage->Layout(r);
			spPage->SetDirty(false);
			r.x = m_Content.x;
			r.y = bottom - r.h;
			SetRect(ContentToFrame(r));
		}
	}
	// Alpha stays 0 while the delay runs; at FADE_RATE 8 the fade then takes 0.125 seconds.
	if (m_iFadeDelay > 0)
		--m_iFadeDelay;
	else
		m_fAlpha = std::clamp(m_fAlpha + FADE_RATE * dt, 0.0f, 1.0f);
}

} // namespace vorn
