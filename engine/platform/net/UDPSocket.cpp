/*
 * Resolves a host on a detached thread, connects a non-blocking UDP socket to it and passes
 * traffic and errors to a delegate. A start leaves a shared resolution record that the thread
 * fills; a later Poll sees its done flag, tries the addresses in order and keeps the first that
 * connects. After that Poll drains waiting datagrams, while sends go out directly and report their
 * result within the call. Failures of a start end in StopWithError, which resets the socket before
 * the delegate hears of it.
 */
#include "engine/platform/net/UDPSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vorn {

namespace {

constexpr int MAX_DATAGRAMS_PER_POLL = 64;

int ResolveWithGetAddrInfo(const std::string& host, UI16 port, std::vector<SResolvedAddress>& out) {
	addrinfo hints = {};
	hints.ai_family = AF_UNSPEC;
	hints.ai_socktype = SOCK_DGRAM;
	hints.ai_protocol = IPPROTO_UDP;
	char service[8];
	// The longest port, 65535, takes five digits and the terminator, so it fits the eight bytes.
	std::snprintf(service, sizeof(service), "%u", unsigned(port));
	addrinfo* pList = nullptr;
	const int code = getaddrinfo(host.c_str(), service, &hints, &pList);
	if (code != 0)
		return code;
	for (addrinfo* p = pList; p; p = p->ai_next) {
		// The bytes are copied out because the list is freed before the caller reads them.
		const unsigned char* pBytes = reinterpret_cast<const unsigned char*>(p->ai_addr);
		out.push_back(SResolvedAddress {std::vector<unsigned char>(pBytes, pBytes + p->ai_addrlen)});
	}
	freeaddrinfo(pList);
	return 0;
}

std::atomic<PFNResolveHost> s_pfnResolve {&ResolveWithGetAddrInfo};

// Gives an empty host and port 0 for a family other than IPv4 and IPv6.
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

// The domain stays at its default, DOMAIN_POSIX, so the code reads as an errno value.
SSocketError PosixError(int code) {
	SSocketError error;
	error.m_iCode = code;
	error.m_Text = ErrorText(code);
	return error;
}

// An IPv4 address as the IPv6 socket reaches it: ::ffff:a.b.c.d.
sockaddr_in6 MapToIPv6(const sockaddr_in& address) {
	sockaddr_in6 mapped = {};
	mapped.sin6_family = AF_INET6;
	// Both ports are in network order already, so no conversion belongs here.
	mapped.sin6_port = address.sin_port;
	mapped.sin6_addr.s6_addr[10] = 0xFF;
	mapped.sin6_addr.s6_addr[11] = 0xFF;
	std::memcpy(&mapped.sin6_addr.s6_addr[12], &address.sin_addr, 4);
	return mapped;
}

// The address in the form the socket of that family sends to; false when
// that socket cannot reach it.
bool AddressForSocket(const sockaddr_storage& in, bool bIPv6Socket, sockaddr_storage& out, socklen_t& size) {
	out = {};
	if (in.ss_family == AF_INET && bIPv6Socket) {
		const sockaddr_in6 mapped = MapToIPv6(reinterpret_cast<const sockaddr_in&>(in));
		std::memcpy(&out, &mapped, sizeof(mapped));
		size = sizeof(mapped);
		return true;
	}
	if (in.ss_family == AF_INET) {
		std::memcpy(&out, &in, sizeof(sockaddr_in));
		size = sizeof(sockaddr_in);
		return true;
	}
	if (in.ss_family == AF_INET6 && bIPv6Socket) {
		std::memcpy(&out, &in, sizeof(sockaddr_in6));
		size = sizeof(sockaddr_in6);
		return true;
	}
	// Left over are IPv6 addresses on an IPv4 socket and other families.
	return false;
}

} // namespace

// Shared with the resolving thread, which may outlive the socket.
struct UDPSocket::SResolution {
	// Stored last with release and loaded with acquire, so once Poll sees true, the code and the
	// addresses are complete. Until then only the thread may touch them.
	std::atomic<bool> m_bDone {false};
	int m_iCode = 0;
	std::vector<SResolvedAddress> m_aAddresses;
};

// Copies the family out, as the byte vector is not a typed socket address. A record too short to
// hold one gives AF_UNSPEC, which FinishResolution skips.
int SResolvedAddress::Family() const {
	if (m_aBytes.size() < sizeof(sa_family_t))
		return AF_UNSPEC;
	sa_family_t family;
	std::memcpy(&family, m_aBytes.data(), sizeof(family));
	return family;
}

void SetUDPResolver(PFNResolveHost pfnResolve) {
	s_pfnResolve.store(pfnResolve ? pfnResolve : &ResolveWithGetAddrInfo);
}

String ErrorText(int error) {
	char buffer[256] = {};
	// The GNU form answers its own text, which may not be the buffer.
	const char* text = strerror_r(error, buffer, sizeof(buffer));
	return String(text ? text : "unknown error");
}

