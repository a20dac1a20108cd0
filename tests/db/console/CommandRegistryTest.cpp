// The command registry of a database: registration, lookup by lower-case
// name, dispatch order and result text, removal, table growth, listeners
// that change the registry while they are being called, and the same through
// a command-mode console.
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

struct SCall {
	int who;
	I32 id;
	std::vector<std::string> words;
};

// A command-offering object: one listener for all its commands, as the
// application's subsystems have.
class CCommandUser {
public:
	CCommandUser(int who, std::vector<SCall>* pLog) : m_who(who), m_pLog(pLog) {}

	void Register(CDatabase& db, I32 id, const char* name, const char* help = "") {
		db.RegisterCommand(id, name, help, m_Listener, this, &CCommandUser::OnCommand);
	}
	void OnCommand(Event_UserCommand& e) {
		SCall call{m_who, e.id, {}};
		for (const SToken& t : *e.args)
			call.words.push_back(t.text.GetText());
		m_pLog->push_back(call);
		m_last = e;
		if (m_onCommand)
			m_onCommand(e);
	}

	int m_who;
	std::vector<SCall>* m_pLog;
	Event_UserCommand m_last;
	std::function<void(Event_UserCommand&)> m_onCommand;
	TEventListener<Event_UserCommand> m_Listener;
};

TArray<SToken> Line(std::initializer_list<const char*> words) {
	TArray<SToken> tokens;
	for (const char* w : words) {
		SToken t;
		t.text = w;
		t.type = TOKEN_USER_NAME;
		tokens.Add(t);
	}
	return tokens;
}

bool Dispatch(CDatabase& db, std::initializer_list<const char*> words) {
	TArray<SToken> tokens = Line(words);
	return db.DispatchCommand(db.GetRoot(), &tokens, nullptr);
}

class CommandRegistryTest : public ::testing::Test {
protected:
	// The console tests build the shared lexicons.
	void TearDown() override { CDBConsole::FreeLexicons(); }

	CDatabase m_db;
	std::vector<SCall> m_log;
};

} // namespace

TEST_F(CommandRegistryTest, NamesAreLowerCasedWhenRegisteredAndWhenDispatched) {
	CCommandUser user(1, &m_log);
	String name("EcHo");
	m_db.RegisterCommand(7, name, String("repeats its words"), user.m_Listener, &user, &CCommandUser::OnCommand);
	EXPECT_STREQ(name.GetText(), "echo"); // the caller's string too

	TArray<SToken> tokens = Line({"ECHO", "Hi", "5"});
	tokens[2].type = TOKEN_INT_CONSTANT;
	ASSERT_TRUE(m_db.DispatchCommand(m_db.GetRoot(), &tokens, nullptr));
	EXPECT_STREQ(tokens[0].text.GetText(), "echo");
	ASSERT_EQ(m_log.size(), 1u);
	EXPECT_EQ(m_log[0].id, 7);
	EXPECT_EQ(m_log[0].words, (std::vector<std::string>{"echo", "Hi", "5"}));

	const Event_UserCommand& e = user.m_last;
	EXPECT_EQ(e.args, &tokens);
	EXPECT_EQ(e.args->GetData()[2].type, TOKEN_INT_CONSTANT);
	EXPECT_EQ(e.console, nullptr);
	EXPECT_EQ(e.database, &m_db);
	EXPECT_EQ(e.dispatched, 1);
	EXPECT_EQ(e.node.Get(), m_db.GetRootNode());

	const CCommandRegistry& commands = m_db.GetCommands();
	const SCommandRecord* pRecord = commands.GetRecord(commands.Find(String("echo")));
	ASSERT_NE(pRecord, nullptr);
	EXPECT_STREQ(pRecord->help.GetText(), "repeats its words");
	EXPECT_EQ(commands.Find(String("ECHO")), CCommandRegistry::NO_INDEX); // lookups compare exactly
}

TEST_F(CommandRegistryTest, UnknownCommandsNoTokensAndIdMinusOneAreNotDispatched) {
	CCommandUser user(1, &m_log);
	user.Register(m_db, -1, "hidden");
	EXPECT_FALSE(Dispatch(m_db, {"hidden"}));
	EXPECT_FALSE(Dispatch(m_db, {"nosuch"}));
	TArray<SToken> none;
	EXPECT_FALSE(m_db.DispatchCommand(m_db.GetRoot(), &none, nullptr));
	EXPECT_FALSE(m_db.DispatchCommand(m_db.GetRoot(), nullptr, nullptr));
	EXPECT_TRUE(m_log.empty());

	user.Register(m_db, 3, "hidden"); // a second registration replaces the id
	EXPECT_TRUE(Dispatch(m_db, {"hidden"}));
	ASSERT_EQ(m_log.size(), 1u);
	EXPECT_EQ(m_log[0].id, 3);
}

