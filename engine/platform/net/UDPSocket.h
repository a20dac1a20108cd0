/*
 * UDPSocket.h: UDPSocket, a UDP socket connected to one host and port, with
 * a delegate told of its start, what it receives and sends, and its errors.
 * Used by the internet time (one NTP exchange).
 * The host name is resolved on a short thread of its own through the
 * installed resolver (getaddrinfo by default), so a slow name server never
 * stalls the frame; everything else, and every delegate call, happens on the
 * main thread inside Poll (once per frame), without blocking. The socket is
 * IPv6 where the system has it, reaching IPv4 peers as ::ffff:a.b.c.d, and
 * IPv4 otherwise. A connected socket receives only from its host.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/core/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace vorn {

class UDPSocket;

// The numeric host and port of a peer: "::ffff:127.0.0.1", 123.
struct SSocketAddress {
	String m_Host;
	UI16 m_uiPort = 0;
};

// What failed: the socket's own codes, or an errno value.
struct SSocketError {
	enum EDomain { DOMAIN_POSIX, DOMAIN_NETWORK };
	// The resolver gave no address.
	static constexpr I32 RESOLUTION_FAILED = 2;
	// Addresses came, none of them usable.
	static constexpr I32 NO_USABLE_ADDRESS = 1;

	EDomain m_eDomain = DOMAIN_POSIX;
	I32 m_iCode = 0;
	// With RESOLUTION_FAILED: the resolver's (getaddrinfo's) code.
	I32 m_iLookupCode = 0;
	String m_Text;
};

class IUDPSocketDelegate {
public:
	virtual ~IUDPSocketDelegate() {}
	virtual void DidStartWithAddress(UDPSocket* pSocket, const SSocketAddress& address) = 0;
	virtual void DidReceiveData(UDPSocket* pSocket, const byte* pData, UI32 size, const SSocketAddress& from) = 0;
	virtual void DidSendData(UDPSocket* pSocket, const SSocketAddress& to) = 0;
	virtual void DidFailToSendData(UDPSocket* pSocket, const SSocketAddress& to, const SSocketError& error) = 0;
	virtual void DidReceiveError(UDPSocket* pSocket, const SSocketError& error) = 0;
	// The socket has stopped; the delegate may delete it here.
	virtual void DidStopWithError(UDPSocket* pSocket, const SSocketError& error) = 0;
};

// One resolved address: the bytes of a socket address of any family.
struct SResolvedAddress {
	std::vector<unsigned char> m_aBytes;
	int Family() const;
};
// Resolves a host for datagrams: 0 and the addresses, or a getaddrinfo
// code. Runs on the resolving thread, so it touches only its arguments.
typedef int (*PFNResolveHost)(const std::string& host, UI16 port, std::vector<SResolvedAddress>& out);
// Null restores getaddrinfo.
void SetUDPResolver(PFNResolveHost pfnResolve);

class UDPSocket {
public:
	static constexpr UI32 MAX_DATAGRAM = 65536;

	// The delegate is not owned and must outlive the socket or stop it.
	explicit UDPSocket(IUDPSocketDelegate* pDelegate);
	~UDPSocket();
	UDPSocket(const UDPSocket&) = delete;
	UDPSocket& operator=(const UDPSocket&) = delete;

	// Starts resolving the host; a later Poll connects to the first usable
	// address and the delegate hears DidStartWithAddress, or DidStopWithError
	// (the socket then stopped). Ignored while a start is under way or done.
	void StartConnectedToHostName(const char* host, UI16 port);
	// Null until the host is resolved and connected.
	const SSocketAddress* GetHostAddress() const { return m_bConnected ? &m_HostAddress : nullptr; }
	// The peer's port; 0 when stopped, so non-zero means started or starting.
	UI16 GetPort() const { return m_uiPort; }
	// One datagram to the host; nothing at all before the start.
	void SendData(const byte* pData, UI32 size);
	// One datagram to a numeric address.
	void SendDataToAddress(const byte* pData, UI32 size, const SSocketAddress& to);
	// Finishes a resolution that came back, then delivers the datagrams
	// waiting now.
	void Poll();
	// Closes the socket without telling the delegate.
	void Stop();

	struct SResolution;

private:
	void FinishResolution();
	bool Connect(const SResolvedAddress& address, int& error);
	void StopWithError(const SSocketError& error);

	IUDPSocketDelegate* m_pDelegate;
	int m_iSocket = -1;
	bool m_bConnected = false;
	bool m_bIPv6 = false;
	UI16 m_uiPort = 0;
	SSocketAddress m_HostAddress;
	std::shared_ptr<SResolution> m_spResolution;
	std::vector<byte> m_aBuffer;
};

// The C library's text for an error number.
String ErrorText(int error);

} // namespace vorn
