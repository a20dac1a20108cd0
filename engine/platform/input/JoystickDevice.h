/*
 * JoystickDevice.h: the joystick device, the engine's one place to ask about
 * game controllers: which buttons are down, just pressed or just released,
 * where the sticks and triggers are, and controller motion. CJoystickDevice
 * is the base (false and zero everywhere); CJoystickDeviceIOS asks its
 * controllers, newest first. Each connected controller is a
 * CGameControllerIOS over an IGameControllerSource (the system's controller:
 * SDL2's game controller on Linux, a scripted fake in tests), which
 * JoystickDeviceIOS adds and removes on connect and disconnect.
 * SDirectionTracker turns a held direction into repeated game keys. Main
 * thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/Types.h"

namespace vorn {

struct Event_GameKey;

// Controller button bits; the same values are the game-key codes.
enum EJoystickButton {
	JOY_LEFT = 1,
	JOY_RIGHT = 2,
	JOY_UP = 4,
	JOY_DOWN = 8,
	JOY_A = 16,
	JOY_B = 32,
	JOY_X = 128,
	JOY_Y = 256,
	JOY_LEFT_SHOULDER = 512,
	JOY_RIGHT_SHOULDER = 1024,
	JOY_PAUSE = 2048,
	JOY_LEFT_TRIGGER = 4096,
	JOY_RIGHT_TRIGGER = 8192,
};

// The controller selector of the game: standard and extended profiles.
constexpr I32 JOY_SELECT_ALL = 0x30000;

// One snapshot of a controller's inputs; axes -1..1 with up positive,
// buttons and triggers 0..1.
struct SGamepadSnapshot {
	Real m_fDpadX = 0, m_fDpadY = 0;
	Real m_fA = 0, m_fB = 0, m_fX = 0, m_fY = 0;
	Real m_fLeftShoulder = 0, m_fRightShoulder = 0;
	Real m_fLeftX = 0, m_fLeftY = 0, m_fRightX = 0, m_fRightY = 0;
	Real m_fLeftTrigger = 0, m_fRightTrigger = 0;
};

struct SControllerMotion {
	Real m_aGravity[3] = {0, 0, 0};
	Real m_aUserAcceleration[3] = {0, 0, 0};
	Real m_aAttitude[4] = {0, 0, 0, 1};
	Real m_aRotationRate[3] = {0, 0, 0};
};

// The system's controller as the joystick device sees it.
class IGameControllerSource {
public:
	virtual ~IGameControllerSource() {}
	// 2 extended (sticks and triggers), 1 standard (buttons and d-pad), 0 none.
	virtual I32 GetProfile() const = 0;
	// False when the system refuses the snapshot.
	virtual bool ReadSnapshot(SGamepadSnapshot& out) = 0;
	// False when the controller has no motion sensors.
	virtual bool ReadMotion(SControllerMotion& out) {
		(void)out;
		return false;
	}
	virtual bool HasMotion() const { return false; }
};

// A controller reference in the device's list.
class CExtensionDevice : public CRefObject {
public:
	virtual bool GetAttitude(Real quaternion[4], Real rotationRate[3]) const = 0;
	virtual bool GetGravity(Real gravity[3], Real userAcceleration[3]) const = 0;
	virtual bool GetStickRaw(I32* pX, I32* pY, I32* pZ, I32 which) = 0;
	virtual bool IsButtonDown(I32 mask) const = 0;
	virtual bool IsButtonPressed(I32 mask) const = 0;
	virtual bool IsButtonReleased(I32 mask) const = 0;
	virtual void Update() = 0;
	virtual bool GetTrigger(Real* pValue, I32 which) const = 0;
	virtual I32 GetProfile() const = 0;
	virtual const char* GetOrientationName() const = 0;
};

class CGameControllerIOS : public CExtensionDevice {
public:
	// The source is not owned and must outlive the controller (or be cleared
	// with SetSource before it goes).
	explicit CGameControllerIOS(IGameControllerSource* pSource);

	bool GetAttitude(Real quaternion[4], Real rotationRate[3]) const override;
	bool GetGravity(Real gravity[3], Real userAcceleration[3]) const override;
	bool GetStickRaw(I32* pX, I32* pY, I32* pZ, I32 which) override;
	bool IsButtonDown(I32 mask) const override { return (m_iButtons & mask) == mask; }
	bool IsButtonPressed(I32 mask) const override {
		return (m_iButtons & mask) == mask && (m_iPrevButtons & mask) == 0;
	}
	bool IsButtonReleased(I32 mask) const override {
		return (m_iPrevButtons & mask) == mask && (m_iButtons & mask) == 0;
	}
	void Update() override;
	bool GetTrigger(Real* pValue, I32 which) const override;
	I32 GetProfile() const override { return m_iProfile; }
	const char* GetOrientationName() const override;

	// The system's pause handler.
	void OnPause() { m_bPausePressed = true; }
	IGameControllerSource* GetSource() const { return m_pSource; }
	void SetSource(IGameControllerSource* pSource) { m_pSource = pSource; }
	I32 GetOrientation() const { return m_iOrientation; }
	I32 GetButtons() const { return m_iButtons; }

private:
	SControllerMotion m_Motion;
	I32 m_iOrientation = 0;
	I32 m_iCandidate = 0;
	I32 m_iCandidateCount = 0;
	I32 m_iPrevButtons = 0;
	I32 m_iButtons = 0;
	I32 m_iStickHold = 0;
	bool m_bPausePressed = false;
	bool m_bHasMotion = false;
	I32 m_iProfile = 0;
	IGameControllerSource* m_pSource;
	SGamepadSnapshot m_Snapshot;
};

class CJoystickDevice {
public:
	CJoystickDevice() {}
	virtual ~CJoystickDevice();
	CJoystickDevice(const CJoystickDevice&) = delete;
	CJoystickDevice& operator=(const CJoystickDevice&) = delete;

	virtual bool Init() { return true; }
	virtual bool HasAccelerometer() const { return false; }
	virtual bool GetAttitude(I32 selector, Real quaternion[4], Real rotationRate[3]);
	virtual bool GetGravity(I32 selector, Real gravity[3], Real userAcceleration[3]);
	virtual bool GetAcceleration(Real out[3]);
	// The raw stick scaled by 1/32767 and kept within -1..1; zeros and false
	// when the raw call answers false.
	virtual bool GetStick(I32 selector, Real* pX, Real* pY, Real* pZ, I32 which);
	virtual bool GetTrigger(I32 selector, Real* pValue, I32 which);
	virtual bool IsButtonDown(I32 selector, I32 mask);
	virtual bool IsButtonPressed(I32 selector, I32 mask);
	virtual bool IsButtonReleased(I32 selector, I32 mask);
	virtual CExtensionDevice* FindController(const IGameControllerSource* pSource) const;
	virtual void UpdateControllers();
	virtual bool GetStickRaw(I32 selector, I32* pX, I32* pY, I32* pZ, I32 which);

	// Updates the controllers, then counts the timed entries down.
	void Update(Real dt);
	// Null and controllers already listed are ignored; the newest is first.
	void AddController(CExtensionDevice* pController);
	void RemoveController(CExtensionDevice* pController);
	I32 GetControllerCount() const { return I32(m_aControllers.GetCount()); }

protected:
	struct STimedEntry {
		Real m_fTimer;
		I32 m_iValue;
	};
	virtual I32 OnTimedEntryExpired(const STimedEntry& entry) {
		(void)entry;
		return 0;
	}

	TArray<TSmartPtr<CExtensionDevice>> m_aControllers;
	TArray<STimedEntry> m_aTimed;
};

class IMotionSensor;

class CJoystickDeviceIOS : public CJoystickDevice {
public:
	// The accelerometer readings come from the motion object, when one is set.
	bool Init() override;
	bool HasAccelerometer() const override;
	bool GetAttitude(I32 selector, Real quaternion[4], Real rotationRate[3]) override;
	bool GetGravity(I32 selector, Real gravity[3], Real userAcceleration[3]) override;
	bool GetAcceleration(Real out[3]) override;
	bool GetStickRaw(I32 selector, I32* pX, I32* pY, I32* pZ, I32 which) override;
	bool GetTrigger(I32 selector, Real* pValue, I32 which) override;
	bool IsButtonDown(I32 selector, I32 mask) override;
	bool IsButtonPressed(I32 selector, I32 mask) override;
	bool IsButtonReleased(I32 selector, I32 mask) override;

	bool IsDetectionStarted() const { return m_bDetection; }

private:
	template <class F> bool Ask(I32 selector, F&& query);
	bool m_bDetection = false;
};

// One virtual direction key that turns a held direction into game keys.
struct SDirectionTracker {
	UI16 m_uiKey;
	UI8 m_uiState; // bit 0 down, bit 1 newly pressed, bit 2 repeating, bit 3 released
	UI8 m_uiSource;
	UI8 m_uiBothBits;
	UI8 m_uiRepeat;
	Real m_fInterval;
	Real m_fFirstDelay;
	Real m_fTimer;

	enum { DOWN = 1, NEW = 2, REPEATING = 4, RELEASED = 8 };

	// Down and newly pressed unless already down; released when it was down.
	void SetHeld(bool held);
};

// One step of the tracker; true when it filled the event.
bool StepDirectionTracker(SDirectionTracker& tracker, Event_GameKey& event, Real dt);

// Notices controllers connecting and disconnecting and keeps the platform's
// joystick device current. The system layer (or a test) reports them.
class JoystickDeviceIOS {
public:
	static JoystickDeviceIOS& sharedInstance();

	// Logs, adds the controllers already known (through the system layer's
	// hook), starts the accelerometer at 60 Hz and discovery.
	void setupDetection();
	void addController(IGameControllerSource* pSource);
	void removeController(IGameControllerSource* pSource);
	void appDidEnterBackground();
	void appWillEnterForground();
	void startDiscovery() { m_bDiscovery = true; }
	void stopDiscovery() { m_bDiscovery = false; }
	bool IsDiscovering() const { return m_bDiscovery; }
	// The pause handler of a controller.
	void OnPausePressed(IGameControllerSource* pSource);

	// The system layer's hook that reports the controllers already attached.
	void SetDetectionHook(void (*pfnHook)()) { m_pfnDetectionHook = pfnHook; }
	void Reset();

private:
	TArray<IGameControllerSource*> m_aAttached;
	bool m_bDiscovery = false;
	void (*m_pfnDetectionHook)() = nullptr;
};

} // namespace vorn
