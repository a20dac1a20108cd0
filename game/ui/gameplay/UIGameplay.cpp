/*
 * Runs the gameplay interface of a level. Each Update advances touches, the world and its camera,
 * the stage transition and sound, and then the view tree; each render event draws the scene first
 * and layers the HUD, views, transition cover and overlays over it. Both passes share a camera
 * link that is refilled from the world when it is empty. A stage change is only recorded by
 * TransitionTo; UpdateTransition carries it out in later frames, once the cover is complete.
 */
#include "game/ui/gameplay/UIGameplay.h"

#include "engine/audio/AudioManager.h"
#include "engine/audio/mixer/AudioDeviceSoft.h"
#include "engine/audio/mixer/MixBus.h"
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/Render.h"
#include "engine/scene/SGCamera.h"
#include "game/draw/Draw3D.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/text/UINotification.h"
#include "game/ui/basecamp/UIStationView.h"
#include "game/ui/text/UIText.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/view/UITransitions.h"
#include "game/world/GameWorldBaseCamp.h"
#include "game/world/level/GameLocator.h"
#include "game/world/camera/UICameras.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(CUITouch, CGameTouchManager);
VORN_DEFINE_CLASS(CUIGameplay, CUIBase);

// While true, each drawn frame's texts are collected in the interface's own log.
bool CUIGameplay::s_bTextLog = false;

namespace {

CDrawBase* UIDraw() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetUIDraw() : nullptr;
}

CAudioManager* Audio() {
	CEngineGameApp* pApp = EngineApp();
	return pApp ? pApp->GetAudioManager() : nullptr;
}

// (3, 0, 4) has length 5 and gives (0.6, 0, 0.8). A vector no longer than 1e-6 gives zero instead
// of a division by almost nothing, as for the heading of a camera looking straight down.
Vec3f Normalised(const Vec3f& v) {
	const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
	return len > 1e-6f ? Vec3f(v.x / len, v.y / len, v.z / len) : Vec3f(0.0f, 0.0f, 0.0f);
}

// Quads on plane 0 lie flat on the ground facing the camera's heading;
// quads on plane 1 face the screen.
void PreparePlanes(CDraw3D* pDraw, const CSGCamera& camera) {
	if (!pDraw)
		return;
	const Matrix43 world = camera.GetWorldTransform();
	const Vec3f f = world.Row(2);
	const Vec2f size(0.01f, 0.01f);
	// Dropping the height of f leaves the heading, and (f.z, 0, -f.x) is perpendicular to it on
	// the ground. For f = (0, -0.6, 0.8) the axes become (1, 0, 0) and (0, 0, 1), so the camera's
	// pitch does not tilt this plane.
	pDraw->SetPresetPlane(0, Normalised(Vec3f(f.z, 0.0f, -f.x)), Normalised(Vec3f(f.x, 0.0f, f.z)), size);
	pDraw->SetPresetPlane(1, world.Row(0), world.Row(1), size);
}

} // namespace

// ---- the gesture tracker ------------------------------------------------------------

CUITouch::CUITouch(ITouchCamera* pCamera, CGameWorld* pWorld, CUIBase* pOwner)
	: CGameTouchManager(pCamera), m_pWorld(pWorld), m_pOwner(pOwner) {}

void CUITouch::OnInputBegin(CGameTouchInput& input) {
	if (m_pOwner)
		m_pOwner->RefreshCamera(input);
}

// The owner's answer is dropped here, so whether it took the gesture makes no difference to this
// method.
void CUITouch::OnInputReport(CGameTouchInput& input) {
	if (m_pOwner)
		m_pOwner->DispatchInput(input);
}

// ---- construction -----------------------------------------------------------------

