// The engine's six console commands as the program registers them: ids and
// help texts, console transcripts of "echo", "exit", "locdef", "charmap",
// "dbdef" and "net" against golden files, and the chat channel's lines.
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/online/NetworkManager.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"
#include "game/app/EngineModules.h"
#include "tests/TestPaths.h"
#include "tests/app/VornRun.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// What the platform was asked to show, log or do, as transcript lines.
class CCommandPlatform : public CPlatform {
public:
	using CPlatform::CPlatform;
	// Read back from a flag so that one test can run the same commands in both kinds of run,
	// switching between them without a new application.
	bool IsHeadless() const override { return m_bHeadless; }
	// Only records the request, so the lines that follow "exit" in a transcript still run.
	void RequestExit(I32 code) override { m_Shown += "[exit " + std::to_string(code) + "]\n"; }
	// The title is added as it is, while the message goes through its format as a real message box
	// would do it. A command that passed the user's text as the format would therefore show in the
	// transcript.
	I32 ShowMessageExv(I32, const char* title, const char* format, va_list args) override {
		m_Shown += std::string("[message box '") + title + "': '" + Format(format, args) + "']\n";
		return 1;
	}
	void LogMessagev(const char* format, va_list args) override {
		m_Shown += "[system log: '" + Format(format, args) + "']\n";
	}
	// Cuts the text at 1023 characters plus the terminator. It uses up the argument list, so a
	// caller may format from its list only once.
	static std::string Format(const char* format, va_list args) {
		char text[1024];
		std::vsnprintf(text, sizeof(text), format, args);
		return text;
	}
	bool m_bHeadless = false;
	std::string m_Shown;
};

// A manager in a room, which sends what fits.
class CRoomManager : public CNetworkManager {
public:
	bool HasRoom() const override { return true; }
};

class CRoomModules : public CGameEngineModules {
public:
	// Replaces only the manager: started with these modules, the application has the usual
	// commands but its network manager reports a room.
	CNetworkManager* CreateNetworkManager() override { return new CRoomManager(); }
};

// An engine application with a database and a console of its own.
class CCommandApp : public CEngineGameApp {
public:
	// The console is built on the database, so the database must stay declared before it.
	// Subscribing in the body is late enough for OnText, since the text buffer exists by then.
	CCommandApp() : m_spDatabase(new CDatabase()), m_Console(m_spDatabase, 1) {
		m_Output.Subscribe(m_Console.m_output, this, &CCommandApp::OnText);
	}
	// Whatever name is asked for, the answer is this one database, so commands and tests work on
	// the same nodes.
	CDatabase* GetDatabase(const char*) override { return m_spDatabase; }
	ILog* GetConsoleLog() override { return &m_Console; }
	// Appends by length rather than up to a terminator, so a NUL byte in the output would reach
	// the comparison.
	void OnText(String& text) { m_Text.append(text.GetText(), size_t(text.GetLength())); }

	TSmartPtr<CDatabase> m_spDatabase;
	CDBConsole m_Console;
	TEventListener<String> m_Output;
	std::string m_Text;
};

class EngineCommandsTest : public ::testing::Test {
protected:
	// The modules must be set before Init; once it returns, the tests find the six commands in the
	// database's registry. Each test calls this first, because Run and the tests use the
	// application it makes.
	void Start(CGameEngineModules& modules) {
		m_pApp = new CCommandApp();
		m_pApp->SetEngineModules(&modules);
		ASSERT_TRUE(m_pApp->Init());
	}
	// Runs before the fixture's members are destroyed, so the application goes while its platform
	// and modules still exist. Without a Start the pointer is null and the delete does nothing.
	void TearDown() override { delete m_pApp; }

	// "> line" followed by what the console and the platform printed.
	std::string Run(const std::vector<std::string>& lines) {
		std::string transcript;
		for (const std::string& line : lines) {
			// Both buffers are emptied for each line, so a line's part of the transcript holds
			// only its own output.
			m_pApp->m_Text.clear();
			m_Platform.m_Shown.clear();
			m_pApp->m_Console.Execute(line.c_str());
			EXPECT_TRUE(m_pApp->m_Console.GetResult().IsEmpty()) << line;
			// Console text comes before platform text whatever order they were printed in; the
			// transcript does not record how the two interleave.
			transcript += "> " + line + "\n" + m_pApp->m_Text + m_Platform.m_Shown;
		}
		return transcript;
	}
	// On a difference the actual text is written to the working folder as "actual_" plus the
	// golden name, ready for a diff. Binary mode keeps the console's "\r\n" line ends as they are.
	void ExpectGolden(const std::string& actual, const char* name) {
		const std::string path = std::string(VORN_SOURCE_DIR) + "/tests/golden/platform/" + name;
		const std::string golden = CTempRoots::Read(path);
		if (actual != golden) {
			const std::string out = std::filesystem::current_path().string() + "/actual_" + name;
			std::ofstream(out, std::ios::binary) << actual;
			ADD_FAILURE() << name << " differs from its golden file: diff " << path << " " << out;
		}
	}

