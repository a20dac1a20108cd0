#include "engine/platform/net/UDPSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorn {

namespace {

constexpr int MAX_DATAGRAMS_PER_POLL = 64;

SSocketAddress AddressOf(const sockaddr* pAddress) {
	SSocketAddress out;
	char text[INET6_ADDRSTRLEN] = {};
	if (pAddress->sa_family == AF_INET) {
		const sockaddr_in* p4 = reinterpret_cast<const sockaddr_in*>(pAddress);
		inet_ntop(AF_INET, &p4->sin_addr, text, sizeof(text));
		out.m_uiPort = ntohs(p4->sin_port);
	} else if (pAddress->sa_family == AF_INET6) {
		const sockaddr_in6* p6 = reinterpret_cast<const sockaddr_in6*>(pAddress);
		inet_ntop(AF_INET6, &p6->sin6_addr, text, sizeof(text));
		out.m_uiPort = ntohs(p6->sin6_port);
	}
	out.m_Host = text;
	return out;
}

} // namespace

String ErrorText(int error) {
	char buffer[256] = {};
	// The GNU form answers its own text, which may not be the buffer.
	const char* text = strerror_r(error, buffer, sizeof(buffer));
	return String(text ? text : "unknown error");
}

UDPSocket::UDPSocket(IUDPSocketDelegate* pDelegate) : m_pDelegate(pDelegate) {}

UDPSocket::~UDPSocket() { Stop(); }

void UDPSocket::StartConnectedToHostName(const char* host, UI16 port) {
	Stop();
	if (!host || !host[0]) {
		StopWithError(String("no host name"));
		return;
	}
	addrinfo hints = {};
	hints.ai_family = AF_UNSPEC;
	hints.ai_socktype = SOCK_DGRAM;
	hints.ai_protocol = IPPROTO_UDP;
	char service[8];
	snprintf(service, sizeof(service), "%u", unsigned(port));
	addrinfo* pList = nullptr;
	const int resolved = getaddrinfo(host, service, &hints, &pList);
	if (resolved != 0) {
		StopWithError(String(gai_strerror(resolved)));
		return;
	}
	int lastError = 0;
	for (addrinfo* p = pList; p; p = p->ai_next) {
		const int fd = socket(p->ai_family, p->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, p->ai_protocol);
		if (fd < 0) {
			lastError = errno;
			continue;
		}
		if (connect(fd, p->ai_addr, p->ai_addrlen) != 0) {
			lastError = errno;
			close(fd);
			continue;
		}
		m_iSocket = fd;
		m_HostAddress = AddressOf(p->ai_addr);
		break;
	}
	freeaddrinfo(pList);
	if (m_iSocket < 0) {
		StopWithError(ErrorText(lastError ? lastError : EHOSTUNREACH));
		return;
	}
	m_bConnected = true;
	if (m_pDelegate)
		m_pDelegate->DidStartWithAddress(this, m_HostAddress);
}

void UDPSocket::SendData(const byte* pData, UI32 size) {
	if (m_iSocket < 0) {
		if (m_pDelegate)
			m_pDelegate->DidFailToSendData(this, m_HostAddress, ErrorText(ENOTCONN));
		return;
	}
	const ssize_t sent = send(m_iSocket, pData, size, MSG_NOSIGNAL);
	if (!m_pDelegate)
		return;
	if (sent == ssize_t(size))
		m_pDelegate->DidSendData(this, m_HostAddress);
	else
		m_pDelegate->DidFailToSendData(this, m_HostAddress, ErrorText(sent < 0 ? errno : EMSGSIZE));
}

void UDPSocket::Poll() {
	byte buffer[2048];
	// A delegate may stop the socket while it hears a datagram; a flood
	// waits for the next frame.
	for (int i = 0; i < MAX_DATAGRAMS_PER_POLL && m_iSocket >= 0; ++i) {
		sockaddr_storage from = {};
		socklen_t fromSize = sizeof(from);
		const ssize_t got =
			recvfrom(m_iSocket, buffer, sizeof(buffer), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromSize);
		if (got < 0) {
			const int error = errno;
			if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)
				return;
			if (m_pDelegate)
				m_pDelegate->DidReceiveError(this, ErrorText(error));
			return;
		}
		if (m_pDelegate)
			m_pDelegate->DidReceiveData(this, buffer, UI32(got), AddressOf(reinterpret_cast<sockaddr*>(&from)));
	}
}

void UDPSocket::Stop() {
	if (m_iSocket >= 0)
		close(m_iSocket);
	m_iSocket = -1;
	m_bConnected = false;
}

void UDPSocket::StopWithError(const String& error) {
	Stop();
	if (m_pDelegate)
		m_pDelegate->DidStopWithError(this, error);
}

} // namespace vorn