CUIGameplay::CUIGameplay(CGameWorld* pWorld) : CUIBase(pWorld), m_spRoot(new UIViewController) {
	// GetWorld is not null even when pWorld is, because the base constructor has already put an
	// empty world in its place.
	m_spTouches = MakeRef<CUITouch>(GetWorld()->GetCurrentCamera(), GetWorld(), this);
	if (IUIAppHost* pHost = GetUIAppHost())
		m_pInputTracker = &pHost->GetInputDeviceTracker();
	RegisterCommands();
	if (CPlatform* pPlatform = Platform())
		if (CLeaderboards* pBoards = pPlatform->GetLeaderboards()) {
			m_LoginListener.Subscribe(pBoards->m_evUserLogin, this, &CUIGameplay::OnUserLogin);
			m_LogoutListener.Subscribe(pBoards->m_evUserLogout, this, &CUIGameplay::OnUserLogout);
		}
	m_spHUDText = CUIText::Create();
	// A new interface starts black and uncovers in a third of a second.
	m_pTransition = &GetTransitionFade()->Set(Color4(1.0f, 0.0f, 0.0f, 0.0f), 3.0f);
	m_fCover = 1.0f;
	m_CurrentStage = CEngineGameApp::GetDBRef("/game.current").GetString("world", EmptyString());
	// Equal names mean that no stage change is under way, so the first updates take the uncovering
	// branch of UpdateTransition: at speed 3, a dt of 0.1 brings the cover from 1 to 0.7.
	m_TargetStage = m_CurrentStage;
	if (CDrawBase* pDraw = UIDraw())
		m_spRoot->SetRect(pDraw->GetScreenRect());
}

CUIGameplay::~CUIGameplay() {
	// The director's clearing lines still reach this interface: the
	// commands go only after it.
	m_Director.Shutdown();
	if (CEngineGameApp* pApp = EngineApp())
		if (CDatabase* pDb = pApp->GetMainDatabase())
			pDb->RemoveCommandListener(m_CommandListener);
	m_spHUDText.Release();
	m_spRoot->RemoveAllChildren();
}

// ---- the frame ----------------------------------------------------------------------

void CUIGameplay::Update(Real dt) {
	// The platform's clock, which its touch events are stamped with, decides
	// how long a finger has been down; the touch log hears each gesture.
	if (const CPlatform* pPlatform = Platform()) {
		m_spTouches->SetFrameTime(pPlatform->GetFrameTime());
		m_spTouches->SetLog(pPlatform->GetTouchLog());
	}
	m_spTouches->Update(dt);
	// A pause holds back only the world and the camera; touches, the transition, sound and the
	// views go on.
	if (!IsPaused()) {
		GetWorld()->Update(dt);
		// The world's update may leave the camera link empty, so it is refilled before the camera
		// is advanced.
		RefreshCameraLink();
		if (CSGCamera* pCamera = m_Camera.Get())
			pCamera->Update(dt);
	}
	UpdateTransition(dt);
	if (CAudioManager* pAudio = Audio()) {
		// Four rows of three floats: the axes in rows 0 to 2 and the position in row 3, which is
		// elements 9 to 11.
		float aMatrix[12];
		GetListenerMatrix(aMatrix);
		Matrix43 listener;
		for (int row = 0; row < 4; ++row)
			listener.SetRow(row, Vec3f(aMatrix[row * 3], aMatrix[row * 3 + 1], aMatrix[row * 3 + 2]));
		pAudio->SetListener(listener, dt);
	}
	UpdateAmbience(dt);

	SUIUpdateContext ctx;
	ctx.m_pWorld = GetWorld();
	ctx.m_ppInputTracker = &m_pInputTracker;
	ctx.m_pCamera = GetCamera();
	ctx.m_fDt = dt;
	ctx.m_pTouches = m_spTouches;
	UpdateState(dt);
	// Settled before the view tree is updated, so the views update with this frame's hint and
	// suppression.
	UpdateNotification();
	// Read again each frame, so the views are updated against the present screen size.
	if (CDrawBase* pDraw = UIDraw())
		m_spRoot->SetRect(pDraw->GetScreenRect());
	m_spRoot->Update(ctx);
	m_Overlay.Update(dt);
	m_Vignette.Update(dt);
	if (m_spHUDText)
		m_spHUDText->Update(ctx);
}

