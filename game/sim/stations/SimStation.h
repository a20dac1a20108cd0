/*
 * SimStation.h: the base-camp stations (headquarter, recruitment, barracks,
 * deployment, hospital, treatment, armory, graveyard, ...): ISimStation,
 * what screens and the simulation ask of a station, and CSimStation
 * ("sim_Station"), the campaign record under the campaign node's "stations".
 * A station is a slot container with two upgrade tracks, capacity (how many
 * slots) and efficiency (what its round commands do), read from its
 * definition under "/game.sim.basecamp.stations"; each round it runs its own
 * command and one per occupied slot (RunStationRoundStep).
 * A station node with children (the barracks, the recruitment) answers slot
 * lookups from its children. Nothing derived is cached. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "game/sim/round/SimResources.h"
#include "game/sim/stations/SimSlotContainer.h"

namespace vorn {

class CDBConsole;
class CSimOperative;

class ISimStation {
public:
	// The node name.
	virtual const String& GetName() const = 0;
	// The station node's children (operatives kept inside it, as in the barracks).
	virtual UI32 GetHeldOperativeCount() const = 0;
	// With children: the child at index when it is an operative; otherwise
	// the operative of slot index. Null when none.
	virtual CSimOperative* GetOperative(UI32 index) const = 0;
	// The operative child of that name (ASCII case ignored); null when missing.
	virtual CSimOperative* FindOperative(const char* name) const = 0;
	// The slot container's checks, then the operative's effects (OPCHECK_BANNED),
	// then whether the player's funds cover the slot's fee (OPCHECK_FUNDS).
	virtual ESimOpCheck CanAssign(CSimOperative* pOperative, UI32 index) const = 0;
	// "capacity" of the capacity row of the current level; 0 without rows.
	virtual I32 GetCapacity() const = 0;
	// "capacity" of the last capacity row, at least 0.
	virtual UI32 GetMaxCapacity() const = 0;
	virtual UI32 GetCapacityLevel() const = 0;
	// OPCHECK_MAXED, OPCHECK_HEADQUARTER_LEVEL or OPCHECK_FUNDS; OPCHECK_OK when it may.
	virtual ESimOpCheck CanUpgradeCapacity() const = 0;
	// The price of the next capacity level (its row; the sign is ignored).
	virtual TSimResources<DBConstRef> GetCapacityUpgradeCost() const = 0;
	virtual UI32 GetEfficiencyLevel() const = 0;
	virtual ESimOpCheck CanUpgradeEfficiency() const = 0;
	virtual TSimResources<DBConstRef> GetEfficiencyUpgradeCost() const = 0;
	// The slot's round command and argument at the top efficiency level;
	// true when there is a command.
	virtual bool GetTopSlotCommand(UI32 index, String& command, I32& argument) const = 0;
	// The same at the current efficiency level.
	virtual bool GetSlotCommand(UI32 index, String& command, I32& argument) const = 0;
	// The funds change of putting the operative into the slot: minus the
	// balance value of the slot's command at the operative's level, changed
	// by the operative's cost modifiers; 0 without an operative.
	virtual I32 GetSlotFee(UI32 index, const CSimOperative* pOperative) const = 0;
	// Entries of the definition's "instant" list, and the "command" of one.
	virtual UI32 GetInstantCommandCount() const = 0;
	virtual String GetInstantCommand(UI32 index) const = 0;
	// Minus the value named by the command in row level - 1 of
	// "/game.sim.balance." + the station's name.
	virtual I32 GetCommandFee(const char* command, UI32 level) const = 0;
	// The efficiency row of the current level; null without rows.
	virtual DBConstRef GetEfficiencyRow() const = 0;

	// Other spellings of the same answers.
	UI32 GetSlotCount() const {
		const I32 capacity = GetCapacity();
		return capacity > 0 ? UI32(capacity) : 0;
	}
	UI32 GetOperativeCount() const { return GetHeldOperativeCount(); }
	const String& GetStationName() const { return GetName(); }

protected:
	~ISimStation() {}
};

class CSimStation : public ISimStation, public CSimSlotContainer {
	VORN_DECLARE_SIMNODE(CSimStation)
public:
	// The name of the station whose efficiency level limits all others.
	static constexpr const char* HEADQUARTER = "headquarter";

	CSimStation();

	// ---- ISimStation -----------------------------------------------------------
	const String& GetName() const override { return m_strName; }
	UI32 GetHeldOperativeCount() const override { return GetNumChildren(); }
	CSimOperative* GetOperative(UI32 index) const override;
	CSimOperative* FindOperative(const char* name) const override;
	ESimOpCheck CanAssign(CSimOperative* pOperative, UI32 index) const override;
	I32 GetCapacity() const override;
	UI32 GetMaxCapacity() const override;
	UI32 GetCapacityLevel() const override { return m_uiCapacityLevel; }
	ESimOpCheck CanUpgradeCapacity() const override;
	TSimResources<DBConstRef> GetCapacityUpgradeCost() const override;
	UI32 GetEfficiencyLevel() const override { return m_uiEfficiencyLevel; }
	ESimOpCheck CanUpgradeEfficiency() const override;
	TSimResources<DBConstRef> GetEfficiencyUpgradeCost() const override;
	bool GetTopSlotCommand(UI32 index, String& command, I32& argument) const override;
	bool GetSlotCommand(UI32 index, String& command, I32& argument) const override;
	I32 GetSlotFee(UI32 index, const CSimOperative* pOperative) const override;
	UI32 GetInstantCommandCount() const override;
	String GetInstantCommand(UI32 index) const override;
	I32 GetCommandFee(const char* command, UI32 level) const override;
	DBConstRef GetEfficiencyRow() const override;

	// Then books the slot's fee into the operative's "slot_funds" and the
	// player's funds.
	bool Assign(CSimOperative* pOperative, UI32 index) override;
	// max(capacity, 0): a negative capacity from data means no slots.
	UI32 GetSlotCount() const override { return ISimStation::GetSlotCount(); }

	// ---- upgrades ---------------------------------------------------------------
	// Pay the next level's price and go up one level; false (nothing changed)
	// when the matching check refuses.
	bool UpgradeCapacity();
	bool UpgradeEfficiency();
	// Go down one level and get the price of the level left back; false at
	// level 1. A capacity downgrade recalls, with refund, the operatives of
	// the slots it removes.
	bool DowngradeCapacity();
	bool DowngradeEfficiency();

	// ---- definition and round commands ----------------------------------------------
	// "/game.sim.basecamp.stations" child named like the station; null when missing.
	DBConstRef GetDefinition() const;
	// Row level - 1 of the definition's track ("capacity", "efficiency"),
	// kept within the table; null for a track without rows.
	DBConstRef GetLevelRow(const char* track, UI32 level) const;
	// The track's row count, which is its top level.
	UI32 GetUpgradeLevelCount(const char* track) const;
	// The station's own command and argument: the efficiency row's, else
	// the definition's (an argument 0 counts as missing); true with a command.
	bool GetRoundCommand(String& command, I32& argument) const;
	// The slot's command and argument from a row and the definition: the
	// numbered key beats the generic one, the row beats the definition, each
	// for the command and the argument separately.
	bool ReadSlotCommand(const DBConstRef& row, UI32 index, String& command, I32& argument) const;

private:
	bool IsHeadquarter() const;
	// The headquarter's efficiency level; 1 without a simulation.
	UI32 GetHeadquarterLevel() const;
	ESimOpCheck CheckUpgrade(UI32 level, UI32 rowCount, bool bHeadquarterLimit, const ISimResources& price) const;
	void CountUpgradeInProfile() const;

	UI32 m_uiCapacityLevel;
	UI32 m_uiEfficiencyLevel;
};

// What the round step records of each command line it runs; the round
// output takes them. The operative id is empty for a station's own command.
class ISimRoundCommandSink {
public:
	virtual void AddCommandEvent(const String& station, const String& command, I32 argument, const String& operative) = 0;

protected:
	~ISimRoundCommandSink() {}
};

// The station step of a base-camp round: for each station child of the
// stations node in order, its own round command, then for each occupied slot
// with a command that command on the slot's operative, after which the
// operative goes back to the barracks (its booked fee stays paid). Every
// line runs on the console as "sim <command> ..." and is recorded in the
// sink (may be null). The operative id is passed quoted.
void RunStationRoundStep(const DBRef& stations, CDBConsole& console, ISimRoundCommandSink* pSink);

} // namespace vorn
