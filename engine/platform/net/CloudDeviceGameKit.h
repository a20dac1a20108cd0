/*
 * CloudDeviceGameKit.h: CCloudDeviceGAMEKIT, the cloud device the game uses:
 * each cloud file is one saved game of a CSavedGameStoreFolder, and
 * GAMEKITCLOUDManager keeps the cached list of their names, resolves two
 * writers' copies of one name to the newer, and reports its own refreshes
 * as pending work through CGameKitCloudDelegate.
 * The store's completions run, and the records are raised, at the start of
 * DeliverEvents (frame step 4), on the main thread; the listing is raised
 * inside EnumerateCloudFiles. The player's consent is implied: the store is
 * a folder on this machine.
 */
#pragma once

#include "engine/platform/net/CloudDevice.h"
#include "engine/platform/net/SavedGameStoreFolder.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vorn {

struct Event_Focus;

// What the manager tells the device of its own work.
class CGameKitCloudDelegate {
public:
	virtual ~CGameKitCloudDelegate() {}
	// Never sent.
	virtual void OnCloudNoticeA() {}
	virtual void OnCloudNoticeB() {}
	virtual void PushBusy(const char* tag) = 0;
	virtual void PopBusy(const char* tag) = 0;
};

class GAMEKITCLOUDManager {
public:
	// Retries of the warm-up that found nothing, and their spacing.
	static constexpr I64 WARM_UP_TRIES = 20;
	static constexpr Real WARM_UP_DELAY = 1.0f;

	explicit GAMEKITCLOUDManager(CSavedGameStoreFolder& store);
	~GAMEKITCLOUDManager();
	GAMEKITCLOUDManager(const GAMEKITCLOUDManager&) = delete;
	GAMEKITCLOUDManager& operator=(const GAMEKITCLOUDManager&) = delete;

	void SetupWithDelegate(CGameKitCloudDelegate* pDelegate);
	void ShutDown();
	bool IsReadyToUse() const { return true; }
	bool DidUserAllowICloud() const { return true; }
	bool NeedToAskUserAboutICloud() const { return false; }
	void SetUserAllowICloud(bool bAllowed);

	// Fetches the saved games, resolves names held by more than one copy,
	// replaces the cached list (emptied when the fetch failed), then calls
	// the completion when there is one.
	void UpdateFileList(std::function<void()> completion);
	// A copy of the cached names; empty before the first refresh ended.
	std::vector<std::string> GetAFileList() const;
	void SetFileList(std::vector<std::string> names);
	void WarmUpCache();
	// The application became active again: one refresh, counted as pending.
	void HandleDidBecomeActive();
	// Counts down the warm-up's delayed retry.
	void Update(Real dt);

	void PushBusy(const char* tag);
	void PopBusy(const char* tag);

	I64 GetMaxWarmUpTries() const { return m_iMaxWarmUpTries; }
	// Refreshes started, for tests of the warm-up.
	I32 GetRefreshCount() const { return m_iRefreshes; }

private:
	CSavedGameStoreFolder& m_Store;
	CGameKitCloudDelegate* m_pDelegate = nullptr;
	I64 m_iMaxWarmUpTries = WARM_UP_TRIES;
	std::string m_FileExtension;
	// Below 0: no retry waits.
	Real m_fWarmUpDelay = -1.0f;
	I32 m_iRefreshes = 0;
	mutable std::mutex m_ListLock;
	std::vector<std::string> m_aFileList;
};

class CCloudDeviceGAMEKIT : public CCloudDevice, public CGameKitCloudDelegate {
public:
	// The saved games live in the folder; tag names this writer (see
	// WriterTag). Threaded: the store runs its own thread, else the owner
	// runs its jobs (tests).
	CCloudDeviceGAMEKIT(const std::string& folder, const std::string& tag, bool bThreaded = true);
	~CCloudDeviceGAMEKIT() override;

	bool Init() override;
	bool IsReady() const override { return m_Manager.IsReadyToUse(); }
	bool NeedToAskUser() const override { return m_Manager.NeedToAskUserAboutICloud(); }
	bool IsUserAllowed() const override { return m_Manager.DidUserAllowICloud(); }
	void Update(Real dt) override { m_Manager.Update(dt); }
	bool WriteCloudFile(const String& name, IStream* pStream, I32 userValue = 0) override;
	bool ReadCloudFile(const String& name, I32 userValue = 0) override;
	bool DeleteCloudFile(const String& name, I32 userValue = 0) override;
	bool FileExists(const String& name, I32 userValue = 0, void* pUserData = nullptr) override;
	void SetLastSync(const String& deviceModel, const StringW& deviceName) override;
	bool DeleteAllFiles(const String& filter) override;
	bool EnumerateCloudFiles(const String& filter) override;
	void DeliverEvents() override;

	void PushBusy(const char* tag) override { BeginOperation(tag); }
	void PopBusy(const char* tag) override { EndOperation(tag); }

	CSavedGameStoreFolder& GetStore() { return m_Store; }
	GAMEKITCLOUDManager& GetManager() { return m_Manager; }

	// This documents folder's writer tag: 8 hex digits made once and kept
	// in the user settings (never the device's id).
	static std::string WriterTag();

private:
	void OnFocus(Event_Focus& e);

	CSavedGameStoreFolder m_Store;
	GAMEKITCLOUDManager m_Manager;
	TEventListener<Event_Focus> m_FocusListener;
};

} // namespace vorn
