/*
 * Follows the device orientation, shows alerts and runs the remote data check. CheckRemoteData
 * starts a thread that downloads the file and leaves the result in a list under a mutex; the rest
 * happens in RunMainQueue, which has to be called repeatedly on the main thread. It stores the
 * wanted members and, after a delay, has CheckVersion compare the app's version with the stored
 * minimum. That either writes the date that holds off further checks or queues the update alert.
 */
#include "engine/platform/os/PlatformCallbackHub.h"

#include "engine/platform/net/CurlLibrary.h"
#include "engine/platform/os/AppleOS.h"
#include "engine/platform/os/JsonMembers.h"
#include "engine/platform/Platform.h"
#include "engine/platform/time/TimeDevice.h"

#include <climits>
#include <mutex>

namespace vorn {

namespace {

const char LAST_VERSION_CHECK[] = "lastVersionCheck";
const char MINIMUM_VERSION[] = "minimum_version";
// The members of the remote data file that are kept, in this order.
const char* const s_apszRemoteKeys[] = {"descr", "signature", "payload"};
// A remote data file is small; a larger body is no such file.
constexpr size_t MAX_REMOTE_DATA = 1 << 20;

// Called by libcurl on the download thread for each piece of the body. Returning fewer bytes than
// were offered makes libcurl stop the transfer, so the body never grows past the limit.
size_t AppendBody(char* pData, size_t size, size_t count, void* pUser) {
	std::string& body = *static_cast<std::string*>(pUser);
	const size_t n = size * count;
	if (body.size() + n > MAX_REMOTE_DATA)
		return 0; // ends the transfer with a write error
	body.append(pData, n);
	return n;
}

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

String TrimLineBreaks(const String& text) {
	I32 begin = 0, end = text.GetLength();
	while (begin < end && IsLineBreak(text[begin]))
		++begin;
	while (end > begin && IsLineBreak(text[end - 1]))
		--end;
	String out;
	if (end > begin)
		out.Assign(text.GetText() + begin, end - begin);
	return out;
}

// An empty part is no number, so a minimum version such as "1..2" is turned down by CheckVersion.
bool IsDecimal(const String& part) {
	if (part.IsEmpty())
		return false;
	for (I32 i = 0; i < part.GetLength(); ++i)
		if (part[i] < '0' || part[i] > '9')
			return false;
	return true;
}

// The leading decimal number of a part, as the system's integer value of a
// text reads it: blanks and a sign first, digits up to the first other
// character; kept within 64 bits.
I64 PartValue(const String& part) {
	I32 i = 0;
	while (i < part.GetLength() && (part[i] == ' ' || part[i] == '\t'))
		++i;
	bool negative = false;
	if (i < part.GetLength() && (part[i] == '-' || part[i] == '+'))
		negative = part[i++] == '-';
	I64 value = 0;
	// Up to (LLONG_MAX - 9) / 10 one more digit cannot overflow. Beyond that the value sticks at
	// LLONG_MAX, which can still be negated.
	for (; i < part.GetLength() && part[i] >= '0' && part[i] <= '9'; ++i)
		value = value > (LLONG_MAX - 9) / 10 ? LLONG_MAX : value * 10 + (part[i] - '0');
	return negative ? -value : value;
}

// A stored date: the decimal reference seconds the hub wrote.
bool ReadDate(const String& text, I64& seconds) {
	// Eighteen digits fit into 64 bits, so an accepted date is never a clamped one.
	if (!IsDecimal(text) || text.GetLength() > 18)
		return false;
	seconds = PartValue(text);
	return true;
}

} // namespace

CPlatformCallbackHub& CPlatformCallbackHub::sharedInstance() {
	static CPlatformCallbackHub s_Hub;
	return s_Hub;
}

CPlatformCallbackHub::CPlatformCallbackHub() { Init(); }

CPlatformCallbackHub::~CPlatformCallbackHub() {
	// Destroying a thread that is still joinable ends the program, and the download writes to
	// members of this object, so it has to finish first.
	if (m_DownloadThread.joinable())
		m_DownloadThread.join();
}

void CPlatformCallbackHub::Init() {
	// A desktop's status bar is landscape: status bar 3 is device
	// orientation 4, the engine's 8.
	const I32 deviceOrientation = DEVICE_LANDSCAPE_RIGHT;
	const I32 orientation = TranslateOrientation(deviceOrientation);
	CPlatform* pPlatform = Platform();
	// Without a platform, or where the orientation is not allowed, the last orientation keeps its
	// initial value.
	if (pPlatform && pPlatform->IsOrientationAllowed(orientation)) {
		m_iLastDeviceOrientation = deviceOrientation;
		pPlatform->SetOrientation(orientation);
	}
}

// Any number outside 1 to 6 comes out as 64.
I32 CPlatformCallbackHub::TranslateOrientation(I32 deviceOrientation) {
	switch (deviceOrientation) {
	case 1:
	case 2:
		return 4;
	case 3:
		return 2;
	case 4:
		return 8;
	case 5:
		return 16;
	case 6:
		return 32;
	default:
		return 64;
	}
}

void CPlatformCallbackHub::DidRotate(I32 deviceOrientation) {
	const I32 orientation = TranslateOrientation(deviceOrientation);
	CPlatform* pPlatform = Platform();
	// A refused rotation changes nothing, so the busy indicator goes on being placed for the last
	// accepted orientation.
	if (pPlatform && pPlatform->IsOrientationAllowed(orientation)) {
		m_iLastDeviceOrientation = deviceOrientation;
		pPlatform->SetOrientation(orientation);
	}
}

void CPlatformCallbackHub::ShowMessage(const String& message, const String& title, std::function<void()> completion) {
	CAppleOS::ShowAlert(title, message);
	// Queued and not called here, so it runs from RunMainQueue after ShowMessage has returned. The
	// alert waits for nobody and counts as dismissed.
	if (completion)
		m_aMainQueue.push_back(std::move(completion));
}

void CPlatformCallbackHub::ForceUserToUpdate() {
	if (m_bForcedUpdateShowing)
		return;
	// Set when the alert is requested, not when it shows, so repeated calls before the queue runs
	// add no second one. The completion clears it.
	m_bForcedUpdateShowing = true;
	m_aMainQueue.push_back([this]() {
		// The store page of the product is not known here; dismissing the
		// alert only lets it show again.
		ShowMessage(String("Please update to the latest version"), String("New version"),
			[this]() { m_bForcedUpdateShowing = false; });
	});
}

bool CPlatformCallbackHub::IsAllowedToCheckRemoteData() const {
	if (m_bRemoteDataCheckInProgress)
		return false;
	String stored;
	I64 then = 0;
	// With no stored date, or one that cannot be read, the check is allowed.
	if (!CAppleOS::GetRemoteData(String(LAST_VERSION_CHECK), stored) || !ReadDate(stored, then))
		return true;
	const I64 now = I64(GetTimeDevice()->GetReferenceSeconds());
	// The distance counts in both directions, so a stored date far in the future, after the clock
	// was set back, does not block the check until then.
	const I64 distance = now > then ? now - then : then - now;
	return distance >= I64(VERSION_CHECK_PERIOD);
}

void CPlatformCallbackHub::CheckVersion() {
	String minimum;
	if (!CAppleOS::GetRemoteData(String(MINIMUM_VERSION), minimum))
		return;
	minimum = TrimLineBreaks(minimum);
	if (minimum.IsEmpty())
		return;
	const TArray<String> wanted = minimum.SplitAtChar('.');
	const TArray<String> have = TrimLineBreaks(CAppleOS::GetAppVersionText()).SplitAtChar('.');
	// Only the minimum must be purely decimal; of the app's own parts the leading number counts,
	// so "3b" is read as 3.
	for (const String& part : wanted)
		if (!IsDecimal(part))
			return;
	I64 mine = 0, least = 0;
	// The first differing part decides, as numbers: 1.10 passes a minimum of 1.2 because 10 is
	// above 2. Missing own parts are 0, so 1.0 fails against 1.0.1, and own parts beyond the
	// minimum's are ignored.
	for (UI32 i = 0; i < wanted.GetCount(); ++i) {
		least = PartValue(wanted[i]);
		mine = i < have.GetCount() ? PartValue(have[i]) : 0;
		if (mine != least)
			break;
	}
	if (mine >= least) {
		String now;
		now.Format("%u", GetTimeDevice()->GetReferenceSeconds());
		// Written only when the version passes, so one that is too old sets no new date.
		CAppleOS::SetRemoteData(String(LAST_VERSION_CHECK), now);
	} else {
		ForceUserToUpdate();
	}
}

void CPlatformCallbackHub::CheckRemoteData(const String& url) {
	if (!IsAllowedToCheckRemoteData())
		return;
	// Set before the thread starts; set afterwards, it could overwrite the clearing done by a
	// quick download and block later checks.
	m_bRemoteDataCheckInProgress = true;
	// The earlier transfer has ended (the flag was clear); its thread only
	// has to be collected.
	if (m_DownloadThread.joinable())
		m_DownloadThread.join();
	// The thread gets its own copy of the address, so the caller's string may go away.
	m_DownloadThread = std::thread(&CPlatformCallbackHub::Download, this, std::string(url.GetText() ? url.GetText() : ""));
}

void CPlatformCallbackHub::Download(std::string url) {
	// Filled without the lock, as only this thread knows it until it is queued below.
	SDownload result;
	char szError[CURL_ERROR_SIZE] = {};
	const SCurl* pCurl = Curl();
	CURL* pEasy = pCurl ? pCurl->easy_init() : nullptr;
	if (!pCurl) {
		result.m_Error.assign("libcurl cannot be loaded: ").append(CurlMissing());
	} else if (!pEasy) {
		result.m_Error = "no transfer could be made";
	} else {
		const SCurl& curl = *pCurl;
		curl.easy_setopt(pEasy, CURLOPT_URL, url.c_str());
		curl.easy_setopt(pEasy, CURLOPT_PROTOCOLS_STR, "http,https");
		// Limits redirects as well, so a server cannot lead the transfer to another protocol.
		curl.easy_setopt(pEasy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
		curl.easy_setopt(pEasy, CURLOPT_FOLLOWLOCATION, 1L);
		curl.easy_setopt(pEasy, CURLOPT_MAXREDIRS, 5L);
		curl.easy_setopt(pEasy, CURLOPT_WRITEFUNCTION, &AppendBody);
		curl.easy_setopt(pEasy, CURLOPT_WRITEDATA, &result.m_Body);
		curl.easy_setopt(pEasy, CURLOPT_TIMEOUT, DOWNLOAD_TIMEOUT_S);
		// Keeps libcurl from using signals for its timeouts, which does not suit a thread beside
		// others.
		curl.easy_setopt(pEasy, CURLOPT_NOSIGNAL, 1L);
		curl.easy_setopt(pEasy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
		curl.easy_setopt(pEasy, CURLOPT_ERRORBUFFER, szError);
		const CURLcode code = curl.easy_perform(pEasy);
		result.m_bOk = code == CURLE_OK;
		if (!result.m_bOk)
			result.m_Error = szError[0] ? szError : curl.easy_strerror(code);
		curl.easy_cleanup(pEasy);
	}
	std::lock_guard<std::mutex> lock(m_DownloadMutex);
	m_aDownloads.push_back(std::move(result));
	// Cleared after the result is queued and under the same lock; a new check that sees it clear
	// only waits for this thread to return.
	m_bRemoteDataCheckInProgress = false;
}

void CPlatformCallbackHub::OnDownloaded(const SDownload& download) {
	if (!download.m_bOk) {
		CAppleOS::Log(("Error downloading version file!\n" + download.m_Error + "\n").c_str());
		return;
	}
	CJsonMembers json;
	std::string error;
	if (!json.Parse(download.m_Body, error)) {
		CAppleOS::Log(("Error: " + error).c_str());
		return;
	}
	std::string value;
	for (const char* pszKey : s_apszRemoteKeys)
		if (json.Find(pszKey, value))
			CAppleOS::SetRemoteData(String(pszKey), String(value.c_str()));
	const auto delay = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
		std::chrono::duration<double>(VERSION_CHECK_DELAY));
	// The check is scheduled even if none of the members was found.
	m_aDelayed.push_back({std::chrono::steady_clock::now() + delay, [this]() { CheckVersion(); }});
}

void CPlatformCallbackHub::RunMainQueue() {
	std::vector<SDownload> downloads;
	{
		std::lock_guard<std::mutex> lock(m_DownloadMutex);
		// Swapped out under the lock, so the download thread is not held up while the results are
		// handled.
		downloads.swap(m_aDownloads);
	}
	for (const SDownload& download : downloads)
		OnDownloaded(download);
	for (bool bRan = true; bRan;) {
		bRan = false;
		while (!m_aMainQueue.empty()) {
			std::vector<std::function<void()>> work;
			// Tasks may queue more work while they run; it goes to the emptied list and is picked
			// up by the next round of the loop.
			work.swap(m_aMainQueue);
			for (std::function<void()>& task : work)
				task();
		}
		const auto now = std::chrono::steady_clock::now();
		for (size_t i = 0; i < m_aDelayed.size(); ++i)
			if (m_aDelayed[i].m_Due <= now) {
				// Moved out and erased before it runs, since the task may itself change the list.
				// The scan then starts over, so work it queued runs before the next delayed task:
				// a failed version check shows its alert and clears the flag within this same
				// call.
				std::function<void()> task = std::move(m_aDelayed[i].m_Task);
				m_aDelayed.erase(m_aDelayed.begin() + std::ptrdiff_t(i));
				task();
				bRan = true;
				break;
			}
	}
}

} // namespace vorn