	CTempRoots m_Roots;
	CCommandPlatform m_Platform {m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()};
	// They outlive the application, which TearDown destroys.
	CGameEngineModules m_Modules;
	CRoomModules m_RoomModules;
	CCommandApp* m_pApp = nullptr;
};

} // namespace

TEST_F(EngineCommandsTest, TheSixCommandsHaveTheirIdsAndHelpTexts) {
	CGameEngineModules& modules = m_Modules;
	Start(modules);
	const CCommandRegistry& commands = m_pApp->m_spDatabase->GetCommands();
	std::string listed;
	// The list follows slot order and skips slots without a record, so the expected text fixes the
	// order of registration as well as the ids.
	for (UI32 slot = 0; slot < commands.GetUsedCount(); ++slot)
		if (const SCommandRecord* pRecord = commands.GetRecord(slot))
			listed += std::to_string(pRecord->id) + " " + pRecord->name.GetText() + " - " + pRecord->help.GetText() + "\n";
	EXPECT_EQ(listed, "0 net - Network...\n"
					  "1 locdef - Export localization definition header. (use: locdef <absolute_path>)\n"
					  "2 charmap - Export localization charmap. (use: charmap <absolute_path> <is_rru(bool)> )\n"
					  "3 dbdef - Export DBNode definition. (use: dbdef <db-url> (classname) )\n"
					  "4 echo - Display message to user. (Syntax: echo \"message\" (\"title\")\n"
					  "5 exit - Shut down application.\n");
}

TEST_F(EngineCommandsTest, ConsoleTranscript) {
	CGameEngineModules& modules = m_Modules;
	Start(modules);
	DBRef sample = m_pApp->m_spDatabase->GetRoot().CreateChild("node", "test").CreateChild("node", "sample");
	sample.GetNode()->SetInt("count", 3);
	// The percent signs check that typed text is treated as an argument: used as a format, "%s%n"
	// would ask for arguments nobody passed.
	std::string transcript = Run({"echo", "echo \"50% done\"", "ECHO a b", "echo \"%s%n\" \"%d\"", "exit", "locdef",
		"locdef /x", "charmap", "charmap ../outside", "charmap /etc", "dbdef", "dbdef /nope", "dbdef /test.sample",
		"dbdef /test.sample CMy"});
	m_Platform.m_bHeadless = true;
	transcript += Run({"echo a b", "echo \"%s%n\""});
	ExpectGolden(transcript, "engine_console.txt");
	// The export went below "dbdef/" of the documents, under the node's name.
	const std::string exported = CTempRoots::Read(m_Roots.Documents() + "/dbdef/DBNODE_sample.txt");
	// The second argument names the class, while the file keeps the node's name.
	EXPECT_NE(exported.find("class CMy : public CDBNode"), std::string::npos);
	EXPECT_FALSE(std::filesystem::exists(m_Roots.Documents() + "/x"));
	EXPECT_FALSE(std::filesystem::exists(m_Roots.Base() + "/outside"));
	// An id above 5 reaches the handlers and does nothing.
	Event_UserCommand unknown;
	unknown.id = 6;
	modules.GetNetConsole().OnCommand(unknown);
	// The buffer was last emptied before the final echo, so this also requires that a headless
	// echo prints nothing through the console.
	EXPECT_EQ(m_pApp->m_Text, "");
}

TEST_F(EngineCommandsTest, NetTranscript) {
	CGameEngineModules& modules = m_Modules;
	Start(modules);
	// The lines share one application, so their order is part of the test: "net sc" is asked
	// before and after "net script host", and "net mailbox" before and after the chat lines.
	ExpectGolden(Run({"net", "net s", "net version", "net version 3 0x10 -2", "net sc", "net script host",
					 "net sc", "net script j game two", "net script", "net script stop", "net script", "net lin 3 7",
					 "net lin lobby ann", "net lin 3", "net payload 10", "net payload 5000", "net payload -5",
					 "net payload", "net r", "net llist", "net plist", "net rup", "net rupdate p", "net rupdate room",
					 "net rupdate x", "net rjoin 2", "net rjoin hall", "net rhost hall 4", "net rleave", "net lout",
					 "net rlo", "net ru", "net x", "net \"\"", "net open inet", "net open", "net c", "net mailbox",
					 "net chat hello", "net chat hello there", "net chat \"hello there\"", "net mailbox"}),
		"net_console.txt");
}

TEST_F(EngineCommandsTest, APayloadThatFitsIsSentInARoom) {
	Start(m_RoomModules);
	// The two middle sizes pin the limit: 4096 is still sent and 4097 is refused. A negative size
	// gets the same refusal.
	EXPECT_EQ(Run({"net payload 10", "net payload 4096", "net payload 4097", "net payload -5"}),
		"> net payload 10\n\r\nPayload sent.\r\n> net payload 4096\n\r\nPayload sent.\r\n"
		"> net payload 4097\n\r\nPayload too large.\r\n> net payload -5\n\r\nPayload too large.\r\n");
}

