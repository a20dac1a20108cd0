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
const char* const kTokenAsked = "telnet: type the token the program printed at start-up\r\n";
const char* const kTokenAccepted = "telnet: token accepted\r\n";
const char* const kTokenWrong = "telnet: wrong token, connection closed\r\n";

// "METHOD TARGET HTTP/x": a browser's request, which a page can aim at any
// port of this machine.
bool IsHttpRequestLine(const String& line) {
	const char* p = line.GetText();
	const char* method = p;
	while (*p >= 'A' && *p <= 'Z')
		++p;
	if (p == method || *p != ' ')
		return false;
	while (*p == ' ')
		++p;
	const char* target = p;
	while (*p && *p != ' ')
		++p;
	if (p == target)
		return false;
	while (*p == ' ')
		++p;
	return p[0] == 'H' && p[1] == 'T' && p[2] == 'T' && p[3] == 'P' && p[4] == '/';
}

// The line without its CR or LF.
String BareLine(const String& line) {
	I32 n = line.GetLength();
	while (n > 0 && (line[n - 1] == '\r' || line[n - 1] == '\n'))
		--n;
	String bare;
	bare.Assign(line.GetText(), n);
	return bare;
}
} // namespace

struct CTelnetDeviceIOS::sImpl : public CTelnetLineParser::ISink {
	explicit sImpl(CTelnetDeviceIOS* pOwner) : m_pOwner(pOwner) {}

	void OnLine(String& line) override {
		// The rest of a read that closed the client is not the next one's.
		if (m_iClient < 0)
			return;
		const String bare = BareLine(line);
		if (!m_bSeenLine && IsHttpRequestLine(bare)) {
			std::fprintf(stderr, "CTelnetDeviceIOS: an HTTP request was refused\n");
			CloseClient();
			return;
		}
		if (!bare.IsEmpty())
			m_bSeenLine = true;
		if (!m_bAuthorised) {
			if (bare.IsEmpty())
				return;
			if (bare.Equals(m_strToken, false)) {
				m_bAuthorised = true;
				m_bAfterToken = true;
				m_strPreface.Append(kTokenAccepted);
				Flush();
				return;
			}
			m_strPreface.Append(kTokenWrong);
			Flush();
			CloseClient();
			return;
		}
		// The LF of the token's CR LF ends an empty line of its own.
		const bool bTokenEnd = m_bAfterToken && line == String("\n");
		m_bAfterToken = false;
		if (!bTokenEnd)
			m_pOwner->m_OnLine.Raise(line);
	}
	void OnLineTooLong() override { m_pOwner->Send(String(kTooLong)); }

	void CloseClient() {
		if (m_iClient >= 0)
			close(m_iClient);
		m_iClient = -1;
		m_bGreetingDue = false;
		m_bSeenLine = false;
		m_bAuthorised = false;
		m_bAfterToken = false;
		m_strPreface = String();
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

	// What goes to the client ahead of the queue, authorised or not: the
	// greeting and the token's answers.
	bool FlushPreface() {
		while (m_iClient >= 0 && m_strPreface.GetLength() > 0) {
			const ssize_t written = send(m_iClient, m_strPreface.GetText(), size_t(m_strPreface.GetLength()),
				MSG_NOSIGNAL | MSG_DONTWAIT);
			if (written < 0) {
				if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
					CloseClient();
				return false;
			}
			m_strPreface.Erase(0, I32(written));
		}
		return m_iClient >= 0;
	}

	// As much as the client takes now; an unwritten tail stays first.
	void Flush() {
		if (!FlushPreface() || !m_bAuthorised)
			return;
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
		m_bAuthorised = m_strToken.IsEmpty();
		// The greeting goes after what is already queued, at the first
		// writable poll; before the token, ahead of it, which waits.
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
	// The client typed a line that was not empty; the first is checked for
	// an HTTP request.
	bool m_bSeenLine = false;
	bool m_bAuthorised = false;
	bool m_bAfterToken = false;
	String m_strToken;
	String m_strPreface;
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
		if (impl.m_bGreetingDue || impl.m_aOutQueue.GetCount() > 0 || impl.m_strPreface.GetLength() > 0)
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
			if (impl.m_bAuthorised) {
				impl.Queue(greeting);
			} else {
				impl.m_strPreface.Append(greeting);
				impl.m_strPreface.Append(kTokenAsked);
			}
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

void CTelnetDeviceIOS::SetToken(const String& token) { m_pImpl->m_strToken = token; }

void CTelnetDeviceIOS::SendInputLine() { Send(m_pImpl->m_Parser.GetPendingLine()); }

} // namespace vorn::ios