TEST_F(CommandRegistryTest, ListenersOfOneNameAreCalledInRegistrationOrderOnceEach) {
	CCommandUser first(1, &m_log), second(2, &m_log);
	first.Register(m_db, 10, "go", "first help");
	second.Register(m_db, 11, "Go", "second help");
	first.Register(m_db, 12, "go", "third help"); // already listening: no second call
	EXPECT_EQ(m_db.GetCommands().GetLiveCount(), 1u);

	EXPECT_TRUE(Dispatch(m_db, {"go"}));
	ASSERT_EQ(m_log.size(), 2u);
	EXPECT_EQ(m_log[0].who, 1);
	EXPECT_EQ(m_log[1].who, 2);
	EXPECT_EQ(m_log[0].id, 12); // one record, the last id and help
	const CCommandRegistry& commands = m_db.GetCommands();
	EXPECT_STREQ(commands.GetRecord(commands.Find(String("go")))->help.GetText(), "third help");
}

TEST_F(CommandRegistryTest, ADispatchClearsTheResultOfThePreviousCommand) {
	CCommandUser setter(1, &m_log), quiet(2, &m_log);
	setter.m_onCommand = [](Event_UserCommand& e) { e.database->SetCommandResult(String("ok")); };
	setter.Register(m_db, 1, "answer");
	quiet.Register(m_db, 2, "silent");

	EXPECT_TRUE(Dispatch(m_db, {"answer"}));
	EXPECT_STREQ(m_db.GetCommandResult().GetText(), "ok");
	EXPECT_FALSE(Dispatch(m_db, {"unknown"})); // no dispatch: left as it was
	EXPECT_STREQ(m_db.GetCommandResult().GetText(), "ok");
	EXPECT_TRUE(Dispatch(m_db, {"silent"}));
	EXPECT_STREQ(m_db.GetCommandResult().GetText(), "");
}

TEST_F(CommandRegistryTest, RemovingTheOnlyListenerRemovesTheCommandAndFreesItsSlot) {
	CCommandUser user(1, &m_log), other(2, &m_log);
	user.Register(m_db, 1, "alpha");
	user.Register(m_db, 2, "beta");
	other.Register(m_db, 3, "beta");
	const CCommandRegistry& commands = m_db.GetCommands();
	const UI32 alphaSlot = commands.Find(String("alpha"));

	m_db.RemoveCommandListener(user.m_Listener);
	EXPECT_EQ(user.m_Listener.GetHandlerCount(), 0u);
	EXPECT_FALSE(Dispatch(m_db, {"alpha"}));
	EXPECT_TRUE(Dispatch(m_db, {"beta"})); // still has a listener
	ASSERT_EQ(m_log.size(), 1u);
	EXPECT_EQ(m_log[0].who, 2);
	EXPECT_EQ(commands.GetLiveCount(), 1u);
	EXPECT_EQ(commands.GetRecord(alphaSlot), nullptr);

	user.Register(m_db, 4, "gamma"); // the freed slot is taken first
	EXPECT_EQ(commands.Find(String("gamma")), alphaSlot);
	EXPECT_EQ(commands.GetUsedCount(), 2u);

	m_db.RemoveCommand(String("gamma"));
	EXPECT_FALSE(Dispatch(m_db, {"gamma"}));
	EXPECT_EQ(user.m_Listener.GetHandlerCount(), 0u); // the handler unsubscribed it
}

TEST_F(CommandRegistryTest, ListenersAndTheDatabaseMayGoInEitherOrder) {
	{
		CCommandUser gone(1, &m_log);
		gone.Register(m_db, 1, "ping");
	}
	EXPECT_TRUE(Dispatch(m_db, {"ping"})); // the command stays, nobody is called
	EXPECT_TRUE(m_log.empty());

	CCommandUser user(2, &m_log);
	{
		CDatabase shortLived;
		user.Register(shortLived, 1, "a");
		user.Register(shortLived, 2, "b");
		EXPECT_EQ(user.m_Listener.GetHandlerCount(), 2u);
	}
	EXPECT_EQ(user.m_Listener.GetHandlerCount(), 0u);
}

