/*
 * UploadDeviceIOS.h: CUploadDeviceIOS, the upload device the platform makes
 * at start-up: one HTTP PUT of a copy of the stream's bytes per file, to the
 * base address with the name as one more segment of its path. The transfers run
 * on one thread of the device (libcurl's multi interface); their outcomes
 * come back as records on a thread-safe handler and are logged when the
 * frame delivers them (step 4). Destroying the device gives transfers still
 * running one second, then aborts them.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "engine/platform/UploadDevice.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorn {

// The end of one upload; plain texts, as the transfer thread makes it.
struct Event_UploadDone {
	enum { DONE, REFUSED, FAILED, ABORTED };
	I32 m_iOutcome = DONE;
	// The HTTP status of a reply, 0 without one.
	I32 m_iStatus = 0;
	// Without its query.
	char m_szAddress[1024] = {};
	char m_szError[256] = {};
};

class CUploadDeviceIOS : public CUploadDevice {
public:
	static constexpr long DEFAULT_TIMEOUT_S = 120;

	CUploadDeviceIOS();
	~CUploadDeviceIOS() override;

	// https (certificates checked), or plain http to this machine only
	// (127.0.0.1, ::1, localhost), as libcurl reads the address, and without
	// a user or password; anything else is refused, logged with the reason
	// and forgotten. An empty address clears the target silently.
	bool Configure(const String& target) override;
	// False (nothing sent) without an address, a stream or any bytes.
	bool Upload(const String& name, IStream* pStream) override;
	void DeliverEvents() override;
	I32 GetPendingCount() const override { return m_iPending.load(); }
	I32 GetFailedCount() const override { return m_iFailed; }

	// For tests: the time-out of later transfers.
	void SetTimeout(long seconds) { m_lTimeout = seconds; }

	// The name as one path segment: unreserved characters kept, the rest
	// percent-encoded.
	static std::string EscapeSegment(const std::string& name);
	// The base with the escaped name as the last segment of its path, its
	// query kept and its fragment dropped; empty when the base does not
	// parse.
	static std::string JoinName(const std::string& base, const std::string& name);
	static bool IsAcceptedBase(const std::string& address);
	// Why Configure would refuse the address, null when it would accept it;
	// shown is the address without user, password, query or fragment (empty
	// when it does not parse).
	static const char* RefusalOf(const std::string& address, std::string& shown);
	// The address to log: without its query or fragment.
	static std::string LoggedAddress(const std::string& address);

	TThreadSafeEventHandler<Event_UploadDone> m_evDone;

private:
	struct STransfer;
	// Loads libcurl and starts the transfer thread at the first upload;
	// false when libcurl is not there.
	bool StartWorker();
	void WorkerMain();
	void Finish(STransfer& transfer, int code);
	void OnDone(Event_UploadDone& e);

	long m_lTimeout = DEFAULT_TIMEOUT_S;
	I32 m_iFailed = 0;
	std::atomic<I32> m_iPending {0};

	std::mutex m_Lock;
	std::deque<STransfer*> m_aQueued;
	bool m_bStop = false;
	void* m_pMulti = nullptr;
	std::thread m_Worker;
	// Set once the grace time at destruction is over: transfers stop.
	std::atomic<bool> m_bAbort {false};
	TEventListener<Event_UploadDone> m_DoneListener;
};

} // namespace vorn
