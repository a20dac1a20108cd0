// The engine's six console commands on an engine application of their own:
// lines built from the command names, every "net" subcommand and its
// prefixes, numbers of every form, "%n" and "%s" text, paths and tokens of
// up to 5000 characters; and chat messages of 0 to 4096 bytes, with and
// without a zero byte. Every printed line must start as one of the
// commands' (or the console's own) lines, and nothing may be written but
// node classes below "dbdef/" of the documents.
#include "engine/core/io/Log.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/db/DBNode.h"
#include "engine/online/NetworkManager.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"
#include "fuzz/FuzzHelpers.h"
#include "game/app/EngineModules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace vorn;
using fuzz::CSteer;

namespace {

const char* const kCommands[] = {"net", "locdef", "charmap", "dbdef", "echo", "exit", "NET", "Echo", "DBDEF"};
const char* const kSubcommands[] = {"close", "chat", "llist", "lin", "lout", "mailbox", "open", "plist", "payload",
	"rlist", "rjoin", "rleave", "rhost", "rlock", "runlock", "rupdate", "status", "script", "version", "player_info",
	"room_info", "host", "join", "stop", "inet", "lan", "x", "\"\""};
const char* const kArguments[] = {"0", "-1", "5", "-5", "255", "4096", "4097", "0x10", "0xFFFFFFFF", "-2147483648",
	"99999999999999999999", "1.5", "\"%n%n%n%n\"", "\"%s%s%s%s\"", "%n", "%s", "\"50% done\"", "/test.sample",
	"/test.ab", "/test.empty", "/test", "/nope", "/", ".", "..", "../x", "/etc", "a/../../b", "C:/x", "http://x",
	"exports", "\"a\\\\b\"", "\"\\\"\"", "CMy", "\"\"", "{", "}", ";", "#", "\"\x1b[2J\"", "\xff"};
// What the commands, the manager and the console itself start their lines with.
const char* const kLineStarts[] = {"net : ", "Network...", "Lobby...", "Player...", "Room...", "Last error",
	"Packets in/out", "Bytes in/out", "Max size in/out", "Net Script", "Version set to ", "\r\nPayload ", "netman : ",
	"done.\r\n", "[CHAT] ", "VORN:CHAT:", "Not enough arguments: ", "Usage: ", "echo : ", "charmap : ", "Failed to ",
	"\r\n", " "};

bool StartsAsAllowed(const std::string& text) {
	for (const char* start : kLineStarts)
		if (text.compare(0, std::strlen(start), start) == 0)
			return true;
	return false;
}

class CFuzzApp : public CEngineGameApp {
public:
	CFuzzApp() : m_spDatabase(new CDatabase()), m_Console(m_spDatabase, 1) {
		m_Output.Subscribe(m_Console.m_output, this, &CFuzzApp::OnText);
	}
	CDatabase* GetDatabase(const char*) override { return m_spDatabase; }
	ILog* GetConsoleLog() override { return &m_Console; }
	// Pieces of one line (a label, then its value) arrive one by one: only
	// a piece that starts a line is checked.
	void OnText(String& text) {
		const std::string piece(text.GetText() ? text.GetText() : "", size_t(text.GetLength()));
		if (m_bLineStart && !piece.empty() && !StartsAsAllowed(piece))
			std::abort();
		if (!piece.empty())
			m_bLineStart = piece.back() == '\n';
	}
	bool m_bLineStart = true;

	TSmartPtr<CDatabase> m_spDatabase;
	CDBConsole m_Console;
	TEventListener<String> m_Output;
};

std::string MakeBase() {
	const std::string made = fuzz::ScratchFolder("engine_commands").string();
	std::filesystem::create_directories(made + "/bundle");
	std::filesystem::create_directories(made + "/documents");
	return made;
}

struct SWorld {
	std::string m_Base;
	CPlatform m_Platform;
	CGameEngineModules m_Modules;
	CFuzzApp m_App;