TEST_F(EngineCommandsTest, ChatLinesNameTheSenderAndShowControlBytesAsQuestionMarks) {
	CGameEngineModules& modules = m_Modules;
	Start(modules);
	// A sender's name is looked up under its id as eight hex digits, so sender 7 is the node
	// "0x00000007".
	DBRef ann = m_pApp->m_spDatabase->GetRoot().CreateChild("node", "net").CreateChild("node", "player_list").CreateChild(
		"node", "0x00000007");
	ann.SetString("name", "ann");
	SNetMailbox& chat = modules.GetNetConsole().GetChatMailbox();
	// Raises the mailbox's receive event directly, as if a message had arrived, and returns what
	// the console printed for it alone.
	auto receive = [&](UI32 sender, const std::string& payload) {
		m_pApp->m_Text.clear();
		Event_NetMsg message;
		message.m_uiId = chat.m_uiId;
		message.m_uiSender = sender;
		message.m_uiLength = UI32(payload.size());
		message.m_pData = payload.data();
		chat.m_evReceive.Raise(message);
		return m_pApp->m_Text;
	};
	const std::string longest(255, 'x');
	EXPECT_EQ(receive(7, longest), "[CHAT] ann: " + longest + "\r\n");
	// 255 bytes is the longest payload shown; one more and the message is dropped whole, not cut.
	EXPECT_EQ(receive(7, longest + "x"), "");
	// Sender 9 has no node, so the name stays empty. The payload's closing NUL ends the text and
	// is not shown as a question mark.
	EXPECT_EQ(receive(9, std::string("hi\0", 3)), "[CHAT] : hi\r\n");
	// Carriage return, line feed and escape become three question marks and the delete byte a
	// fourth; the printable "[2J" stays. The line break cannot start a line of its own.
	EXPECT_EQ(receive(7, "[SIM] a\r\n\x1b[2Jb\x7f"), "[CHAT] ann: [SIM] a???[2Jb?\r\n");
	EXPECT_EQ(receive(7, ""), "[CHAT] ann: \r\n");
	// The name is filtered like the payload, since it too could break the line.
	ann.SetString("name", "x\ny");
	EXPECT_EQ(receive(7, "hi"), "[CHAT] x?y: hi\r\n");
}

TEST(EngineCommandsProgram, TheProgramExportsANodeAndAnswersTheNetworkCommand) {
	CTempRoots documents;
	const test::SRun run = test::RunVorn("--documents " + test::Quoted(documents.Documents()) +
		" --exec 'dbdef /game' --exec 'net status' --exec net --exec help --exec 'charmap exports 1' --exec 'charmap out/sub'");
	EXPECT_EQ(run.exitCode, 0);
	EXPECT_NE(run.output.find("Network...........: Closed.\r\n"), std::string::npos);
	size_t helpLines = 0;
	// Counts over the output of all the commands, so "net status" and the bare "net" share the
	// expected total.
	for (size_t at = run.output.find("net : "); at != std::string::npos; at = run.output.find("net : ", at + 1))
		++helpLines;
	EXPECT_EQ(helpLines, 20u);
	for (const char* command : {" net - ", " locdef - ", " charmap - ", " dbdef - ", " echo - ", " exit - "})
		EXPECT_NE(run.output.find(command), std::string::npos) << command;
	// The character map prints nothing and lists the sample languages'
	// characters; the third word is not read.
	EXPECT_EQ(run.output.find("charmap :"), std::string::npos);
	const std::string charmap = CTempRoots::Read(documents.Documents() + "/exports/charmap.txt");
	// The file opens with the UTF-8 byte order mark.
	EXPECT_EQ(charmap.substr(0, 3), "\xEF\xBB\xBF");
	EXPECT_NE(charmap.find("\xC3\xBC\r\n"), std::string::npos); // the German texts' u-umlaut
	// A path with folders is one argument, not its first name.
	EXPECT_EQ(CTempRoots::Read(documents.Documents() + "/out/sub/charmap.txt"), charmap);
	EXPECT_FALSE(std::filesystem::exists(documents.Documents() + "/out/charmap.txt"));
	const std::string exported = CTempRoots::Read(documents.Documents() + "/dbdef/DBNODE_game.txt");
	// With no class name given, one is made from the node's name: "game" becomes "CDB_game".
	EXPECT_NE(exported.find("class CDB_game : public CDBNode"), std::string::npos);
	EXPECT_NE(exported.find("DBNODE_IMPLEMENT( CDB_game, SERIALIZE_ID(\"game\"), \"dbdef_game\" );"), std::string::npos);
}
