// Runs the input through the console, as a text source and as command lines.
// The first byte picks the form: even, the rest is raw text; odd, the rest
// steers a generator of statements with hostile pieces (bytes of 128 and
// more, a NUL inside a line, a line past the string limit, deep "{" nesting,
// a CSV row past the line limit, excess "}"), and bits 2-3 end the text
// inside a comment or a string.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/DBNode.h"
#include "engine/db/Database.h"
#include "fuzz/FuzzHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace vorn;

// A command for the command-mode runs: reads its arguments the way handlers
// do, answers through the console and leaves a result.
class CEchoUser {
public:
	void OnCommand(Event_UserCommand& e) {
		int kinds = 0;
		for (UI32 i = 1; i < e.args->GetCount(); ++i)
			kinds += GetCommandArgKind(e, int(i - 1));
		if (e.console)
			for (UI32 i = 1; i < e.args->GetCount(); ++i)
				e.console->Printf("%s", (*e.args)[i].text.GetText());
		String result;
		result.AppendInt(kinds);
		e.database->SetCommandResult(result);
	}
	TEventListener<Event_UserCommand> m_Listener;
};

std::string Generate(fuzz::CSteer& steer, int ending) {
	static const char* const kPieces[] = {
		"node a",
		"node b { int x = 5 }",
		"int count = 7",
		"real w = 2.5",
		"string s = \"q\\\"x\\-\"",
		"a.b.c = 3",
		"/game.ui.x = -1",
		"set speed = 2",
		"# echo hello 5 2.5",
		"echo hi 5 2.5",
		"#import \"missing.hxx\"",
		"@ifdef /x.y",
		"@endif",
		"enum E { A, B = 3 }",
		"vec3 v = 1, 2, 3",
		"rgb c = 255 0 0",
		"$(tag) //@ raw text //@",
		"//@ text",
		"<path.with.dots>",
		"0x1F += -= 50% -2.5%",
		"true false int64 settings",
		"{",
		"}",
		";",
		"!",
		"// comment",
		"/* block",
		"*/",
		"\"open",
		"..a.b .ab . ..",
	};
	const size_t kPieceCount = sizeof(kPieces) / sizeof(kPieces[0]);
	std::string text;
	// The long pieces (a line past the limit, braces past the depth limit, a
	// very wide CSV row) come once per text at most: each costs the lexer as
	// much as everything else together, and a second one reaches no new code.
	bool bLongPiece = false;
	while (steer.More() && text.size() < 40000) {
		const uint8_t op = steer.Next();
		const bool bLong = op % 12 == 2 || op % 12 == 3;
		if (bLong && bLongPiece)
			continue;
		bLongPiece |= bLong;
		switch (op % 12) {
		case 0:
			text += char(0x80 | steer.Next()); // a byte of 128 or more
			break;
		case 1:
			text += "node n";
			text += '\0'; // a NUL inside a line
			text += "tail\n";
			break;
		case 2:
			text += "string long = \"";
			text.append(32766 + steer.Next() % 4, 'x');
			text += "\"\n";
			break;
		case 3:
			if (steer.Next() & 1) {
				// Well past the block depth limit; in command mode every
				// brace is a line of its own to refuse, so no further.
				text.append(1000, '{');
				text += '\n';
			} else {
				// A CSV section whose type row runs past the line limit.
				text += "#data,,wide\n";
				text.append(33000, ',');
				text += "int\n,n\n\nr,1\n#end\n";
			}
			break;
		case 4:
			text.append(1 + steer.Next() % 16, '}');
			text += '\n';
			break;
		case 5:
			text += char(steer.Next()); // any byte
			break;
		default:
			text += kPieces[steer.Next() % kPieceCount];
			text += (op & 0x80) ? ";" : "\n";
			break;
		}
	}
	// End the text inside a comment or a string now and then.
	switch (ending) {
	case 1:
		text += "/* never closed";
		break;
	case 2:
		text += "string s = \"never closed";
		break;
	default:
		break;
	}
	return text;
}

void RunAsSource(CDatabase* pDatabase, const std::string& text, int lexicon) {
	CDBConsole console(pDatabase, 0);
	CConstBufferStream stream(text.data(), UI32(text.size()));
	console.RunStream(&stream, false, "fuzz.hxx", lexicon);
}

// Each line through Execute; with typed input, also through OnInput, where
// strings and comments run on into the next line.
void RunAsLines(CDatabase* pDatabase, const std::string& text, int commandMode, bool typed) {
	CDBConsole console(pDatabase, commandMode);
	size_t start = 0;
	while (start <= text.size()) {
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		const std::string line = text.substr(start, end - start);
		console.Execute(line.c_str());
		if (typed) {
			const std::string input = line + "\n";
			console.OnInput(input.c_str());
		}
		start = end + 1;
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size == 0 || size > 1000000)
		return 0;
	std::string text;
	if (data[0] & 1) {
		fuzz::CSteer steer(data + 1, size - 1);
		text = Generate(steer, (data[0] >> 2) & 3);
	} else {
		text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
	}

	TSmartPtr<CDatabase> spDatabase(new CDatabase());
	CEchoUser user;
	spDatabase->RegisterCommand(1, "echo", "", user.m_Listener, &user, &CEchoUser::OnCommand);
	spDatabase->RegisterCommand(2, "set", "", user.m_Listener, &user, &CEchoUser::OnCommand);

	// Generated text runs once as a file and once as command lines, where
	// "{" opens nothing; raw text also runs as typed input.
	// No path can name it (a dot never is part of a path component), so no
	// table made anew and no statement may take it away.
	const DBRef keep = spDatabase->GetRoot().CreateChild("node", "keep.me");
	RunAsSource(spDatabase.Get(), text, (data[0] & 2) ? 1 : 0);
	RunAsLines(spDatabase.Get(), text, 1, false);
	if (!(data[0] & 1))
		RunAsLines(spDatabase.Get(), text, 0, true);
	if (keep.GetParent().Get() != spDatabase->GetRoot().Get())
		abort();
	fuzz::CheckTree(spDatabase->GetRootNode());
	return 0;
}
