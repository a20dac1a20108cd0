/*
 * UIPageCtrl.h: named pages and the control that shows one of them at a
 * time. A page (IUIPage) is not an item itself: it builds its controls into
 * the page control each time it is shown and lays them out on request; the
 * controls report to the page control's owner. Showing another page (or
 * none) removes the controls of the one before, and a freshly shown page
 * fades in from its second frame. When a page needs another height it sets
 * its dirty flag; the control lays it out again on its next update and
 * grows or shrinks upwards, its bottom edge staying put, so the settings
 * panel's page area grows away from its menu row. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "game/ui/controls/UICtrl.h"

namespace vorn {

class UIPageCtrl;

class IUIPage : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	explicit IUIPage(const String& name) : m_Name(name) {}
	~IUIPage() override;

	// Adds the page's controls to the page control; those whose events the
	// owner handles get the delegate.
	virtual void Create(UIPageCtrl* pCtrl, IUICtrlDelegate* pDelegate) = 0;
	// The rectangle is (0, 0, content width, content height) of the page
	// control; the page writes the height it needs into it.
	virtual void Layout(Rect& rect) = 0;
	// Every frame while shown; seconds.
	virtual void Update(float dt) { (void)dt; }

	const String& GetName() const { return m_Name; }
	bool IsDirty() const { return m_bDirty; }
	void SetDirty(bool bDirty) { m_bDirty = bDirty; }

protected:
	String m_Name;
	bool m_bDirty = false;
};

class UIPageCtrl : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	// The alpha a shown page fades in by, per second.
	static constexpr float FADE_RATE = 8.0f;

	// The pages' controls report to the owner; the style may be null.
	UIPageCtrl(IUICtrlDelegate* pOwner, const DBRef& style);
	~UIPageCtrl() override;

	void OnUpdate(SUIUpdateContext& ctx) override;
	// Fading in from alpha 0 needs updates while invisible.
	bool UpdateWhenHidden() const override { return true; }

	void AddPage(IUIPage* pPage);
	// The same name again does nothing; an unknown or empty name shows no
	// page and collapses the content to 0 high. Sets the frame at (0, 0):
	// the owner places the control afterwards.
	void ShowPage(const String& name);

	// Empty when no page is shown.
	const String& GetCurrentPageName() const { return m_CurrentPage; }
	UI32 GetPageCount() const { return m_aPages.GetCount(); }
	IUIPage* GetPage(UI32 index) const { return index < m_aPages.GetCount() ? m_aPages[index].Get() : nullptr; }
	I32 GetFadeDelay() const { return m_iFadeDelay; }

private:
	TArray<TSmartPtr<IUIPage>, 0, 8> m_aPages;
	String m_CurrentPage;
	I32 m_iFadeDelay = 0; // frames before the fade-in starts
};

} // namespace vorn
