/*
 * UIBase.h: CUIBase, the one door through which a game state's frame
 * update, render, input and focus events and its UI commands reach the
 * gameplay interface. It holds the state's world (never null: without one
 * it makes an empty world) and answers every hook with a neutral default;
 * the gameplay interfaces (UIGameplay.h) answer what they handle.
 * The state that shows a level makes one on entry and releases it on leave.
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/platform/Platform.h"

namespace vorn {

class CGameTouchInput;
class CGameWorld;

class CUIBase : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	explicit CUIBase(CGameWorld* pWorld);
	~CUIBase() override;

	// Holds the world; null holds a new empty world.
	void SetWorld(CGameWorld* pWorld);
	CGameWorld* GetWorld() const { return m_spWorld; }
	// A weak link to the owner's camera (null clears it); nothing reads it
	// back here.
	void SetCameraLink(CRefObject* pCamera) { m_OwnerCamera = pCamera; }

	virtual void Update(Real dt) { (void)dt; }
	virtual void OnEvent(Event_Render& e) { (void)e; }
	// The input answers say whether the interface took the event.
	virtual I32 OnEvent(Event_KeyInput& e) { return (void)e, 0; }
	virtual I32 OnEvent(Event_Touch& e) { return (void)e, 0; }
	virtual I32 OnEvent(Event_MouseButton& e) { return (void)e, 0; }
	virtual I32 OnEvent(Event_MouseWheel& e) { return (void)e, 0; }
	virtual I32 OnEvent(Event_MouseMove& e) { return (void)e, 0; }
	virtual void OnEvent(Event_GameKey& e) { (void)e; }
	// A gesture step of a tracked touch for the interface; 1: taken.
	virtual I32 DispatchInput(CGameTouchInput& input) { return (void)input, 0; }
	// A touch began: the camera it is projected through is made current.
	virtual I32 RefreshCamera(CGameTouchInput& input) { return (void)input, 0; }
	// Ends every touch in progress.
	virtual void CancelInput() {}
	// Applies the current styles again to every item of the interface.
	virtual void ReapplyStyles() {}
	// Whether the world's free-flying camera is the one in use.
	virtual I32 IsFreeCameraCurrent() { return 0; }
	// A UI command by name with its argument words; 0 when not handled.
	virtual I32 HandleCommand(const char* name, const TArray<String>& args) {
		(void)name;
		(void)args;
		return 0;
	}
	// True: the back key was handled.
	virtual bool OnBackKey() { return true; }
	virtual void OnEvent(Event_InputFocus& e) { (void)e; }
	virtual void OnEvent(Event_Focus& e) { (void)e; }

protected:
	TWeakRef<CRefObject> m_OwnerCamera;
	TSmartPtr<CGameWorld> m_spWorld;
};

} // namespace vorn
