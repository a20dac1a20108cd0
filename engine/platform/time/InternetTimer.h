/*
 * InternetTimer.h: VORNInternetTimer, the one exchange with an NTP server
 * that gives the time device the internet time. One shared instance for the
 * whole run; one request waits at a time and its socket stays open for the
 * next. Nothing is sent until the program names a host (SetHost), so
 * without one the internet time stays 0.
 * Main thread only: the socket is polled by the frame (Poll).
 */
#pragma once

#include "engine/platform/net/UDPSocket.h"

namespace vorn {
namespace ios {
class ITimeDeviceIOSDelegate;
}

class VORNInternetTimer : public IUDPSocketDelegate {
public:
	static constexpr UI32 NTP_PACKET_SIZE = 48;
	// Milliseconds from 1900-01-01 to 1970-01-01.
	static constexpr I64 NTP_TO_UNIX_MS = 2208988800000LL;

	static VORNInternetTimer& sharedInstance();

	// The NTP server; an empty host disables the requests. Port 123 is NTP's.
	void SetHost(const char* host, UI16 port = 123);
	const String& GetHost() const { return m_Host; }

	// Asks for the time for the delegate, unless one is already waiting.
	void UpdateTime(ios::ITimeDeviceIOSDelegate* pDelegate);
	void SendUPDPacket(UDPSocket* pSocket);
	// Forgets the waiting delegate, stops and releases the socket.
	void Close();
	// Reads what the server sent since the last frame.
	void Poll();
	// A delegate that is going away stops waiting.
	void Forget(ios::ITimeDeviceIOSDelegate* pDelegate);

	ios::ITimeDeviceIOSDelegate* GetWaitingDelegate() const { return m_pTimeDeviceDelegate; }
	UDPSocket* GetSocket() const { return m_pSocket; }

	// The request: 0x1B (version 3, client), then 47 zero bytes.
	static void MakeRequest(byte out[NTP_PACKET_SIZE]);
	// The milliseconds since 1970 of a reply, or false for one that is not
	// a usable server reply (too short, wrong mode or version, no stratum,
	// no receive time). Seconds from the first half of the 32-bit era are
	// read as the next era, which starts in 2036.
	static bool ReadReply(const byte* pData, UI32 size, I64& milliseconds);

	void DidStartWithAddress(UDPSocket* pSocket, const SSocketAddress& address) override;
	void DidReceiveData(UDPSocket* pSocket, const byte* pData, UI32 size, const SSocketAddress& from) override;
	void DidSendData(UDPSocket*, const SSocketAddress&) override {}
	void DidFailToSendData(UDPSocket* pSocket, const SSocketAddress& to, const SSocketError& error) override;
	void DidReceiveError(UDPSocket* pSocket, const SSocketError& error) override;
	void DidStopWithError(UDPSocket* pSocket, const SSocketError& error) override;

private:
	VORNInternetTimer() {}
	~VORNInternetTimer() override;
	void DropRetired();

	ios::ITimeDeviceIOSDelegate* m_pTimeDeviceDelegate = nullptr;
	UDPSocket* m_pSocket = nullptr;
	UDPSocket* m_pRetired = nullptr;
	String m_Host;
	UI16 m_uiPort = 123;
};

} // namespace vorn
