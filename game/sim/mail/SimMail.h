/*
 * SimMail.h: mail, how the headquarters writes to the player. CSimMail
 * ("sim_Mail") is a card of the deck "/game.sim.basecamp.mails" with the
 * texts, claim lists (SimMailClaim.h), timeout and severity of one letter;
 * CSimMailRef ("sim_MailRef") is a received mail in the campaign's
 * "mailbox", named like its card, keeping only its age in rounds. Whether a
 * mail was received, read, claimed or failed lives in the player's tags, so
 * a card that comes again finds its old marks. ISimMail is what the mail
 * client asks of a received mail.
 * A record works for the simulation that filed it or last handed it out
 * (CSimulation binds it); an unbound record reads as the built-in empty
 * mail, holds no tags and changes nothing. Main thread only.
 */
#pragma once

#include "engine/db/DBRef.h"
#include "game/sim/content/SimCard.h"
#include "game/sim/mail/SimMailClaim.h"

namespace vorn {

class CSimulation;

class ISimMail {
public:
	// The record's node name, the card's id.
	virtual const String& GetId() const = 0;
	virtual const String& GetThread() const = 0;
	// Text keys.
	virtual const String& GetFrom() const = 0;
	virtual const String& GetSubject() const = 0;
	virtual const String& GetObjective() const = 0;
	virtual const String& GetBody() const = 0;
	// The row of the balance tables that scale the mail's amounts.
	virtual UI32 GetSeverity() const = 0;
	// "timeout" minus "round_counter", at least 0.
	virtual I32 GetRoundsLeft() const = 0;
	virtual I32 GetTimeout() const = 0;
	virtual bool IsRead() const = 0;
	virtual bool IsFailed() const = 0;
	virtual bool IsSucceeded() const = 0;
	// The claim requirements hold the tag "impossible".
	virtual bool IsImpossible() const = 0;
	virtual bool IsClosed() const = 0;
	virtual bool CanClaim() const = 0;
	virtual bool IsOptional() const = 0;
	// 3 endgame letter, 2 high priority, 1 plain message, 0 task.
	virtual UI32 GetKind() const = 0;
	// Parsed with the demand row, the mission items included.
	virtual MailClaimList GetClaimRequirements() const = 0;
	// Parsed with the reward row.
	virtual MailClaimList GetClaimRewards() const = 0;
	// Tags, missions and faction progress of the claim requirements, met and
	// needed; true when needed is not 0.
	virtual bool GetClaimProgress(UI32& met, UI32& needed) const = 0;

protected:
	~ISimMail() {}
};

// "sMai" "sim_Mail".
class CSimMail : public CSimCard {
	VORN_DECLARE_SIMNODE(CSimMail)

public:
	CSimMail();

	const String& GetThread() const { return m_strThread; }
	const String& GetFrom() const { return m_strFrom; }
	const String& GetSubject() const { return m_strSubject; }
	const String& GetObjective() const { return m_strObjective; }
	const String& GetBody() const { return m_strBody; }
	const String& GetPrio() const { return m_strPrio; }
	const String& GetClaimRequirementsText() const { return m_strClaimRequirements; }
	const String& GetFailRequirementsText() const { return m_strFailRequirements; }
	const String& GetClaimRewardsText() const { return m_strClaimRewards; }
	const String& GetDrawRequirementsText() const { return m_strDrawRequirements; }
	const String& GetDrawRewardsText() const { return m_strDrawRewards; }
	const String& GetReadRewardsText() const { return m_strReadRewards; }
	const String& GetFailRewardsText() const { return m_strFailRewards; }
	const String& GetMissions() const { return m_strMissions; }
	I32 GetTimeout() const { return m_iTimeout; }
	UI32 GetSeverity() const { return m_uiSeverity; }
	bool IsOptional() const { return m_bOptional; }

