// Feeds the input to the internet timer as a server's reply while a
// device waits. Must hold: only a well-formed server reply of at least 48
// bytes reaches the device, every reply clears the waiter, and a second
// request while one waits changes nothing. The request goes to a socket of
// this program on 127.0.0.1, never further.
#include "engine/platform/time/InternetTimer.h"
#include "engine/platform/time/TimeDeviceIOS.h"

#include "tests/platform/net/LoopbackPeer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class CDelegate : public vorn::ios::ITimeDeviceIOSDelegate {
public:
	void OnInternetTime(vorn::I64 milliseconds) override {
		++m_iCalls;
		m_iLast = milliseconds;
	}
	int m_iCalls = 0;
	vorn::I64 m_iLast = 0;
};

// A bound socket on 127.0.0.1 that takes the requests; its port.
unsigned short LocalSink() {
	static unsigned short s_uiPort = 0;
	if (s_uiPort)
		return s_uiPort;
	vorn::test::BindLoopbackSocket(s_uiPort, 0);
	return s_uiPort;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 1500)
		return 0;
	vorn::VORNInternetTimer& timer = vorn::VORNInternetTimer::sharedInstance();
	timer.SetHost("127.0.0.1", LocalSink());
	CDelegate first, second;
	timer.UpdateTime(&first);
	timer.UpdateTime(&second);
	if (!timer.GetSocket() || timer.GetWaitingDelegate() != &first)
		return 0; // the local socket failed; nothing to check
	// The bytes in a buffer of their own size, so a read past them is seen.
	std::vector<vorn::byte> datagram(data, data + size);
	vorn::I64 expected = 0;
	const bool valid = vorn::VORNInternetTimer::ReadReply(datagram.data(), vorn::UI32(size), expected);
	if (valid && size < vorn::VORNInternetTimer::NTP_PACKET_SIZE)
		__builtin_trap();
	// The host's address arrives with the socket's start on a later poll; the
	// timer reads only the bytes.
	const vorn::SSocketAddress from {"127.0.0.1", LocalSink()};
	timer.DidReceiveData(timer.GetSocket(), datagram.data(), vorn::UI32(size), from);
	if (timer.GetWaitingDelegate() != nullptr || second.m_iCalls != 0)
		__builtin_trap();
	if (first.m_iCalls != (valid ? 1 : 0) || (valid && first.m_iLast != expected))
		__builtin_trap();
	return 0;
}
