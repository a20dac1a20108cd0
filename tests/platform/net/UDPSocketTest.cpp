// The UDP socket against a peer on 127.0.0.1, its failures, and the ads
// device's queued events.
#include "engine/platform/net/AdDevice.h"
#include "engine/platform/net/UDPSocket.h"
#include "tests/platform/net/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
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
		m_aCalls.push_back("data " + std::string(reinterpret_cast<const char*>(pData), size));
	}
	void DidSendData(UDPSocket*, const SSocketAddress&) override { m_aCalls.push_back("sent"); }
	void DidFailToSendData(UDPSocket*, const SSocketAddress&, const String&) override {
		m_aCalls.push_back("send failed");
	}
	void DidReceiveError(UDPSocket*, const String&) override { m_aCalls.push_back("receive error"); }
	void DidStopWithError(UDPSocket*, const String&) override { m_aCalls.push_back("stopped"); }
	std::vector<std::string> m_aCalls;
};

} // namespace

TEST(UDPSocketTest, SendsToItsHostAndHearsOnlyItsHost) {
	unsigned short port = 0, strangerPort = 0;
	const int peer = test::BindLoopbackSocket(port);
	const int stranger = test::BindLoopbackSocket(strangerPort);
	CRecordingDelegate delegate;
	UDPSocket socket(&delegate);
	EXPECT_EQ(socket.GetHostAddress(), nullptr);
	socket.StartConnectedToHostName("127.0.0.1", port);
	ASSERT_NE(socket.GetHostAddress(), nullptr);
	EXPECT_EQ(socket.GetHostAddress()->m_uiPort, port);
	socket.SendData(reinterpret_cast<const byte*>("ping"), 4);

	char buffer[16];
	sockaddr_in from = {};
	socklen_t size = sizeof(from);
	ASSERT_EQ(recvfrom(peer, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &size), 4);
	// A datagram from another port never reaches a connected socket.
	sendto(stranger, "forged", 6, 0, reinterpret_cast<sockaddr*>(&from), size);
	sendto(peer, "pong", 4, 0, reinterpret_cast<sockaddr*>(&from), size);
	for (int i = 0; i < 500 && delegate.m_aCalls.size() < 3; ++i) {
		socket.Poll();
		usleep(2000);
	}
	EXPECT_EQ(delegate.m_aCalls, (std::vector<std::string>{"start 127.0.0.1", "sent", "data pong"}));
	socket.Stop();
	socket.SendData(reinterpret_cast<const byte*>("late"), 4);
	EXPECT_EQ(delegate.m_aCalls.back(), "send failed");
	close(peer);
	close(stranger);
}

TEST(UDPSocketTest, NoHostStopsTheSocket) {
	CRecordingDelegate delegate;
	UDPSocket socket(&delegate);
	socket.StartConnectedToHostName("", 123);
	socket.StartConnectedToHostName(nullptr, 123);
	EXPECT_EQ(delegate.m_aCalls, (std::vector<std::string>{"stopped", "stopped"}));
	EXPECT_EQ(socket.GetHostAddress(), nullptr);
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