TEST_F(CommandRegistryTest, BucketsHashBytesAsSignedAndTheTableGrowsBy64) {
	// djb2 over signed bytes, folded to 8 bits; values from an independent script.
	EXPECT_EQ(CCommandRegistry::GetBucket("echo", 4), 108u);
	EXPECT_EQ(CCommandRegistry::GetBucket("a", 1), 245u);
	EXPECT_EQ(CCommandRegistry::GetBucket("\xE9t\xE9", 3), 27u);
	EXPECT_EQ(CCommandRegistry::GetBucket("caf\xC3\xA9", 5), 189u);
	EXPECT_EQ(CCommandRegistry::GetBucket("", 0), 0u);

	CCommandUser user(1, &m_log);
	const CCommandRegistry& commands = m_db.GetCommands();
	EXPECT_EQ(commands.GetCapacity(), 256u);
	for (int i = 0; i < 257; ++i) {
		String name;
		name.Format("cmd%d", i);
		m_db.RegisterCommand(i, name, String(), user.m_Listener, &user, &CCommandUser::OnCommand);
		EXPECT_EQ(commands.GetCapacity(), i < 256 ? 256u : 320u);
	}
	EXPECT_EQ(commands.GetLiveCount(), 257u);
	// Every record survived the move, in table order.
	for (UI32 slot = 0; slot < commands.GetUsedCount(); ++slot)
		EXPECT_EQ(commands.GetRecord(slot)->id, I32(slot));
	EXPECT_TRUE(Dispatch(m_db, {"cmd0"}));
	EXPECT_TRUE(Dispatch(m_db, {"cmd256"}));
	ASSERT_EQ(m_log.size(), 2u);
	EXPECT_EQ(m_log[1].id, 256);
}

// Listeners that change the registry in the middle of a dispatch: the record
// being walked may move (growth) or die (removal).
TEST_F(CommandRegistryTest, AListenerMayGrowTheTableOrAddListenersDuringADispatch) {
	CCommandUser grower(1, &m_log), late(2, &m_log), filler(3, &m_log);
	grower.m_onCommand = [&](Event_UserCommand& e) {
		if (m_log.size() > 1)
			return;
		for (int i = 0; i < 300; ++i) {
			String name;
			name.Format("more%d", i);
			e.database->RegisterCommand(100 + i, name, String(), filler.m_Listener, &filler, &CCommandUser::OnCommand);
		}
		late.Register(*e.database, 2, "grow"); // reached in this same dispatch
	};
	grower.Register(m_db, 1, "grow");
	EXPECT_TRUE(Dispatch(m_db, {"grow"}));
	ASSERT_EQ(m_log.size(), 2u);
	EXPECT_EQ(m_log[0].who, 1);
	EXPECT_EQ(m_log[1].who, 2);
	EXPECT_EQ(m_log[1].id, 1); // the record was built before the new id was set
	EXPECT_EQ(m_db.GetCommands().GetCapacity(), 320u);
}

TEST_F(CommandRegistryTest, AListenerThatRemovesItsCommandEndsTheDispatch) {
	struct SCase {
		const char* what;
		std::function<void(CDatabase&, CCommandUser&)> act;
		bool commandStays;
	};
	const SCase cases[] = {
		{"RemoveCommand", [](CDatabase& db, CCommandUser&) { db.RemoveCommand(String("quit")); }, false},
		// Freed and taken again by a new command: not the record the dispatch began on.
		{"remove and reuse the slot",
			[](CDatabase& db, CCommandUser& self) {
				db.RemoveCommand(String("quit"));
				self.Register(db, 9, "other");
			},
			false},
		// Only its own listener goes: the command stays, and the list moved
		// down under the walk, so the other listener waits for the next line.
		{"RemoveCommandListener", [](CDatabase& db, CCommandUser& self) { db.RemoveCommandListener(self.m_Listener); },
			true},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.what);
		CDatabase db;
		std::vector<SCall> log;
		CCommandUser quitter(1, &log), after(2, &log);
		quitter.m_onCommand = [&](Event_UserCommand& e) { c.act(*e.database, quitter); };
		quitter.Register(db, 1, "quit");
		after.Register(db, 1, "quit");
		TArray<SToken> tokens = Line({"quit"});
		EXPECT_TRUE(db.DispatchCommand(db.GetRoot(), &tokens, nullptr));
		ASSERT_EQ(log.size(), 1u);
		EXPECT_EQ(log[0].who, 1);
		EXPECT_EQ(db.DispatchCommand(db.GetRoot(), &tokens, nullptr), c.commandStays);
		EXPECT_EQ(after.m_Listener.GetHandlerCount(), c.commandStays ? 1u : 0u);
		EXPECT_EQ(log.size(), c.commandStays ? 2u : 1u);
	}
}

