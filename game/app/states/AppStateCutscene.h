/*
 * AppStateCutscene.h: CAppStateCutscene, the game state that plays a
 * cutscene stage: its script's playlist entry by entry, each entry a flow
 * script run by the world's flow machine. Commands move on to the next
 * entry or jump to the last; key codes 1 to 4 step back, step on, and
 * switch repeat mode on and off. Moving on out of order stops what the
 * entries started (animations, effects, sounds, HUD texts). While it is
 * current the render device orders its blended calls by view depth, and
 * leaving stops every sound, the music too. The state never leaves by
 * itself. Without a world (a level that failed to initialise) every world
 * step is skipped. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/render/CallSorter.h"
#include "engine/scene/anim/SGAnimation.h"
#include "game/app/states/AppStateGame.h"
#include "game/ui/frontend/UIGameplayCutscene.h"

namespace vorn {

class CAppStateCutscene : public CAppStateGame {
public:
	explicit CAppStateCutscene(CApp* pApp);
	~CAppStateCutscene() override;
	VORN_DECLARE_CLASS()

	void OnEnter(CAppState* pPrevious) override;
	void OnLeave(CAppState* pNext) override;
	void OnEvent(Event_Update& e) override;
	using CAppStateGame::OnEvent;
	void OnKeyInput(Event_KeyInput& e) override;
	TSmartPtr<CUIBase> CreateUI(CGameWorld* pWorld) override;

	void SkipToEnd() override;
	void SkipToNext() override;
	void OnAnimationEnd(CAnimationInstance* pInstance);
	void OnAnimationEvent(const CAnimationEvent& event);
	void StopPlayback();
	bool IsIntroStage() const;

	CUIGameplayCutscene* GetUI() const { return static_cast<CUIGameplayCutscene*>(CAppStateGame::GetUI()); }
	const TArray<String>& GetPlaylist() const { return m_aPlaylist; }
	I32 GetRequested() const { return m_nRequested; }
	I32 GetPlaying() const { return m_nPlaying; }
	bool IsRepeat() const { return m_bRepeat; }

private:
	class CAnimationSink;

	TSmartPtr<CCallSorterViewZ> m_spCallSorter;
	TSmartPtr<CAnimationSink> m_spAnimationSink;
	TArray<String> m_aPlaylist;
	I32 m_nRequested = 0;
	I32 m_nPlaying = -1;
	bool m_bRepeat = false;
};

} // namespace vorn
