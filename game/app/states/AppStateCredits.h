/*
 * AppStateCredits.h: CAppStateCredits, the application state "CREDITS"
 * that ends a campaign: the title picture over the whole screen (kept at
 * its aspect, cropped at the long sides), an empty world, the credits
 * interface rolling over it, and the credits music: "/music.pl_homebase"'s
 * first track in the story phase "endgame_ruvuvido", else that of
 * "/music.pl_alien" (a missing playlist leaves the music playing). The
 * frame is drawn into the screen capture so that the roll can blur it.
 * It is no game state: no in-game commands. Main thread only.
 */
#pragma once

#include "engine/core/math/Rect.h"
#include "game/app/states/AppState.h"
#include "game/ui/frontend/UIGameplayCredits.h"

namespace vorn {

class CGameWorld;
class CTexture;

class CAppStateCredits : public CAppState {
public:
	explicit CAppStateCredits(CApp* pApp);
	~CAppStateCredits() override;
	VORN_DECLARE_CLASS()

	void OnEnter(CAppState* pPrevious) override;
	void OnLeave(CAppState* pNext) override;
	void OnEvent(Event_Render& e) override;
	void OnEvent(Event_Update& e) override;
	void OnKeyInput(Event_KeyInput& e) override;
	void OnTouch(Event_Touch& e) override;
	void OnGameKey(Event_GameKey& e) override;

	// The rectangle a picture of that size covers the viewport with.
	static Rect CoverViewport(const Rect& viewport, float fTextureWidth, float fTextureHeight);
	// The playlist the story phase calls for.
	static const char* GetPlaylistPath(const String& storyPhase);

	CGameWorld* GetWorld() const { return m_spWorld; }
	CUIGameplayCredits* GetUI() const { return m_spUI; }
	CTexture* GetBackground() const { return m_spBackground; }

private:
	void PlayCreditsMusic();

	TSmartPtr<CGameWorld> m_spWorld;
	TSmartPtr<CUIGameplayCredits> m_spUI;
	// Counted: "ui_reload" drops the backgrounds' set node, and its texture
	// with it, while the roll still draws.
	TSmartPtr<CTexture> m_spBackground;
};

} // namespace vorn