	SWorld() : m_Base(MakeBase()), m_Platform((m_Base + "/bundle").c_str(), (m_Base + "/documents").c_str()) {
		m_App.SetEngineModules(&m_Modules);
		if (!m_App.Init())
			std::abort();
		const DBRef test = m_App.m_spDatabase->GetRoot().CreateChild("node", "test");
		CDBNode* pSample = test.CreateChild("node", "sample").GetNode();
		pSample->SetInt("count", -3);
		pSample->SetUInt64("huge", 18446744073709551615ULL);
		pSample->SetReal("speed", 1.5f);
		pSample->SetString("label", "say \"hi\"\\ %s %n\nnext");
		pSample->SetString("a_name_of_23_characters", std::string(700, 'x').c_str());
		test.CreateChild("node", "ab").GetNode()->SetBool("on", true);
		test.CreateChild("node", "empty");
		m_App.m_spDatabase->GetRoot().CreateChild("node", "net").CreateChild("node", "player_list").CreateChild(
			"node", "0x00000007").SetString("name", "ann\r\n[SIM] %n");
	}
};

SWorld& World() {
	static SWorld* s_pWorld = [] {
		SWorld* pWorld = new SWorld();
		std::atexit([] {
			std::error_code ec;
			std::filesystem::remove_all(World().m_Base, ec);
		});
		return pWorld;
	}();
	return *s_pWorld;
}

template <size_t N> const char* Pick(const char* const (&list)[N], CSteer& steer) { return list[steer.Next() % N]; }

std::string Word(CSteer& steer) {
	const uint8_t kind = steer.Next();
	switch (kind % 4) {
	case 0: {
		// A subcommand or a prefix of one.
		const std::string name = Pick(kSubcommands, steer);
		return name.substr(0, 1 + steer.Next() % name.size());
	}
	case 1:
		return Pick(kArguments, steer);
	case 2: // a long token, up to 5000 characters
		return std::string(size_t(steer.Next()) * 20 % 5001, char('a' + kind % 26));
	default: {
		std::string raw;
		for (uint8_t n = steer.Next() % 8; n > 0; --n) {
			const char c = char(steer.Next());
			raw += (c == 0 || c == '\n' || c == '\r') ? '%' : c;
		}
		return raw;
	}
	}
}

// Only node classes below "dbdef/" are written, and nothing beside the
// two roots.
void CheckFiles(const SWorld& world) {
	std::error_code ec;
	for (const auto& entry : std::filesystem::recursive_directory_iterator(world.m_Base, ec)) {
		const std::string path = entry.path().string().substr(world.m_Base.size());
		if (path == "/bundle" || path == "/documents" || path == "/documents/dbdef")
			continue;
		if (path.compare(0, 23, "/documents/dbdef/DBNODE") == 0 && path.find('/', 17) == std::string::npos)
			continue;
		std::abort();
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 8192)
		return 0;
	SWorld& world = World();
	CSteer steer(data, size);
	for (int lines = 0; lines < 6 && steer.More(); ++lines) {
		const uint8_t op = steer.Next();
		if (op % 5 == 4) {
			// A chat message as a peer would send it.
			std::string payload(size_t(steer.Next()) * 17 % 4097, 'c');
			for (char& c : payload)
				c = char(steer.Next() | (op & 0x80 ? 0 : 1));
			Event_NetMsg message;
			message.m_uiId = world.m_Modules.GetNetConsole().GetChatMailbox().m_uiId;
			message.m_uiSender = steer.Next() % 2 ? 7u : 0xFFFFFFFFu;
			message.m_uiLength = UI32(payload.size());
			message.m_pData = payload.data();
			world.m_App.m_bLineStart = true;
			world.m_Modules.GetNetConsole().GetChatMailbox().m_evReceive.Raise(message);
			continue;
		}
		std::string line = Pick(kCommands, steer);
		for (uint8_t n = steer.Next() % 5; n > 0; --n)
			line += " " + Word(steer);
		world.m_App.m_bLineStart = true;
		world.m_App.m_Console.Execute(line.c_str());
		if (!world.m_App.m_Console.GetResult().IsEmpty())
			std::abort();
	}
	CheckFiles(world);
	return 0;
}
