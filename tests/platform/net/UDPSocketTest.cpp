// The UDP socket against a peer on 127.0.0.1 (whole datagrams both ways, an
// empty one, restarts), its resolution failures through test resolvers (no
// name server is asked), and the ads device's queued events.
#include "engine/platform/net/AdDevice.h"
#include "engine/platform/net/UDPSocket.h"
#include "tests/platform/net/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace vorn;

namespace {

class CRecordingDelegate : public IUDPSocketDelegate {
public:
	void DidStartWithAddress(UDPSocket*, const SSocketAddress& address) override {
		m_aCalls.push_back(std::string("start ") + address.m_Host.GetText());
	}
	void DidReceiveData(UDPSocket*, const byte* pData, UI32 size, const SSocketAddress&) override {
		m_aCalls.push_back("data " + std::to_string(size));
		m_Data.assign(reinterpret_cast<const char*>(pData), size);
	}
	void DidSendData(UDPSocket*, const SSocketAddress&) override { m_aCalls.push_back("sent"); }
	void DidFailToSendData(UDPSocket*, const SSocketAddress&, const SSocketError& error) override {
		m_aCalls.push_back("send failed " + std::to_string(error.m_iCode));
	}
	void DidReceiveError(UDPSocket*, const SSocketError& error) override {
		m_aCalls.push_back("receive error " + std::to_string(error.m_iCode));
	}
	void DidStopWithError(UDPSocket* pSocket, const SSocketError& error) override {
		m_aCalls.push_back("stopped " + std::to_string(error.m_iCode) + " " + std::to_string(error.m_iLookupCode));
		if (m_bDeleteOnStop)
			delete pSocket;
	}
	std::vector<std::string> m_aCalls;
	std::string m_Data;
	bool m_bDeleteOnStop = false;
};

// Polls until the delegate heard that many calls (or 5 s passed).
void PollFor(UDPSocket& socket, CRecordingDelegate& delegate, size_t calls) {
	for (int i = 0; i < 2500 && delegate.m_aCalls.size() < calls; ++i) {
		socket.Poll();
		usleep(2000);
	}
}

int FailingResolver(const std::string&, UI16, std::vector<SResolvedAddress>&) { return EAI_NONAME; }

int LocalOnlyResolver(const std::string&, UI16, std::vector<SResolvedAddress>& out) {
	SResolvedAddress local;
	local.m_aBytes.assign(16, 0);
	const sa_family_t family = AF_UNIX;
	std::memcpy(local.m_aBytes.data(), &family, sizeof(family));
	out.push_back(local);
	return 0;
}

struct SResolverScope {
	explicit SResolverScope(PFNResolveHost pfn) { SetUDPResolver(pfn); }
	~SResolverScope() { SetUDPResolver(nullptr); }
};

} // namespace

