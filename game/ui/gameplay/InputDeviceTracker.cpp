/*
 * Turns raw device events and key codes into what the screens ask about: which device is current,
 * how visible its hints are, and whether a key event means a given action. Set only requests a
 * switch; Update must run each frame to carry it out. The fade value serves both halves of a
 * switch, falling to 0 on the old device and then rising to 1 on the new one.
 */
#include "game/ui/gameplay/InputDeviceTracker.h"

#include "engine/draw/locale/LocaleManager.h"
#include "engine/draw/locale/LocString.h"
#include "engine/core/text/StringUtil.h"
#include "engine/platform/device/DeviceInfo.h"
#include "engine/platform/Platform.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/controls/UIImage.h"

namespace vorn {

namespace {

struct SDefaultBinding {
	I32 key;
	I32 action;
	SGenbox* const* ppIcon;
};

// In this order: an action keeps the first icon it is given, so the
// shoulder buttons stay the pictures of left and right.
const SDefaultBinding kDefaultBindings[] = {
	{0x10, 1, &IOS_A},
	{0x80, 13, &IOS_X},
	{0x100, 14, &IOS_Y},
	{0x2000, 2, &IOS_R2},
	{0x200, 4, &IOS_L1},
	{0x400, 5, &IOS_R1},
	{0x20, 3, &IOS_B},
	{0x40, 3, &IOS_B},
	{0x800, 10, &IOS_PAUSE},
	{0x1, 4, &IOS_LSTICK},
	{0x2, 5, &IOS_LSTICK},
	{0x4, 15, &IOS_LSTICK},
	{0x8, 16, &IOS_LSTICK},
	{0x1, 6, &IOS_DPAD},
	{0x2, 7, &IOS_DPAD},
	{0x4, 8, &IOS_DPAD},
	{0x8, 9, &IOS_DPAD},
};

// GetKeys returns a reference, so its out-of-range answer needs an array that outlives the call.
const TArray<I32>& EmptyKeys() {
	static const TArray<I32> s_Empty;
	return s_Empty;
}

} // namespace

// One key list per action exists from the start; Bind and GetKeys check their index against this
// count.
SInputDeviceTracker::SInputDeviceTracker() { m_aActions.SetCount(UI_ACTION_COUNT); }

void SInputDeviceTracker::Init() {
	BindDefaults();
	CPlatform* pPlatform = Platform();
	if (pPlatform && CDeviceInfo::IsTV(pPlatform->GetDeviceInfo().GetDeviceConst())) {
		// Both are set so that Update sees no switch under way and the hints do not fade in.
		m_iCurrent = DEVICE_CONTROLLER;
		m_iPending = DEVICE_CONTROLLER;
	}
}

void SInputDeviceTracker::BindDefaults() {
	for (const SDefaultBinding& b : kDefaultBindings)
		Bind(b.key, b.action, b.ppIcon);
}

void SInputDeviceTracker::Bind(I32 key, I32 action, SGenbox* const* ppIcon) {
	if (action < 0 || action >= I32(m_aActions.GetCount()))
		return;
	TArray<I32>& keys = m_aActions[UI32(action)];
	if (keys.Find(key) == TArray<I32>::NOT_FOUND)
		keys.Add(key);
	if (ppIcon && !m_Icons.Find(action, nullptr))
		m_Icons.Insert(action, ppIcon);
}

void SInputDeviceTracker::Set(I32 device) {
	if (m_iCurrent == DEVICE_NONE) {
		m_iCurrent = device;
		m_fFade = 0.0f;
		return;
	}
	// Input from the current device takes back a switch in its fading-out half and brings the
	// hints to full at once.
	if (device == m_iCurrent) {
		if (m_fFade > 0.0f) {
			m_iPending = device;
			m_fFade = 1.0f;
		}
		return;
	}
	// Further events from the device already pending fall through, so a stream of them does not
	// restart the fade.
	if (device != m_iPending) {
		m_iPending = device;
		m_fFade = 1.0f;
	}
}

void SInputDeviceTracker::Update(Real dt) {
	if (m_iPending != DEVICE_NONE && m_iPending != m_iCurrent) {
		// With a dt of 0.05 the fade drops by 0.3 a frame: 1, 0.7, 0.4, 0.1, then below 0, where
		// the device changes.
		m_fFade -= FADE_RATE * dt;
		if (m_fFade <= 0.0f) {
			m_iCurrent = m_iPending;
			m_iPending = DEVICE_NONE;
			m_fFade = 0.0f;
		}
		return;
	}
	if (m_fFade < 1.0f) {
		m_fFade += FADE_RATE * dt;
		m_fFade = m_fFade < 0.0f ? 0.0f : (m_fFade > 1.0f ? 1.0f : m_fFade);
	}
}

bool SInputDeviceTracker::IsAction(I32 action, const Event_GameKey& key) const {
	if (action <= UI_ACTION_NONE || action >= UI_ACTION_COUNT)
		return false;
	if ((key.m_uiState & 1) == 0)
		return false;
	// Key 0x1 is bound to both 4 and 6: held down, its repeats still count for action 4 but not
	// for 6.
	if (action >= UI_ACTION_DPAD_LEFT && action <= UI_ACTION_DPAD_DOWN && (key.m_uiState & 2) != 0)
		return false;
	return GetKeys(action).Find(I32(key.m_uiKey)) != TArray<I32>::NOT_FOUND;
}

const TArray<I32>& SInputDeviceTracker::GetKeys(I32 action) const {
	if (action < 0 || action >= I32(m_aActions.GetCount()))
		return EmptyKeys();
	return m_aActions[UI32(action)];
}

SGenbox* SInputDeviceTracker::GetActionIcon(I32 action) const {
	SGenbox* const* ppIcon = m_Icons.Find(action, nullptr);
	return ppIcon ? *ppIcon : nullptr;
}

StringW GetDeviceLocString(const SInputDeviceTracker& tracker, const char* pszKey) {
	String key(pszKey);
	if (tracker.GetCurrent() == SInputDeviceTracker::DEVICE_CONTROLLER) {
		String gamepad = key;
		gamepad.Append("_GAMEPAD");
		const CLocaleManager* pLocale = CLocaleManager::Get();
		// Without a "_GAMEPAD" text the plain key stays in use.
		if (pLocale && pLocale->HasString(gamepad))
			key = gamepad;
	}
	return SLocString(key).GetString();
}

StringW FormatDayText(I32 day) {
	const StringW format = SLocString(String("gen_day")).GetString();
	return FormatDataW(format.GetText(), {int(day)});
}

SUIImage GetTimeLimitIcon(I32 number) {
	// The table holds the addresses of the handles, so each call reads the handle's present value.
	static SGenbox* const* const kIcons[] = {&ICON_TIMELIMIT_0, &ICON_TIMELIMIT_1, &ICON_TIMELIMIT_2,
		&ICON_TIMELIMIT_3, &ICON_TIMELIMIT_4, &ICON_TIMELIMIT_5, &ICON_TIMELIMIT_6, &ICON_TIMELIMIT_7,
		&ICON_TIMELIMIT_8, &ICON_TIMELIMIT_9};
	return SUIImage(*kIcons[number >= 1 && number <= 9 ? number : 0]);
}

} // namespace vorn
