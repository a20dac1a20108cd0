// HTTP uploads over libcurl: a PUT of exactly the copied bytes, no header of
// the program's own and no credential; the reply's status decides whether
// the upload is logged as done. libcurl is loaded at the first address read
// or upload (CurlLibrary.h).
#include "engine/platform/net/UploadDeviceIOS.h"

#include "engine/platform/net/AsciiCase.h"
#include "engine/platform/net/CurlLibrary.h"
#include "engine/core/io/Stream.h"
#include "engine/platform/Platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace vorn {

namespace {

const char* const kLogHead = "CUploadDeviceIOS::Upload()";
const char* const kConfigureHead = "CUploadDeviceIOS::Configure()";
const char* const kNotAnAddress = "not an http or https address with a host";

void CopyText(char* pDest, size_t size, const std::string& text) {
	std::snprintf(pDest, size, "%s", text.c_str());
}

void Log(const std::string& line) {
	if (CPlatform* pPlatform = Platform())
		pPlatform->LogMessage("%s", line.c_str());
}

} // namespace

struct CUploadDeviceIOS::STransfer {
	CURL* m_pEasy = nullptr;
	curl_slist* m_pHeaders = nullptr;
	std::string m_Address;
	std::vector<uint8_t> m_aBody;
	size_t m_uiSent = 0;
	long m_lTimeout = DEFAULT_TIMEOUT_S;
	char m_szError[CURL_ERROR_SIZE] = {};
	std::atomic<bool>* m_pAbort = nullptr;

	// A transfer is made only once libcurl is loaded.
	~STransfer() {
		const SCurl& curl = *Curl();
		if (m_pEasy)
			curl.easy_cleanup(m_pEasy);
		curl.slist_free_all(m_pHeaders);
	}

	static size_t ReadBody(char* pOut, size_t size, size_t count, void* pUser) {
		STransfer& t = *static_cast<STransfer*>(pUser);
		const size_t n = std::min(size * count, t.m_aBody.size() - t.m_uiSent);
		if (n)
			std::memcpy(pOut, t.m_aBody.data() + t.m_uiSent, n);
		t.m_uiSent += n;
		return n;
	}
	// A rewind for a retried request (a redirect never happens: none is
	// followed).
	static int SeekBody(void* pUser, curl_off_t offset, int origin) {
		STransfer& t = *static_cast<STransfer*>(pUser);
		if (origin != SEEK_SET || offset < 0 || size_t(offset) > t.m_aBody.size())
			return CURL_SEEKFUNC_FAIL;
		t.m_uiSent = size_t(offset);
		return CURL_SEEKFUNC_OK;
	}
	static size_t DropReply(char*, size_t size, size_t count, void*) { return size * count; }
	static int Progress(void* pUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
		return static_cast<STransfer*>(pUser)->m_pAbort->load() ? 1 : 0;
	}

