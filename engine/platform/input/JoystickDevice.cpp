/*
 * Polls game controllers once per update and answers questions about their sticks, triggers,
 * buttons and motion. JoystickDeviceIOS receives attached sources, wraps each in a
 * CGameControllerIOS and hands it to the platform's CJoystickDevice, whose Update refreshes the
 * stored state of every controller in its list. CJoystickDeviceIOS then passes each query to the
 * controllers in list order until one answers true, so a false result means "ask the next one".
 * StepDirectionTracker stands apart: it turns a held direction into key events with auto-repeat.
 */
#include "engine/platform/input/JoystickDevice.h"

#include "engine/platform/input/Motion.h"
#include "engine/platform/os/AppleOS.h"
#include "engine/platform/Platform.h"

#include <cmath>

namespace vorn {

namespace {

// Analog buttons count as down at almost any deflection; the margin just keeps tiny noise around
// zero from setting a bit.
constexpr Real kPressed = 0.00001f;

// NaN reads as 0 and anything outside -1..1 as its end, so a broken driver
// value never reaches the integer conversion.
Real SaneAxis(Real v) {
	if (std::isnan(v))
		return 0;
	return v < -1 ? -1 : (v > 1 ? 1 : v);
}

// Folds the analog values into one JOY_ bit mask. A NaN fails each comparison and so leaves its
// bit clear. The sticks and the pause button have no part in it; Update adds pause itself.
I32 ButtonsOf(const SGamepadSnapshot& s, bool extended) {
	I32 mask = 0;
	if (s.m_fDpadX < -kPressed)
		mask |= JOY_LEFT;
	if (s.m_fDpadX > kPressed)
		mask |= JOY_RIGHT;
	if (s.m_fDpadY > kPressed)
		mask |= JOY_UP;
	if (s.m_fDpadY < -kPressed)
		mask |= JOY_DOWN;
	const struct {
		Real v;
		I32 bit;
	} buttons[] = {{s.m_fA, JOY_A}, {s.m_fB, JOY_B}, {s.m_fX, JOY_X}, {s.m_fY, JOY_Y},
		{s.m_fLeftShoulder, JOY_LEFT_SHOULDER}, {s.m_fRightShoulder, JOY_RIGHT_SHOULDER}};
	for (const auto& b : buttons)
		if (b.v > kPressed)
			mask |= b.bit;
	if (extended) {
		if (s.m_fLeftTrigger > kPressed)
			mask |= JOY_LEFT_TRIGGER;
		if (s.m_fRightTrigger > kPressed)
			mask |= JOY_RIGHT_TRIGGER;
	}
	return mask;
}

} // namespace

// ---- CGameControllerIOS ------------------------------------------------------

CGameControllerIOS::CGameControllerIOS(IGameControllerSource* pSource) : m_pSource(pSource) {
	// Motion support and profile are read here, when the controller is made; the methods below
	// work from these stored values.
	if (pSource) {
		m_bHasMotion = pSource->HasMotion();
		m_iProfile = pSource->GetProfile();
	}
}

// Hands out the motion last stored by Update. True means the controller has motion, not that a
// fresh sample arrived; false leaves the arrays untouched for the next controller asked.
bool CGameControllerIOS::GetAttitude(Real quaternion[4], Real rotationRate[3]) const {
	if (!m_bHasMotion)
		return false;
	for (int i = 0; i < 4; ++i)
		quaternion[i] = m_Motion.m_aAttitude[i];
	for (int i = 0; i < 3; ++i)
		rotationRate[i] = m_Motion.m_aRotationRate[i];
	return true;
}

bool CGameControllerIOS::GetGravity(Real gravity[3], Real userAcceleration[3]) const {
	if (!m_bHasMotion)
		return false;
	for (int i = 0; i < 3; ++i) {
		gravity[i] = m_Motion.m_aGravity[i];
		userAcceleration[i] = m_Motion.m_aUserAcceleration[i];
	}
	return true;
}

bool CGameControllerIOS::GetStickRaw(I32* pX, I32* pY, I32* pZ, I32 which) {
	if (m_iProfile != 2) {
		*pX = *pY = *pZ = 0;
		return false;
	}
	// Clamping first keeps the products below within -32767..32767; 0.5 becomes 16383.
	const Real a = SaneAxis(which == 0 ? m_Snapshot.m_fLeftX : m_Snapshot.m_fRightX);
	const Real b = SaneAxis(which == 0 ? m_Snapshot.m_fLeftY : m_Snapshot.m_fRightY);
	bool active;
	if (std::fabs(a) > 0.0001f)
		active = true;
	else if (std::fabs(b) > 0.0001f || m_iStickHold != 0)
		active = std::fabs(b) > 0.0001f;
	else
		return false;
	*pX = I32(a * 32767.0f);
	*pY = I32(b * 32767.0f);
	*pZ = 0;
	// The hold counts calls, not frames. An active call sets it to 2; the first call at rest
	// lowers it to 1, the second to 0, both returning true, and the third returns false above.
	if (active)
		m_iStickHold = 2;
	else if (m_iStickHold != 0)
		--m_iStickHold;
	return true;
}

bool CGameControllerIOS::GetTrigger(Real* pValue, I32 which) const {
	if (m_iProfile != 2) {
		*pValue = 0;
		return false;
	}
	Real v = which == 0 ? m_Snapshot.m_fLeftTrigger : (which == 1 ? m_Snapshot.m_fRightTrigger : 0);
	// NaN reads as 0 and the rest is clamped to 0..1. A released trigger then returns false, which
	// lets another controller answer.
	v = std::isnan(v) ? 0 : (v < 0 ? 0 : (v > 1 ? 1 : v));
	*pValue = v;
	return v > 0;
}

void CGameControllerIOS::Update() {
	if (!m_pSource) {
		// Clearing both masks together leaves no difference between them that could pass for a
		// press or a release.
		m_iPrevButtons = m_iButtons = 0;
		return;
	}
	SGamepadSnapshot snapshot;
	if (m_iProfile != 0 && !m_pSource->ReadSnapshot(snapshot)) {
		// A failed read keeps the held buttons but makes both masks equal, so it creates no
		// change. A pending pause press is not cleared and waits for the next good read.
		m_iPrevButtons = m_iButtons;
		return;
	}
	// Profile 1 reports no triggers, so whatever the source left in those fields is dropped.
	if (m_iProfile == 1)
		snapshot.m_fLeftTrigger = snapshot.m_fRightTrigger = 0;
	m_Snapshot = snapshot;

	SControllerMotion motion;
	if (m_bHasMotion && m_pSource->ReadMotion(motion)) {
		m_Motion = motion;
		if (motion.m_aGravity[2] < 0) {
			// The stronger of the two axes picks the candidate: gx 0.1 with gy -0.9 gives 1,
			// portrait_up. A dominant gx of 0.2 or less either way gives 0, no decision.
			const Real gx = motion.m_aGravity[0], gy = motion.m_aGravity[1];
			I32 candidate;
			if (std::fabs(gx) > std::fabs(gy))
				candidate = gx > 0.2f ? 4 : (gx < -0.2f ? 3 : 0);
			else if (gy < -0.2f)
				candidate = 1;
			else if (gy > 0.2f)
				candidate = 2;
			else
				candidate = gx > 0.2f ? 4 : 3;
			if (candidate != m_iCandidate)
				m_iCandidateCount = 0;
			m_iCandidate = candidate;
			if (candidate != 0)
				++m_iCandidateCount;
			// The orientation changes on the 15th reading in a row with the same candidate, a
			// quarter of a second at 60 updates a second. A different candidate restarts the
			// count, and candidate 0 never raises it.
			if (m_iCandidateCount == 15 && candidate != m_iOrientation)
				m_iOrientation = candidate;
		}
	}

	// The previous mask must be saved before the new one is built, since the pair is what shows a
	// change.
	const I32 old = m_iButtons;
	m_iPrevButtons = old;
	m_iButtons = ButtonsOf(m_Snapshot, m_iProfile == 2);
	// The pause press is a latch, not a held state: it sets the bit for one update, and the next
	// mask from ButtonsOf comes without it. A press latched while the bit is still set from the
	// last update is dropped, so the bit falls before it can rise again.
	if (m_bPausePressed && !(old & JOY_PAUSE))
		m_iButtons |= JOY_PAUSE;
	m_bPausePressed = false;
}

// The codes are the candidates that Update assigns, so the two must change together.
const char* CGameControllerIOS::GetOrientationName() const {
	switch (m_iOrientation) {
	case 1:
		return "portrait_up";
	case 2:
		return "portrait_down";
	case 3:
		return "landscape_left";
	case 4:
		return "landscape_right";
	default:
		return "unknown";
	}
}

// ---- CJoystickDevice ---------------------------------------------------------

CJoystickDevice::~CJoystickDevice() {}

// The base class has no hardware to ask: its queries answer false until a platform's device
// overrides them.
bool CJoystickDevice::GetAttitude(I32, Real[4], Real[3]) { return false; }
bool CJoystickDevice::GetGravity(I32, Real[3], Real[3]) { return false; }

bool CJoystickDevice::GetAcceleration(Real out[3]) {
	out[0] = out[1] = out[2] = 0;
	return false;
}

bool CJoystickDevice::GetStick(I32 selector, Real* pX, Real* pY, Real* pZ, I32 which) {
	I32 x = 0, y = 0, z = 0;
	if (!GetStickRaw(selector, &x, &y, &z, which)) {
		*pX = *pY = *pZ = 0;
		return false;
	}
	auto scale = [](I32 v) {
		// The factor is 1 / 32767. A raw -32768 would give slightly less than -1, which the clamp
		// catches.
		const Real f = Real(v) * 0.000030518509f;
		return f < -1 ? -1.0f : (f > 1 ? 1.0f : f);
	};
	*pX = scale(x);
	*pY = scale(y);
	*pZ = scale(z);
	return true;
}

bool CJoystickDevice::GetTrigger(I32, Real* pValue, I32) {
	*pValue = 0;
	return false;
}
bool CJoystickDevice::IsButtonDown(I32, I32) { return false; }
bool CJoystickDevice::IsButtonPressed(I32, I32) { return false; }
bool CJoystickDevice::IsButtonReleased(I32, I32) { return false; }
bool CJoystickDevice::GetStickRaw(I32, I32*, I32*, I32*, I32) { return false; }

// The list may hold other kinds of CExtensionDevice, which the cast skips. Callers rely on this
// when they cast the result back to CGameControllerIOS.
CExtensionDevice* CJoystickDevice::FindController(const IGameControllerSource* pSource) const {
	for (UI32 i = 0; i < m_aControllers.GetCount(); ++i) {
		CGameControllerIOS* pController = dynamic_cast<CGameControllerIOS*>(m_aControllers[i].Get());
		if (pController && pController->GetSource() == pSource)
			return pController;
	}
	return nullptr;
}

void CJoystickDevice::UpdateControllers() {
	for (UI32 i = 0; i < m_aControllers.GetCount(); ++i)
		m_aControllers[i]->Update();
}

void CJoystickDevice::Update(Real dt) {
	UpdateControllers();
	for (UI32 i = 0; i < m_aTimed.GetCount();) {
		m_aTimed[i].m_fTimer -= dt;
		if (m_aTimed[i].m_fTimer <= 0) {
			// The hook sees the entry while it is still in the list, and it must not shift
			// m_aTimed, because the same index is removed next. After a removal the index stays,
			// as the following entry has moved into its place.
			OnTimedEntryExpired(m_aTimed[i]);
			m_aTimed.RemoveAt(i);
		} else {
			++i;
		}
	}
}

void CJoystickDevice::AddController(CExtensionDevice* pController) {
	if (!pController)
		return;
	for (UI32 i = 0; i < m_aControllers.GetCount(); ++i)
		if (m_aControllers[i].Get() == pController)
			return;
	// The newest controller goes to the front and is therefore the first one Ask tries.
	m_aControllers.Insert(0, TSmartPtr<CExtensionDevice>(pController));
}

void CJoystickDevice::RemoveController(CExtensionDevice* pController) {
	for (UI32 i = 0; i < m_aControllers.GetCount(); ++i)
		if (m_aControllers[i].Get() == pController) {
			// This may release the last reference, so a caller without its own must not use the
			// pointer afterwards.
			m_aControllers.RemoveAt(i);
			return;
		}
}

// ---- CJoystickDeviceIOS ------------------------------------------------------

template <class F> bool CJoystickDeviceIOS::Ask(I32 selector, F&& query) {
	// The upper 16 bits are a mask of accepted profiles: 0x20000 takes profile 2 alone, 0x30000
	// takes 1 and 2. A selector below 0x10000 takes any controller whose profile is not 0. The
	// first accepted controller whose query returns true ends the search.
	const I32 accepted = selector >> 16;
	for (UI32 i = 0; i < m_aControllers.GetCount(); ++i) {
		CExtensionDevice* pController = m_aControllers[i].Get();
		const I32 profile = pController->GetProfile();
		if (selector < 0x10000 ? profile == 0 : (accepted & profile) == 0)
			continue;
		if (query(*pController))
			return true;
	}
	return false;
}

bool CJoystickDeviceIOS::Init() {
	m_bDetection = true;
	JoystickDeviceIOS::sharedInstance().setupDetection();
	return true;
}

bool CJoystickDeviceIOS::HasAccelerometer() const {
	const VORNMotionIOS* pMotion = VORNMotionIOS::sharedInstanceOrNil();
	return pMotion && pMotion->isAccelerometerActive();
}

bool CJoystickDeviceIOS::GetAttitude(I32 selector, Real quaternion[4], Real rotationRate[3]) {
	return Ask(selector, [&](CExtensionDevice& c) { return c.GetAttitude(quaternion, rotationRate); });
}

bool CJoystickDeviceIOS::GetGravity(I32 selector, Real gravity[3], Real userAcceleration[3]) {
	return Ask(selector, [&](CExtensionDevice& c) { return c.GetGravity(gravity, userAcceleration); });
}

// Reads the device's own sensor, not a controller, so there is no selector. The output is zeroed
// first, so an inactive accelerometer yields zeros along with false.
bool CJoystickDeviceIOS::GetAcceleration(Real out[3]) {
	out[0] = out[1] = out[2] = 0;
	if (!HasAccelerometer())
		return false;
	return VORNMotionIOS::sharedInstance().pullAccelerometerData(out);
}

bool CJoystickDeviceIOS::GetStickRaw(I32 selector, I32* pX, I32* pY, I32* pZ, I32 which) {
	return Ask(selector, [&](CExtensionDevice& c) { return c.GetStickRaw(pX, pY, pZ, which); });
}

bool CJoystickDeviceIOS::GetTrigger(I32 selector, Real* pValue, I32 which) {
	return Ask(selector, [&](CExtensionDevice& c) { return c.GetTrigger(pValue, which); });
}

// One accepted controller reporting true is enough, so several pads act together as one.
bool CJoystickDeviceIOS::IsButtonDown(I32 selector, I32 mask) {
	return Ask(selector, [&](CExtensionDevice& c) { return c.IsButtonDown(mask); });
}

bool CJoystickDeviceIOS::IsButtonPressed(I32 selector, I32 mask) {
	return Ask(selector, [&](CExtensionDevice& c) { return c.IsButtonPressed(mask); });
}

bool CJoystickDeviceIOS::IsButtonReleased(I32 selector, I32 mask) {
	return Ask(selector, [&](CExtensionDevice& c) { return c.IsButtonReleased(mask); });
}

// ---- SDirectionTracker ------------------------------------------------------

void SDirectionTracker::SetHeld(bool held) {
	// Repeated calls with the same value change nothing, so this can be called every frame without
	// restarting the repeat.
	if (held) {
		if (!(m_uiState & DOWN))
			m_uiState = DOWN | NEW;
	} else if (m_uiState & DOWN) {
		m_uiState = RELEASED;
	}
}

// Gives at most one event per call and returns whether it filled the event. The order is the first
// press, then a repeat after m_fFirstDelay, then one every m_fInterval, and finally the release.
bool StepDirectionTracker(SDirectionTracker& t, Event_GameKey& event, Real dt) {
	auto fillDown = [&]() {
		event.m_uiKey = t.m_uiKey;
		// The low bit says down. With m_uiBothBits the second bit is set as well, giving 3 for
		// down and 2 for up in place of 1 and 0.
		event.m_uiState = t.m_uiBothBits ? 3 : 1;
		event.m_iSource = t.m_uiSource;
	};
	if (t.m_uiState & SDirectionTracker::DOWN) {
		if (t.m_uiState & SDirectionTracker::NEW) {
			fillDown();
			t.m_uiState &= UI8(~SDirectionTracker::NEW);
			t.m_fTimer = 0;
			return true;
		}
		if (!t.m_uiRepeat)
			return false;
		t.m_fTimer += dt;
		if (!(t.m_uiState & SDirectionTracker::REPEATING)) {
			if (t.m_fTimer >= t.m_fFirstDelay) {
				t.m_uiState |= SDirectionTracker::REPEATING;
				fillDown();
				t.m_fTimer = 0;
				return true;
			}
		} else if (t.m_fTimer >= t.m_fInterval) {
			// Subtracting keeps the remainder, so the average rate holds. With an interval of 0.1
			// and steps of 0.03, the fourth step reaches 0.12 and fires, and the 0.02 left over
			// lets the next repeat come after three steps.
			t.m_fTimer -= t.m_fInterval;
			fillDown();
			return true;
		}
		return false;
	}
	if (t.m_uiState & SDirectionTracker::RELEASED) {
		// Back to idle, so the release is reported once.
		t.m_uiState = 0;
		event.m_uiKey = t.m_uiKey;
		event.m_uiState = t.m_uiBothBits ? 2 : 0;
		event.m_iSource = t.m_uiSource;
		return true;
	}
	return false;
}

// ---- JoystickDeviceIOS ------------------------------------------------------

JoystickDeviceIOS& JoystickDeviceIOS::sharedInstance() {
	static JoystickDeviceIOS s_Device;
	return s_Device;
}

void JoystickDeviceIOS::setupDetection() {
	CAppleOS::Log("<JoystickDeviceIOS> setupDetection");
	// Runs before the accelerometer and discovery are started, so its work is done by then.
	if (m_pfnDetectionHook)
		m_pfnDetectionHook();
	VORNMotionIOS::sharedInstance().setupAccelerometerWithFrequence(60.0, true);
	startDiscovery();
}

void JoystickDeviceIOS::addController(IGameControllerSource* pSource) {
	if (!pSource)
		return;
	// A source announced twice gets one controller.
	for (UI32 i = 0; i < m_aAttached.GetCount(); ++i)
		if (m_aAttached[i] == pSource)
			return;
	m_aAttached.Add(pSource);
	const I32 profile = pSource->GetProfile();
	CAppleOS::Log(profile == 2 ? "EXTENED Gamepad" : (profile == 1 ? "STANDARD Gamepad" : "Gamepad without profile"));
	TSmartPtr<CGameControllerIOS> spController(new CGameControllerIOS(pSource));
	if (CPlatform* pPlatform = Platform())
		if (CJoystickDevice* pDevice = pPlatform->GetJoystickDevice())
			pDevice->AddController(spController);
}

void JoystickDeviceIOS::removeController(IGameControllerSource* pSource) {
	for (UI32 i = 0; i < m_aAttached.GetCount(); ++i)
		if (m_aAttached[i] == pSource) {
			m_aAttached.RemoveAt(i);
			break;
		}
	if (CPlatform* pPlatform = Platform())
		if (CJoystickDevice* pDevice = pPlatform->GetJoystickDevice())
			if (CExtensionDevice* pController = pDevice->FindController(pSource)) {
				// Detached before removal: should anyone else still hold the controller, its
				// Update finds no source and clears the buttons.
				static_cast<CGameControllerIOS*>(pController)->SetSource(nullptr);
				pDevice->RemoveController(pController);
			}
}

void JoystickDeviceIOS::OnPausePressed(IGameControllerSource* pSource) {
	if (CPlatform* pPlatform = Platform())
		if (CJoystickDevice* pDevice = pPlatform->GetJoystickDevice())
			if (CExtensionDevice* pController = pDevice->FindController(pSource))
				static_cast<CGameControllerIOS*>(pController)->OnPause();
}

// The attached controllers stay listed in the background; appWillEnterForground undoes both steps.
void JoystickDeviceIOS::appDidEnterBackground() {
	stopDiscovery();
	VORNMotionIOS::sharedInstance().pause(true);
}

void JoystickDeviceIOS::appWillEnterForground() {
	startDiscovery();
	VORNMotionIOS::sharedInstance().pause(false);
}

void JoystickDeviceIOS::Reset() {
	// Clears this object's own list; controllers already handed to the CJoystickDevice are not
	// touched.
	m_aAttached.RemoveAll();
	m_bDiscovery = false;
	m_pfnDetectionHook = nullptr;
}

} // namespace vorn
