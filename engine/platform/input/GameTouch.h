/*
 * GameTouch.h: CGameTouchManager turns the stream of Event_Touch records into
 * gesture inputs, one CGameTouchInput per finger: tap, hold, horizontal or
 * vertical drag, swipe, or one half of a pinch, each with a camera ray. The
 * owner (the gameplay UI) feeds it every touch event and updates it once a
 * frame; the virtual hooks report the inputs. A press's age is real time:
 * where the events carry the platform's times and the owner gives the
 * frame's time (SetFrameTime), it is measured from the finger's own down
 * and up, so a slow frame never turns a quick tap into a hold; without
 * times it is summed from the frame steps. The camera is reached through
 * ITouchCamera, which the scene's camera implements (this library sits
 * below the scene). Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"

namespace vorn {

struct Event_Touch;
class CGameTouchManager;
class ILog;

// What the gestures ask of a camera: a screen point in pixels at a depth
// turned into a world point, and the camera's world position.
class ITouchCamera {
public:
	virtual ~ITouchCamera() {}
	virtual void UnprojectFromScreen(Vec3f& out, Real x, Real y, Real depth) const = 0;
	virtual Vec3f GetWorldPosition() const = 0;
};

struct STouchSnapshot {
	Real m_fX = 0;
	Real m_fY = 0;
	Vec3f m_vOrigin = Vec3f(0, 0, 0);
	Vec3f m_vDirection = Vec3f(0, 0, 0); // not normalised
};

// Gesture states.
enum EGestureState {
	GESTURE_UNDECIDED = 0,
	GESTURE_TAP = 1,
	GESTURE_HOLD = 2,
	GESTURE_DRAG_X = 3,
	GESTURE_DRAG_Y = 4,
	GESTURE_SWIPE = 5,
	GESTURE_PINCH_FIRST = 6,
	GESTURE_PINCH_SECOND = 7,
	GESTURE_TAKEN = 8,
	GESTURE_FINISHED = 9,
};

constexpr I32 TOUCH_ID_NONE = -1234;

class CGameTouchInput : public CRefObject {
public:
	explicit CGameTouchInput(I32 id, CGameTouchManager* pManager) : m_iId(id), m_pManager(pManager) {}

	I32 m_iId;
	I32 m_iPartner = TOUCH_ID_NONE;
	bool m_bChanged = false;
	bool m_bDragAtOnce = true;
	bool m_bMayPinch = false;
	bool m_bTrackCamera = false;
	bool m_bDragging = false;
	bool m_bNew = true;
	bool m_bDown = true;
	Real m_fAge = 0;
	// When the finger came down on the platform's clock; 0: unknown.
	double m_dDownTime = 0;
	I32 m_iState = GESTURE_UNDECIDED;
	STouchSnapshot m_Start;
	STouchSnapshot m_Current;
	STouchSnapshot m_Previous;
	TArray<STouchSnapshot> m_aHistory;
	CGameTouchManager* m_pManager;
	void* m_pOwnerObject = nullptr;
};

class CGameTouchManager : public CRefObject {
public:
	// Null camera: no rays.
	explicit CGameTouchManager(ITouchCamera* pCamera);
	~CGameTouchManager() override;

	void OnTouch(const Event_Touch& event);
	// The frame's time on the clock the touch events are stamped with (0:
	// none), for the ages of the inputs still down in the next Update.
	void SetFrameTime(double now) { m_dFrameTime = now; }
	void Update(Real dt);
	// Where each input's gesture is written when it is decided; null: nowhere.
	void SetLog(ILog* pLog) { m_pLog = pLog; }
	// False (index 0) for the no-touch id or an id without an input.
	bool FindTouch(I32 id, UI32* pIndex) const;
	// Ends every input (the owner lost its input focus): the next Update
	// reports each once more, not down (a taken input excepted), and drops it.
	// A finger still down then starts nothing until it lifts and comes down
	// again, so one press never reports twice.
	void ReleaseAll();
	// The new input's index; -1 when the inputs cannot grow.
	I32 AddInput(I32 id);

	I32 GetInputCount() const { return I32(m_aInputs.GetCount()); }
	CGameTouchInput* GetInput(I32 index) const { return m_aInputs[UI32(index)]; }
	void SetCamera(ITouchCamera* pCamera) { m_pCamera = pCamera; }

	Real m_fPinchRangeSq = 1048576.0f;

protected:
	virtual void OnInputBegin(CGameTouchInput& input) { (void)input; }
	virtual void OnInputReport(CGameTouchInput& input) { (void)input; }
	virtual void OnPreUpdate(Real dt) { (void)dt; }
	virtual void OnPostUpdate(Real dt) { (void)dt; }
	void UpdateInput(CGameTouchInput& input, Real dt);

private:
	void ComputeRay(STouchSnapshot& snapshot) const;

	TArray<TSmartPtr<CGameTouchInput>> m_aInputs;
	// Fingers released while down; their moves and lift are ignored.
	TArray<I32> m_aReleasedIds;
	void LogDecision(const CGameTouchInput& input) const;

	ITouchCamera* m_pCamera;
	ILog* m_pLog = nullptr;
	double m_dFrameTime = 0;
	bool m_bGrowthLogged = false;
};

} // namespace vorn