// While the target stage is the current one, the cover only recedes. Once they differ, the cover
// rises to 1, then the pending command runs and the stage is asked for. With no transition set,
// both happen in the first update.
void CUIGameplay::UpdateTransition(Real dt) {
	if (m_TargetStage.Equals(m_CurrentStage, true)) {
		if (m_pTransition) {
			m_fCover = Clamp01(m_fCover - dt * m_pTransition->GetSpeed());
			if (m_fCover <= 0.0f)
				m_pTransition = nullptr;
		}
		return;
	}
	// At speed 3 with a dt of 0.1 a clear screen goes 0.3, 0.6, 0.9, 1; the update that reaches 1
	// goes straight on to the command and the stage.
	if (m_pTransition)
		m_fCover = Clamp01(m_fCover + dt * m_pTransition->GetSpeed());
	if (m_pTransition && m_fCover < 1.0f)
		return;
	if (!m_PendingCommand.IsEmpty()) {
		// Emptied first: the line may ask for another transition.
		const String line = m_PendingCommand;
		m_PendingCommand.Clear();
		if (CEngineGameApp* pApp = EngineApp())
			pApp->ExecuteCommand(line.GetText());
	}
	// The names can stay different for many frames while the stage loads, so the flag limits this
	// to one request per TransitionTo. If the command above set a new target, that one is read
	// here. The flag is set even without a host, so the request is not repeated.
	if (!m_TargetStage.IsEmpty() && !m_bStageAsked) {
		m_bStageAsked = true;
		if (IUIAppHost* pHost = GetUIAppHost())
			pHost->GoToStage(m_TargetStage);
	}
}

void CUIGameplay::UpdateAmbience(Real dt) {
	audio_soft::CAudioDeviceSoft* pMixer = audio_soft::CAudioDeviceSoft::s_pInstance;
	// Without the mixer there is nothing to adjust, and below a bus it does not have is passed
	// over.
	if (!pMixer)
		return;
	const float target = m_StationView.Get() ? 0.0f : 1.0f;
	for (const char* name : {"env", "world"}) {
		audio_soft::SMixBus* pBus = pMixer->FindBus(String(name));
		if (!pBus)
			continue;
		const float level = pBus->GetSendGain(7);
		const float step = 2.0f * dt;
		pBus->SetSendGain(7, Clamp01(level < target ? level + step : level - step));
	}
}

// Adds the "notify" item to the main view the first time nothing suppresses it, then hands it the
// current hint every frame. While suppressed, an existing item still receives its content, so it
// is up to date when the suppression ends.
void CUIGameplay::UpdateNotification() {
	IUIItem* pMain = m_spRoot->FindChild(String("main_view"));
	if (!pMain || !IsKindOf(pMain, &IUIView::s_ClassDesc))
		return;
	const UI32 views = m_spRoot->CountChildViews(UI_VIEW_FRAMED) + m_spRoot->CountChildViews(UI_VIEW_POPUP);
	// A modal view over the main view (the world map's event) swallows the
	// taps a hint of the main view asks for, and would be read through.
	bool bModal = false;
	// The loop stops at the first visible modal view, so a later child cannot overwrite the
	// result.
	for (UI32 i = 0; i < m_spRoot->GetChildCount() && !bModal; ++i) {
		const IUIItem* pChild = m_spRoot->GetChild(i);
		bModal = pChild != pMain && IsKindOf(pChild, &IUIView::s_ClassDesc) &&
			static_cast<const IUIView*>(pChild)->IsModal() && pChild->IsVisible();
	}
	const bool bSuppressed = m_StationView.Get() || views > 0 || bModal;
	UINotification* pNotify = GetNotification();
	if (!pNotify && !bSuppressed)
		pNotify = static_cast<UINotification*>(
			pMain->AddChild(MakeRef<UINotification>(), String("notify"), Rect(0.0f, 0.0f, 0.0f, 0.0f)));
	if (!pNotify)
		return;
	pNotify->SetContent(m_Portrait, m_HintTextKey, m_HintDismissKey, m_bHintFlag);
	pNotify->SetSuppressed(bSuppressed);
}

