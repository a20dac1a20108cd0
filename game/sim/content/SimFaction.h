/*
 * SimFaction.h: the outside powers that sponsor the expedition. CSimFaction
 * ("sim_Faction") is the content definition under
 * "/game.sim.basecamp.factions"; CSimFactionRef ("sim_FactionRef") is the
 * campaign's record of one faction under the state's "factions" node, named
 * like its definition, with the funding it pays each round and its standing
 * ("progress", 0 to 100). A record whose definition is missing reads a
 * built-in empty definition (one static, never in a tree).
 * The definitions are found through the content host. Main thread only.
 */
#pragma once

#include "game/sim/SimNode.h"

namespace vorn {

// "sFac" "sim_Faction".
class CSimFaction : public CDBNode {
	VORN_DECLARE_SIMNODE(CSimFaction)

public:
	CSimFaction();

	UI32 GetFunding() const { return m_uiFunding; }
	I32 GetProgressRound() const { return m_iProgressRound; }
	const String& GetBoxLogo() const { return m_strBoxLogo; }
	const String& GetDisplayName() const { return m_strDisplayName; }

	// The built-in empty definition: funding 0, progress_round 0, empty logo
	// and name. Made on first use, released at exit; never parented.
	static const CSimFaction& GetEmpty();

private:
	UI32 m_uiFunding;
	I32 m_iProgressRound;
	String m_strBoxLogo;
	String m_strDisplayName;
};

class ISimFaction {
public:
	// The definition's "display_name".
	virtual const String& GetDisplayName() const = 0;
	// The record's node name.
	virtual const String& GetId() const = 0;
	// The record's "progress"; 0 in explore mode.
	virtual UI32 GetProgress() const = 0;
	// The record's "funding".
	virtual UI32 GetFunding() const = 0;
	// The definition's "progress_round".
	virtual I32 GetProgressRound() const = 0;
	// The definition's "box_logo".
	virtual const String& GetBoxLogo() const = 0;

protected:
	~ISimFaction() {}
};

// "sFcr" "sim_FactionRef".
class CSimFactionRef : public ISimFaction, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimFactionRef)

public:
	static constexpr UI32 MAX_PROGRESS = 100;

	CSimFactionRef();

	const String& GetDisplayName() const override { return GetDefinition().GetDisplayName(); }
	const String& GetId() const override { return GetName(); }
	UI32 GetProgress() const override;
	UI32 GetFunding() const override { return m_uiFunding; }
	I32 GetProgressRound() const override { return GetDefinition().GetProgressRound(); }
	const String& GetBoxLogo() const override { return GetDefinition().GetBoxLogo(); }

	// The faction definition named like this record, else the empty one.
	const CSimFaction& GetDefinition() const;
	// funding + amount, 0 when that is negative.
	void AddFunding(I32 amount);
	// progress + amount within 0..100; nothing in explore mode.
	void AddProgress(I32 amount);

private:
	UI32 m_uiFunding;
	UI32 m_uiProgress;
};

} // namespace vorn
