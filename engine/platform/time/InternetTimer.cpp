/*
 * Asks a time server over UDP and hands the answer to one waiting delegate. UpdateTime stores the
 * delegate and either opens a socket, whose start callback sends the request, or sends at once on
 * the open one. A stored delegate marks a request as pending: a reply, Close or Forget clears it,
 * and until then further calls to UpdateTime are ignored. Socket errors end in Close, so the next
 * UpdateTime starts with a new socket.
 */
#include "engine/platform/time/InternetTimer.h"

#include "engine/platform/time/TimeDeviceIOS.h"

#include <cstdio>
#include <cstring>

namespace vorn {

namespace {

UI32 ReadBigEndian32(const byte* p) {
	return (UI32(p[0]) << 24) | (UI32(p[1]) << 16) | (UI32(p[2]) << 8) | UI32(p[3]);
}

void LogError(const char* format, const SSocketError& error) {
	std::fprintf(stderr, format, error.m_Text.GetText());
	std::fputc('\n', stderr);
}

} // namespace

VORNInternetTimer& VORNInternetTimer::sharedInstance() {
	static VORNInternetTimer s_Timer;
	return s_Timer;
}

VORNInternetTimer::~VORNInternetTimer() {
	delete m_pSocket;
	delete m_pRetired;
}

void VORNInternetTimer::DropRetired() {
	delete m_pRetired;
	m_pRetired = nullptr;
}

void VORNInternetTimer::SetHost(const char* host, UI16 port) {
	// A changed address drops the socket and the pending request; setting the same one again keeps
	// both.
	if (m_Host != String(host ? host : "") || m_uiPort != port)
		Close();
	m_Host = host ? host : "";
	m_uiPort = port;
}

void VORNInternetTimer::UpdateTime(ios::ITimeDeviceIOSDelegate* pDelegate) {
	DropRetired();
	if (m_pTimeDeviceDelegate || !pDelegate || m_Host.IsEmpty())
		return;
	m_pTimeDeviceDelegate = pDelegate;
	if (!m_pSocket) {
		m_pSocket = new UDPSocket(this);
		// The request goes out when the socket reports its start.
		m_pSocket->StartConnectedToHostName(m_Host.GetText(), m_uiPort);
	} else if (m_pSocket->GetHostAddress()) {
		// A socket without an address sends nothing here; DidStartWithAddress sends once it has
		// started.
		SendUPDPacket(m_pSocket);
	}
}

void VORNInternetTimer::SendUPDPacket(UDPSocket* pSocket) {
	byte request[NTP_PACKET_SIZE];
	MakeRequest(request);
	pSocket->SendData(request, NTP_PACKET_SIZE);
}

void VORNInternetTimer::Close() {
	m_pTimeDeviceDelegate = nullptr;
	if (m_pSocket) {
		// Close may run inside a call of the socket itself, so the object
		// stays until the next request or poll.
		DropRetired();
		m_pRetired = m_pSocket;
		// Cleared before Stop, so that a callback made during Stop finds no current socket and a
		// nested Close does not retire it twice.
		m_pSocket = nullptr;
		m_pRetired->Stop();
	}
}

void VORNInternetTimer::Poll() {
	DropRetired();
	if (m_pSocket)
		m_pSocket->Poll();
}

void VORNInternetTimer::Forget(ios::ITimeDeviceIOSDelegate* pDelegate) {
	// The socket stays open; a reply that still arrives finds no delegate and is dropped.
	if (m_pTimeDeviceDelegate == pDelegate)
		m_pTimeDeviceDelegate = nullptr;
}

void VORNInternetTimer::MakeRequest(byte out[NTP_PACKET_SIZE]) {
	std::memset(out, 0, NTP_PACKET_SIZE);
	out[0] = 0x1B;
}

bool VORNInternetTimer::ReadReply(const byte* pData, UI32 size, I64& milliseconds) {
	if (!pData || size < NTP_PACKET_SIZE)
		return false;
	// The first byte holds the mode in bits 0-2 and the version in bits 3-5: 0x24 is version 4,
	// mode 4.
	const UI32 mode = pData[0] & 7;
	const UI32 version = (pData[0] >> 3) & 7;
	const UI32 stratum = pData[1];
	if (mode != 4 || (version != 3 && version != 4) || stratum < 1 || stratum > 15)
		return false;
	const UI32 seconds = ReadBigEndian32(pData + 32);
	const UI32 fraction = ReadBigEndian32(pData + 36);
	if (seconds == 0 && fraction == 0)
		return false;
	I64 wide = I64(seconds);
	if (seconds < 0x80000000u)
		wide += I64(1) << 32;
	// The fraction counts 1/2^32 seconds, so 0x80000000 is 500 ms. With seconds 2208988800 the
	// result is 500, half a second into 1970.
	milliseconds = wide * 1000 + I64((UI64(fraction) * 1000) >> 32) - NTP_TO_UNIX_MS;
	return true;
}

void VORNInternetTimer::DidStartWithAddress(UDPSocket* pSocket, const SSocketAddress&) {
	SendUPDPacket(pSocket);
}

void VORNInternetTimer::DidReceiveData(UDPSocket* pSocket, const byte* pData, UI32 size, const SSocketAddress&) {
	// Data from a retired socket must not use up the delegate of a newer request.
	if (pSocket != m_pSocket)
		return;
	I64 milliseconds = 0;
	ios::ITimeDeviceIOSDelegate* pDelegate = m_pTimeDeviceDelegate;
	// Cleared before the call, so the delegate may ask again from OnInternetTime. An unusable
	// reply also ends the wait, without telling the delegate.
	m_pTimeDeviceDelegate = nullptr;
	if (pDelegate && ReadReply(pData, size, milliseconds))
		pDelegate->OnInternetTime(milliseconds);
}

void VORNInternetTimer::DidFailToSendData(UDPSocket*, const SSocketAddress&, const SSocketError& error) {
	Close();
	LogError("VORNInternetTimer didFailToSendData! Error: %s", error);
}

void VORNInternetTimer::DidReceiveError(UDPSocket*, const SSocketError& error) {
	Close();
	LogError("VORNInternetTimer didReceiveError: %s", error);
}

void VORNInternetTimer::DidStopWithError(UDPSocket*, const SSocketError& error) {
	Close();
	LogError("VORNInternetTimer didStopWithError: %s", error);
}

} // namespace vorn
