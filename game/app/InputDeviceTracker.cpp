/*
 * Words a prompt for the device in use, preferring the controller's variant of a text.
 */
#include "game/app/InputDeviceTracker.h"

#include "engine/draw/locale/LocaleManager.h"
#include "engine/draw/locale/LocString.h"

namespace vorn {

StringW GetDeviceText(const SInputDeviceTracker& tracker, const char* pszKey) {
	String key(pszKey);
	if (tracker.GetCurrent() == SInputDeviceTracker::DEVICE_CONTROLLER) {
		String gamepad = key;
		gamepad.Append("_GAMEPAD");
		const CLocaleManager* pLocale = CLocaleManager::Get();
		// Without a locale manager or a "_GAMEPAD" entry, the plain key stays.
		if (pLocale && pLocale->HasString(gamepad))
			key = gamepad;
	}
	return SLocString(key).GetString();
}

} // namespace vorn