UDPSocket::UDPSocket(IUDPSocketDelegate* pDelegate) : m_pDelegate(pDelegate) {}

UDPSocket::~UDPSocket() { Stop(); }

void UDPSocket::StartConnectedToHostName(const char* host, UI16 port) {
	// A non-zero port marks a start under way or done; Stop sets it back to 0.
	if (m_uiPort != 0)
		return;
	// A missing name is reported at once, inside this call, without a thread.
	if (!host || !host[0]) {
		SSocketError error;
		error.m_eDomain = SSocketError::DOMAIN_NETWORK;
		error.m_iCode = SSocketError::RESOLUTION_FAILED;
		error.m_iLookupCode = EAI_NONAME;
		error.m_Text = String(gai_strerror(EAI_NONAME));
		StopWithError(error);
		return;
	}
	m_uiPort = port;
	m_HostAddress = SSocketAddress();
	std::shared_ptr<SResolution> spResolution = std::make_shared<SResolution>();
	m_spResolution = spResolution;
	// Read here, so a later SetUDPResolver does not affect this start.
	const PFNResolveHost pfnResolve = s_pfnResolve.load();
	// The thread holds its own reference to the record and its own copy of the name, and never
	// touches the socket object, which may be gone by the time it ends.
	std::thread([spResolution, name = std::string(host), port, pfnResolve]() {
		spResolution->m_iCode = pfnResolve(name, port, spResolution->m_aAddresses);
		spResolution->m_bDone.store(true, std::memory_order_release);
	}).detach();
}

// Tries one address with a fresh descriptor. The members are set only on success; each failure
// after the descriptor is made closes it, so the next address starts clean.
bool UDPSocket::Connect(const SResolvedAddress& address, int& error) {
	sockaddr_storage given = {};
	std::memcpy(&given, address.m_aBytes.data(), std::min(address.m_aBytes.size(), sizeof(given)));
	int fd = socket(AF_INET6, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
	bool ipv6 = fd >= 0;
	if (ipv6) {
		// Mapped IPv4 peers need a socket that takes both families.
		const int no = 0;
		setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof(no));
	} else {
		fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
	}
	if (fd < 0) {
		error = errno;
		return false;
	}
	sockaddr_storage target;
	socklen_t size = 0;
	if (!AddressForSocket(given, ipv6, target, size)) {
		error = EAFNOSUPPORT;
		close(fd);
		return false;
	}
	// The port the caller asked for, whatever the resolver filled in.
	const UI16 port = htons(m_uiPort);
	// The port sits two bytes in for both IPv4 and IPv6 addresses, so one copy serves either.
	std::memcpy(reinterpret_cast<byte*>(&target) + 2, &port, 2);
	if (connect(fd, reinterpret_cast<sockaddr*>(&target), size) != 0) {
		error = errno;
		close(fd);
		return false;
	}
	// Read back from the socket, so an IPv4 host on an IPv6 socket shows in its mapped form.
	sockaddr_storage peer = {};
	socklen_t peerSize = sizeof(peer);
	getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize);
	m_iSocket = fd;
	m_bIPv6 = ipv6;
	m_HostAddress = AddressOf(reinterpret_cast<sockaddr*>(&peer));
	return true;
}

void UDPSocket::FinishResolution() {
	std::shared_ptr<SResolution> spResolution;
	// Taking the record out of the member keeps the next Poll from finishing it twice.
	spResolution.swap(m_spResolution);
	SSocketError error;
	if (spResolution->m_iCode != 0) {
		error.m_eDomain = SSocketError::DOMAIN_NETWORK;
		error.m_iCode = SSocketError::RESOLUTION_FAILED;
		error.m_iLookupCode = spResolution->m_iCode;
		error.m_Text = String(gai_strerror(spResolution->m_iCode));
		StopWithError(error);
		return;
	}
	// Stays 0 when the list is empty or holds only skipped families, which gives
	// NO_USABLE_ADDRESS. Otherwise the last failed attempt's errno is reported, such as
	// EAFNOSUPPORT for an IPv6 address on an IPv4 socket.
	int lastError = 0;
	for (const SResolvedAddress& address : spResolution->m_aAddresses) {
		const int family = address.Family();
		if (family != AF_INET && family != AF_INET6)
			continue;
		if (Connect(address, lastError))
			break;
	}
	if (m_iSocket < 0) {
		if (lastError) {
			error = PosixError(lastError);
		} else {
			error.m_eDomain = SSocketError::DOMAIN_NETWORK;
			error.m_iCode = SSocketError::NO_USABLE_ADDRESS;
			error.m_Text = String("no usable address");
		}
		StopWithError(error);
		return;
	}
	// Set before the delegate is told, so it can call SendData from inside DidStartWithAddress.
	m_bConnected = true;
	if (m_pDelegate)
		m_pDelegate->DidStartWithAddress(this, m_HostAddress);
}

