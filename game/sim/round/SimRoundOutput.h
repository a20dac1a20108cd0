/*
 * SimRoundOutput.h: what one base-camp round did, for the round debriefing.
 * CSimRoundOutput ("sim_RoundOutput") is kept per round under the campaign
 * node's "round_output" as "round_<N>" and saved with the campaign; every
 * station or slot command the round ran is a CSimRoundStationEvent
 * ("sim_RoundCommandEvent") child of its "command_events" list.
 * Writers fetch the current round's record with CSimulation::ModRoundOutput
 * anew for every write; readers get plain pointers that live as long as the
 * campaign keeps the record, or value records. Operatives named by a record
 * are looked up through the simulation installed for the operatives
 * (SetOperativeSimulation); without one they read as null. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "game/sim/SimNode.h"

namespace vorn {

class CSimOperative;

struct SSimRoundTrauma {
	String op;
	String source;
	I32 amount = 0;
	bool is_trait = false;
};

struct SSimRoundAutoFaction {
	String faction;
	I32 amount = 0;
};

struct SSimRoundOpFaction {
	String faction;
	String op;
	String source;
	I32 amount = 0;
	bool is_trait = false;
};

class ISimRoundStationEvent {
public:
	virtual const String& GetStation() const = 0;
	virtual const String& GetCommand() const = 0;
	// Null for a station's own command or an id nobody has.
	virtual CSimOperative* GetOperative() const = 0;
	virtual I32 GetArgument() const = 0;

protected:
	~ISimRoundStationEvent() {}
};

class ISimRoundOutput {
public:
	virtual UI32 GetCashIncrease() const = 0;
	virtual UI32 GetCommandEventCount() const = 0;
	// The scratch command event for an index past the list.
	virtual ISimRoundStationEvent* GetCommandEvent(UI32 index) const = 0;
	virtual UI32 GetNewRecruits() const = 0;
	virtual UI32 GetNewMails() const = 0;
	virtual UI32 GetTouristLeftCount() const = 0;
	virtual CSimOperative* GetTouristLeft(UI32 index) const = 0;
	virtual UI32 GetMiaReturnedCount() const = 0;
	virtual CSimOperative* GetMiaReturned(UI32 index) const = 0;
	virtual UI32 GetTraumaCount() const = 0;
	virtual SSimRoundTrauma GetTrauma(UI32 index) const = 0;
	virtual UI32 GetAutoFactionCount() const = 0;
	virtual SSimRoundAutoFaction GetAutoFaction(UI32 index) const = 0;
	virtual UI32 GetOpFactionCount() const = 0;
	virtual SSimRoundOpFaction GetOpFaction(UI32 index) const = 0;

protected:
	~ISimRoundOutput() {}
};

// "sRce" "sim_RoundCommandEvent".
class CSimRoundStationEvent : public ISimRoundStationEvent, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimRoundStationEvent)
public:
	CSimRoundStationEvent();

	const String& GetStation() const override { return m_strStation; }
	const String& GetCommand() const override { return m_strCommand; }
	CSimOperative* GetOperative() const override;
	I32 GetArgument() const override { return m_iArgument; }
	const String& GetOperativeId() const { return m_strOperative; }

	void Set(const String& station, const String& command, I32 argument, const String& operative);

private:
	String m_strStation;
	String m_strCommand;
	String m_strOperative;
	I32 m_iArgument;
};

// "sRdO" "sim_RoundOutput".
class CSimRoundOutput : public ISimRoundOutput, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimRoundOutput)
public:
	CSimRoundOutput();

	// ---- ISimRoundOutput ---------------------------------------------------------
	UI32 GetCashIncrease() const override { return m_uiCashIncrease; }
	UI32 GetCommandEventCount() const override { return ListCount("command_events"); }
	ISimRoundStationEvent* GetCommandEvent(UI32 index) const override;
	UI32 GetNewRecruits() const override { return m_uiNewRecruits; }
	UI32 GetNewMails() const override { return m_uiNewMails; }
	UI32 GetTouristLeftCount() const override { return ListCount("tourist_left"); }
	CSimOperative* GetTouristLeft(UI32 index) const override { return ListOperative("tourist_left", index); }
	UI32 GetMiaReturnedCount() const override { return ListCount("mia_returned"); }
	CSimOperative* GetMiaReturned(UI32 index) const override { return ListOperative("mia_returned", index); }
	UI32 GetTraumaCount() const override { return ListCount("trauma"); }
	SSimRoundTrauma GetTrauma(UI32 index) const override;
	UI32 GetAutoFactionCount() const override { return ListCount("auto_faction"); }
	SSimRoundAutoFaction GetAutoFaction(UI32 index) const override;
	UI32 GetOpFactionCount() const override { return ListCount("op_faction"); }
	SSimRoundOpFaction GetOpFaction(UI32 index) const override;

	// ---- writers -------------------------------------------------------------------
	// Appends "event_<n>" to "command_events", n the entries before it; an
	// entry of that name that is no command event is left alone.
	void AddCommandEvent(const String& station, const String& command, I32 argument, const String& operative);
	// Entries named op + "_" + source: a second write of the pair overwrites.
	void AddTrauma(const String& op, const String& source, I32 amount, bool isTrait);
	void AddOpFaction(const String& faction, const String& op, const String& source, I32 amount, bool isTrait);
	// The counters saturate instead of wrapping.
	void AddCashIncrease(UI32 amount);
	void AddNewMail();
	void AddNewRecruit();

private:
	UI32 ListCount(const char* list) const;
	// The entry at index of a child list; null when there is none.
	const CDBNode* ListEntry(const char* list, UI32 index) const;
	CSimOperative* ListOperative(const char* list, UI32 index) const;

	UI32 m_uiCashIncrease;
	UI32 m_uiNewMails;
	UI32 m_uiNewRecruits;
};

} // namespace vorn
