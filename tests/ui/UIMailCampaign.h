/*
 * UIMailCampaign.h: the claim tests' campaign: a new campaign of the rig's
 * simulation, in the base camp, whose mailbox holds the mails of
 * tests/fixtures/ui/ui_mail.hxx and whose stock is the fixture's (100
 * funds, 4 samples, nothing else).
 */
#pragma once

#include "engine/db/Database.h"
#include "game/app/App.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/Simulation.h"
#include "tests/ui/rig/UIRig.h"

namespace vorn::test {

// The simulation; null when the campaign could not be made.
inline CSimulation* StartMailCampaign(CUIRig& rig) {
	CSimulation* pSim = rig.App().GetSimulation();
	const DBRef root = rig.App().GetDatabase()->GetRoot();
	DBRef old = root.FindChild("ui_mail_campaign");
	if (old.IsValid())
		old.RemoveFromParent();
	if (!pSim || !pSim->Init(root.GetOrCreateChild("ui_mail_campaign")))
		return nullptr;
	const DBRef campaign = pSim->GetCampaignNode();
	const DBRef mailbox = campaign.GetOrCreateChild("mailbox");
	mailbox.RemoveChildren(nullptr);
	for (const char* id : {"mail_ui_claim", "mail_ui_ready"}) {
		const DBRef record = mailbox.CreateChild("sim_MailRef", id);
		if (!IsKindOf(record.GetNode(), &CSimMailRef::s_ClassDesc))
			return nullptr;
		CSimMailRef* pMail = static_cast<CSimMailRef*>(record.GetNode());
		pMail->SetSimulation(pSim);
		pMail->Arrive();
	}
	const DBRef stock = root.ResolvePath("/ui_mail.stock");
	const DBRef resources = campaign.GetOrCreateChild("resources");
	resources.ClearParameters();
	for (const char* key : {"funds", "biological_samples", "research_documents", "experimental_technology"})
		resources.SetI32(key, stock.GetI32(key, 0));
	return pSim;
}

} // namespace vorn::test