	// Every text empty, timeout 0, severity 0, not optional. Made on first
	// use, held for the whole run, never parented.
	static const CSimMail& GetEmpty();

private:
	String m_strThread;
	String m_strFrom;
	String m_strSubject;
	String m_strObjective;
	String m_strBody;
	String m_strPrio;
	String m_strClaimRequirements;
	String m_strFailRequirements;
	String m_strClaimRewards;
	String m_strDrawRequirements;
	String m_strDrawRewards;
	String m_strReadRewards;
	String m_strFailRewards;
	String m_strMissions;
	I32 m_iTimeout;
	UI32 m_uiSeverity;
	bool m_bOptional;
};

// "sMar" "sim_MailRef".
class CSimMailRef : public ISimMail, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimMailRef)

public:
	CSimMailRef();

	// The simulation the record works for; not owned, null unbinds. The
	// simulation binds a record whenever it files or hands it out.
	void SetSimulation(CSimulation* pSim) { m_pSim = pSim; }
	CSimulation* GetSimulation() const { return m_pSim; }

	// The card named like the record among the mail definitions, else the
	// built-in empty mail.
	const CSimMail& GetMail() const;
	I32 GetRoundCounter() const { return m_iRoundCounter; }
	String GetSuccessTag() const;
	String GetFailureTag() const;

	// ---- ISimMail ---------------------------------------------------------
	const String& GetId() const override { return GetName(); }
	const String& GetThread() const override { return GetMail().GetThread(); }
	const String& GetFrom() const override { return GetMail().GetFrom(); }
	const String& GetSubject() const override { return GetMail().GetSubject(); }
	const String& GetObjective() const override { return GetMail().GetObjective(); }
	const String& GetBody() const override { return GetMail().GetBody(); }
	UI32 GetSeverity() const override { return GetMail().GetSeverity(); }
	I32 GetRoundsLeft() const override;
	I32 GetTimeout() const override { return GetMail().GetTimeout(); }
	bool IsRead() const override;
	bool IsFailed() const override;
	bool IsSucceeded() const override;
	bool IsImpossible() const override;
	bool IsClosed() const override { return IsSucceeded() || IsFailed(); }
	bool CanClaim() const override;
	bool IsOptional() const override { return GetMail().IsOptional(); }
	UI32 GetKind() const override;
	MailClaimList GetClaimRequirements() const override;
	MailClaimList GetClaimRewards() const override;
	bool GetClaimProgress(UI32& met, UI32& needed) const override;

	// ---- life of a mail (SimMail.cpp) ----------------------------------------
	// Right after the record was filed: the id tag counts 1, "draw_rewards" paid.
	void Arrive();
	// The node's stream read stays visible next to the mail's own Read.
	using CDBNode::Read;
	// The first reading: the id tag counts 2, the read rewards are paid, and a
	// plain message is claimed at once. Later readings do nothing.
	void Read();
	// False when the requirements do not hold; otherwise takes the resources
	// they name, pays "claim_rewards" and marks the mail succeeded.
	bool Claim();
	// An optional open mail fails with its fail rewards; an optional closed
	// one is left as it is. False, with nothing changed, when not optional.
	bool Dismiss();
	// One round of an open mail: "round_counter" + 1, then the fail check.
	void AdvanceRound();
	// The fail check of an open mail without counting a round.
	void Recheck();
	// "read_rewards" with an "unlock" item per mission.
	String GetReadRewards() const;
	// Merges a "mission" item per mission into a requirement list.
	void AddMissionRequirements(String& list) const;
	MailClaimList GetDrawRequirements() const;

	// ---- claim lists (SimMailClaim.cpp) -----------------------------------------
	// The entries of a list text; a null row scales every resource to 1 or -1.
	MailClaimList ParseClaims(const String& text, const DBConstRef& balance) const;
	// X x the row's percentage for the keyword, truncated; never 0.
	static I32 ScaleAmount(const String& number, const char* keyword, const DBConstRef& balance);
	// Whether every entry of a requirement list holds now; an empty list holds.
	bool CheckRequirements(const String& text) const;
	// Pays each entry of a reward list in order.
	void PayRewards(const String& text);
	// Makes the claim requirements hold (development), then delivers mail.
	void Fulfill();

private:
	void CheckFailure();
	void Fail(bool bPayRewards);
	// The claim requirements text with the mission items.
	String GetClaimRequirementsText() const;

	I32 m_iRoundCounter;
	CSimulation* m_pSim;
};

} // namespace vorn
