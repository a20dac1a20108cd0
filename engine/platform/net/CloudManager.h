/*
 * CloudManager.h: CloudManager, the cloud consent manager: it asks the
 * player once whether cloud storage may be used, keeps the answer in the
 * user settings ("local.vorn.icloud.userallowed", ".icloud.askuser"),
 * follows the cloud container (its path stands for the account's identity
 * token) and reports a full key-value store as Event_CloudStorageFull on the
 * platform's cloud device. Nothing in the program makes one; its owner talks
 * to it through CCloudKitDelegate. Main thread.
 */
#pragma once

#include "engine/core/text/String.h"

#include <string>
#include <vector>

namespace vorn {

struct SNotification;

class CCloudKitDelegate {
public:
	virtual ~CCloudKitDelegate() {}
	// The player must be asked.
	virtual void OnAskUser() = 0;
	virtual void OnUserChoice(bool bAllowed) = 0;
};

// Posted when the key-value store changed; "reason" 2 is a quota violation.
extern const char* const kKeyValueStoreDidChange; // "VORN_KeyValueStoreDidChange"

class CloudManager {
public:
	// A localised text of a key; without one the key itself is shown.
	typedef String (*PFNText)(const char* key);

	static CloudManager& SharedInstance();
	// Forgets the shared instance: the next SharedInstance makes a new one.
	static void ShutDownShared();

	// usage 1: consent implied; odd: the key-value store is watched.
	// container: the cloud folder, whose path is the identity token while it
	// exists or can be made.
	void Setup(I64 usage, CCloudKitDelegate* pDelegate, const std::string& container);
	void SetTextLookup(PFNText pfnText) { m_pfnText = pfnText; }
	bool IsReadyToUse() const { return true; }
	bool DidUserAllowICloud() const;
	bool NeedToAskUserAboutICloud() const;
	void SetUserAllowICloud(bool bAllowed);
	bool IsICloudAvailable() const { return m_bICloudAvailable; }
	const std::string& GetCurrentCloudToken() const { return m_CurrentCloudToken; }

	void DialogAskUserForPermission();
	void DialogAskUserPropertyChanged();
	// The player's answer to the permission dialog: 1 allows.
	void OnAlertDismissed(I32 index);
	// The actions of the dialogs shown: "<index>: <title>".
	const std::vector<std::string>& GetActions() const { return m_aActions; }

	// No key-value store here: none.
	const std::vector<std::string>* GetAllKeysFromUbiquitousWithFilter(const char* filter) const;
	// The keys that hold the filter in any case, as stored and in order (all
	// for an empty filter).
	static std::vector<std::string> FilterKeys(const std::vector<std::string>& keys, const char* filter);

	void UpdateUbiquity();
	void NotifyKeyValueStoreDidChange(const SNotification& notification);
	void ShutDown();

private:
	String Text(const char* key) const;
	static void OnKeyValueStoreDidChange(const SNotification& notification);

	CCloudKitDelegate* m_pDelegate = nullptr;
	I64 m_iCloudUsage = 0;
	bool m_bICloudAvailable = false;
	bool m_bObserving = false;
	std::string m_CurrentCloudToken;
	std::string m_Container;
	std::string m_FileExtension;
	PFNText m_pfnText = nullptr;
	std::vector<std::string> m_aActions;
};

} // namespace vorn