void UDPSocket::SendData(const byte* pData, UI32 size) {
	if (!m_bConnected)
		return;
	const ssize_t sent = send(m_iSocket, pData, size, MSG_NOSIGNAL);
	if (!m_pDelegate)
		return;
	// A result of 0 counts as a failure with EPIPE, so an empty datagram is never reported as
	// sent.
	if (sent > 0)
		m_pDelegate->DidSendData(this, m_HostAddress);
	else
		m_pDelegate->DidFailToSendData(this, m_HostAddress, PosixError(sent < 0 ? errno : EPIPE));
}

// Unlike SendData, this reports a missing socket to the delegate, as EBADF. The first error found
// is kept: a host that is not numeric gives EINVAL even when there is no socket.
void UDPSocket::SendDataToAddress(const byte* pData, UI32 size, const SSocketAddress& to) {
	sockaddr_storage given = {};
	const char* host = to.m_Host.GetText() ? to.m_Host.GetText() : "";
	sockaddr_in* p4 = reinterpret_cast<sockaddr_in*>(&given);
	sockaddr_in6* p6 = reinterpret_cast<sockaddr_in6*>(&given);
	int error = 0;
	if (inet_pton(AF_INET, host, &p4->sin_addr) == 1) {
		p4->sin_family = AF_INET;
		p4->sin_port = htons(to.m_uiPort);
	} else if (inet_pton(AF_INET6, host, &p6->sin6_addr) == 1) {
		p6->sin6_family = AF_INET6;
		p6->sin6_port = htons(to.m_uiPort);
	} else {
		error = EINVAL;
	}
	sockaddr_storage target;
	socklen_t targetSize = 0;
	if (!error && m_iSocket < 0)
		error = EBADF;
	if (!error && !AddressForSocket(given, m_bIPv6, target, targetSize))
		error = EAFNOSUPPORT;
	if (!error) {
		const ssize_t sent =
			sendto(m_iSocket, pData, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&target), targetSize);
		error = sent > 0 ? 0 : (sent < 0 ? errno : EPIPE);
	}
	if (!m_pDelegate)
		return;
	if (!error)
		m_pDelegate->DidSendData(this, to);
	else
		m_pDelegate->DidFailToSendData(this, to, PosixError(error));
}

// Does one stage per call: the Poll that finishes a resolution reads no datagrams.
void UDPSocket::Poll() {
	if (m_spResolution && m_spResolution->m_bDone.load(std::memory_order_acquire)) {
		FinishResolution();
		// A failed start told the delegate last, which may have deleted this.
		return;
	}
	if (m_iSocket < 0)
		return;
	// Allocated at the first Poll with an open socket and then kept. The size exceeds the largest
	// UDP payload, so no datagram is cut.
	if (m_aBuffer.size() != MAX_DATAGRAM)
		m_aBuffer.resize(MAX_DATAGRAM);
	// A delegate may stop the socket while it hears a datagram; a flood
	// waits for the next frame.
	for (int i = 0; i < MAX_DATAGRAMS_PER_POLL && m_iSocket >= 0; ++i) {
		sockaddr_storage from = {};
		// recvfrom overwrites the size, so it is set anew for each datagram.
		socklen_t fromSize = sizeof(from);
		const ssize_t got = recvfrom(m_iSocket, m_aBuffer.data(), m_aBuffer.size(), MSG_DONTWAIT,
			reinterpret_cast<sockaddr*>(&from), &fromSize);
		if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
			return;
		if (got <= 0) {
			// An empty datagram is no data: the peer's end, as a broken pipe.
			const int code = got == 0 ? EPIPE : errno;
			if (m_pDelegate && code)
				m_pDelegate->DidReceiveError(this, PosixError(code));
			// An error ends this Poll but leaves the socket open; an empty datagram only uses up
			// one of the 64 rounds.
			if (got < 0)
				return;
			continue;
		}
		if (m_pDelegate)
			m_pDelegate->DidReceiveData(this, m_aBuffer.data(), UI32(got), AddressOf(reinterpret_cast<sockaddr*>(&from)));
	}
}

// Can be called repeatedly: the descriptor is closed once and then set to -1.
void UDPSocket::Stop() {
	// A resolution still running finishes into its own record and is lost.
	m_spResolution.reset();
	if (m_iSocket >= 0)
		close(m_iSocket);
	m_iSocket = -1;
	m_bConnected = false;
	m_uiPort = 0;
	m_HostAddress = SSocketAddress();
}

// Stops first, so the delegate finds the port at 0 and may start again from its callback. Nothing
// may touch a member after the call, since the delegate may have deleted the socket.
void UDPSocket::StopWithError(const SSocketError& error) {
	Stop();
	IUDPSocketDelegate* pDelegate = m_pDelegate;
	if (pDelegate)
		pDelegate->DidStopWithError(this, error);
}

} // namespace vorn
