/*
 * InputDeviceTracker.h: SInputDeviceTracker, the application's one record
 * of the input device the player is using (touch or a game controller) and
 * of the controller keys bound to each UI input action. Screens show focus
 * frames and button glyphs only for controller play; when the player
 * switches, the old device's hints fade out, the device changes and the new
 * hints fade in, so one stray event from the other device does not flip
 * every prompt at once. Input from the current device during a switch
 * cancels it. Held by the application, read by every gameplay interface
 * through the input contexts; main thread only.
 * Beside it: the device-dependent text of a key, the day text and the
 * time-limit icons.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

struct Event_GameKey;
struct SGenbox;
struct SUIImage;

// The UI input actions the tracker binds keys to.
enum EUIInputAction : I32 {
	UI_ACTION_NONE = 0,
	UI_ACTION_ACTIVATE = 1,
	UI_ACTION_BACK = 3,
	UI_ACTION_LEFT = 4,
	UI_ACTION_RIGHT = 5,
	UI_ACTION_DPAD_LEFT = 6,
	UI_ACTION_DPAD_DOWN = 9,
	UI_ACTION_PAUSE = 10,
	UI_ACTION_UP = 15,
	UI_ACTION_DOWN = 16,
	UI_ACTION_COUNT = 17,
};

struct SInputDeviceTracker {
	static constexpr I32 DEVICE_NONE = 0;
	static constexpr I32 DEVICE_TOUCH = 2;
	static constexpr I32 DEVICE_CONTROLLER = 3;
	// The hints fade this much per second, out and in.
	static constexpr Real FADE_RATE = 6.0f;

	SInputDeviceTracker();
	SInputDeviceTracker(const SInputDeviceTracker&) = delete;
	SInputDeviceTracker& operator=(const SInputDeviceTracker&) = delete;

	// The default bindings; on a television model (no touch screen) the
	// controller is current from the start.
	void Init();
	void BindDefaults();
	// Adds the key to the action's list once; the action keeps the first
	// icon it is given. The icon is the address of a UI atlas handle, read
	// when asked, so binding may happen before the atlas is bound. Actions
	// outside 0..16 are ignored.
	void Bind(I32 key, I32 action, SGenbox* const* ppIcon);
	// Input from a device.
	void Set(I32 device);
	void Update(Real dt);
	bool IsGamepad() const { return m_iCurrent == DEVICE_CONTROLLER; }
	// The hints' presence while the controller is current; else 0.
	Real GetGamepadFade() const { return IsGamepad() ? m_fFade : 0.0f; }
	// Pressed, not a repeat for the directional-pad actions, and bound.
	bool IsAction(I32 action, const Event_GameKey& key) const;
	// The hints are drawn by the controls that show them.
	void Draw() {}

	I32 GetCurrent() const { return m_iCurrent; }
	I32 GetPending() const { return m_iPending; }
	Real GetFade() const { return m_fFade; }
	// The keys bound to the action (empty outside 0..16).
	const TArray<I32>& GetKeys(I32 action) const;
	// The button picture of the action; null when none.
	SGenbox* GetActionIcon(I32 action) const;

	I32 m_iCurrent = DEVICE_TOUCH;
	I32 m_iPending = DEVICE_TOUCH;
	Real m_fFade = 1.0f;
	Rect m_Normalised {0.0f, 0.0f, 1.0f, 1.0f};
	Vec2f m_vCentre {0.5f, 0.5f};
	TArray<TArray<I32>> m_aActions;
	TMap<I32, SGenbox* const*> m_Icons;
};

// The translation of the key; with the controller current, that of the key
// + "_GAMEPAD" when the language has one.
StringW GetDeviceLocString(const SInputDeviceTracker& tracker, const char* pszKey);
// The translated "gen_day" with the day; a translation whose conversions do
// not take one integer is shown as it stands.
StringW FormatDayText(I32 day);
// ICON_TIMELIMIT_1 .. _9 for 1..9, ICON_TIMELIMIT_0 otherwise.
SUIImage GetTimeLimitIcon(I32 number);

} // namespace vorn
