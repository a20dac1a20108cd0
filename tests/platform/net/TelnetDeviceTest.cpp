// The telnet console: the line parser against the client's bytes however the
// reads cut them, and the device on 127.0.0.1 with real clients: the port
// search, the greeting, texts queued before a client, a second client, a
// client that leaves, a long paste and a slow reader.
#include "engine/platform/net/TelnetDeviceIOS.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace vorn;

namespace {

struct SLines : CTelnetLineParser::ISink {
	void OnLine(String& line) override { m_aLines.emplace_back(line.GetText(), size_t(line.GetLength())); }
	void OnLineTooLong() override { ++m_iTooLong; }
	std::vector<std::string> m_aLines;
	int m_iTooLong = 0;
};

std::vector<std::string> ParseWhole(const std::string& bytes) {
	CTelnetLineParser parser;
	SLines lines;
	parser.Feed(reinterpret_cast<const byte*>(bytes.data()), UI32(bytes.size()), lines);
	return lines.m_aLines;
}

std::vector<std::string> ParseByteByByte(const std::string& bytes) {
	CTelnetLineParser parser;
	SLines lines;
	for (char c : bytes)
		parser.Feed(reinterpret_cast<const byte*>(&c), 1, lines);
	return lines.m_aLines;
}

// A client of the device: a blocking socket on 127.0.0.1 whose reads step the
// device while they wait.
class CClient {
public:
	CClient(ios::CTelnetDeviceIOS& device, int port) : m_Device(device) {
		m_iFd = socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in address = {};
		address.sin_family = AF_INET;
		address.sin_port = htons(UI16(port));
		address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		m_bConnected = connect(m_iFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
	}
	~CClient() { Close(); }
	void Close() {
		if (m_iFd >= 0)
			close(m_iFd);
		m_iFd = -1;
	}
	void Write(const std::string& bytes) { ASSERT_EQ(send(m_iFd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size())); }
	// Steps the device until the text holds the wanted bytes (or 5 s passed).
	std::string ReadUntil(size_t bytes, const std::string& ending = "") {
		for (int i = 0; i < 5000 && (m_Text.size() < bytes || (!ending.empty() && !EndsWith(ending))); ++i) {
			m_Device.Update();
			pollfd fd = {m_iFd, POLLIN, 0};
			if (poll(&fd, 1, 1) > 0) {
				char buffer[65536];
				const ssize_t got = recv(m_iFd, buffer, sizeof(buffer), 0);
				if (got <= 0)
					break;
				m_Text.append(buffer, size_t(got));
			}
		}
		return m_Text;
	}
	std::string Take() {
		std::string text;
		text.swap(m_Text);
		return text;
	}
	bool EndsWith(const std::string& ending) const {
		return m_Text.size() >= ending.size() && m_Text.compare(m_Text.size() - ending.size(), ending.size(), ending) == 0;
	}

	ios::CTelnetDeviceIOS& m_Device;
	int m_iFd = -1;
	bool m_bConnected = false;
	std::string m_Text;
};

struct SReceived {
	void On(String& line) { m_aLines.emplace_back(line.GetText(), size_t(line.GetLength())); }
	std::vector<std::string> m_aLines;
	TEventListener<String> m_Listener;
};

std::string Greeting(int port) { return "Connected to TelnetDeviceIOS( port: " + std::to_string(port) + ")...\r\n"; }

void StepUntil(ios::CTelnetDeviceIOS& device, const std::function<bool()>& done) {
	for (int i = 0; i < 5000 && !done(); ++i) {
		device.Update();
		usleep(1000);
	}
}

} // namespace

TEST(TelnetLineParserTest, LinesEndAtCrOrLfWhateverTheReads) {
	const struct {
		std::string bytes;
		std::vector<std::string> lines;
	} cases[] = {
		{"dir\r\n", {"dir\r\n", "\n"}},
		{"dir\n", {"dir\n"}},
		{"dir\r", {"dir\r\n"}},
		{"ab\bc\r", {"ac\r\n"}},
		{"\b\bx\n", {"x\n"}},
		{std::string("a\0b\n", 4), {"ab\n"}},
		{"pending", {}},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(ParseWhole(c.bytes), c.lines) << c.bytes;
		EXPECT_EQ(ParseByteByByte(c.bytes), c.lines) << c.bytes;
	}
}

TEST(TelnetLineParserTest, ALineTooLongIsDroppedToItsEndOnce) {
	CTelnetLineParser parser;
	SLines lines;
	const std::string paste(20000, 'x');
	// In reads of 4096 bytes, as the device takes them.
	for (size_t at = 0; at < paste.size(); at += 4096)
		parser.Feed(reinterpret_cast<const byte*>(paste.data() + at), UI32(std::min<size_t>(4096, paste.size() - at)), lines);
	parser.Feed(reinterpret_cast<const byte*>("tail\rok\r"), 8, lines);
	EXPECT_EQ(lines.m_iTooLong, 1);
	EXPECT_EQ(lines.m_aLines, (std::vector<std::string> {"ok\r\n"}));
	// The longest line that fits is whole.
	const std::string longest(CTelnetLineParser::MAX_LINE, 'y');
	parser.Feed(reinterpret_cast<const byte*>(longest.data()), UI32(longest.size()), lines);
	parser.Feed(reinterpret_cast<const byte*>("\n"), 1, lines);
	EXPECT_EQ(lines.m_aLines.back(), longest + "\n");
	EXPECT_EQ(lines.m_iTooLong, 1);
}

TEST(TelnetDeviceTest, TheBaseDeviceDoesNothing) {
	CTelnetDevice device;
	EXPECT_FALSE(device.Open(2323));
	EXPECT_EQ(device.GetPort(), 0);
	EXPECT_EQ(std::string(device.GetAddress().GetText()), "127.0.0.1");
}

TEST(TelnetDeviceTest, ATakenPortMovesUpAndTheGreetingNamesTheBoundPort) {
	ios::CTelnetDeviceIOS first, second;
	ASSERT_TRUE(first.Open(0));
	const int taken = first.GetPort();
	ASSERT_TRUE(second.Open(taken));
	EXPECT_GT(second.GetPort(), taken);
	EXPECT_LE(second.GetPort(), taken + ios::CTelnetDeviceIOS::PORT_SEARCH);
	EXPECT_EQ(std::string(second.GetAddress().GetText()), "127.0.0.1");
	// Texts sent before a client come ahead of its greeting.
	second.Send(String("early\r\n"));
	CClient client(second, second.GetPort());
	ASSERT_TRUE(client.m_bConnected);
	const std::string expected = "early\r\n" + Greeting(second.GetPort());
	EXPECT_EQ(client.ReadUntil(expected.size()), expected);
	second.Close();
	EXPECT_EQ(second.GetPort(), 0);
}

TEST(TelnetDeviceTest, ClientsComeAndGoWhileTheListenerStays) {
	ios::CTelnetDeviceIOS device;
	ASSERT_TRUE(device.Open(0));
	const int port = device.GetPort();
	SReceived received;
	received.m_Listener.Subscribe(device.m_OnLine, &received, &SReceived::On);
	CClient first(device, port);
	first.ReadUntil(Greeting(port).size());
	first.Write("dir\r\n");
	StepUntil(device, [&] { return received.m_aLines.size() >= 2; });
	EXPECT_EQ(received.m_aLines, (std::vector<std::string> {"dir\r\n", "\n"}));

	// A second caller replaces the first, which hears why.
	CClient second(device, port);
	const std::string farewell = Greeting(port) + "Incoming call! Closing old connection and setting up new!";
	EXPECT_EQ(first.ReadUntil(farewell.size()), farewell);
	EXPECT_EQ(second.ReadUntil(Greeting(port).size()), Greeting(port));

	// A client that closes leaves the console listening.
	second.Close();
	StepUntil(device, [&] { return !device.HasClient(); });
	EXPECT_FALSE(device.HasClient());
	CClient third(device, port);
	EXPECT_EQ(third.ReadUntil(Greeting(port).size()), Greeting(port));
	device.Send(String("after\r\n"));
	EXPECT_EQ(third.ReadUntil(Greeting(port).size() + 7), Greeting(port) + "after\r\n");
}

TEST(TelnetDeviceTest, APasteTooLongIsDroppedAndASlowReaderGetsEverything) {
	ios::CTelnetDeviceIOS device;
	ASSERT_TRUE(device.Open(0));
	SReceived received;
	received.m_Listener.Subscribe(device.m_OnLine, &received, &SReceived::On);
	CClient client(device, device.GetPort());
	client.ReadUntil(Greeting(device.GetPort()).size());
	client.Take();
	client.Write(std::string(20000, 'x') + "\r\nstatus\r");
	StepUntil(device, [&] { return !received.m_aLines.empty() && received.m_aLines.back() == "status\r\n"; });
	EXPECT_EQ(received.m_aLines, (std::vector<std::string> {"\n", "status\r\n"}));
	EXPECT_EQ(client.ReadUntil(0, "dropped\r\n"), "telnet: line too long, dropped\r\n");
	client.Take();

	// A megabyte queued at once reaches a reader that takes it slowly.
	std::string sent;
	for (int i = 0; i < 1000; ++i) {
		std::string chunk(999, char('a' + i % 26));
		chunk += '\n';
		sent += chunk;
		device.Send(String(chunk.c_str()));
	}
	std::string got;
	for (int i = 0; i < 20000 && got.size() < sent.size(); ++i) {
		device.Update();
		char buffer[4096];
		const ssize_t n = recv(client.m_iFd, buffer, sizeof(buffer), MSG_DONTWAIT);
		if (n > 0)
			got.append(buffer, size_t(n));
		else
			usleep(200);
	}
	EXPECT_EQ(got.size(), sent.size());
	EXPECT_TRUE(got == sent);
	EXPECT_EQ(device.GetQueuedBytes(), 0u);
}

// With a token nothing a client types runs, and nothing queued reaches it,
// until its first line is the token; a wrong first line closes the
// connection with a notice, and a browser's request line (a web page can aim
// one at this port) closes it unread, the request's further lines with it.
TEST(TelnetDeviceTest, ATokenComesFirstAndAnHttpRequestIsClosedUnread) {
	ios::CTelnetDeviceIOS device;
	ASSERT_TRUE(device.Open(0));
	device.SetToken(String("5ec2e7"));
	const int port = device.GetPort();
	SReceived received;
	received.m_Listener.Subscribe(device.m_OnLine, &received, &SReceived::On);
	device.Send(String("early\r\n"));
	const std::string asked = Greeting(port) + "telnet: type the token the program printed at start-up\r\n";

	CClient page(device, port);
	EXPECT_EQ(page.ReadUntil(asked.size()), asked);
	page.Write("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\ndelete_all_saves\r\n");
	StepUntil(device, [&] { return !device.HasClient(); });
	EXPECT_FALSE(device.HasClient());
	EXPECT_EQ(page.ReadUntil(asked.size() + 1), asked);

	CClient stranger(device, port);
	stranger.ReadUntil(asked.size());
	stranger.Take();
	stranger.Write("\r\ndir\r\n");
	EXPECT_EQ(stranger.ReadUntil(0, "closed\r\n"), "telnet: wrong token, connection closed\r\n");
	StepUntil(device, [&] { return !device.HasClient(); });

	CClient client(device, port);
	client.ReadUntil(asked.size());
	client.Take();
	client.Write("5ec2e7\r\ndir\r\n");
	const std::string opened = "telnet: token accepted\r\nearly\r\n";
	EXPECT_EQ(client.ReadUntil(opened.size()), opened);
	StepUntil(device, [&] { return received.m_aLines.size() >= 2; });
	EXPECT_EQ(received.m_aLines, (std::vector<std::string> {"dir\r\n", "\n"}));
}