// The axes come from the camera but the position from the world's view focus, raised by 10, so
// sounds are heard from the place being watched and not from the camera. A focus of (5, 0, -3)
// gives elements 5, 10, -3. Without a camera the axes are the identity.
void CUIGameplay::GetListenerMatrix(float aMatrix[12]) {
	CSGCamera* pCamera = GetCamera();
	const Matrix43 world = pCamera ? pCamera->GetWorldTransform() : Matrix43::Identity();
	for (int row = 0; row < 3; ++row) {
		const Vec3f axis = world.Row(row);
		aMatrix[row * 3] = axis.x;
		aMatrix[row * 3 + 1] = axis.y;
		aMatrix[row * 3 + 2] = axis.z;
	}
	const Vec3f& focus = GetWorld()->GetViewFocus();
	aMatrix[9] = focus.x;
	aMatrix[10] = focus.y + 10.0f;
	aMatrix[11] = focus.z;
}

// ---- drawing ------------------------------------------------------------------------

void CUIGameplay::OnEvent(Event_Render& e) {
	(void)e;
	// Refilled here too, since the link may have become empty after the last Update.
	RefreshCameraLink();
	CSGCamera* pCamera = m_Camera.Get();
	IUIAppHost* pHost = GetUIAppHost();
	if (pCamera && pHost)
		for (UI32 i = 0; i < 3; ++i)
			PreparePlanes(pHost->GetDraw3D(i), *pCamera);
	CDrawBase* pDraw = UIDraw();
	if (pDraw)
		pDraw->DrawBegin("CUIGameplay", "OnEvent", __LINE__);
	if (IsSceneUnderKeptBackdrop(pDraw)) {
		// The screen projections of this frame still expect its camera.
		if (pCamera)
			pCamera->Apply();
	} else {
		GetWorld()->RenderFromCamera(pCamera, this, 0);
	}
	// Placed after both branches, so queued calls are drawn even when the scene was left out, and
	// before the HUD, which goes over them.
	if (CRender* pRender = CRender::Get()) {
		pRender->DrawQueuedCalls(0, 11);
		pRender->DrawLateCalls(0);
	}
	if (pDraw && s_bTextLog) {
		++m_uiTextLogFrames;
		// Emptied first, so the log holds the texts of one frame only. The pointer given to
		// CDrawBase is shared by the whole class and is set back to null at the end of this pass.
		m_aTextLog.RemoveAll();
		CDrawBase::SetTextLog(&m_aTextLog);
	}
	if (pDraw) {
		CDrawBase::SetTextOwner(this);
		DrawWorldHud(pCamera);
		CDrawBase::SetTextOwner(nullptr);
		SUIRenderContext ctx;
		ctx.m_pWorld = GetWorld();
		ctx.m_ppInputTracker = &m_pInputTracker;
		ctx.m_pCamera = pCamera;
		ctx.m_pDraw = pDraw;
		// The list lives for this pass only and is walked inside DrawViews, so whatever a deferred
		// draw points to must last until then.
		TArray<SUIDeferredDraw> deferred;
		ctx.m_pDeferred = &deferred;
		DrawViews(ctx, pDraw->GetScreenRect());
		// DrawViews ends with the transition cover, so the vignette, the overlay and the HUD text
		// are drawn over it.
		m_Vignette.Draw(pDraw);
		m_Overlay.Draw(pDraw);
		CDrawBase::SetTextOwner(m_spHUDText.Get());
		if (m_spHUDText)
			m_spHUDText->Render(ctx);
		CDrawBase::SetTextOwner(nullptr);
		CDrawBase::SetTextLog(nullptr);
		pDraw->DrawEnd("CUIGameplay", "OnEvent", __LINE__, 0);
	}
}

