// The headquarters mail client over an untrusted mailbox, on the interface
// rig (the game application offscreen on this build's content): ids with
// quotes, ";", ".", "/" and line ends, bodies naming "<operation_name>"
// many times, timeouts and rounds at the extremes, claim lists of any
// kinds and amounts, senders without contacts. Every mail is shown in the
// client, opened, its claim asked and its dismiss button read. Must hold:
// no crash or sanitizer report; every line run or named is the intended
// command words with the id as one token; outside the interface's node
// ("read_mails", the mail counters) the campaign is unchanged. One rig serves every input.
#include "engine/core/reflection/MetaData.h"
#include "engine/db/Database.h"
#include "game/app/App.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/Simulation.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/controls/UIClaimButtonCtrl.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/worldmap/UIMailClient.h"
#include "game/ui/worldmap/UIMailItem.h"
#include "game/ui/worldmap/UIMailList.h"
#include "game/ui/worldmap/UIMailView.h"
#include "tests/ui/rig/UIRig.h"
#include "fuzz/FuzzHelpers.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vorn;
using fuzz::CSteer;

namespace {

// Building the rig is the costly part, so this is made once as a function static. A rig that
// failed to start would let every input pass untested, hence the abort.
struct SMailRig {
	test::CUIRig rig;
	SMailRig() {
		if (!rig.IsReady()) {
			std::fprintf(stderr, "fuzz_mail_items: the rig did not start: %s\n", rig.GetError().c_str());
			std::abort();
		}
	}
};

// The limit counts pieces, not characters: one piece can be the 16 characters of
// "<operation_name>", so a text may grow well past it.
std::string MailText(CSteer& steer, size_t most) {
	static const char* const kPieces[] = {"\"", ";", ".", "/", "\n", "\\", "<operation_name>", "%s", "{", "}", " "};
	const size_t length = steer.Next() % (most + 1);
	std::string text;
	for (size_t i = 0; i < length; ++i) {
		const uint8_t b = steer.Next();
		// 44 is four times the eleven pieces, so each piece has four byte values: byte 6 gives
		// "<operation_name>", while 97 gives 't' (97 % 26 = 19).
		if (b < 44)
			text += kPieces[b % 11];
		else
			text += char('a' + b % 26);
	}
	return text;
}

// Words, quoted texts (unescaped) and ";" as tokens.
std::vector<std::string> MailTokens(const std::string& line) {
	// The line `sim claim "a;b"` gives three tokens: sim, claim and a;b. An empty pair of quotes
	// still yields an empty token, so the counts checked below stay meaningful.
	std::vector<std::string> tokens;
	size_t i = 0;
	while (i < line.size()) {
		const char c = line[i];
		if (c == ' ') {
			++i;
			continue;
		}
		std::string token;
		if (c == ';') {
			token = ";";
			++i;
		} else if (c == '"') {
			for (++i; i < line.size() && line[i] != '"'; ++i) {
				// A backslash that ends the line has nothing to escape and is kept as it is.
				if (line[i] == '\\' && i + 1 < line.size()) {
					const char e = line[++i];
					token += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
				} else {
					token += line[i];
				}
			}
			// Steps over the closing quote. If the quote was missing, i passes the end by one,
			// which the outer loop's test also stops on.
			++i;
		} else {
			// The first character is no separator here, so at least one is taken and the outer
			// loop moves on.
			while (i < line.size() && line[i] != ' ' && line[i] != ';' && line[i] != '"')
				token += line[i++];
		}
		tokens.push_back(token);
	}
	return tokens;
}

void Expect(bool bHolds, const char* what) {
	if (!bHolds) {
		std::fprintf(stderr, "fuzz_mail_items: %s\n", what);
		std::abort();
	}
}

// Names, parameter names and their plain values, depth first; the
// interface's node left out ("read_mails" and the mail counters the list's
// "ui_refresh_mail_stats" keeps).
void Signature(CDBNode* pNode, std::string& out, int depth = 0) {
	// Depth 1 means a direct child of the node first passed in; a "ui" node deeper down is still
	// written.
	if (!pNode || (depth == 1 && pNode->GetName().Equals(String("ui"))))
		return;
	out += pNode->GetName().GetText();
	out += '{';
	for (UI32 i = 0; i < pNode->GetParamCount(); ++i) {
		out += pNode->GetParamName(i).GetText();
		// Only String and I32 values are written, as in "mail{round_counter=3,}". A parameter of
		// another kind shows by name alone.
		const SMetaValue* pValue = pNode->GetParamValue(i);
		if (const String* pText = pValue ? pValue->Get<String>() : nullptr)
			out += std::string("=") + pText->GetText();
		else if (const I32* pInt = pValue ? pValue->Get<I32>() : nullptr)
			out += "=" + std::to_string(*pInt);
		out += ',';
	}
	for (UI32 i = 0; i < pNode->GetChildCount(); ++i)
		Signature(pNode->GetChild(i), out, depth + 1);
	out += '}';
}

const char* const kClaimKinds[] = {"cash", "bio", "data", "tech", "funding", "brakmoor", "mission m_x", "impossible",
	"tagged", "upgrade barracks"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	static SMailRig s_Rig;
	test::CUIRig& rig = s_Rig.rig;
	CSteer steer(data, size);
	CSimulation* pSim = rig.App().GetSimulation();
	const DBRef root = rig.App().GetDatabase()->GetRoot();
	// The last input's campaign goes first, otherwise its mails would be counted in this one.
	DBRef old = root.FindChild("fuzz_mail_campaign");
	if (old.IsValid())
		old.RemoveFromParent();
	if (!pSim || !pSim->Init(root.GetOrCreateChild("fuzz_mail_campaign")))
		return 0;
	const DBRef mailbox = pSim->GetCampaignNode().GetOrCreateChild("mailbox");
	const DBRef defs = root.ResolvePath("/game.sim.basecamp.mails");
	std::vector<std::string> ids;
	const int count = steer.Next() % 6;
	for (int m = 0; m < count; ++m) {
		std::string id = MailText(steer, 16);
		if (id.empty())
			id = "m";
		const DBRef card = defs.IsValid() ? defs.CreateChild("sim_Mail", id.c_str()) : DBRef();
		if (card.IsValid()) {
			card.SetString("from", steer.Next() < 128 ? "mail_from_command" : MailText(steer, 8).c_str());
			card.SetString("subject", MailText(steer, 40).c_str());
			card.SetString("objective", MailText(steer, 200).c_str());
			card.SetString("body", MailText(steer, 250).c_str());
			std::string claims;
			for (int c = steer.Next() % 5; c > 0; --c)
				claims += std::string(kClaimKinds[steer.Next() % 10]) + " " + std::to_string(I32(steer.Next()) * 1000 - 100000) + ", ";
			card.SetString("claim_requirements", claims.c_str());
			card.SetString("claim_rewards", claims.c_str());
			// The byte shifted by 24 sets the sign: 0x80 with a low byte of 0 gives -2147483648,
			// and 0x7F with 0xFF gives 2130706687.
			card.SetI32("timeout", I32(UI32(steer.Next()) << 24 | steer.Next()));
			card.SetBool("optional", steer.Next() & 1);
			card.SetString("prio", steer.Next() < 40 ? "ENDGAME" : "");
		}
		const DBRef record = mailbox.CreateChild("sim_MailRef", id.c_str());
		// The kind is checked before the static_cast below, which checks nothing itself.
		if (!record.IsValid() || !IsKindOf(record.GetNode(), &CSimMailRef::s_ClassDesc))
			continue;
		CSimMailRef* pMail = static_cast<CSimMailRef*>(record.GetNode());
		pMail->SetSimulation(pSim);
		record.SetI32("round_counter", I32(UI32(steer.Next()) << 24));
		ids.push_back(record.GetName().GetText());
	}
	std::string before;
	// Taken once the mails are in place and before the client exists, so any difference later
	// comes from showing and using it.
	Signature(pSim->GetCampaignNode().GetNode(), before);

	TSmartPtr<UIMailClient> spClient = new UIMailClient(nullptr, nullptr, GetUIStyle("view_command.mail_client"));
	rig.Root().AddChild(spClient, String("fuzz_mail_client"), Rect(0.0f, 0.0f, 700.0f, 640.0f));
	rig.RunFrames(2);
	for (const std::string& id : ids) {
		IUIItem* pCard = spClient->GetList()->FindChild(String(id.c_str()));
		if (!pCard)
			continue;
		spClient->ShowMail(pCard);
		rig.RunFrames(2);
		// Lines run while the mail was being shown are dropped, leaving just those of the claim
		// event. A claim that runs nothing passes.
		rig.CommandsRun().clear();
		spClient->OnCtrlEvent(spClient->GetClaimButton(), 0);
		for (const std::string& line : rig.CommandsRun()) {
			const std::vector<std::string> outer = MailTokens(line);
			// The third token is itself a whole command, so the id is quoted twice and must
			// survive both rounds of splitting.
			Expect(outer.size() == 3 && outer[0] == "popup_complete_task" && outer[1] == id, "the claim line");
			const std::vector<std::string> inner = MailTokens(outer[2]);
			Expect(inner.size() == 7 && inner[0] == "sim" && inner[1] == "claim" && inner[2] == id, "the claim command");
		}
		if (UIMailItem* pOpen = spClient->GetView()->GetMail()) {
			if (UIButtonCtrl* pDismiss = pOpen->GetDismissButton()) {
				// The button's name holds its command line. It is only read, so no mail is
				// dismissed; the fourth token is the command behind the question.
				const std::vector<std::string> popup = MailTokens(pDismiss->GetName().GetText());
				Expect(popup.size() == 5 && popup[0] == "popup_yes_no", "the dismiss question");
				const std::vector<std::string> inner = MailTokens(popup[3]);
				Expect(inner.size() == 5 && inner[1] == "dismiss" && inner[2] == id, "the dismiss command");
			}
		}
		spClient->ShowMail(nullptr);
		rig.RunFrame();
	}
	// The client leaves and two frames run before the second signature, so changes made on closing
	// count too.
	spClient->RemoveFromParent();
	rig.RunFrames(2);
	std::string after;
	Signature(pSim->GetCampaignNode().GetNode(), after);
	Expect(before == after, "the campaign changed outside read_mails");
	// The definitions sit outside the campaign node, so dropping the campaign at the next input
	// would not remove them.
	for (const std::string& id : ids)
		if (defs.IsValid())
			defs.RemoveChild(id.c_str());
	return 0;
}
