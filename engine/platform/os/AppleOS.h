/*
 * AppleOS.h: CAppleOS, the thin layer through which the platform asks the
 * operating system for device and screen facts, haptics, the busy
 * indicator, alerts, notifications, user settings, URLs, screen recording
 * and logging. On this system each call has a stand-in of its own: the
 * machine and host name identify the device (or the tester's --model), the
 * screen is the platform's, user settings are files under ".defaults/" of
 * the documents folder, and what would be shown or felt is recorded and
 * written to standard error instead (GetRecord).
 * Personal facts (the device UUID, the device name) are never logged.
 * Main thread only; the state is process-wide.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

class CMemoryStream;

// The busy indicator as it would stand on the screen.
struct SBusyIndicator {
	bool m_bExists = false;
	I32 m_iStyle = 0; // 0 gray, 2 large white, other white
	bool m_bAnimating = false;
	Real m_fCenterX = 0;
	Real m_fCenterY = 0;
	I32 m_iPlacedOrientation = 0; // the hub's device orientation it was placed for
};

// What the stand-ins did instead of showing it.
struct SAppleOSRecord {
	TArray<String> m_aMessages;      // "title: text" of every alert
	TArray<String> m_aNotifications; // scheduled and not cancelled: "seconds: title"
	TArray<String> m_aOpenedURLs;
	TArray<String> m_aLogLines; // what Log wrote
	I32 m_iUpdateInterval = 0;
	UI32 m_uiAudioSessionStarts = 0;
	UI32 m_uiAudioSessionEnds = 0;
	SBusyIndicator m_BusyIndicator;
};

class CAppleOS {
public:
	// ---- The stand-ins' settings (the program's options, tests).

	// The tester's model id in place of the machine's; null: the machine's.
	static void SetHardwareModelOverride(const char* modelId);
	static void SetTabletIdiom(bool tablet);
	// The text the bundle would hold as its version; null: the build's.
	static void SetBundleVersion(const char* version);
	// The audio session's start and end; the program installs the audio
	// subsystem's session here (this library sits below it).
	static void SetAudioSessionHooks(void (*pfnStart)(), void (*pfnEnd)());
	static const SAppleOSRecord& GetRecord();
	// Forgets the record, the busy indicator and the settings above.
	static void Reset();

	// ---- Device and screen.

	static String GetHardwareModel();
	// Random, made once per documents folder and kept in its user settings.
	static String GetDeviceUUID();
	static void GetDeviceName(StringW& out);
	static bool IsTablet();
	// The platform's screen size (points are pixels), longer side first.
	static void GetScreenPixelSize(I32* pLonger, I32* pShorter);
	static void GetScreenPointSize(I32* pLonger, I32* pShorter);
	// x, y, w, h: the whole window.
	static void GetSafeArea(Real out[4]);
	static bool IsVoiceOverRunning() { return false; }
	// The first preferred language as "fr-FR"; empty when none. Null or a
	// size below 1 does nothing.
	static void GetPreferredLanguage(char* buffer, I32 size);
	static void GetAppVersion(char* buffer, I32 size);
	// The version text whole, up to 63 characters.
	static String GetAppVersionText();
	static bool IsMetalSupported() { return false; }

	// ---- Feedback, indicator, alerts.

	static void PrepareHaptic(I32 kind);
	static void PlayHaptic(I32 kind);
	static void CreateBusyIndicator(I32 style);
	static void PlaceBusyIndicator();
	static void UpdateBusyIndicator();
	static void ShowBusyIndicator();
	static void HideBusyIndicator();
	static void DestroyBusyIndicator();
	// An alert through the hub (null texts are empty).
	static void ShowMessage(const char* title, const char* message);
	// What the hub's alerts come to: one line "title: text" on standard
	// error, recorded.
	static void ShowAlert(const String& title, const String& message);

	// ---- Notifications, storage, URLs, log.

	static void ScheduleLocalNotification(UI32 seconds, const StringW& title, const StringW& body);
	static void CancelLocalNotifications();
	static void PostUpdateIntervalChanged(I32 interval);
	// The stream's whole data under the key; false for no stream, no data or
	// an empty key.
	static bool WriteUserData(const String& key, CMemoryStream* pStream);
	// The stream reset to exactly the stored bytes, read from the start;
	// false (stream untouched) for an empty key or nothing stored.
	static bool ReadUserData(const String& key, CMemoryStream& stream);
	static bool RemoveUserData(const String& key);
	static void SetRemoteData(const String& key, const String& value);
	static bool GetRemoteData(const String& key, String& out);
	// Only http and https addresses; a window platform hands them to
	// xdg-open, a headless one only logs. Whether it was started.
	static bool OpenURL(const char* url);
	// The text as it is, never as a format, as one line: a line end of its
	// own at the end is not doubled.
	static void Log(const char* text);

	// ---- Screen recording (unavailable), audio session, hooks.

	static void AskForVideoPermission();
	static void StartVideoRecording();
	static void StopVideoRecording();
	static void ShowVideoInterface();
	static bool IsReplayKitAvailable();
	static bool IsRecordedVideoAvailable();
	static void StartAudioSession();
	static void EndAudioSession();
	static void OnPlatformInitStart() {}
	static void SendTelemetry(const String& event, const String& value) {
		(void)event;
		(void)value;
	}
	static void OnGameStateEntered() {}
};

} // namespace vorn