bool CUIGameplay::IsSceneUnderKeptBackdrop(const CDrawBase* pDraw) const {
	IUIAppHost* pHost = GetUIAppHost();
	if (!pDraw || !pHost)
		return false;
	// The host holds the frame to the first such panel it draws: one asked
	// for here that it does not draw first is answered no.
	for (UI32 i = 0; i < m_spRoot->GetChildCount(); ++i) {
		const IUIItem* pChild = m_spRoot->GetChild(i);
		Rect rect;
		I32 strength = 0;
		// The first child view with an opaque backdrop decides: the host is asked once and its
		// answer returned, whatever views follow.
		if (IsKindOf(pChild, &IUIView::s_ClassDesc) &&
			static_cast<const IUIView*>(pChild)->GetOpaqueBackdrop(*pDraw, rect, strength))
			return pHost->SkipSceneUnderBackdrop(*pDraw, rect, strength);
	}
	return false;
}

void CUIGameplay::DrawViews(SUIRenderContext& ctx, const Rect& screen) {
	m_spRoot->Render(ctx, screen);
	// A deferred draw may append another one: walked by index.
	if (TArray<SUIDeferredDraw>* pDeferred = ctx.m_pDeferred)
		for (UI32 i = 0; i < pDeferred->GetCount(); ++i) {
			// A copy, because an append during the draw may move the array's storage and leave a
			// reference dangling.
			const SUIDeferredDraw draw = (*pDeferred)[i];
			if (draw.m_pfnDraw)
				draw.m_pfnDraw(ctx, draw.m_pData);
		}
	// Drawn after the deferred draws, so the cover lies over them as well.
	if (m_pTransition)
		m_pTransition->Draw(ctx.m_pDraw, m_fCover);
	if (m_pInputTracker)
		m_pInputTracker->Draw();
}

void CUIGameplay::OnCustomObjectsDrawn() {
	// Highlights are dropped at every call, so one that should stay must be set again for the next
	// drawing.
	GetWorld()->ClearHighlights();
	GetWorld()->SetHighlight(nullptr);
}

// ---- camera -------------------------------------------------------------------------

void CUIGameplay::RefreshCameraLink() {
	// Only an empty link is refilled. A camera chosen by camera_set therefore stays in use even if
	// the world's current camera changes.
	if (!m_Camera.Get())
		m_Camera = GetWorld()->GetCurrentCamera();
}

CSGCamera* CUIGameplay::GetCamera() {
	RefreshCameraLink();
	return m_Camera.Get();
}

// Only camera_set can answer 0 here; any other name is answered 1 with nothing done.
I32 CUIGameplay::HandleCommand(const char* name, const TArray<String>& args) {
	if (name && String(name).Equals(String("camera_set"), false))
		return SetCamera(args);
	return 1;
}

// "cam" is looked up from the scene root, while "door.cam" means the node "cam" in the model of
// the object at locator "door". More than one dot finds nothing. The link is changed only after
// every check has passed, so a failed command leaves the camera as it was.
I32 CUIGameplay::SetCamera(const TArray<String>& args) {
	if (args.IsEmpty())
		return 0;
	const TArray<String> pieces = args[0].Split(".");
	CSGObject* pNode = nullptr;
	if (pieces.GetCount() == 2) {
		const db::CDBGameLocator* pLocator = AsGameLocator(GetWorld()->GetLocators().FindItem(pieces[0]));
		CWorldObject* pObject = pLocator ? pLocator->GetWorldObject() : nullptr;
		if (pObject)
			pNode = SG::Find(pObject->GetModel(), pieces[1].GetText());
	} else if (pieces.GetCount() == 1) {
		pNode = SG::Find(GetWorld()->GetSceneRoot(), pieces[0].GetText());
	}
	if (!pNode || !IsKindOf(pNode, &CSGCamera::s_ClassDesc))
		return 0;
	// The second word is optional and counts as a number: missing or 0 is false, anything else
	// true.
	const I32 adjust = args.GetCount() > 1 ? args[1].ToInt() : 0;
	CUICameraSG* pUICamera = GetWorld()->GetUICamera();
	if (!pUICamera)
		return 0;
	// The link goes to the world's UI camera, with the named camera as its source.
	m_Camera = pUICamera;
	pUICamera->SetSource(pNode, adjust != 0);
	return 1;
}