TEST(UDPSocketTest, SendsToItsHostAndHearsOnlyItsHost) {
	unsigned short port = 0, strangerPort = 0;
	const int peer = test::BindLoopbackSocket(port);
	const int stranger = test::BindLoopbackSocket(strangerPort);
	CRecordingDelegate delegate;
	UDPSocket socket(&delegate);
	EXPECT_EQ(socket.GetHostAddress(), nullptr);
	EXPECT_EQ(socket.GetPort(), 0);
	socket.StartConnectedToHostName("127.0.0.1", port);
	// Nothing goes before the start, and nothing is reported.
	socket.SendData(reinterpret_cast<const byte*>("early"), 5);
	// A second start while the first resolves changes nothing.
	socket.StartConnectedToHostName("127.0.0.1", strangerPort);
	PollFor(socket, delegate, 1);
	ASSERT_NE(socket.GetHostAddress(), nullptr);
	const std::string start = delegate.m_aCalls.at(0);
	// An IPv6 socket where the system has one, reaching the peer as mapped.
	EXPECT_TRUE(start == "start ::ffff:127.0.0.1" || start == "start 127.0.0.1") << start;
	EXPECT_EQ(socket.GetHostAddress()->m_uiPort, port);
	EXPECT_EQ(socket.GetPort(), port);
	socket.StartConnectedToHostName("127.0.0.1", strangerPort);
	EXPECT_EQ(socket.GetPort(), port);

	const std::string big(60000, 'q');
	socket.SendData(reinterpret_cast<const byte*>(big.data()), UI32(big.size()));
	std::vector<char> buffer(65536);
	sockaddr_in6 from = {};
	socklen_t size = sizeof(from);
	ASSERT_EQ(recvfrom(peer, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &size), 60000);
	// A datagram from another port never reaches a connected socket; the
	// peer's come whole, an empty one as a broken pipe.
	sendto(stranger, "forged", 6, 0, reinterpret_cast<sockaddr*>(&from), size);
	sendto(peer, big.data(), big.size(), 0, reinterpret_cast<sockaddr*>(&from), size);
	sendto(peer, "", 0, 0, reinterpret_cast<sockaddr*>(&from), size);
	PollFor(socket, delegate, 4);
	EXPECT_EQ(delegate.m_aCalls, (std::vector<std::string> {start, "sent", "data 60000", "receive error 32"}));
	EXPECT_TRUE(delegate.m_Data == big);
	socket.Stop();
	EXPECT_EQ(socket.GetPort(), 0);
	socket.SendData(reinterpret_cast<const byte*>("late"), 4);
	EXPECT_EQ(delegate.m_aCalls.size(), 4u);

	// A stopped socket starts again, and sends to any numeric address.
	socket.StartConnectedToHostName("127.0.0.1", port);
	PollFor(socket, delegate, 5);
	ASSERT_NE(socket.GetHostAddress(), nullptr);
	SSocketAddress to;
	to.m_Host = "127.0.0.1";
	to.m_uiPort = strangerPort;
	socket.SendDataToAddress(reinterpret_cast<const byte*>("hi"), 2, to);
	EXPECT_EQ(delegate.m_aCalls.back(), "sent");
	EXPECT_EQ(recv(stranger, buffer.data(), buffer.size(), 0), 2);
	close(peer);
	close(stranger);
}

TEST(UDPSocketTest, ResolutionFailuresStopTheSocket) {
	CRecordingDelegate delegate;
	{
		SResolverScope failing(&FailingResolver);
		UDPSocket socket(&delegate);
		socket.StartConnectedToHostName("time.example", 123);
		EXPECT_EQ(socket.GetPort(), 123);
		PollFor(socket, delegate, 1);
		EXPECT_EQ(socket.GetPort(), 0);
	}
	{
		SResolverScope local(&LocalOnlyResolver);
		UDPSocket socket(&delegate);
		socket.StartConnectedToHostName("time.example", 123);
		PollFor(socket, delegate, 2);
	}
	const std::string failed = "stopped 2 " + std::to_string(EAI_NONAME);
	EXPECT_EQ(delegate.m_aCalls, (std::vector<std::string> {failed, "stopped 1 0"}));
	// No name at all fails at once; the delegate may delete the socket then.
	delegate.m_bDeleteOnStop = true;
	UDPSocket* pSocket = new UDPSocket(&delegate);
	pSocket->StartConnectedToHostName("", 123);
	EXPECT_EQ(delegate.m_aCalls.back(), failed);
}

TEST(AdDeviceTest, EventsFromOtherThreadsArriveWhenDelivered) {
	CAdDevice device;
	EXPECT_STREQ(device.GetClassDesc()->pszName, "vorn::CAdDevice");
	struct SListener {
		void On(Event_AdDisplayed& e) { m_iSum += e.m_iValue; }
		int m_iSum = 0;
		TEventListener<Event_AdDisplayed> m_Listener;
	} listener;
	listener.m_Listener.Subscribe(device.m_OnAdDisplayed, &listener, &SListener::On);
	std::thread provider([&device]() { device.m_OnAdDisplayed.Raise(Event_AdDisplayed{5}); });
	provider.join();
	EXPECT_EQ(listener.m_iSum, 0);
	device.DeliverEvents();
	EXPECT_EQ(listener.m_iSum, 5);
}
