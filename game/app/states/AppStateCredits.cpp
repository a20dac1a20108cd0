/*
 * Runs the credits screen between OnEnter, which builds background, world, interface, music and
 * scaled rendering, and OnLeave, which releases all of these but the music. Each frame draws the
 * picture first and the interface over it, while updates and key, touch and game key input go
 * straight to the interface. The handlers test their pointers, so a missing picture or interface
 * only drops its own part.
 */
#include "game/app/states/AppStateCredits.h"

#include "engine/audio/AudioManager.h"
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/render/TextureManager.h"
#include "game/app/App.h"
#include "game/app/GraphicsQuality.h"
#include "game/sim/Simulation.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UITextureSets.h"
#include "game/world/GameWorld.h"

namespace vorn {

VORN_DEFINE_CLASS(CAppStateCredits, CAppState);

CAppStateCredits::CAppStateCredits(CApp* pApp) : CAppState("CREDITS", pApp) {}

CAppStateCredits::~CAppStateCredits() {}

const char* CAppStateCredits::GetPlaylistPath(const String& storyPhase) {
	return storyPhase == String("endgame_ruvuvido") ? "/music.pl_homebase" : "/music.pl_alien";
}

// Scales by the height first and falls back to the width if that would leave side gaps, keeping
// the result centred. A 2000x1000 picture on a 1000x1000 viewport at 0,0 gives fw = 2000, so the
// rectangle starts at x = -500. A square picture on 1920x1080 gives fw = 1080, too narrow, so fh =
// 1920 and y = -420.
Rect CAppStateCredits::CoverViewport(const Rect& v, float tw, float th) {
	// Written as negated comparisons so that NaN is caught along with zero and negative sizes,
	// before either divides below.
	if (!(tw > 0.0f) || !(th > 0.0f))
		return v;
	const float fw = v.h * tw / th;
	if (v.w < fw)
		return Rect(v.x + v.w / 2.0f - fw / 2.0f, v.y, fw, v.h);
	const float fh = v.w * th / tw;
	return Rect(v.x, v.y + v.h / 2.0f - fh / 2.0f, v.w, fh);
}

void CAppStateCredits::PlayCreditsMusic() {
	CAudioManager* pAudio = GetApp()->GetAudioManager();
	CSimulation* pSim = GetApp()->GetSimulation();
	if (!pAudio)
		return;
	const String phase = pSim ? pSim->GetStoryPhase() : String();
	const DBRef playlist = GetApp()->GetDatabase()->GetRoot().ResolvePath(GetPlaylistPath(phase));
	// Without a track the music already playing goes on.
	if (playlist.IsNull() || playlist.GetChildCount() <= 0)
		return;
	const DBRef track = playlist.GetChild(0);
	pAudio->PlayMusic(track.FollowLink("music_l", DBRef()), track.FollowLink("music_r", DBRef()), true);
}

void CAppStateCredits::OnEnter(CAppState* pPrevious) {
	(void)pPrevious;
	m_spBackground = GetUIBackgrounds().GetTexture("title_bg");
	m_spWorld = MakeRef<CGameWorld>();
	// An empty level gives an empty world; the credits need nothing of it.
	m_spWorld->Init(DBRef());
	m_spUI = MakeRef<CUIGameplayCredits>(m_spWorld.Get());
	PlayCreditsMusic();
	InitScaledRendering();
}

void CAppStateCredits::OnLeave(CAppState* pNext) {
	(void)pNext;
	// The interface was built on a raw pointer to the world, so it goes before the world does.
	m_spUI.Release();
	m_spWorld.Release();
	m_spBackground.Release();
	ReleaseScaledRendering();
}

void CAppStateCredits::OnEvent(Event_Render& e) {
	// Into the capture, so that the roll's panel can blur what is drawn.
	BeginScaledFrame(true);
	CDrawBase* pDraw = GetApp()->GetDraw2D();
	if (m_spBackground && pDraw) {
		I32 tw = 0, th = 0;
		m_spBackground->GetPixelSize(tw, th);
		const RectI& v = pDraw->GetViewport();
		pDraw->DrawBegin("AppStateCredits", "OnEvent", __LINE__);
		pDraw->m_uiAlign = 0;
		pDraw->m_fDrawScale = 1.0f;
		SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, 1.0f);
		pDraw->DrawTexture(CoverViewport(Rect(float(v.x), float(v.y), float(v.w), float(v.h)), float(tw), float(th)),
			m_spBackground, 0);
		pDraw->DrawEnd("AppStateCredits", "OnEvent", __LINE__, 0);
	}
	if (m_spUI)
		m_spUI->OnEvent(e);
}

void CAppStateCredits::OnEvent(Event_Update& e) {
	if (m_spUI)
		m_spUI->Update(e.m_fDt);
}

void CAppStateCredits::OnKeyInput(Event_KeyInput& e) {
	if (m_spUI)
		m_spUI->OnEvent(e);
}

void CAppStateCredits::OnTouch(Event_Touch& e) {
	if (m_spUI)
		m_spUI->OnEvent(e);
}

void CAppStateCredits::OnGameKey(Event_GameKey& e) {
	if (m_spUI)
		m_spUI->OnEvent(e);
}

} // namespace vorn
