/*
 * PlatformCallbackHub.h: CPlatformCallbackHub, the one object through which
 * the platform follows the device's orientation, shows alerts, keeps the
 * haptic feedback generators, would record the screen (unavailable here) and
 * downloads the remote data file and checks the application's version
 * against a minimum version.
 * One shared instance, made on first use with a platform in place. Work the
 * system would run later on its main queue (an alert's completion, the
 * forced-update alert, what follows a download) waits in the hub's queue
 * until the frame calls RunMainQueue. Main thread only; a download runs on
 * a thread of its own that hands its result to the main queue.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/core/Types.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorn {

// A haptic feedback generator: made on first use, then prepared and fired.
struct SFeedbackGenerator {
	bool m_bMade = false;
	UI32 m_uiPrepared = 0;
	UI32 m_uiFired = 0;
};

class CPlatformCallbackHub {
public:
	// Device orientations of the system: 1, 2 portrait, 3, 4 landscape.
	enum { DEVICE_PORTRAIT = 1, DEVICE_LANDSCAPE_LEFT = 3, DEVICE_LANDSCAPE_RIGHT = 4 };
	static constexpr UI32 VERSION_CHECK_PERIOD = 86400; // seconds

	// Seconds between a download's stored data and the version check.
	static constexpr double VERSION_CHECK_DELAY = 2.0;
	// How long a download may take before it counts as failed.
	static constexpr long DOWNLOAD_TIMEOUT_S = 30;

	static CPlatformCallbackHub& sharedInstance();
	~CPlatformCallbackHub();
	CPlatformCallbackHub(const CPlatformCallbackHub&) = delete;
	CPlatformCallbackHub& operator=(const CPlatformCallbackHub&) = delete;

	// Reports the orientation of the status bar (landscape on a desktop) to
	// the platform; the first use runs it, and a new platform may again.
	void Init();

	// Device orientation to the engine's: 1, 2 to 4; 3 to 2; 4 to 8; 5 to
	// 16; 6 to 32; anything else 64, which no platform allows.
	static I32 TranslateOrientation(I32 deviceOrientation);
	// The device turned; a desktop never does.
	void DidRotate(I32 deviceOrientation);
	I32 GetLastDeviceOrientation() const { return m_iLastDeviceOrientation; }
	void SetLastDeviceOrientation(I32 deviceOrientation) { m_iLastDeviceOrientation = deviceOrientation; }

	// Shows the alert (one line "title: message" on standard error) and runs
	// the completion from the main queue, as after a tap on "OK".
	void ShowMessage(const String& message, const String& title, std::function<void()> completion);
	// The "New version" alert, once until it is dismissed.
	void ForceUserToUpdate();
	bool IsForcedUpdateShowing() const { return m_bForcedUpdateShowing; }

	// No download runs and no version check passed within a day either way.
	bool IsAllowedToCheckRemoteData() const;
	// The application's version against "minimum_version": too old raises
	// the update alert, acceptable stores the time in "lastVersionCheck".
	void CheckVersion();
	// Fetches the remote data file (an http or https address serving a JSON
	// object) unless IsAllowedToCheckRemoteData says no. Once it is in, the
	// main queue stores its members "descr", "signature" and "payload" under
	// the same keys (a string as its text, anything else as its JSON) and
	// runs the version check VERSION_CHECK_DELAY seconds later. A failed
	// transfer or a body that is no JSON is logged and stores nothing.
	void CheckRemoteData(const String& url);

	// Runs what waits on the main queue, also what it queues meanwhile, and
	// the delayed work that is due.
	void RunMainQueue();
	// Delayed work not yet due.
	UI32 GetDelayedCount() const { return UI32(m_aDelayed.size()); }
	UI32 GetQueuedCount() const { return UI32(m_aMainQueue.size()); }

	// The screen recorder is not available on this platform.
	bool IsReplayKitAvailable() const { return false; }
	bool IsRecordedVideoAvailable() const { return false; }
	void AskForVideoPermission() {}
	void StartVideoRecording() {}
	void StopVideoRecording(bool show) { (void)show; }
	void ShowVideoInterface() {}

	// The generators of the haptic kinds.
	SFeedbackGenerator m_TapticSelection;
	SFeedbackGenerator m_TapticImpactLow;
	SFeedbackGenerator m_TapticImpactMedium;
	SFeedbackGenerator m_TapticImpactHigh;
	SFeedbackGenerator m_TapticNotification;
	// What the generators played, in order ("impact light", "notification
	// success" ...): nothing is felt on a desktop.
	TArray<String> m_aFeedbackPlayed;

	// Set from the download's thread when it ends.
	std::atomic<bool> m_bRemoteDataCheckInProgress{false};

private:
	struct SDownload {
		bool m_bOk = false;
		std::string m_Body;
		std::string m_Error;
	};
	struct SDelayed {
		std::chrono::steady_clock::time_point m_Due;
		std::function<void()> m_Task;
	};

	CPlatformCallbackHub();
	void Download(std::string url);
	void OnDownloaded(const SDownload& download);

	std::mutex m_DownloadMutex;
	std::vector<SDownload> m_aDownloads;
	std::thread m_DownloadThread;
	std::vector<SDelayed> m_aDelayed;

	std::vector<std::function<void()>> m_aMainQueue;
	I32 m_iLastDeviceOrientation = 0;
	bool m_bForcedUpdateShowing = false;
};

} // namespace vorn
