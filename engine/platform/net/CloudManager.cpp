// The consent flags in the user settings, the dialog through the system's
// alert, and the key-value store's quota signal.
#include "engine/platform/net/CloudManager.h"

#include "engine/platform/net/AsciiCase.h"
#include "engine/platform/net/CloudDevice.h"
#include "engine/platform/net/CloudSettings.h"
#include "engine/platform/os/AppleOS.h"
#include "engine/platform/os/NotificationCenter.h"
#include "engine/platform/Platform.h"

#include <sys/stat.h>

namespace vorn {

// The include of the header matters here: a const at namespace scope is private to its file unless
// an extern declaration comes first.
const char* const kKeyValueStoreDidChange = "VORN_KeyValueStoreDidChange";

namespace {

// Suffixes only: CloudSettingKey puts the common prefix in front. Renaming one loses the answers
// players have already stored.
const char* const kAllowedKey = ".icloud.userallowed";
const char* const kAskKey = ".icloud.askuser";
const char* const kTokenKey = ".icloud.ubiquityidentitytoken";

// Owned here: SharedInstance makes it and ShutDownShared deletes it, with no lock around either.
CloudManager* s_pShared = nullptr;

// A stored boolean is one byte; anything else is no boolean.
bool ReadFlag(const char* suffix, bool& out) {
	std::vector<UI8> bytes;
	// Each failure leaves out as the caller set it, so the caller's default stands for a value
	// that is missing, longer than a byte or above 1.
	if (!ReadCloudSetting(suffix, bytes) || bytes.size() != 1 || bytes[0] > 1)
		return false;
	out = bytes[0] == 1;
	return true;
}

} // namespace

CloudManager& CloudManager::SharedInstance() {
	if (!s_pShared)
		s_pShared = new CloudManager;
	return *s_pShared;
}

void CloudManager::ShutDownShared() {
	if (!s_pShared)
		return;
	// Before the delete, so that the observer and the delegate pointer are let go while the object
	// still exists. References handed out by SharedInstance dangle after this call.
	s_pShared->ShutDown();
	delete s_pShared;
	s_pShared = nullptr;
}

void CloudManager::Setup(I64 usage, CCloudKitDelegate* pDelegate, const std::string& container) {
	m_pDelegate = pDelegate;
	m_iCloudUsage = usage;
	m_FileExtension = "bin";
	m_Container = container;
	m_CurrentCloudToken = container;
	// The low bit decides: usage 1 and 3 watch the store, 2 does not. m_bObserving keeps a
	// repeated Setup from adding the observer twice.
	if ((usage & 1) != 0 && !m_bObserving) {
		CNotificationCenter::defaultCenter().addObserver(kKeyValueStoreDidChange, &CloudManager::OnKeyValueStoreDidChange);
		m_bObserving = true;
	}
	// Last, because it may call the delegate's OnAskUser before Setup returns; the delegate, usage
	// and container must be in place by then.
	UpdateUbiquity();
}

bool CloudManager::DidUserAllowICloud() const {
	if (m_iCloudUsage == 1)
		return true;
	// Consent needs a stored 1; a missing or malformed flag counts as no.
	bool allowed = false;
	return ReadFlag(kAllowedKey, allowed) && allowed;
}

bool CloudManager::NeedToAskUserAboutICloud() const {
	if (m_iCloudUsage == 1)
		return false;
	// The default is to ask: nothing stored gives true, a stored 1 gives true, and a stored 0
	// gives false.
	bool ask = true;
	return !ReadFlag(kAskKey, ask) || ask;
}

void CloudManager::SetUserAllowICloud(bool bAllowed) {
	WriteCloudFlag(kAllowedKey, bAllowed);
	// A refusal is an answer too, so the asking ends with either choice.
	WriteCloudFlag(kAskKey, false);
}

void CloudManager::UpdateUbiquity() {
	// The token is the container while it is there or can be made; there is
	// no key-value store to fall back on.
	struct stat st;
	// stat comes first because mkdir fails on a folder that already exists. mkdir makes one level
	// only, so the parent must be there; a plain file at the path fails both tests. Mode 0700
	// keeps the folder to its owner.
	const bool bContainer = !m_Container.empty() &&
		((::stat(m_Container.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) || ::mkdir(m_Container.c_str(), 0700) == 0);
	if (!bContainer) {
		m_CurrentCloudToken.clear();
		m_bICloudAvailable = false;
		RemoveCloudSetting(kTokenKey);
		return;
	}
	m_CurrentCloudToken = m_Container;
	WriteCloudText(kTokenKey, String(m_CurrentCloudToken.c_str()));
	// Set before the delegate is called, so OnAskUser already sees the new token and availability.
	m_bICloudAvailable = true;
	if (m_pDelegate && NeedToAskUserAboutICloud())
		m_pDelegate->OnAskUser();
}

String CloudManager::Text(const char* key) const {
	String text = m_pfnText ? m_pfnText(key) : String();
	return text.IsEmpty() ? String(key) : text;
}

void CloudManager::DialogAskUserForPermission() {
	const String header = Text("cloudask_header");
	const String localOnly = Text("cloudask_localonly");
	String message = Text("cloudask_body");
	// Both choices are spelled out in the message. With no text lookup set it reads "cloudask_body
	// [cloudask_header | cloudask_localonly]".
	message.Append(" [");
	message.Append(header);
	message.Append(" | ");
	message.Append(localOnly);
	message.Append("]");
	CAppleOS::ShowAlert(header, message);
	// The leading number is the index OnAlertDismissed expects: 1 allows, 0 keeps saves local.
	m_aActions.push_back(std::string("1: ") + header.GetText());
	m_aActions.push_back(std::string("0: ") + localOnly.GetText());
}

void CloudManager::DialogAskUserPropertyChanged() {
	CAppleOS::ShowAlert(Text("cloudask_header"), String("To enable/disable iCloud you will need to restart the game"));
	m_aActions.push_back("0: Ok");
}

void CloudManager::OnAlertDismissed(I32 index) {
	// An index other than 1 counts as a refusal. The answer is stored before the delegate hears of
	// it.
	const bool bAllowed = index == 1;
	SetUserAllowICloud(bAllowed);
	m_bICloudAvailable = bAllowed;
	if (m_pDelegate)
		m_pDelegate->OnUserChoice(bAllowed);
}

const std::vector<std::string>* CloudManager::GetAllKeysFromUbiquitousWithFilter(const char* filter) const {
	(void)filter;
	return nullptr;
}

std::vector<std::string> CloudManager::FilterKeys(const std::vector<std::string>& keys, const char* filter) {
	// A null filter is treated like an empty one.
	if (!filter || !*filter)
		return keys;
	// Only the comparison uses lowered text: filter "SAVE" finds "AutoSave" through "autosave",
	// and the result holds "AutoSave" as it was spelled.
	const std::string lowered = LowerAscii(filter);
	std::vector<std::string> out;
	for (const std::string& key : keys)
		if (LowerAscii(key).find(lowered) != std::string::npos)
			out.push_back(key);
	return out;
}

void CloudManager::NotifyKeyValueStoreDidChange(const SNotification& notification) {
	I32 reason = -1;
	// A notification without a reason is dropped just like one with a reason other than the quota
	// violation.
	if (!notification.GetInt("reason", reason) || reason != 2)
		return;
	CPlatform* pPlatform = Platform();
	CCloudDevice* pCloud = pPlatform ? pPlatform->GetCloudDevice() : nullptr;
	if (!pCloud)
		return;
	Event_CloudStorageFull full;
	pCloud->m_evStorageFull.Raise(full);
}

void CloudManager::OnKeyValueStoreDidChange(const SNotification& notification) {
	// The observer is a static function and carries no object, so it finds the manager through
	// s_pShared and ignores a signal that arrives when there is none.
	if (s_pShared)
		s_pShared->NotifyKeyValueStoreDidChange(notification);
}

void CloudManager::ShutDown() {
	m_pDelegate = nullptr;
	// The flag makes a second ShutDown harmless and lets a later Setup register again.
	if (m_bObserving) {
		CNotificationCenter::defaultCenter().removeObserver(&CloudManager::OnKeyValueStoreDidChange);
		m_bObserving = false;
	}
	m_CurrentCloudToken.clear();
}

} // namespace vorn
