// The gameplay interface's input: touches into gestures and the views,
// keys to the free-flying camera, controller keys to the views' focus and
// a back that no view took to the top bar.
#include "engine/platform/Platform.h"
#include "engine/scene/SGCamera.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/gameplay/UIGameplay.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/world/GameWorld.h"
#include "game/world/camera/UICameras.h"

namespace vorn {

namespace {

constexpr I32 kDeviceOther = 4;

} // namespace

void CUIGameplay::FillInputContext(SUIInputContext& ctx, CGameTouchInput* pTouch) {
	ctx.m_pWorld = GetWorld();
	ctx.m_ppInputTracker = &m_pInputTracker;
	ctx.m_pCamera = GetCamera();
	ctx.m_pTouch = pTouch;
}

I32 CUIGameplay::OnEvent(Event_Touch& e) {
	if (m_pInputTracker)
		m_pInputTracker->Set(SInputDeviceTracker::DEVICE_TOUCH);
	if (IsFreeCameraCurrent())
		GetWorld()->GetFreeCamera()->OnTouch(e);
	m_spTouches->OnTouch(e);
	return 1;
}

I32 CUIGameplay::DispatchInput(CGameTouchInput& input) {
	if (m_pInputTracker)
		m_pInputTracker->Set(SInputDeviceTracker::DEVICE_TOUCH);
	SUIInputContext ctx;
	FillInputContext(ctx, &input);
	return m_spRoot->OnTouch(ctx) ? 1 : 0;
}

I32 CUIGameplay::RefreshCamera(CGameTouchInput& input) {
	(void)input;
	if (m_pInputTracker)
		m_pInputTracker->Set(SInputDeviceTracker::DEVICE_TOUCH);
	RefreshCameraLink();
	return 0;
}

I32 CUIGameplay::OnEvent(Event_KeyInput& e) {
	if (IsFreeCameraCurrent())
		GetWorld()->GetFreeCamera()->OnKeyInput(e);
	return 1;
}

void CUIGameplay::OnEvent(Event_GameKey& e) {
	Event_GameKey key = e;
	if (key.m_iSource == kDeviceOther) {
		// Of that device only the pause and back keys count, as the
		// controller's.
		if (!m_pInputTracker ||
			(!m_pInputTracker->IsAction(UI_ACTION_PAUSE, key) && !m_pInputTracker->IsAction(UI_ACTION_BACK, key)))
			return;
		key.m_iSource = SInputDeviceTracker::DEVICE_CONTROLLER;
	}
	if (m_pInputTracker)
		m_pInputTracker->Set(key.m_iSource);
	CGameTouchInput blank(TOUCH_ID_NONE, nullptr);
	SUIInputContext ctx;
	FillInputContext(ctx, &blank);
	if (m_spRoot->OnKey(key, ctx))
		return;
	if (!m_pInputTracker || !m_pInputTracker->IsAction(UI_ACTION_BACK, key))
		return;
	if (OnExitRequested() != 0 || IsPaused())
		return;
	if (UITopBar* pTopBar = GetTopBar())
		pTopBar->OpenPanel();
}

bool CUIGameplay::OnBackKey() {
	// The platform raises it with its next frame's game keys, so the views
	// see the back as a controller's.
	Event_GameKey key {0x40, 1, 1};
	if (CPlatform* pPlatform = Platform())
		pPlatform->InjectGameKey(key);
	return true;
}

void CUIGameplay::CancelInput() { m_spTouches->ReleaseAll(); }

I32 CUIGameplay::IsFreeCameraCurrent() {
	CSGCamera* pFree = GetWorld()->GetFreeCamera();
	return pFree && m_Camera.Get() == pFree ? 1 : 0;
}

} // namespace vorn
