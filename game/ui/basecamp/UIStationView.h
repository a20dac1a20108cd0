/*
 * UIStationView.h: IUIStationView, the screen of one base-camp station,
 * and the station screens still built on its empty page alone. A screen
 * covers the camp on layer 2: the "station_bg" picture (alpha 0.4, zooming
 * towards 1.04 while it wipes in), its pages with their controls
 * (cross-faded by SetPage), its operative lists, and its title and upgrade
 * button hung in the top bar. It ties itself to one simulation station and
 * to that station's child of "/game.ui.basecamp_stations" (a missing child
 * reads as a node without keys). Every named control is a command line: its
 * activation runs its name on the console with "<op>" replaced by the
 * selected card's id, quoted. "ui_show_station" makes a screen with its
 * default constructor and hands it the commands the gameplay interface does
 * not answer itself; "ui_refresh_station" refreshes the lists, the title and
 * the upgrade button. The screen writes "active_station_view" of the
 * campaign's UI node while it is open. The station is not owned (the
 * simulation keeps it). Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "game/ui/basecamp/UIOperativeList.h"
#include "game/ui/basecamp/UIStationTitle.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UISound.h"
#include "game/ui/view/UIFramedView.h"

namespace vorn {

struct Event_UserCommand;
class CSimStation;
class CTexture;
class UITopBar;

class IUIStationView : public IUIFramedView {
	VORN_DECLARE_CLASS()
public:
	// Upgrade kinds of the configuration's "level_type".
	enum EUpgradeKind : I32 { UPGRADE_NONE = 0, UPGRADE_CAPACITY = 1, UPGRADE_EFFICIENCY = 2 };

	// The station may be null (no campaign): the screen then lists nothing.
	IUIStationView(CSimStation* pStation, const DBRef& style);
	~IUIStationView() override;

	// Keeps the argument text of the opening command.
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	// The whole frame; content and bottom bar inside it.
	void OnParentResize(const Rect& parentFrame) override;
	void ApplyStyle(const DBRef& style) override;
	bool OnBack() override;
	void OnClose(bool bSilent) override;
	I32 GetLayer() const override { return 2; }
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	void CreateContent(const Rect& frame) override;
	// The background picture only: no shadow, frame, title or close button.
	void OnDraw(SUIRenderContext& ctx) override;
	void DrawFrame(SUIRenderContext& ctx, const Rect& frame) override;

	virtual UI32 GetPageCount() const { return 1; }
	virtual void OnPageChanged(UI32 page) { (void)page; }
	virtual void CreatePage(UI32 page) { (void)page; }
	virtual void LayoutContent(const Rect& content) { (void)content; }
	virtual void CreateBottomBar(UI32 page) { (void)page; }
	virtual void LayoutBottomBar(const Rect& bar) { (void)bar; }
	virtual void OnOperativeSelected(UIOperative* pCard) { (void)pCard; }
	virtual void RefreshLists();
	virtual void OnUICommand(Event_UserCommand& e);

	CSimStation* GetStation() const { return m_pStation; }
	const DBRef& GetStationConfig() const { return m_Config; }
	const String& GetStationName() const;
	const String& GetArgument() const { return m_sArgument; }
	// A new list, remembered; the caller adds it to its controls.
	TSmartPtr<UIOperativeList> AddOperativeList(CSimStation* pSource, IUICtrlDelegate* pOwner, const DBRef& style,
		UI32 cardFlags, UIOperativeList::Filter pfnFilter, bool bEmptyPlaces, CSimStation* pPriceSource);
	UI32 GetListCount() const { return m_aLists.GetCount(); }
	UIOperativeList* GetList(UI32 index) const { return index < m_aLists.GetCount() ? m_aLists[index].Get() : nullptr; }
	// The first card of that operative, lists and cards in order.
	UIOperative* FindOperativeItem(const String& name) const;
	void SetOperativeAnimState(const String& name, I32 state);
	UIOperative* GetSelectedOperative() const { return m_SelectedOperative.Get(); }
	// Null clears a link; the hand shows while the wish stays.
	void SetDragTutorial(IUIItem* pSource, IUIItem* pTarget);
	bool WantsDragTutorial() const { return m_bDragTutorial; }
	// "set_station_hint" with the station and the text, both quoted.
	void ShowStationHint(const String& text);
	UI32 GetCurrentPage() const { return m_nPage; }
	void SetPage(UI32 page) { m_nRequestedPage = page; }
	IUIItem* GetPage(UI32 index) const { return index < m_aPages.GetCount() ? m_aPages[index].Get() : nullptr; }
	// True for an item of no page, or of the page shown and not fading
	// out; false for null.
	bool IsOnShownPage(const IUIItem* pItem) const;
	void SetDisplayName(const String& key) { m_sDisplayName = key; }
	const String& GetDisplayName() const { return m_sDisplayName; }
	I32 GetUpgradeKind() const { return m_eUpgradeKind; }
	UITopBar* FindTopBar() const;
	UIStationTitleCtrl* GetTitleButton() const { return m_TitleButton.Get(); }
	float GetZoom() const { return m_fZoom; }
	const SUISound& GetIdleLoop() const { return m_sndIdleLoop; }
	IUIItem* GetCharacter() const { return m_spCharacter; }
	// How often the lists were refreshed since the screen was made.
	UI32 GetListRefreshCount() const { return m_uiListRefreshes; }

	void CreateUpgradeButton();
	void RefreshUpgradeButton();
	void RefreshTitle();
	// Every "<op>" becomes the id as a quoted argument; false when there is
	// none.
	static bool ReplaceOperativeToken(String& line, const String& id);
	// The screen's rectangle for the picture's texture size: covering the
	// frame, aspect kept, centred, then scaled about its centre.
	static Rect CoverRect(const Rect& frame, float textureWidth, float textureHeight, float zoom);

protected:
	TSmartPtr<IUIItem> m_spCharacter;

private:
	TArray<TSmartPtr<IUIItem>> m_aPages;
	UI32 m_nPage = 0;
	UI32 m_nRequestedPage = 0;
	TArray<TWeakRef<UIOperativeList>> m_aLists;
	TWeakRef<UIOperative> m_SelectedOperative;
	TWeakRef<IUIItem> m_DragTutorial;
	TWeakRef<IUIItem> m_DragSource;
	TWeakRef<IUIItem> m_DragTarget;
	bool m_bDragTutorial = false;
	TWeakRef<UIStationTitleCtrl> m_TitleButton;
	I32 m_eUpgradeKind = UPGRADE_NONE;
	SUIImage m_imgLevelIcon;
	String m_sDisplayName;
	CSimStation* m_pStation;
	DBRef m_Config;
	// Counted: "ui_reload" drops the set's node, and its texture with it.
	TSmartPtr<CTexture> m_spBackground;
	float m_fZoom = 1.0f;
	SUISound m_sndIdleLoop;
	String m_sArgument;
	UI32 m_uiListRefreshes = 0;
};

} // namespace vorn
