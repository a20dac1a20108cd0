// The network clock: the host's clock is the room's reference; a client
// asks it with "clrq", and moves its own network clock towards the answers
// ("cloc"), corrected by half the round trip and averaged over the answers.
// The host may also shift a client's clock ("clof") or tell it to wait
// before asking again ("clrs").
#include "engine/core/io/ByteOrder.h"
#include "engine/core/io/Log.h"
#include "engine/online/NetworkManager.h"
#include "engine/platform/time/Clock.h"

#include <cmath>
#include <cstring>

namespace vorn {

namespace {

// How long a client waits after an answer before asking again.
constexpr float CLOCK_REQUEST_INTERVAL = 1.0f;
// The longest wait a host's reset may ask for; a peer's float is not trusted.
constexpr float CLOCK_MAX_RETRY = 60.0f;
// What a host that does not answer asks its clients to wait, in seconds.
constexpr float CLOCK_HOST_RETRY = 5.0f;

UI32 Read(CClock* pClock) { return pClock ? pClock->GetMilliseconds() : 0; }

} // namespace

void CNetworkManager::ResetClockSync() {
	m_uiClockAnswers = 0;
	m_uiClockRequests = 0;
	if (m_spLocalClock.Get())
		m_spLocalClock->Reset();
	if (m_spNetClock.Get())
		m_spNetClock->Reset();
	m_bClockAnswering = true;
	m_uiClockRetry = 0;
	m_fClockWait = 0;
}

UI32 CNetworkManager::GetNetworkMilliseconds() { return Read(m_spNetClock.Get()); }

void CNetworkManager::HandleClockMessage(UI32 uiTag, const Event_NetMsg& message) {
	ILog& log = Log();
	const UI32 need = uiTag == FourCC("cloc") ? 8 : 4;
	if (message.m_uiLength < need || !message.m_pData) {
		LogDropped(message);
		return;
	}
	const bool isHost = IsHost();
	const UI8* pData = static_cast<const UI8*>(message.m_pData);
	if (uiTag == FourCC("clrq")) {
		if (!isHost) {
			log.Printf("netman : Rogue clock request msg from 0x%08x.\r\n", message.m_uiSender);
			return;
		}
		if (m_bClockAnswering) {
			UI8 answer[8];
			std::memcpy(answer, pData, 4);
			WriteLE32(answer + 4, Read(m_spNetClock.Get()));
			SendSystem("cloc", answer, 8, SEND_PLAYER, message.m_uiSender);
			return;
		}
		const float retry = CLOCK_HOST_RETRY;
		SendSystem("clrs", &retry, 4, SEND_PLAYER, message.m_uiSender);
		log.Printf("netman : Ignoring clock synch request from 0x%08x.\r\n", message.m_uiSender);
		return;
	}
	if (uiTag == FourCC("cloc")) {
		if (isHost) {
			log.Printf("netman : Rogue set clock msg from 0x%08x.\r\n", message.m_uiSender);
			return;
		}
		if (m_uiClockAnswers >= m_uiClockRequests) {
			log.Printf("%s", "netman : Mismatch clock msg from host.\r\n");
			return;
		}
		const UI32 t = ReadLE32(pData);
		const UI32 h = ReadLE32(pData + 4);
		if (t != m_uiLastClockStamp) {
			log.Printf("%s", "netman : Ignoring mismatch clock msg from host. (Due to reset?)\r\n");
			return;
		}
		++m_uiClockAnswers;
		m_fClockWait = CLOCK_REQUEST_INTERVAL;
		const UI32 a = Read(m_spLocalClock.Get());
		const UI32 b = Read(m_spNetClock.Get());
		if (a < t) {
			log.Printf("%s", "netman : Temporal disorder, RUN!! Clock synch recieved from the future.\r\n");
			return;
		}
		const UI32 roundTrip = a - t;
		const UI32 n = m_uiClockAnswers;
		if (n == 0) {
			log.Printf("%s", "netman : Clock receive counter wrapped. Have you been connected 4.55years? Time to take a "
							 "break...\r\n");
			return;
		}
		const UI32 sample = h + roundTrip / 2;
		if (m_spNetClock.Get())
			m_spNetClock->SetMilliseconds(b - b / n + sample / n);
		const double seconds = m_spNetClock.Get() ? double(m_spNetClock->GetSeconds()) : 0.0;
		log.Printf("netman : clock : Clock=%.2f | Roundtrip %dms.\r\n", seconds, I32(roundTrip));
		return;
	}
	if (uiTag == FourCC("clof")) {
		if (isHost) {
			log.Printf("netman : Rogue set clock offset msg from 0x%08x.\r\n", message.m_uiSender);
			return;
		}
		const I32 offset = I32(ReadLE32(pData));
		const I32 b = I32(Read(m_spNetClock.Get()));
		if (b < 0) {
			ResetClockSync();
			log.Printf("%s", "netman : Problematic time offset (1) - resynching.\r\n");
			return;
		}
		const I32 v = I32(UI32(offset) + UI32(b));
		if (v >= -100) {
			if (m_spNetClock.Get())
				m_spNetClock->SetMilliseconds(v >= 0 ? UI32(v) : 0);
			log.Printf("netman : clock : Offset clock by %dms\r\n", offset);
			return;
		}
		ResetClockSync();
		log.Printf("%s", "netman : Problematic time offset (2) - resynching.\r\n");
		return;
	}
	// "clrs": wait before asking again.
	if (isHost) {
		log.Printf("netman : Rogue set clock reset msg from 0x%08x.\r\n", message.m_uiSender);
		return;
	}
	std::memcpy(&m_uiClockRetry, pData, 4);
	m_uiLastClockStamp = 0;
	m_uiClockAnswers = 0;
	m_uiClockRequests = 0;
	if (m_spLocalClock.Get())
		m_spLocalClock->Reset();
	if (m_spNetClock.Get())
		m_spNetClock->Reset();
	float wait;
	std::memcpy(&wait, &m_uiClockRetry, 4);
	m_fClockWait = std::isfinite(wait) && wait > 0 ? (wait < CLOCK_MAX_RETRY ? wait : CLOCK_MAX_RETRY) : 0;
}

void CNetworkManager::UpdateClockRequests(float dt) {
	// One request at a time: the answer's stamp must match the last one.
	if (m_uiClockRequests != m_uiClockAnswers)
		return;
	m_fClockWait -= dt;
	if (m_fClockWait > 0)
		return;
	UI8 stamp[4];
	const UI32 now = Read(m_spLocalClock.Get());
	WriteLE32(stamp, now);
	if (!SendSystem("clrq", stamp, 4, SEND_HOST, 0))
		return;
	m_uiLastClockStamp = now;
	++m_uiClockRequests;
}

} // namespace vorn
