// The HTTP upload against tests/tools/put_server.py on this machine: what
// one PUT carries, where it goes, which addresses are refused, and how
// refusals, silence, a closed port and an exit during a transfer end.
#include "engine/core/io/MemoryStream.h"
#include "engine/platform/net/UploadDeviceIOS.h"
#include "tests/platform/net/CloudTestPlatform.h"
#include "tests/platform/net/PutServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

namespace vorn {
namespace {

bool Send(CUploadDeviceIOS& device, const char* name, const std::string& bytes) {
	CMemoryStream stream(UI32(bytes.size()) + 1, true, 0);
	stream.Write(bytes.data(), UI32(bytes.size()));
	stream.Seek(0, 0);
	return device.Upload(String(name), &stream);
}

// Frames until every transfer has ended and been reported; bounded by the
// transfers' own time-outs.
void Drain(CUploadDeviceIOS& device) {
	for (int frame = 0; frame < 6000 && device.GetPendingCount() > 0; ++frame)
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	device.DeliverEvents();
}

std::string Record(const CCloudTestPlatform& platform) { return platform.Documents() + "/requests.txt"; }

TEST(UploadDevice, APutCarriesExactlyTheBytesToTheEscapedName) {
	CCloudTestPlatform platform;
	CPutServer server("ok", Record(platform));
	ASSERT_NE(server.Port(), 0);
	CUploadDeviceIOS device;
	std::string body(3000, '\0');
	for (size_t i = 0; i < body.size(); ++i)
		body[i] = char(i * 7);
	const struct {
		std::string base;
		const char* name;
		const char* path;
	} cases[] = {
		{server.Base("/internalsave/"), "TQV_camp.alpha.3", "/internalsave/TQV_camp.alpha.3"},
		{server.Base("/internalsave"), "TQV_camp.alpha.3.meta", "/internalsave/TQV_camp.alpha.3.meta"},
		{server.Base("/internalsave\\"), "x", "/internalsave\\x"},
		{server.Base("/"), "a b?c/d", "/a%20b%3Fc%2Fd"},
		// The name joins the path, not the query or the fragment.
		{server.Base("/saves/?sig=1"), "y", "/saves/y?sig=1"},
		{server.Base("/saves#top"), "z", "/saves/z"},
	};
	for (const auto& c : cases) {
		ASSERT_TRUE(device.Configure(String(c.base.c_str()))) << c.base;
		ASSERT_TRUE(Send(device, c.name, body));
	}
	// An empty stream sends nothing.
	EXPECT_FALSE(Send(device, "empty", ""));
	Drain(device);
	const std::vector<SPutRequest> requests = server.Requests();
	ASSERT_EQ(requests.size(), std::size(cases));
	for (size_t i = 0; i < requests.size(); ++i) {
		const SPutRequest& r = requests[i];
		EXPECT_EQ(r.m_Method, "PUT");
		bool found = false;
		for (const auto& c : cases)
			found = found || r.m_Path == c.path;
		EXPECT_TRUE(found) << r.m_Path;
		EXPECT_EQ(r.m_Body, body);
		// Nothing but what HTTP needs.
		std::vector<std::string> headers = r.m_aHeaders;
		std::sort(headers.begin(), headers.end());
		ASSERT_EQ(headers.size(), 2u) << ::testing::PrintToString(headers);
		EXPECT_EQ(headers[0], "Content-Length: 3000");
		EXPECT_EQ(headers[1].rfind("Host: 127.0.0.1:", 0), 0u);
	}
	EXPECT_TRUE(platform.Logged("CUploadDeviceIOS::Upload() - '" + server.Base("/internalsave/") +
		"TQV_camp.alpha.3' uploaded!"));
	EXPECT_EQ(device.GetFailedCount(), 0);
}

TEST(UploadDevice, OnlyHttpsOrThisMachinesHttpIsAccepted) {
	const struct {
		const char* base;
		bool accepted;
	} cases[] = {
		{"", false},
		{"ftp://127.0.0.1/x/", false},
		{"http://example.org/", false},
		{"http://127.0.0.1.example.org/", false},
		{"http://localhost@example.org/", false},
		{"https://", false},
		{"https://saves.example/internalsave/", true},
		{"HTTP://127.0.0.1:8080/a/", true},
		{"http://[::1]:8080/", true},
		{"http://localhost/", true},
		// The host is the one libcurl connects to: after a user part, with
		// its percent escapes decoded and its IPv6 form read.
		{"http://localhost:x@192.0.2.1/internalsave/", false},
		{"http://localhost:x@127.0.0.1/internalsave/", false},
		{"https://user:secret@saves.example/internalsave/", false},
		{"http://%6cocalhost:8080/", true},
		{"http://127.0.0.1%2eexample.org/", false},
		{"http://[0:0::1]/", true},
		{"http://[2001:db8::1]:8080/", false},
	};
	CCloudTestPlatform platform;
	CUploadDeviceIOS device;
	for (const auto& c : cases) {
		EXPECT_EQ(device.Configure(String(c.base)), c.accepted) << c.base;
		EXPECT_EQ(device.IsConfigured(), c.accepted) << c.base;
		if (!c.accepted) {
			EXPECT_FALSE(Send(device, "name", "bytes")) << c.base;
		}
	}
	// A refusal says why, and shows the address without its credentials.
	EXPECT_TRUE(platform.Logged("CUploadDeviceIOS::Configure() - 'http://192.0.2.1/internalsave/' refused: it carries a "
								"user or password"));
	EXPECT_TRUE(platform.Logged("CUploadDeviceIOS::Configure() - 'http://example.org/' refused: plain http goes to "
								"this machine only (127.0.0.1, ::1, localhost)"));
	for (const std::string& line : platform.m_aLog)
		EXPECT_EQ(line.find("secret"), std::string::npos) << line;
	EXPECT_EQ(CUploadDeviceIOS::LoggedAddress("https://h/p/n?X-Signature=secret#f"), "https://h/p/n");
}

TEST(UploadDevice, RefusalsSilenceAndAClosedPortAreLoggedAsFailures) {
	CCloudTestPlatform platform;
	{
		CPutServer server("error", Record(platform));
		CUploadDeviceIOS device;
		ASSERT_TRUE(device.Configure(String(server.Base().c_str())));
		ASSERT_TRUE(Send(device, "refused", "x"));
		Drain(device);
		EXPECT_TRUE(platform.Logged("CUploadDeviceIOS::Upload() - '" + server.Base() + "refused' failed: HTTP 500"));
		EXPECT_FALSE(platform.Logged("uploaded!"));
		EXPECT_EQ(device.GetFailedCount(), 1);
	}
	{
		CPutServer server("hang", Record(platform));
		CUploadDeviceIOS device;
		device.SetTimeout(1);
		ASSERT_TRUE(device.Configure(String(server.Base().c_str())));
		ASSERT_TRUE(Send(device, "silent", "x"));
		Drain(device);
		EXPECT_TRUE(platform.Logged("CUploadDeviceIOS::Upload()\nOperation timed out")) << platform.m_aLog.back();
	}
	{
		// A port nobody listens on: bound and closed again.
		const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in address {};
		address.sin_family = AF_INET;
		address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		socklen_t length = sizeof(address);
		ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
		::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
		::close(fd);
		CUploadDeviceIOS device;
		const std::string base = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
		ASSERT_TRUE(device.Configure(String(base.c_str())));
		platform.m_aLog.clear();
		ASSERT_TRUE(Send(device, "closed", "x"));
		Drain(device);
		ASSERT_EQ(platform.m_aLog.size(), 1u);
		EXPECT_EQ(platform.m_aLog[0].rfind("CUploadDeviceIOS::Upload()\n", 0), 0u) << platform.m_aLog[0];
		EXPECT_EQ(device.GetFailedCount(), 1);
	}
}

// A transfer that would hang for its whole time-out is cut at exit; the
// device's end waits about a second for it, not the time-out.
TEST(UploadDevice, AnExitDuringAHangingTransferAbortsIt) {
	CCloudTestPlatform platform;
	CPutServer server("hang", Record(platform));
	{
		CUploadDeviceIOS device;
		ASSERT_TRUE(device.Configure(String(server.Base().c_str())));
		ASSERT_TRUE(Send(device, "hanging", "x"));
		for (int frame = 0; frame < 20; ++frame)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	EXPECT_TRUE(platform.Logged("CUploadDeviceIOS::Upload() - '" + server.Base() + "hanging' aborted at exit"));
}

} // namespace
} // namespace vorn
