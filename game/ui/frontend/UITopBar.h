/*
 * UITopBar.h: the strip across the top of every in-game screen, with the
 * title, the resources and the menu button that pulls the bar down over
 * the settings and the pause summary. For now the bar only counts the
 * requests to pull it down (a controller's menu key) and keeps the display
 * mode the screens ask for (1 the plain base camp, 2 the world map, 3 a
 * station screen with its title); it does not draw or move yet. A station
 * screen hangs its title control in the bar (AttachTitleItem): the bar
 * shows it at the title area's corner while the mode is 3 and drops it
 * once the mode has left 3; the bar keeps only a weak link to it. It lies
 * above every screen and popup. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "game/ui/view/UIView.h"

namespace vorn {

class UITopBar : public IUIView {
	VORN_DECLARE_CLASS()
public:
	// Styled by "top_bar".
	UITopBar();
	~UITopBar() override;

	void OpenPanel() { ++m_iOpenCount; }
	I32 GetOpenCount() const { return m_iOpenCount; }
	// Kept only when it differs from the current mode.
	void SetMode(I32 mode) {
		if (mode != m_iMode)
			m_iMode = mode;
	}
	I32 GetMode() const { return m_iMode; }

	// Adds the item under the name at the title area's corner (drawn and
	// touched outside the bar); a live item attached before is removed.
	// Nothing for null or the item already attached.
	void AttachTitleItem(IUIItem* pItem, const String& name);
	IUIItem* GetTitleItem() const { return m_TitleItem.Get(); }
	// The open station's title (UTF-8).
	void SetTitleText(const String& text) { m_sTitleText = text; }
	const String& GetTitleText() const { return m_sTitleText; }
	// The title item shows in mode 3 and leaves the bar in any other.
	void OnUpdate(SUIUpdateContext& ctx) override;

	I32 GetLayer() const override { return 500; }

	// The bar's lower edge on screen.
	float GetBottom() const {
		const Rect screen = LocalToScreen(GetFrame(), false);
		return screen.y + screen.h;
	}
	// The pull-down panel is out by more than a tenth; it never is yet.
	bool IsPanelOpen() const { return false; }

private:
	I32 m_iOpenCount = 0;
	I32 m_iMode = 0;
	TWeakRef<IUIItem> m_TitleItem;
	String m_sTitleText;
};

} // namespace vorn
