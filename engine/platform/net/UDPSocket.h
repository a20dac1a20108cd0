/*
 * UDPSocket.h: UDPSocket, a UDP socket connected to one host and port, with
 * a delegate told of its start, what it receives and sends, and its errors.
 * Used by the internet time (one NTP exchange) and later by the online
 * services.
 * Everything runs on the main thread: the host is resolved when the socket
 * starts, and datagrams are read only when Poll is called (once per frame),
 * without blocking. A connected socket receives only from its host.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

class UDPSocket;

// The numeric host and port of a peer: "127.0.0.1", 123.
struct SSocketAddress {
	String m_Host;
	UI16 m_uiPort = 0;
};

class IUDPSocketDelegate {
public:
	virtual ~IUDPSocketDelegate() {}
	virtual void DidStartWithAddress(UDPSocket* pSocket, const SSocketAddress& address) = 0;
	virtual void DidReceiveData(UDPSocket* pSocket, const byte* pData, UI32 size, const SSocketAddress& from) = 0;
	virtual void DidSendData(UDPSocket* pSocket, const SSocketAddress& to) = 0;
	virtual void DidFailToSendData(UDPSocket* pSocket, const SSocketAddress& to, const String& error) = 0;
	virtual void DidReceiveError(UDPSocket* pSocket, const String& error) = 0;
	virtual void DidStopWithError(UDPSocket* pSocket, const String& error) = 0;
};

class UDPSocket {
public:
	// The delegate is not owned and must outlive the socket or stop it.
	explicit UDPSocket(IUDPSocketDelegate* pDelegate);
	~UDPSocket();
	UDPSocket(const UDPSocket&) = delete;
	UDPSocket& operator=(const UDPSocket&) = delete;

	// Resolves the host and connects to it; the delegate hears
	// DidStartWithAddress, or DidStopWithError (the socket then stopped).
	void StartConnectedToHostName(const char* host, UI16 port);
	// Null until the host is resolved and connected.
	const SSocketAddress* GetHostAddress() const { return m_bConnected ? &m_HostAddress : nullptr; }
	// Sends one datagram to the host; the delegate hears whether it went.
	void SendData(const byte* pData, UI32 size);
	// Delivers the datagrams waiting now, then returns.
	void Poll();
	// Closes the socket without telling the delegate.
	void Stop();

private:
	void StopWithError(const String& error);

	IUDPSocketDelegate* m_pDelegate;
	int m_iSocket = -1;
	bool m_bConnected = false;
	SSocketAddress m_HostAddress;
};

// The C library's text for an error number.
String ErrorText(int error);

} // namespace vorn
