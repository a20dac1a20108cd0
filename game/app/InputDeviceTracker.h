/*
 * InputDeviceTracker.h: SInputDeviceTracker, which input device the player
 * is using (touch or a game controller), so that screens show the matching
 * prompts. A change of device is not taken at once: the new device waits
 * while a blend falls, so that one stray event from the other device does
 * not flip every prompt. Held by the application; main thread only.
 * GetDeviceText is how a screen words a prompt for the device in use.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

struct SInputDeviceTracker {
	static constexpr I32 DEVICE_NONE = 0;
	static constexpr I32 DEVICE_TOUCH = 2;
	static constexpr I32 DEVICE_CONTROLLER = 3;
	// The blend falls this much per second.
	static constexpr Real BLEND_RATE = 6.0f;

	// The first device is taken at once; another one becomes pending, and
	// the current device again cancels a pending switch.
	void Set(I32 device) {
		if (m_iCurrent == DEVICE_NONE) {
			m_iCurrent = device;
			return;
		}
		if (device == m_iCurrent) {
			m_iPending = DEVICE_NONE;
			m_fBlend = 0.0f;
			return;
		}
		if (device != m_iPending) {
			m_iPending = device;
			m_fBlend = 1.0f;
		}
	}
	void Update(Real dt) {
		if (m_iPending == DEVICE_NONE)
			return;
		m_fBlend -= BLEND_RATE * dt;
		if (m_fBlend <= 0.0f) {
			m_iCurrent = m_iPending;
			m_iPending = DEVICE_NONE;
			m_fBlend = 0.0f;
		}
	}
	// The controller's key map is the platform's; a TV has no touch, so
	// there the controller is current from the start.
	void InitKeyMap(bool bTelevision) {
		if (bTelevision) {
			m_iCurrent = DEVICE_CONTROLLER;
			m_iPending = DEVICE_NONE;
		}
	}
	I32 GetCurrent() const { return m_iCurrent; }
	I32 GetPending() const { return m_iPending; }
	Real GetBlend() const { return m_fBlend; }

	I32 m_iCurrent = DEVICE_NONE;
	I32 m_iPending = DEVICE_NONE;
	Real m_fBlend = 0.0f;
};

// The translation of the key; with the game controller in use, that of the
// key + "_GAMEPAD" when the language has one.
StringW GetDeviceText(const SInputDeviceTracker& tracker, const char* pszKey);

} // namespace vorn
