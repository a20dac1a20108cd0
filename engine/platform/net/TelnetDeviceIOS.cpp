#include "engine/platform/net/TelnetDeviceIOS.h"

#include "engine/core/containers/Array.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorn::ios {

namespace {
constexpr UI32 READ_CHUNK = 4096;
const char* const kIncomingCall = "Incoming call! Closing old connection and setting up new!";
const char* const kTooLong = "telnet: line too long, dropped\r\n";
const char* const kQueueFull = "telnet: output queue full, oldest text dropped\r\n";
} // namespace

struct CTelnetDeviceIOS::sImpl : public CTelnetLineParser::ISink {
	explicit sImpl(CTelnetDeviceIOS* pOwner) : m_pOwner(pOwner) {}

	void OnLine(String& line) override { m_pOwner->m_OnLine.Raise(line); }
	void OnLineTooLong() override { m_pOwner->Send(String(kTooLong)); }

	void CloseClient() {
		if (m_iClient >= 0)
			close(m_iClient);
		m_iClient = -1;
		m_bGreetingDue = false;
		m_Parser.Clear();
	}
	void CloseListener() {
		if (m_iListener >= 0)
			close(m_iListener);
		m_iListener = -1;
	}

	void Queue(const String& text) {
		if (text.GetLength() <= 0)
			return;
		m_aOutQueue.Add(text);
		m_uiQueued += UI32(text.GetLength());
		// The oldest texts go first; one notice per overflow tells the
		// client that something is missing.
		bool dropped = false;
		while (m_uiQueued > MAX_QUEUED && m_aOutQueue.GetCount() > 1) {
			m_uiQueued -= UI32(m_aOutQueue[0].GetLength()) - m_uiHeadOffset;
			m_uiHeadOffset = 0;
			m_aOutQueue.RemoveAt(0);
			dropped = true;
		}
		if (dropped && !m_bOverflowNoticed) {
			m_bOverflowNoticed = true;
			const String notice(kQueueFull);
			m_aOutQueue.Insert(0, notice);
			m_uiQueued += UI32(notice.GetLength());
		}
	}

	// As much as the client takes now; an unwritten tail stays first.
	void Flush() {
		while (m_iClient >= 0 && !m_bGreetingDue && m_aOutQueue.GetCount() > 0) {
			const String& text = m_aOutQueue[0];
			const UI32 left = UI32(text.GetLength()) - m_uiHeadOffset;
			const ssize_t written = send(m_iClient, text.GetText() + m_uiHeadOffset, left, MSG_NOSIGNAL | MSG_DONTWAIT);
			if (written < 0) {
				if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
					return;
				CloseClient();
				return;
			}
			m_uiQueued -= UI32(written);
			if (UI32(written) < left) {
				m_uiHeadOffset += UI32(written);
				return;
			}
			m_uiHeadOffset = 0;
			m_aOutQueue.RemoveAt(0);
		}
		if (m_aOutQueue.GetCount() == 0)
			m_bOverflowNoticed = false;
	}

	void Accept() {
		const int client = accept4(m_iListener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
		if (client < 0)
			return;
		if (m_iClient >= 0) {
			m_pOwner->Send(String(kIncomingCall));
			std::fprintf(stderr, "CTelnetDeviceIOS: %s\n", kIncomingCall);
		}
		CloseClient();
		m_iClient = client;
		// The greeting goes after what is already queued, at the first
		// writable poll.
		m_bGreetingDue = true;
	}

	void Read() {
		byte buffer[READ_CHUNK];
		for (;;) {
			const ssize_t got = recv(m_iClient, buffer, sizeof(buffer), MSG_DONTWAIT);
			if (got > 0) {
				m_Parser.Feed(buffer, UI32(got), *this);
				if (m_iClient < 0)
					return;
				continue;
			}
			if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
				return;
			// End of stream or an error: this client only.
			CloseClient();
			return;
		}
	}

	CTelnetDeviceIOS* m_pOwner;
	int m_iListener = -1;
	int m_iClient = -1;
	bool m_bGreetingDue = false;
	bool m_bOverflowNoticed = false;
	CTelnetLineParser m_Parser;
	TArray<String> m_aOutQueue;
	UI32 m_uiHeadOffset = 0;
	UI32 m_uiQueued = 0;
};

CTelnetDeviceIOS::CTelnetDeviceIOS() : m_pImpl(new sImpl(this)) {}

CTelnetDeviceIOS::~CTelnetDeviceIOS() {
	Close();
	delete m_pImpl;
}

bool CTelnetDeviceIOS::Open(int port) {
	const int tries = port == 0 ? 1 : PORT_SEARCH;
	for (int i = 0; i < tries; ++i) {
		Close();
		const int candidate = port + i;
		if (candidate < 0 || candidate > 65535)
			break;
		const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
		if (fd < 0)
			return false;
		const int yes = 1;
		setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
		sockaddr_in address = {};
		address.sin_family = AF_INET;
		address.sin_port = htons(UI16(candidate));
		address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 4) != 0) {
			close(fd);
			continue;
		}
		socklen_t size = sizeof(address);
		getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
		m_pImpl->m_iListener = fd;
		m_iPort = ntohs(address.sin_port);
		char text[INET_ADDRSTRLEN] = {};
		inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
		m_sAddress = String(text);
		return true;
	}
	return false;
}

void CTelnetDeviceIOS::Close() {
	m_pImpl->CloseClient();
	m_pImpl->CloseListener();
	m_iPort = 0;
}

bool CTelnetDeviceIOS::HasClient() const { return m_pImpl->m_iClient >= 0; }

UI32 CTelnetDeviceIOS::GetQueuedBytes() const { return m_pImpl->m_uiQueued; }

void CTelnetDeviceIOS::Update() {
	sImpl& impl = *m_pImpl;
	if (impl.m_iListener < 0)
		return;
	pollfd fds[2] = {};
	fds[0].fd = impl.m_iListener;
	fds[0].events = POLLIN;
	nfds_t count = 1;
	if (impl.m_iClient >= 0) {
		fds[1].fd = impl.m_iClient;
		fds[1].events = POLLIN;
		if (impl.m_bGreetingDue || impl.m_aOutQueue.GetCount() > 0)
			fds[1].events |= POLLOUT;
		count = 2;
	}
	if (poll(fds, count, 0) <= 0)
		return;
	if (count == 2) {
		// The connection's first writable poll is its opening: the greeting
		// goes behind what waited for a client, ahead of any answer to what
		// the client typed.
		if (impl.m_bGreetingDue && (fds[1].revents & POLLOUT)) {
			impl.m_bGreetingDue = false;
			String greeting;
			greeting.Format("Connected to TelnetDeviceIOS( port: %d)...\r\n", m_iPort);
			impl.Queue(greeting);
		}
		if (fds[1].revents & (POLLIN | POLLHUP | POLLERR))
			impl.Read();
		if (impl.m_iClient >= 0 && (fds[1].revents & POLLOUT))
			impl.Flush();
	}
	if (fds[0].revents & POLLIN)
		impl.Accept();
}

void CTelnetDeviceIOS::Send(const String& text) {
	m_pImpl->Queue(text);
	m_pImpl->Flush();
}

void CTelnetDeviceIOS::SendInputLine() { Send(m_pImpl->m_Parser.GetPendingLine()); }

} // namespace vorn::ios
