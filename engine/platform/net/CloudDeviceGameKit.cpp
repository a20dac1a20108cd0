// The saved-game cloud: requests become jobs of the folder store, their
// completions become the device's records.
#include "engine/platform/net/CloudDeviceGameKit.h"

#include "engine/platform/net/AsciiCase.h"
#include "engine/core/io/Stream.h"
#include "engine/core/text/StringUtil.h"
#include "engine/platform/net/CloudManager.h"
#include "engine/platform/net/CloudSettings.h"
#include "engine/platform/os/NotificationCenter.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformBridge.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <random>

namespace vorn {

namespace {

const char* const kWriterTagKey = ".cloud.writertag";

void LogLine(const std::string& line) {
	// The line is passed as the argument of %s, so a percent sign in it is printed and not read as
	// a format. Without a platform the line is dropped.
	if (CPlatform* pPlatform = Platform())
		pPlatform->LogMessage("%s", line.c_str());
}

std::string ErrorText(int error) { return std::strerror(error); }

// A full disk stands for the cloud's exceeded quota.
void PostStoreFull() {
	SNotification notification;
	notification.m_Name = kKeyValueStoreDidChange;
	notification.m_bHasUserInfo = true;
	notification.m_aKeys.Add(String("reason"));
	notification.m_aValues.Add(2);
	CNotificationCenter::defaultCenter().post(notification);
}

std::string ToStd(const String& text) { return std::string(text.GetText(), size_t(text.GetLength())); }

// Same-named copies, newest first.
std::map<std::string, std::vector<SSavedGame>> GroupByName(std::vector<SSavedGame> games) {
	std::map<std::string, std::vector<SSavedGame>> groups;
	for (SSavedGame& game : games)
		groups[game.m_Name].push_back(std::move(game));
	// Sorted so that front() is the copy whose bytes UpdateFileList keeps.
	for (auto& group : groups)
		std::sort(group.second.begin(), group.second.end(), CSavedGameStoreFolder::IsNewer);
	return groups;
}

} // namespace

// ---- GAMEKITCLOUDManager ----------------------------------------------------------

GAMEKITCLOUDManager::GAMEKITCLOUDManager(CSavedGameStoreFolder& store) : m_Store(store) {}

GAMEKITCLOUDManager::~GAMEKITCLOUDManager() { ShutDown(); }

void GAMEKITCLOUDManager::SetupWithDelegate(CGameKitCloudDelegate* pDelegate) {
	m_pDelegate = pDelegate;
	m_FileExtension = ".bin";
	m_iMaxWarmUpTries = WARM_UP_TRIES;
	WarmUpCache();
}

// Without a delegate PushBusy and PopBusy do nothing, so a refresh that ends later no longer calls
// the device. The negative delay cancels a waiting retry.
void GAMEKITCLOUDManager::ShutDown() {
	m_pDelegate = nullptr;
	m_fWarmUpDelay = -1.0f;
}

void GAMEKITCLOUDManager::SetUserAllowICloud(bool bAllowed) {
	WriteCloudFlag(".icloud.userallowed", bAllowed);
	WriteCloudFlag(".icloud.askuser", false);
}

void GAMEKITCLOUDManager::PushBusy(const char* tag) {
	if (m_pDelegate)
		m_pDelegate->PushBusy(tag);
}

void GAMEKITCLOUDManager::PopBusy(const char* tag) {
	if (m_pDelegate)
		m_pDelegate->PopBusy(tag);
}

// The copy is made under the lock, so a caller can loop over the names while SetFileList replaces
// them.
std::vector<std::string> GAMEKITCLOUDManager::GetAFileList() const {
	std::lock_guard<std::mutex> lock(m_ListLock);
	return m_aFileList;
}

void GAMEKITCLOUDManager::SetFileList(std::vector<std::string> names) {
	std::lock_guard<std::mutex> lock(m_ListLock);
	m_aFileList = std::move(names);
}

// This only starts the fetch; GetAFileList gives the old names until its completion has run. The
// caller's completion comes after SetFileList, so it sees the new names, and it also runs after a
// failed fetch, which HandleDidBecomeActive needs to release its busy mark.
void GAMEKITCLOUDManager::UpdateFileList(std::function<void()> completion) {
	++m_iRefreshes;
	m_Store.Fetch([this, completion = std::move(completion)](std::vector<SSavedGame> games, int error) {
		if (error != 0)
			LogLine("[ERROR] GAMEKITCLOUDManager updateFileListWithCompletionBlock - " + ErrorText(error));
		std::vector<std::string> names;
		names.reserve(40);
		// A failed fetch counts as no games. Copies named a, a and b give the two names a and b,
		// in sorted order.
		for (auto& group : GroupByName(error == 0 ? std::move(games) : std::vector<SSavedGame>())) {
			std::vector<SSavedGame>& copies = group.second;
			if (copies.size() > 1) {
				// The newest copy's bytes settle the conflict: they are loaded, then handed to
				// Resolve with all the copies. The lambda keeps its own vector, because the group
				// may be gone when the load ends. If the load fails nothing is resolved here, and
				// a later refresh that still finds the copies tries again.
				m_Store.Load(copies.front(), [this, copies](std::vector<uint8_t> data, int loadError) {
					if (loadError != 0)
						return;
					m_Store.Resolve(copies, std::move(data), [](int resolveError) {
						if (resolveError != 0)
							LogLine("[ERROR] GAMEKITCLOUDManager resolveConflictingSavedGames: " + ErrorText(resolveError));
					});
				});
			}
			names.push_back(group.first);
		}
		SetFileList(std::move(names));
		if (completion)
			completion();
	});
}

// Refreshes until names appear. Each empty result, a failed fetch included, uses up one try and
// arms the delay after which Update comes back here. With 20 tries a setup leads to at most 21 of
// these refreshes: the first and 20 retries. They are not marked as busy.
void GAMEKITCLOUDManager::WarmUpCache() {
	UpdateFileList([this] {
		if (!GetAFileList().empty() || m_iMaxWarmUpTries < 1)
			return;
		--m_iMaxWarmUpTries;
		m_fWarmUpDelay = WARM_UP_DELAY;
	});
}

void GAMEKITCLOUDManager::HandleDidBecomeActive() {
	PushBusy("UpdateFileList");
	UpdateFileList([this] { PopBusy("UpdateFileList"); });
}

void GAMEKITCLOUDManager::Update(Real dt) {
	if (m_fWarmUpDelay < 0)
		return;
	m_fWarmUpDelay -= dt;
	// A little slack: steps of exactly the delay must not miss it by
	// rounding.
	if (m_fWarmUpDelay <= 1e-4f) {
		// Disarmed before the refresh, so that a new delay set by its completion is not
		// overwritten and the next frame does not start another refresh.
		m_fWarmUpDelay = -1.0f;
		WarmUpCache();
	}
}

// ---- CCloudDeviceGAMEKIT --------------------------------------------------------

CCloudDeviceGAMEKIT::CCloudDeviceGAMEKIT(const std::string& folder, const std::string& tag, bool bThreaded)
	: m_Store(folder, tag, bThreaded), m_Manager(m_Store) {}

// The manager is declared after the store and so destroyed before it, which keeps its reference to
// the store valid.
CCloudDeviceGAMEKIT::~CCloudDeviceGAMEKIT() { m_Manager.ShutDown(); }

std::string CCloudDeviceGAMEKIT::WriterTag() {
	std::vector<UI8> stored;
	if (ReadCloudSetting(kWriterTagKey, stored)) {
		const std::string tag(stored.begin(), stored.end());
		// A stored tag that fails this test is treated like a missing one: a new tag is made and
		// written over it.
		if (CSavedGameStoreFolder::IsTag(tag))
			return tag;
	}
	std::random_device random;
	// Room for 8 digits and the terminator. The format pads with zeros, so 0x1a2b becomes
	// 00001a2b; only the 8 digits are stored.
	char text[9];
	std::snprintf(text, sizeof(text), "%08x", unsigned(random()));
	WriteCloudSetting(kWriterTagKey, text, 8);
	return text;
}

bool CCloudDeviceGAMEKIT::Init() {
	if (CPlatform* pPlatform = Platform())
		m_FocusListener.Subscribe(pPlatform->m_evFocus, this, &CCloudDeviceGAMEKIT::OnFocus);
	// Starts the first fetch. Its completion runs in DeliverEvents and its retries are timed by
	// Update, so the warm-up needs both to be called regularly.
	m_Manager.SetupWithDelegate(this);
	return true;
}

void CCloudDeviceGAMEKIT::OnFocus(Event_Focus& e) {
	if (!e.m_bLost)
		m_Manager.HandleDidBecomeActive();
}

void CCloudDeviceGAMEKIT::DeliverEvents() {
	// Completions raise records, so they run first and their records go out in the same call. In
	// the other order they would wait for the next frame.
	m_Store.RunCompletions();
	CCloudDevice::DeliverEvents();
}

bool CCloudDeviceGAMEKIT::WriteCloudFile(const String& name, IStream* pStream, I32 userValue) {
	if (!pStream || !IsStoreName(name))
		return false;
	// The job may run after this call has returned, so the stream is read out here and only its
	// bytes go along. With full blocks, 10000 bytes arrive as 4096, 4096 and 1808.
	std::vector<uint8_t> data;
	UI8 block[4096];
	for (I32 n; (n = pStream->Read(block, sizeof(block))) > 0;)
		data.insert(data.end(), block, block + n);
	BeginOperation("WritingCloud");
	m_Store.Save(ToStd(name), std::move(data), [this, userValue, asked = ToStd(name)](bool bStored, SSavedGame game, int error) {
		Event_CloudWrite write;
		write.m_bFailed = error != 0;
		write.m_strAsked = asked.c_str();
		write.m_iError = error;
		if (bStored)
			write.m_Name = game.m_Name.c_str();
		write.m_iUserValue = userValue;
		if (error != 0)
			LogLine("[ERROR] - WriteCloudFile\n" + ErrorText(error));
		if (error == ENOSPC || error == EDQUOT)
			PostStoreFull();
		// Queued before the operation ends, so HasPendingOperations finds either the running
		// operation or the waiting record, with no gap between them.
		m_evWrite.Raise(write);
		EndOperation("WritingCloud");
		m_Manager.UpdateFileList(nullptr);
	});
	return true;
}

bool CCloudDeviceGAMEKIT::ReadCloudFile(const String& name, I32 userValue) {
	BeginOperation("ReadingCloud");
	// The jobs carry standard strings only: engine strings stay on this
	// thread.
	m_Store.Fetch([this, wanted = ToStd(name), userValue](std::vector<SSavedGame> games, int error) {
		if (error != 0)
			LogLine("[ERROR] - ReadCloudFile - fetchSavedGamesWithCompletionHandler\n" + ErrorText(error));
		// Of two writers' copies not yet resolved, the newer is the file.
		const SSavedGame* pFound = nullptr;
		for (const SSavedGame& game : games)
			if (game.m_Name == wanted && (!pFound || CSavedGameStoreFolder::IsNewer(game, *pFound)))
				pFound = &game;
		if (!pFound) {
			Event_CloudRead read;
			read.m_Name.Assign(wanted.data(), I32(wanted.size()));
			read.m_iUserValue = userValue;
			read.m_uiResult = Event_CloudRead::RESULT_MISSING;
			m_evRead.Raise(read);
			EndOperation("ReadingCloud");
			return;
		}
		// Begun before the outer operation ends: with nothing else running the count goes 1, 2, 1,
		// 0, and the device does not look idle between fetch and load.
		BeginOperation("ReadingCloud - loading!");
		m_Store.Load(*pFound, [this, wanted, userValue](std::vector<uint8_t> data, int loadError) {
			Event_CloudRead read;
			read.m_Name.Assign(wanted.data(), I32(wanted.size()));
			read.m_iUserValue = userValue;
			if (loadError != 0) {
				read.m_uiResult = Event_CloudRead::RESULT_UNREADABLE;
				LogLine("[ERROR] - ReadCloudFile - loadDataWithCompletionHandler\n" + ErrorText(loadError));
			} else {
				read.m_aData.Reserve(UI32(data.size()));
				for (uint8_t b : data)
					read.m_aData.Add(b);
			}
			EndOperation("ReadingCloud - loading!");
			m_evRead.Raise(read);
		});
		EndOperation("ReadingCloud");
	});
	return true;
}

bool CCloudDeviceGAMEKIT::DeleteCloudFile(const String& name, I32 userValue) {
	if (!IsStoreName(name))
		return false;
	BeginOperation("DeleteCloudFile");
	const std::string wanted = ToStd(name);
	m_Store.Delete(wanted, [this, wanted, userValue](int error) {
		Event_CloudDelete deleted;
		deleted.m_iResult = error != 0 ? 7 : 0;
		deleted.m_strName.Assign(wanted.data(), I32(wanted.size()));
		deleted.m_iUserValue = userValue;
		m_evDelete.Raise(deleted);
		EndOperation("DeleteCloudFile");
	});
	return true;
}

bool CCloudDeviceGAMEKIT::FileExists(const String& name, I32 userValue, void* pUserData) {
	if (!IsStoreName(name))
		return false;
	BeginOperation("FileExists");
	// Asks the store and not the manager's cached names, which may be older than the last write or
	// delete.
	m_Store.Fetch([this, wanted = ToStd(name), userValue, pUserData](std::vector<SSavedGame> games, int error) {
		Event_CloudFileExists exists;
		exists.m_iResult = error != 0 ? 7 : 0;
		exists.m_strName.Assign(wanted.data(), I32(wanted.size()));
		exists.m_iUserValue = userValue;
		exists.m_pUserData = pUserData;
		exists.m_bExists = std::any_of(games.begin(), games.end(), [&](const SSavedGame& g) { return g.m_Name == wanted; });
		m_evFileExists.Raise(exists);
		EndOperation("FileExists");
	});
	return true;
}

void CCloudDeviceGAMEKIT::SetLastSync(const String& deviceModel, const StringW& deviceName) {
	const std::string date = DateString(std::time(nullptr));
	WriteCloudSetting(".icloud.lastsync", date.data(), UI32(date.size()));
	// Three bytes for each unit and one more, so 10 units get 31 bytes and an empty name still
	// gets a buffer.
	std::vector<char> device(size_t(deviceName.GetLength()) * 3 + 1);
	const I32 n = WideToUTF8(device.data(), I32(device.size()), deviceName.GetText(), deviceName.GetLength());
	WriteCloudSetting(".icloud.lastdevice", device.data(), UI32(n > 0 ? n : 0));
	WriteCloudText(".icloud.lastmodel", deviceModel);
}

// Both sides are lowered, so the filter SAVE finds MySave1. True means only that the fetch was
// started; each delete then raises its own Event_CloudDelete with user value 0, and without a
// match no record is raised.
bool CCloudDeviceGAMEKIT::DeleteAllFiles(const String& filter) {
	BeginOperation("DeleteAllFiles");
	m_Store.Fetch([this, lowered = LowerAscii(ToStd(filter))](std::vector<SSavedGame> games, int error) {
		(void)error;
		// Each name once: one delete removes every copy of it.
		std::vector<std::string> names;
		for (const SSavedGame& game : games)
			if ((lowered.empty() || LowerAscii(game.m_Name).find(lowered) != std::string::npos) &&
				std::find(names.begin(), names.end(), game.m_Name) == names.end())
				names.push_back(game.m_Name);
		// Each delete marks itself as pending before the outer mark is released, so the count does
		// not drop to 0 in between.
		for (const std::string& name : names)
			DeleteCloudFile(String(name.c_str()), 0);
		EndOperation("DeleteAllFiles");
	});
	return true;
}

bool CCloudDeviceGAMEKIT::EnumerateCloudFiles(const String& filter) {
	BeginOperation("EnumerateCloudFiles");
	// Serves later listings; this one answers from the cache at once.
	m_Manager.UpdateFileList(nullptr);
	const std::string lowered = LowerAscii(ToStd(filter));
	Event_CloudList list;
	// Empty until the first refresh has ended. A file just written appears once a refresh that
	// found it has completed.
	for (const std::string& name : m_Manager.GetAFileList()) {
		if (!lowered.empty() && LowerAscii(name).find(lowered) == std::string::npos)
			continue;
		SCloudEntry entry;
		entry.m_Name = name.c_str();
		list.m_aEntries.Add(entry);
	}
	// Raised in the call, not queued.
	m_evList.TEventHandler<Event_CloudList>::Raise(list);
	EndOperation("EnumerateCloudFiles");
	return true;
}

} // namespace vorn