	bool Setup() {
		const SCurl& curl = *Curl();
		m_pEasy = curl.easy_init();
		if (!m_pEasy)
			return false;
		// curl's own "Expect: 100-continue" and "Accept" go: nothing but what
		// HTTP needs is sent.
		m_pHeaders = curl.slist_append(m_pHeaders, "Expect:");
		m_pHeaders = curl.slist_append(m_pHeaders, "Accept:");
		curl.easy_setopt(m_pEasy, CURLOPT_URL, m_Address.c_str());
		curl.easy_setopt(m_pEasy, CURLOPT_PROTOCOLS_STR, "http,https");
		curl.easy_setopt(m_pEasy, CURLOPT_UPLOAD, 1L);
		curl.easy_setopt(m_pEasy, CURLOPT_INFILESIZE_LARGE, curl_off_t(m_aBody.size()));
		curl.easy_setopt(m_pEasy, CURLOPT_READFUNCTION, &STransfer::ReadBody);
		curl.easy_setopt(m_pEasy, CURLOPT_READDATA, this);
		curl.easy_setopt(m_pEasy, CURLOPT_SEEKFUNCTION, &STransfer::SeekBody);
		curl.easy_setopt(m_pEasy, CURLOPT_SEEKDATA, this);
		curl.easy_setopt(m_pEasy, CURLOPT_WRITEFUNCTION, &STransfer::DropReply);
		curl.easy_setopt(m_pEasy, CURLOPT_HTTPHEADER, m_pHeaders);
		curl.easy_setopt(m_pEasy, CURLOPT_TIMEOUT_MS, m_lTimeout * 1000L);
		curl.easy_setopt(m_pEasy, CURLOPT_NOSIGNAL, 1L);
		curl.easy_setopt(m_pEasy, CURLOPT_NOPROGRESS, 0L);
		curl.easy_setopt(m_pEasy, CURLOPT_XFERINFOFUNCTION, &STransfer::Progress);
		curl.easy_setopt(m_pEasy, CURLOPT_XFERINFODATA, this);
		curl.easy_setopt(m_pEasy, CURLOPT_ERRORBUFFER, m_szError);
		// This machine is never reached through a proxy.
		curl.easy_setopt(m_pEasy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
		curl.easy_setopt(m_pEasy, CURLOPT_PRIVATE, this);
		return true;
	}
};

CUploadDeviceIOS::CUploadDeviceIOS() { m_DoneListener.Subscribe(m_evDone, this, &CUploadDeviceIOS::OnDone); }

bool CUploadDeviceIOS::StartWorker() {
	if (m_pMulti)
		return true;
	const SCurl* pCurl = Curl();
	m_pMulti = pCurl ? pCurl->multi_init() : nullptr;
	if (!m_pMulti)
		return false;
	m_Worker = std::thread(&CUploadDeviceIOS::WorkerMain, this);
	return true;
}

CUploadDeviceIOS::~CUploadDeviceIOS() {
	if (m_Worker.joinable()) {
		{
			std::lock_guard<std::mutex> lock(m_Lock);
			m_bStop = true;
		}
		Curl()->multi_wakeup(static_cast<CURLM*>(m_pMulti));
		m_Worker.join();
	}
	// What ended at exit is logged now: no frame will deliver it.
	m_evDone.Deliver();
	for (STransfer* pTransfer : m_aQueued)
		delete pTransfer;
	if (m_pMulti)
		Curl()->multi_cleanup(static_cast<CURLM*>(m_pMulti));
}

bool CUploadDeviceIOS::IsAcceptedBase(const std::string& address) {
	std::string shown;
	return !RefusalOf(address, shown);
}

const char* CUploadDeviceIOS::RefusalOf(const std::string& address, std::string& shown) {
	shown.clear();
	// libcurl's own parser: the host it reads is the one a transfer
	// connects to (after its user part, percent-decoding, IPv6 brackets and
	// numeric forms), not the text before the first ':'.
	const SCurl* pCurl = Curl();
	if (!pCurl) {
		// The address is refused for the machine's sake, not its own.
		static const std::string s_Why = std::string("libcurl, which reads it, cannot be loaded: ").append(CurlMissing());
		return s_Why.c_str();
	}
	const SCurl& curl = *pCurl;
	CURLU* pUrl = curl.url();
	if (!pUrl)
		return "no memory to read it";
	const char* pszRefusal = nullptr;
	char* pszScheme = nullptr;
	char* pszHost = nullptr;
	char* pszPart = nullptr;
	if (curl.url_set(pUrl, CURLUPART_URL, address.c_str(), 0) != CURLUE_OK ||
		curl.url_get(pUrl, CURLUPART_SCHEME, &pszScheme, 0) != CURLUE_OK ||
		curl.url_get(pUrl, CURLUPART_HOST, &pszHost, 0) != CURLUE_OK || !*pszHost) {
		pszRefusal = kNotAnAddress;
	} else {
		// Credentials would go out with every upload, and a user part is
		// how an address names one host and reaches another.
		const bool bUser = curl.url_get(pUrl, CURLUPART_USER, &pszPart, 0) == CURLUE_OK;
		curl.free(pszPart);
		pszPart = nullptr;
		const bool bPassword = curl.url_get(pUrl, CURLUPART_PASSWORD, &pszPart, 0) == CURLUE_OK;
		curl.free(pszPart);
		pszPart = nullptr;
		curl.url_set(pUrl, CURLUPART_USER, nullptr, 0);
		curl.url_set(pUrl, CURLUPART_PASSWORD, nullptr, 0);
		if (curl.url_get(pUrl, CURLUPART_URL, &pszPart, 0) == CURLUE_OK)
			shown = LoggedAddress(pszPart);
		const std::string scheme = LowerAscii(pszScheme);
		const std::string host = LowerAscii(pszHost);
		if (bUser || bPassword)
			pszRefusal = "it carries a user or password";
		else if (scheme != "https" && scheme != "http")
			pszRefusal = kNotAnAddress;
		else if (scheme == "http" && host != "127.0.0.1" && host != "[::1]" && host != "localhost")
			pszRefusal = "plain http goes to this machine only (127.0.0.1, ::1, localhost)";
	}
	curl.free(pszPart);
	curl.free(pszHost);
	curl.free(pszScheme);
	curl.url_cleanup(pUrl);
	return pszRefusal;
}

bool CUploadDeviceIOS::Configure(const String& target) {
	const std::string address(target.GetText(), size_t(target.GetLength()));
	std::string shown;
	// An empty address clears the target without a word.
	const char* pszRefusal = address.empty() ? "" : RefusalOf(address, shown);
	if (!pszRefusal)
		return CUploadDevice::Configure(target);
	// The line never holds the refused credentials: an address that does not
	// parse is not shown at all.
	if (*pszRefusal) {
		std::string line(kConfigureHead);
		if (shown.empty())
			line += " - the upload address is refused: ";
		else
			line.append(" - '").append(shown).append("' refused: ");
		Log(line.append(pszRefusal));
	}
	CUploadDevice::Configure(String());
	return false;
}

std::string CUploadDeviceIOS::EscapeSegment(const std::string& name) {
	static const char s_aHex[] = "0123456789ABCDEF";
	std::string out;
	for (unsigned char c : name) {
		if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
			c == '_' || c == '~') {
			out += char(c);
		} else {
			out += '%';
			out += s_aHex[c >> 4];
			out += s_aHex[c & 15];
		}
	}
	return out;
}

