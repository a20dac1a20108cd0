/*
 * Answers the engine's questions to the operating system with what a desktop offers, and records
 * what it would have shown or done. The static methods share one process-wide state that holds the
 * test settings, the record, the audio hooks and the ids of launched programs. User data, remote
 * data and the device UUID all go through one settings object tied to the platform's documents
 * folder, so they need a platform with such a folder. Haptics, messages and video calls pass on to
 * the callback hub, whose alerts come back to ShowAlert here. There are no locks, so calls belong
 * on the main thread.
 */
#include "engine/platform/os/AppleOS.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/core/text/StringUtil.h"
#include "engine/platform/os/NotificationCenter.h"
#include "engine/platform/os/PlatformCallbackHub.h"
#include "engine/platform/os/UserDefaults.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformBridge.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Declared outside the namespace so that it names the C library's own variable; OpenURL hands it
// to the launched program as its environment.
extern char** environ;

#ifndef VORN_VERSION_TEXT
// Used when the build defines no version of its own; it is the starting bundle version and what a
// null version or Reset brings back.
#define VORN_VERSION_TEXT "1.0.0.0"
#endif

namespace vorn {

namespace {

// Changing this key would give each existing documents folder a new device UUID, since the old one
// would no longer be found.
const char DEVICE_UUID_KEY[] = "device_uuid";

// Reset puts the record, the model, the tablet flag and the version back to these starting values.
struct SAppleOSState {
	SAppleOSRecord m_Record;
	String m_ModelOverride;
	bool m_bHasModelOverride = false;
	bool m_bTablet = false;
	String m_BundleVersion = String(VORN_VERSION_TEXT);
	void (*m_pfnStartSession)() = nullptr;
	void (*m_pfnEndSession)() = nullptr;
	// Children started by OpenURL and not yet collected; ReapLaunched removes them once they have
	// ended.
	std::vector<pid_t> m_aLaunched;
};

// Built on the first call, so code that runs during static initialisation can use it too. The
// reference stays valid for the life of the process.
SAppleOSState& State() {
	static SAppleOSState s_State;
	return s_State;
}

// The user settings of the platform's documents folder; false without one.
bool UserDefaults(CUserDefaults*& pOut) {
	static CUserDefaults* s_pDefaults = nullptr;
	static String s_Root;
	CPlatform* pPlatform = Platform();
	if (!pPlatform || pPlatform->GetDocumentsRoot().IsEmpty())
		return false;
	// The settings object is made on first use and replaced when the documents folder changes. The
	// old object is deleted then, so callers ask again each time instead of keeping the pointer.
	// On false, pOut is left as it was.
	if (!s_pDefaults || !(s_Root == pPlatform->GetDocumentsRoot())) {
		delete s_pDefaults;
		s_Root = pPlatform->GetDocumentsRoot();
		s_pDefaults = new CUserDefaults(s_Root);
	}
	pOut = s_pDefaults;
	return true;
}

String NewRandomUUID() {
	byte bytes[16] = {};
	size_t got = 0;
	// getrandom may hand over fewer bytes than asked for, so each round fills on from where the
	// last one ended.
	while (got < sizeof(bytes)) {
		const ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
		if (n <= 0)
			break;
		got += size_t(n);
	}
	// The masks keep the random low bits and set the fixed high ones: a byte 6 of 0xAB becomes
	// 0x4B, and a byte 8 of 0xFF becomes 0xBF.
	bytes[6] = byte((bytes[6] & 0x0F) | 0x40); // version 4
	bytes[8] = byte((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
	String text;
	// The upper-case digits matter: IsUUID accepts no others, so a UUID written in lower case
	// would be replaced at the next read.
	text.Format("%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2],
		bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13],
		bytes[14], bytes[15]);
	return text;
}

// Accepts just the form NewRandomUUID writes: 36 characters, dashes at 8, 13, 18 and 23,
// upper-case hex digits elsewhere. GetDeviceUUID uses it to reject a damaged stored value.
bool IsUUID(const String& text) {
	if (text.GetLength() != 36)
		return false;
	for (I32 i = 0; i < 36; ++i) {
		const char c = text[i];
		const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
		if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
			return false;
	}
	return true;
}

// Copies at most size - 1 bytes and a terminator.
void CopyToBuffer(char* buffer, I32 size, const char* text, I32 length) {
	const I32 n = length < size - 1 ? length : size - 1;
	std::memcpy(buffer, text, size_t(n));
	buffer[n] = '\0';
}

// "fr_FR.UTF-8@euro" as the system writes a language: "fr-FR".
String LanguageOfLocale(const char* locale) {
	String out;
	if (!locale)
		return out;
	I32 n = 0;
	// The colon ends the first entry of a LANGUAGE list, so "de_DE:en" is read as "de_DE".
	while (locale[n] && locale[n] != '.' && locale[n] != '@' && locale[n] != ':')
		++n;
	String name;
	name.Assign(locale, n);
	// "C" and "POSIX" name the plain C locale and no language, so they give an empty result.
	if (name.IsEmpty() || name == String("C") || name == String("POSIX"))
		return out;
	for (I32 i = 0; i < name.GetLength(); ++i) {
		const char c = name[i] == '_' ? '-' : name[i];
		// Only the ASCII letters, digits and dashes of a language tag.
		if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
			return String();
		out.Append(&c, 1);
	}
	return out;
}

void ReapLaunched() {
	std::vector<pid_t>& launched = State().m_aLaunched;
	for (size_t i = 0; i < launched.size();) {
		int status = 0;
		// With WNOHANG the result is 0 only while the child still runs. An ended child and a
		// failed wait both leave the list, and the index stays put because the next entry has
		// moved into its place.
		if (waitpid(launched[i], &status, WNOHANG) != 0)
			launched.erase(launched.begin() + std::ptrdiff_t(i));
		else
			++i;
	}
}

// Indexed by the haptic kind, in step with GeneratorOf: a kind added there needs its name here.
// Kinds 4 to 6 share one generator and are told apart only by these texts.
const char* const s_apszFeedback[] = {"selection", "impact light", "impact medium", "impact heavy",
	"notification success", "notification error", "notification warning"};

SFeedbackGenerator* GeneratorOf(I32 kind) {
	CPlatformCallbackHub& hub = CPlatformCallbackHub::sharedInstance();
	switch (kind) {
	case 0:
		return &hub.m_TapticSelection;
	case 1:
		return &hub.m_TapticImpactLow;
	case 2:
		return &hub.m_TapticImpactMedium;
	case 3:
		return &hub.m_TapticImpactHigh;
	case 4:
	case 5:
	case 6:
		return &hub.m_TapticNotification;
	default:
		return nullptr;
	}
}

} // namespace

void CAppleOS::SetHardwareModelOverride(const char* modelId) {
	// The flag is kept apart from the text, so an empty model id still counts as an override,
	// while null turns the override off.
	State().m_bHasModelOverride = modelId != nullptr;
	State().m_ModelOverride = modelId ? modelId : "";
}

void CAppleOS::SetTabletIdiom(bool tablet) { State().m_bTablet = tablet; }

void CAppleOS::SetBundleVersion(const char* version) {
	State().m_BundleVersion = version ? version : VORN_VERSION_TEXT;
}

void CAppleOS::SetAudioSessionHooks(void (*pfnStart)(), void (*pfnEnd)()) {
	State().m_pfnStartSession = pfnStart;
	State().m_pfnEndSession = pfnEnd;
}

// Refers to the live record, so later calls show through it; Reset assigns in place and keeps the
// reference valid.
const SAppleOSRecord& CAppleOS::GetRecord() { return State().m_Record; }

void CAppleOS::Reset() {
	SAppleOSState& state = State();
	state.m_Record = SAppleOSRecord();
	state.m_bHasModelOverride = false;
	state.m_ModelOverride.Clear();
	state.m_bTablet = false;
	state.m_BundleVersion = VORN_VERSION_TEXT;
}

String CAppleOS::GetHardwareModel() {
	if (State().m_bHasModelOverride)
		return State().m_ModelOverride;
	struct utsname names = {};
	// Without an override the model is the machine field of uname, for example "x86_64"; it is
	// empty if the call fails.
	if (uname(&names) != 0)
		return String();
	return String(names.machine);
}

String CAppleOS::GetDeviceUUID() {
	CUserDefaults* pDefaults = nullptr;
	// Without a documents folder there is nowhere to keep the value, so each call then returns a
	// different UUID.
	if (!UserDefaults(pDefaults))
		return NewRandomUUID();
	String uuid;
	// A missing or malformed entry falls through to a new UUID, which is stored over it.
	if (pDefaults->ReadString(String(DEVICE_UUID_KEY), uuid) && IsUUID(uuid))
		return uuid;
	uuid = NewRandomUUID();
	pDefaults->WriteString(String(DEVICE_UUID_KEY), uuid);
	return uuid;
}

void CAppleOS::GetDeviceName(StringW& out) {
	char host[256] = {};
	// One byte is held back from the zero-filled buffer, so the name stays terminated even if the
	// system cuts it without adding a terminator.
	if (gethostname(host, sizeof(host) - 1) != 0)
		host[0] = '\0';
	out.AssignUTF8(host);
}

bool CAppleOS::IsTablet() { return State().m_bTablet; }

void CAppleOS::GetScreenPixelSize(I32* pLonger, I32* pShorter) {
	I32 w = 0, h = 0;
	if (CPlatform* pPlatform = Platform()) {
		w = pPlatform->GetScreenWidth();
		h = pPlatform->GetScreenHeight();
	}
	// Either pointer may be null when the caller wants only one side. Without a platform both
	// sides are 0.
	if (pLonger)
		*pLonger = w > h ? w : h;
	if (pShorter)
		*pShorter = w > h ? h : w;
}

void CAppleOS::GetScreenPointSize(I32* pLonger, I32* pShorter) { GetScreenPixelSize(pLonger, pShorter); }

void CAppleOS::GetSafeArea(Real out[4]) {
	out[0] = 0;
	out[1] = 0;
	out[2] = 1;
	out[3] = 1;
}

void CAppleOS::GetPreferredLanguage(char* buffer, I32 size) {
	if (!buffer || size <= 0)
		return;
	// The buffer is emptied first.
	buffer[0] = '\0';
	String language;
	// LANGUAGE comes first, but if it yields no usable language the locale variables below still
	// get their turn.
	if (const char* list = std::getenv("LANGUAGE"))
		language = LanguageOfLocale(list);
	for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
		if (!language.IsEmpty())
			break;
		const char* value = std::getenv(name);
		// The first variable that is set decides, as the C library reads them.
		if (value && value[0]) {
			// The search ends here even if the value gives no language: LC_ALL set to "C" leaves
			// the result empty though LANG names one.
			language = LanguageOfLocale(value);
			break;
		}
	}
	CopyToBuffer(buffer, size, language.GetText(), language.GetLength());
}

void CAppleOS::GetAppVersion(char* buffer, I32 size) {
	if (!buffer || size <= 0)
		return;
	const String& version = State().m_BundleVersion;
	CopyToBuffer(buffer, size, version.GetText(), version.GetLength());
}

String CAppleOS::GetAppVersionText() {
	char buffer[64];
	// The 64-byte buffer is what limits the text to 63 characters.
	GetAppVersion(buffer, sizeof(buffer));
	return String(buffer);
}

void CAppleOS::PrepareHaptic(I32 kind) {
	if (SFeedbackGenerator* pGenerator = GeneratorOf(kind)) {
		pGenerator->m_bMade = true;
		// Counts plays too, because PlayHaptic prepares the generator before it fires.
		++pGenerator->m_uiPrepared;
	}
}

void CAppleOS::PlayHaptic(I32 kind) {
	SFeedbackGenerator* pGenerator = GeneratorOf(kind);
	// This test also guards the name table below: a non-null generator means that kind lies
	// between 0 and 6.
	if (!pGenerator)
		return;
	PrepareHaptic(kind);
	++pGenerator->m_uiFired;
	CPlatformCallbackHub::sharedInstance().m_aFeedbackPlayed.Add(String(s_apszFeedback[kind]));
}

void CAppleOS::CreateBusyIndicator(I32 style) {
	// The platform stands for the root view the indicator is added to.
	if (!Platform())
		return;
	SBusyIndicator& indicator = State().m_Record.m_BusyIndicator;
	// Starts from a fresh indicator, so creating it again also stops an animation that was
	// running.
	indicator = SBusyIndicator();
	indicator.m_bExists = true;
	indicator.m_iStyle = style;
	PlaceBusyIndicator();
}

void CAppleOS::PlaceBusyIndicator() {
	SBusyIndicator& indicator = State().m_Record.m_BusyIndicator;
	const I32 orientation = CPlatformCallbackHub::sharedInstance().GetLastDeviceOrientation();
	// Remembered so that UpdateBusyIndicator can tell when the device has turned since.
	indicator.m_iPlacedOrientation = orientation;
	CPlatform* pPlatform = Platform();
	const Real w = pPlatform ? Real(pPlatform->GetScreenWidth()) : 0;
	const Real h = pPlatform ? Real(pPlatform->GetScreenHeight()) : 0;
	// Orientations 1 and 2 use the width and height as they are: 600 by 900 puts the centre at
	// (300, 750), a sixth of the height above the bottom edge.
	if (orientation == 1 || orientation == 2) {
		indicator.m_fCenterX = w / 2;
		indicator.m_fCenterY = h - h / 6;
	} else {
		// For other orientations the longer side counts as the width, whichever way the platform
		// reports it: 1280 by 720 and 720 by 1280 both give (640, 600).
		const Real longer = w > h ? w : h;
		const Real shorter = w > h ? h : w;
		indicator.m_fCenterX = longer / 2;
		indicator.m_fCenterY = shorter - shorter / 6;
	}
}

void CAppleOS::UpdateBusyIndicator() {
	SBusyIndicator& indicator = State().m_Record.m_BusyIndicator;
	if (!indicator.m_bExists) {
		CreateBusyIndicator(2);
		// Creation does nothing without a platform, so the flag has to be looked at again.
		if (!indicator.m_bExists)
			return;
	}
	if (indicator.m_iPlacedOrientation != CPlatformCallbackHub::sharedInstance().GetLastDeviceOrientation())
		PlaceBusyIndicator();
}

void CAppleOS::ShowBusyIndicator() {
	// Creates the indicator if needed and places it for the current orientation before it starts
	// to animate.
	UpdateBusyIndicator();
	SBusyIndicator& indicator = State().m_Record.m_BusyIndicator;
	if (indicator.m_bExists)
		indicator.m_bAnimating = true;
}

void CAppleOS::HideBusyIndicator() { State().m_Record.m_BusyIndicator.m_bAnimating = false; }

void CAppleOS::DestroyBusyIndicator() { State().m_Record.m_BusyIndicator = SBusyIndicator(); }

void CAppleOS::ShowMessage(const char* title, const char* message) {
	// The hub takes the message before the title, the reverse of this method. It calls back into
	// ShowAlert, which prints and records the line.
	CPlatformCallbackHub::sharedInstance().ShowMessage(String(message ? message : ""), String(title ? title : ""),
		nullptr);
}

void CAppleOS::ShowAlert(const String& title, const String& message) {
	String line(title);
	line.Append(": ");
	line.Append(message);
	std::fprintf(stderr, "%s\n", line.GetText());
	State().m_Record.m_aMessages.Add(line);
}

void CAppleOS::ScheduleLocalNotification(UI32 seconds, const StringW& title, const StringW& body) {
	(void)body;
	// A title that cannot be converted is recorded as empty. With 30 seconds and the title "Hi"
	// the entry reads "30: Hi".
	const std::string utf8 = StringWithVornStringW(title).value_or(std::string());
	String entry;
	entry.Format("%u: ", seconds);
	entry.Append(utf8.c_str());
	State().m_Record.m_aNotifications.Add(entry);
}

void CAppleOS::CancelLocalNotifications() { State().m_Record.m_aNotifications.RemoveAll(); }

void CAppleOS::PostUpdateIntervalChanged(I32 interval) {
	// Recorded before the post, because observers run inside post and may read the record.
	State().m_Record.m_iUpdateInterval = interval;
	SNotification notification;
	notification.m_Name = kUpdateIntervalChanged;
	notification.m_bHasUserInfo = true;
	// Keys and values are parallel arrays, so each key needs its value at the same index.
	notification.m_aKeys.Add(String("interval"));
	notification.m_aValues.Add(interval);
	CNotificationCenter::defaultCenter().post(notification);
}

bool CAppleOS::WriteUserData(const String& key, CMemoryStream* pStream) {
	if (!pStream || !pStream->GetData() || pStream->GetSize() == 0 || key.IsEmpty())
		return false;
	CUserDefaults* pDefaults = nullptr;
	// The documents folder is looked up first, so pDefaults is set by the time it is used.
	return UserDefaults(pDefaults) && pDefaults->WriteData(key, pStream->GetData(), pStream->GetSize());
}

bool CAppleOS::RemoveUserData(const String& key) {
	CUserDefaults* pDefaults = nullptr;
	return !key.IsEmpty() && UserDefaults(pDefaults) && pDefaults->RemoveData(key);
}

bool CAppleOS::ReadUserData(const String& key, CMemoryStream& stream) {
	CUserDefaults* pDefaults = nullptr;
	std::vector<byte> bytes;
	// The bytes are fetched before the stream is touched, which is what leaves it as it was when
	// the read fails.
	if (key.IsEmpty() || !UserDefaults(pDefaults) || !pDefaults->ReadData(key, bytes))
		return false;
	stream.Reset(UI32(bytes.size()), true, 64);
	if (!bytes.empty() && stream.Write(bytes.data(), UI32(bytes.size())) != I32(bytes.size()))
		return false;
	// The write leaves the position behind the data, so it goes back for the caller to read from
	// the beginning.
	stream.Seek(0, 0);
	return true;
}

void CAppleOS::SetRemoteData(const String& key, const String& value) {
	if (key.IsEmpty()) {
		Log("<CAppleOS><SetRemoteData> Failed to set data. Invalid key");
		return;
	}
	CUserDefaults* pDefaults = nullptr;
	if (UserDefaults(pDefaults))
		pDefaults->WriteString(key, value);
}

bool CAppleOS::GetRemoteData(const String& key, String& out) {
	CUserDefaults* pDefaults = nullptr;
	return UserDefaults(pDefaults) && pDefaults->ReadString(key, out);
}

bool CAppleOS::OpenURL(const char* url) {
	if (!url)
		return false;
	const String address(url);
	if (!address.StartsWith("http://", true) && !address.StartsWith("https://", true)) {
		Log("<CAppleOS><OpenURL> Refused: only http and https addresses open");
		return false;
	}
	for (I32 i = 0; i < address.GetLength(); ++i)
		if (byte(address[i]) <= 0x20 || byte(address[i]) == 0x7F) {
			Log("<CAppleOS><OpenURL> Refused: the address holds spaces or control characters");
			return false;
		}
	CPlatform* pPlatform = Platform();
	if (!pPlatform || pPlatform->IsHeadless()) {
		String line("<CAppleOS><OpenURL> Headless, not opened: ");
		line.Append(address);
		Log(line.GetText());
		return false;
	}
	// Collects children that have ended before adding another, so they don't pile up as zombies.
	ReapLaunched();
	char program[] = "xdg-open";
	// argv needs writable characters, so the address is copied, the + 1 taking its terminator
	// along. It travels as one argument with no shell in between.
	std::vector<char> argument(address.GetText(), address.GetText() + address.GetLength() + 1);
	char* argv[] = {program, argument.data(), nullptr};
	pid_t pid = 0;
	if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
		return false;
	// The child is not waited for: true means only that the program was started, and the id is
	// kept for a later ReapLaunched.
	State().m_aLaunched.push_back(pid);
	State().m_Record.m_aOpenedURLs.Add(address);
	return true;
}

void CAppleOS::Log(const char* text) {
	// Each message is one line: one that brings its own line end is not
	// followed by an empty one.
	const char* line = text ? text : "";
	size_t length = std::strlen(line);
	// Takes off line ends at the end only; those inside the text stay. "done\r\n" is written as
	// "done" and one new line.
	while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
		--length;
	std::fprintf(stderr, "%.*s\n", int(length), line);
	String kept;
	kept.Assign(line, length < size_t(String::MAX_LENGTH) ? I32(length) : String::MAX_LENGTH);
	State().m_Record.m_aLogLines.Add(kept);
}

void CAppleOS::AskForVideoPermission() { CPlatformCallbackHub::sharedInstance().AskForVideoPermission(); }

void CAppleOS::StartVideoRecording() { CPlatformCallbackHub::sharedInstance().StartVideoRecording(); }

void CAppleOS::StopVideoRecording() { CPlatformCallbackHub::sharedInstance().StopVideoRecording(false); }

void CAppleOS::ShowVideoInterface() { CPlatformCallbackHub::sharedInstance().ShowVideoInterface(); }

bool CAppleOS::IsReplayKitAvailable() { return CPlatformCallbackHub::sharedInstance().IsReplayKitAvailable(); }

bool CAppleOS::IsRecordedVideoAvailable() {
	return CPlatformCallbackHub::sharedInstance().IsRecordedVideoAvailable();
}

void CAppleOS::StartAudioSession() {
	// Counted before the hook runs, and also when no hook is installed.
	++State().m_Record.m_uiAudioSessionStarts;
	if (State().m_pfnStartSession)
		State().m_pfnStartSession();
}

void CAppleOS::EndAudioSession() {
	++State().m_Record.m_uiAudioSessionEnds;
	if (State().m_pfnEndSession)
		State().m_pfnEndSession();
}

} // namespace vorn
