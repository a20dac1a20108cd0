/*
 * SimMailWorld.h: the round world (tests/sim/round/SimRoundWorld.h) with the mail
 * fixture tests/fixtures/sim/mail.hxx loaded over it through the console,
 * for the mail tests. Tags() is the player's tag list; Mail(id) finds a
 * received mail (bound to the simulation); File(id) puts a record into the
 * mailbox without its arrival. Main thread only.
 */
#pragma once

#include "game/sim/mail/SimMail.h"
#include "tests/sim/round/SimRoundWorld.h"

namespace vorn {

class CSimMailWorld : public CSimRoundWorld {
public:
	CSimMailWorld() {
		// A won mission's place stores its definition's absolute path, which
		// needs a named root.
		m_Db.GetRoot().SetName("SG", false);
		m_Db.LoadTextInto("sim/mail.hxx", m_Db.GetRoot());
		m_Text.clear();
	}

	std::string Tags() { return m_spSim->GetPlayerTags().GetText(); }
	CSimMailRef* Mail(const char* id) { return m_spSim->FindMail(id); }
	CSimMailRef* File(const char* id) {
		Node().GetOrCreateChild("mailbox").CreateChild("sim_MailRef", id);
		return Mail(id);
	}
	// The mailbox's ids in order, joined by ','.
	std::string Mailbox() {
		std::string ids;
		for (UI32 i = 0; i < m_spSim->GetMailCount(); ++i)
			ids += std::string(i ? "," : "") + Node().FindChild("mailbox").GetChild(I32(i)).GetName().GetText();
		return ids;
	}
};

} // namespace vorn
