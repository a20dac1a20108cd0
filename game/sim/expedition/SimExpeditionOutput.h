/*
 * SimExpeditionOutput.h: what one expedition did, for the expedition
 * debriefing: missions won, distance travelled, travel events met, defeat,
 * the operatives it released, the resources it brought back and the items
 * it sold back. CSimExpeditionOutput ("sim_ExpeditionOutput") is kept per
 * round under the campaign node's "expedition_output" as "round_<N>" and
 * saved with the campaign; CSimOutput ("sim_Output") is one logged change
 * that database files may hold.
 * Writers fetch the current round's record anew for every write with
 * ISimulation::ModExpeditionOutput(RoundProgress()); while a campaign is
 * bound it is never null (a scratch record under "empty" stands in) and
 * lives as long as the campaign keeps it, so hold no pointer across frames. Operatives named by a record
 * are looked up through the simulation installed for the operatives
 * (SetOperativeSimulation); without one they read as null. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "game/sim/SimNode.h"
#include "game/sim/round/SimResources.h"

namespace vorn {

class CSimOperative;

class ISimExpeditionOutput {
public:
	virtual UI32 GetOperativeCount() const = 0;
	// Null when no operative has the listed id any more.
	virtual CSimOperative* GetOperative(UI32 index) const = 0;
	// All zeros when nothing was brought back.
	virtual TSimResources<DBConstRef> GetResources() const = 0;
	virtual UI32 GetItemCount() const = 0;
	// The entry (named by the item, with "count" and "value"); null out of range.
	virtual DBConstRef GetItem(UI32 index) const = 0;
	virtual UI32 GetMissions() const = 0;
	virtual Real GetTravelled() const = 0;
	virtual UI32 GetEvents() const = 0;
	virtual bool IsDefeat() const = 0;

protected:
	~ISimExpeditionOutput() {}
};

// "sExO" "sim_ExpeditionOutput".
class CSimExpeditionOutput : public ISimExpeditionOutput, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimExpeditionOutput)
public:
	CSimExpeditionOutput();

	// ---- ISimExpeditionOutput ----------------------------------------------------
	UI32 GetOperativeCount() const override { return ListCount("operatives"); }
	CSimOperative* GetOperative(UI32 index) const override;
	TSimResources<DBConstRef> GetResources() const override;
	UI32 GetItemCount() const override { return ListCount("items"); }
	DBConstRef GetItem(UI32 index) const override;
	UI32 GetMissions() const override { return m_uiMissions; }
	Real GetTravelled() const override { return m_fTravelled; }
	UI32 GetEvents() const override { return m_uiEvents; }
	bool IsDefeat() const override { return m_bDefeat; }

	// ---- writers -------------------------------------------------------------------
	// The resources brought back, child "resources" made when missing.
	CSimModResources ModResources();
	// Under "items", the item's entry: "count" + 1 and "value" + value (kept
	// within the unsigned 32-bit range). An id that cannot name a child
	// (empty, holding '.') is not recorded.
	void AddItem(const String& item, I32 value) { AddItems(item, 1, value); }
	// Several purchases given back at once: their count and their summed value.
	void AddItems(const String& item, UI32 purchases, I64 value);
	// Lists the operative's id under "operatives" once.
	void AddOperative(const CSimOperative* pOperative);
	// The counters saturate instead of wrapping; "defeat" once set stays set.
	void AddMission();
	void AddEvent();
	void AddTravelled(Real distance);
	void SetDefeat();

private:
	UI32 ListCount(const char* list) const;

	UI32 m_uiMissions;
	Real m_fTravelled;
	UI32 m_uiEvents;
	bool m_bDefeat;
};

class ISimOutput {
public:
	virtual const String& GetWhat() const = 0;
	virtual const String& GetFrom() const = 0;
	virtual const String& GetTo() const = 0;
	virtual I32 GetAmount() const = 0;

protected:
	~ISimOutput() {}
};

// "sOut" "sim_Output": registered so that database files may hold such
// records; the simulation itself neither makes nor reads them.
class CSimOutput : public ISimOutput, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimOutput)
public:
	CSimOutput();

	const String& GetWhat() const override { return m_strWhat; }
	const String& GetFrom() const override { return m_strFrom; }
	const String& GetTo() const override { return m_strTo; }
	I32 GetAmount() const override { return m_iAmount; }

private:
	String m_strWhat;
	String m_strFrom;
	String m_strTo;
	I32 m_iAmount;
};

} // namespace vorn
