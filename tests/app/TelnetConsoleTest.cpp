// The telnet console wired to the application's console, as a developer
// would wire it: a client on 127.0.0.1 types "net status" and reads the
// answer. The session is written out for a person to read.
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/net/TelnetDeviceIOS.h"
#include "engine/platform/Platform.h"
#include "game/app/EngineModules.h"
#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using namespace vorn;

namespace {

class CConsoleApp : public CEngineGameApp {
public:
	// The console is built on the database, so m_spDatabase must stay declared before m_Console:
	// members are initialised in the order of their declaration.
	CConsoleApp() : m_spDatabase(new CDatabase()), m_Console(m_spDatabase, 1) {}
	CDatabase* GetDatabase(const char*) override { return m_spDatabase; }
	ILog* GetConsoleLog() override { return &m_Console; }

	TSmartPtr<CDatabase> m_spDatabase;
	CDBConsole m_Console;
};

} // namespace

TEST(TelnetConsoleTest, AClientRunsConsoleLinesAndReadsTheirOutput) {
	CTempRoots roots;
	CPlatform platform(roots.Bundle().c_str(), roots.Documents().c_str());
	CGameEngineModules modules;
	CConsoleApp* pApp = new CConsoleApp();
	pApp->SetEngineModules(&modules);
	ASSERT_TRUE(pApp->Init());

	ios::CTelnetDeviceIOS telnet;
	// Port 0 asks for any free port, so parallel runs don't collide; the client below takes the
	// real number from GetPort.
	ASSERT_TRUE(telnet.Open(0));
	// Typed lines go from the device to the console here; the next line wires the way back, from
	// the console's output to the client.
	pApp->m_Console.AttachInput(telnet.m_OnLine);
	telnet.ListenTo(pApp->m_Console.m_output);

	const int fd = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_port = htons(UI16(telnet.GetPort()));
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	// The system completes the connection for a listening socket, so this blocking call returns
	// although Update has not run yet.
	ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
	const std::string typed = "net status\r\n";
	ASSERT_EQ(send(fd, typed.data(), typed.size(), 0), ssize_t(typed.size()));
	std::string session;
	const std::string answer = "Network...........: Closed.\r\n";
	// Device and client share this thread, so each pass runs Update and then waits at most 1 ms
	// for data, about five seconds in all. The answer may arrive in pieces, hence the search
	// through everything received.
	for (int i = 0; i < 5000 && session.find(answer) == std::string::npos; ++i) {
		telnet.Update();
		pollfd wait = {fd, POLLIN, 0};
		if (poll(&wait, 1, 1) > 0) {
			char buffer[4096];
			const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
			if (got <= 0)
				break;
			session.append(buffer, size_t(got));
		}
	}
	close(fd);
	const std::string greeting = "Connected to TelnetDeviceIOS( port: " + std::to_string(telnet.GetPort()) + ")...\r\n";
	// Searching backwards from position 0 can match only at the very start, so the greeting must
	// come before any other output.
	EXPECT_EQ(session.rfind(greeting, 0), 0u) << session;
	EXPECT_NE(session.find(answer), std::string::npos) << session;
	// Beside the build's fixtures: build/<config>/online/.
	const std::filesystem::path folder = std::filesystem::path(VORN_FIXTURE_DIR).parent_path() / "online";
	std::filesystem::create_directories(folder);
	std::ofstream(folder / "telnet_session.txt", std::ios::binary) << "> " << typed << session;
	// The device is wired to the console inside pApp, so it closes before the application is
	// deleted.
	telnet.Close();
	delete pApp;
}