std::string CUploadDeviceIOS::JoinName(const std::string& base, const std::string& name) {
	// The name goes into the path as libcurl reads the address: appended to
	// the text it would land in a query or a fragment ("?sig=1/NAME"), and
	// the save and its meta file would go to one address.
	const SCurl* pCurl = Curl();
	CURLU* pUrl = pCurl ? pCurl->url() : nullptr;
	if (!pUrl)
		return std::string();
	const SCurl& curl = *pCurl;
	std::string address;
	char* pszPath = nullptr;
	char* pszQuery = nullptr;
	char* pszUrl = nullptr;
	if (curl.url_set(pUrl, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
		curl.url_get(pUrl, CURLUPART_PATH, &pszPath, 0) == CURLUE_OK) {
		const bool bQuery = curl.url_get(pUrl, CURLUPART_QUERY, &pszQuery, 0) == CURLUE_OK;
		std::string path(pszPath);
		if (path.empty() || (path.back() != '/' && path.back() != '\\'))
			path += '/';
		// The address up to the end of its path; the name is appended here
		// as escaped, since libcurl would rewrite its escapes in lower case.
		// A fragment never leaves this machine; the query stays with the
		// address, as a signed upload address needs.
		if (curl.url_set(pUrl, CURLUPART_PATH, path.c_str(), 0) == CURLUE_OK &&
			curl.url_set(pUrl, CURLUPART_QUERY, nullptr, 0) == CURLUE_OK &&
			curl.url_set(pUrl, CURLUPART_FRAGMENT, nullptr, 0) == CURLUE_OK &&
			curl.url_get(pUrl, CURLUPART_URL, &pszUrl, 0) == CURLUE_OK) {
			address.assign(pszUrl).append(EscapeSegment(name));
			if (bQuery)
				address.append("?").append(pszQuery);
		}
	}
	curl.free(pszUrl);
	curl.free(pszQuery);
	curl.free(pszPath);
	curl.url_cleanup(pUrl);
	return address;
}

std::string CUploadDeviceIOS::LoggedAddress(const std::string& address) {
	return address.substr(0, address.find_first_of("?#"));
}

bool CUploadDeviceIOS::Upload(const String& name, IStream* pStream) {
	if (!IsConfigured() || !pStream || name.IsEmpty() || !StartWorker())
		return false;
	STransfer* pTransfer = new STransfer;
	uint8_t block[4096];
	for (I32 n; (n = pStream->Read(block, sizeof(block))) > 0;)
		pTransfer->m_aBody.insert(pTransfer->m_aBody.end(), block, block + n);
	if (pTransfer->m_aBody.empty()) {
		delete pTransfer;
		return false;
	}
	const String& base = GetTarget();
	pTransfer->m_Address = JoinName(std::string(base.GetText(), size_t(base.GetLength())),
		std::string(name.GetText(), size_t(name.GetLength())));
	if (pTransfer->m_Address.empty()) {
		delete pTransfer;
		return false;
	}
	pTransfer->m_lTimeout = m_lTimeout;
	pTransfer->m_pAbort = &m_bAbort;
	++m_iPending;
	{
		std::lock_guard<std::mutex> lock(m_Lock);
		m_aQueued.push_back(pTransfer);
	}
	Curl()->multi_wakeup(static_cast<CURLM*>(m_pMulti));
	return true;
}

void CUploadDeviceIOS::WorkerMain() {
	const SCurl& curl = *Curl();
	CURLM* pMulti = static_cast<CURLM*>(m_pMulti);
	std::vector<STransfer*> active;
	bool bStopping = false;
	std::chrono::steady_clock::time_point deadline;
	for (;;) {
		std::deque<STransfer*> started;
		{
			std::lock_guard<std::mutex> lock(m_Lock);
			started.swap(m_aQueued);
			if (m_bStop && !bStopping) {
				bStopping = true;
				deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
			}
		}
		for (STransfer* pTransfer : started) {
			if (!pTransfer->Setup() || curl.multi_add_handle(pMulti, pTransfer->m_pEasy) != CURLM_OK) {
				Finish(*pTransfer, CURLE_FAILED_INIT);
				delete pTransfer;
				continue;
			}
			active.push_back(pTransfer);
		}
		if (bStopping && active.empty())
			return;
		if (bStopping && std::chrono::steady_clock::now() >= deadline)
			m_bAbort = true;
		int running = 0;
		curl.multi_perform(pMulti, &running);
		int left = 0;
		while (CURLMsg* pMsg = curl.multi_info_read(pMulti, &left)) {
			if (pMsg->msg != CURLMSG_DONE)
				continue;
			STransfer* pTransfer = nullptr;
			curl.easy_getinfo(pMsg->easy_handle, CURLINFO_PRIVATE, &pTransfer);
			const CURLcode code = pMsg->data.result;
			curl.multi_remove_handle(pMulti, pMsg->easy_handle);
			Finish(*pTransfer, code);
			std::erase(active, pTransfer);
			delete pTransfer;
		}
		curl.multi_poll(pMulti, nullptr, 0, 100, nullptr);
	}
}

void CUploadDeviceIOS::Finish(STransfer& transfer, int code) {
	const SCurl& curl = *Curl();
	Event_UploadDone done;
	CopyText(done.m_szAddress, sizeof(done.m_szAddress), LoggedAddress(transfer.m_Address));
	if (code == CURLE_OK) {
		long status = 0;
		curl.easy_getinfo(transfer.m_pEasy, CURLINFO_RESPONSE_CODE, &status);
		done.m_iStatus = I32(status);
		done.m_iOutcome = status >= 200 && status <= 299 ? Event_UploadDone::DONE : Event_UploadDone::REFUSED;
	} else {
		done.m_iOutcome = code == CURLE_ABORTED_BY_CALLBACK ? Event_UploadDone::ABORTED : Event_UploadDone::FAILED;
		CopyText(done.m_szError, sizeof(done.m_szError),
			transfer.m_szError[0] ? transfer.m_szError : curl.easy_strerror(CURLcode(code)));
	}
	m_evDone.Raise(done);
	--m_iPending;
}

void CUploadDeviceIOS::OnDone(Event_UploadDone& e) {
	char line[1536];
	switch (e.m_iOutcome) {
	case Event_UploadDone::DONE:
		std::snprintf(line, sizeof(line), "%s - '%s' uploaded!", kLogHead, e.m_szAddress);
		break;
	case Event_UploadDone::REFUSED:
		std::snprintf(line, sizeof(line), "%s - '%s' failed: HTTP %d", kLogHead, e.m_szAddress, int(e.m_iStatus));
		break;
	case Event_UploadDone::ABORTED:
		std::snprintf(line, sizeof(line), "%s - '%s' aborted at exit", kLogHead, e.m_szAddress);
		break;
	default:
		std::snprintf(line, sizeof(line), "%s\n%s", kLogHead, e.m_szError);
		break;
	}
	if (e.m_iOutcome != Event_UploadDone::DONE)
		++m_iFailed;
	Log(line);
}

void CUploadDeviceIOS::DeliverEvents() { m_evDone.Deliver(); }

} // namespace vorn