// ---- pause and stage changes --------------------------------------------------------

void CUIGameplay::Pause() {
	// A second loss of focus must not save the clock again, which has run on since the first.
	if (m_iPauseState != 0)
		return;
	m_iPauseState = 1;
	SetFreezeGame(1);
	if (IUIAppHost* pHost = GetUIAppHost())
		m_dSavedClock = pHost->GetClock();
}

void CUIGameplay::Resume() {
	if (m_iPauseState != 1)
		return;
	// The clock goes back to its value at the pause, so paused time does not count: saved at 120
	// and run on to 150, it continues from 120. The state check above keeps a Resume without a
	// Pause from restoring an old value.
	if (IUIAppHost* pHost = GetUIAppHost())
		pHost->SetClock(m_dSavedClock);
	SetFreezeGame(0);
	m_iPauseState = 0;
}

// Freezes only the audio zones; the world is held by the IsPaused test in Update.
void CUIGameplay::SetFreezeGame(I32 freeze) { GetWorld()->GetAudioZones().SetFrozen(freeze != 0); }

void CUIGameplay::OnEvent(Event_Focus& e) {
	if (e.m_bLost)
		Pause();
	else
		Resume();
}

// Only records the request. The cover is left where it stands, so a change asked for while the
// screen is still uncovering at 0.4 darkens from 0.4. Clearing the flag lets the new stage be
// asked for, even if an earlier request was already made.
void CUIGameplay::TransitionTo(const String& stage, IUITransition* pTransition, const String& command) {
	m_TargetStage = stage;
	m_pTransition = pTransition;
	m_PendingCommand = command;
	m_bStageAsked = false;
}

void CUIGameplay::ReapplyStyles() { m_spRoot->ReapplyStyleTree(); }

// ---- views by name ------------------------------------------------------------------

UITopBar* CUIGameplay::ShowTopBar() {
	// The width is taken from the root at this moment; a later call fits the bar again.
	m_TopBar = ShowChildView<UITopBar>(m_spRoot, String("top_bar"), true, String());
	// The bar is the strip across the top of the root.
	if (UITopBar* pTopBar = m_TopBar.Get())
		pTopBar->SetRect(Rect(0.0f, 0.0f, m_spRoot->GetFrame().w, 34.0f));
	return m_TopBar.Get();
}

UITopBar* CUIGameplay::GetTopBar() const { return m_TopBar.Get(); }

IUIStationView* CUIGameplay::GetStationView() const { return m_StationView.Get(); }

// Looked up by name at each call and not remembered, so a main view that has been removed gives
// null and not a stale pointer.
UINotification* CUIGameplay::GetNotification() const {
	IUIItem* pMain = m_spRoot->FindChild(String("main_view"));
	if (!pMain || !IsKindOf(pMain, &IUIView::s_ClassDesc))
		return nullptr;
	IUIItem* pNotify = pMain->FindChild(String("notify"));
	return pNotify && IsKindOf(pNotify, &UINotification::s_ClassDesc) ? static_cast<UINotification*>(pNotify)
																	   : nullptr;
}

bool CUIGameplay::IsNotificationShown() const {
	const UINotification* pNotify = GetNotification();
	return pNotify && pNotify->IsVisible();
}

// The hint goes to the director; the fields that UpdateNotification reads are not written here.
void CUIGameplay::ShowHintMessage(const String& portrait, const String& textKey, const String& dismissKey, UI8 hint) {
	m_Director.ShowHintMessage(portrait, textKey, dismissKey, hint);
}

} // namespace vorn