TEST_F(CommandRegistryTest, AListenerMayDestroyItselfDuringADispatch) {
	auto pSelf = std::make_unique<CCommandUser>(1, &m_log);
	CCommandUser after(2, &m_log);
	pSelf->m_onCommand = [&](Event_UserCommand&) { pSelf.reset(); };
	pSelf->Register(m_db, 1, "bye");
	after.Register(m_db, 1, "bye");
	EXPECT_TRUE(Dispatch(m_db, {"bye"}));
	EXPECT_EQ(pSelf, nullptr);
	// The list moved down under the walk: the next listener waits for the next line.
	EXPECT_TRUE(Dispatch(m_db, {"bye"}));
	ASSERT_EQ(m_log.size(), 2u);
	EXPECT_EQ(m_log[1].who, 2);
}

// ---- through a command-mode console ------------------------------------------

namespace {

// Collects what a console writes.
class COutput {
public:
	explicit COutput(CDBConsole& console) { m_Listener.Subscribe(console.m_output, this, &COutput::OnText); }
	void OnText(String& text) { m_text += text.GetText(); }
	std::string Take() {
		std::string text;
		text.swap(m_text);
		return text;
	}

	std::string m_text;
	TEventListener<String> m_Listener;
};

} // namespace

TEST_F(CommandRegistryTest, ACommandModeConsoleDispatchesItsLines) {
	CDBConsole console(&m_db, 1);
	COutput output(console);
	CCommandUser echo(1, &m_log), second(2, &m_log);
	std::vector<int> kinds;
	echo.m_onCommand = [&](Event_UserCommand& e) {
		EXPECT_EQ(e.console, &console);
		for (int i = 0; i < 4; ++i)
			kinds.push_back(GetCommandArgKind(e, i));
		if (e.args->GetCount() > 1 && (*e.args)[1].text == String("result"))
			e.database->SetCommandResult(String("ok"));
		e.console->Printf("%s", "echoed\r\n");
	};
	echo.Register(m_db, 7, "Echo");

	console.Execute("ECHO hi 5 2.5");
	ASSERT_EQ(m_log.size(), 1u);
	EXPECT_EQ(m_log[0].id, 7);
	EXPECT_EQ(m_log[0].words, (std::vector<std::string>{"echo", "hi", "5", "2.5"}));
	EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 0})); // a name, an int, a real, nothing
	EXPECT_EQ(output.Take(), "echoed\r\n");

	console.Execute("echo result");
	EXPECT_STREQ(console.GetResult().GetText(), "ok");
	console.Execute("echo again"); // the next dispatch clears it
	EXPECT_STREQ(console.GetResult().GetText(), "");

	second.Register(m_db, 8, "echo");
	m_log.clear();
	console.Execute("echo");
	ASSERT_EQ(m_log.size(), 2u);
	EXPECT_EQ(m_log[0].who, 1);
	EXPECT_EQ(m_log[1].who, 2);

	m_db.RemoveCommandListener(echo.m_Listener);
	m_db.RemoveCommandListener(second.m_Listener);
	output.Take();
	console.Execute("echo hi");
	EXPECT_EQ(output.Take(), " warning DBCONSOLE: Invalid command.\r\n");
}

TEST_F(CommandRegistryTest, ACommandThatRemovesItselfFromAConsoleLineDoesNotCrash) {
	CDBConsole console(&m_db, 1);
	COutput output(console);
	CCommandUser once(1, &m_log), after(2, &m_log);
	once.m_onCommand = [](Event_UserCommand& e) { e.database->RemoveCommand(String("once")); };
	once.Register(m_db, 1, "once");
	after.Register(m_db, 2, "once");
	console.Execute("once; once");
	ASSERT_EQ(m_log.size(), 1u);
	EXPECT_EQ(output.Take(), " warning DBCONSOLE: Invalid command.\r\n");
}
