/*
 * SimEvent.h: world-map event instances. ISimEvent is what the screens and
 * the operatives' effects ask of an event; CSimEvent ("sim_EventRef") is one
 * event of the campaign: a child of the campaign's "event" list (the first
 * the root event the squad arrived at, the last the current one), or a point
 * of interest or drop point under "points_of_interest" and "drop_points".
 * It names its definition (CSimEventData) by absolute path in "event_data",
 * keeps the per-instance state (reason, location, the effects chosen on
 * arrival, the generated mission, its random seed) and owns its options
 * (child "options", CSimEventOption, SimEventOption.h).
 * The link to the definition is weak and not saved: after loading, Data()
 * resolves it again from the path, and falls back to the simulation's empty
 * record ("EmptyEventData"), never null. The running simulation is the one
 * installed for the operatives (SetOperativeSimulation). Executing an option
 * may remove the event and its options from the tree: callers that keep
 * using them hold counted references. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/math/Vector.h"
#include "game/sim/SimNode.h"
#include "game/sim/round/SimResources.h"

namespace vorn {

class CSimEventData;
class CWorldObject;
class CSimEventOption;
class CSimOperative;
class CSimulation;
class ISimEventOption;
class ISimOperativeEffect;

class ISimEvent {
public:
	// The event node's name.
	virtual const String& GetId() const = 0;
	// The data's node name.
	virtual const String& GetDataId() const = 0;
	virtual const String& GetTitle() const = 0;
	virtual const String& GetDescription() const = 0;
	virtual const String& GetMarker() const = 0;
	virtual const String& GetReason() const = 0;
	virtual String GetBackground() const = 0;
	// "parent" (ASCII case ignored) shows the root event's image when this
	// is not the root event.
	virtual String GetImage() const = 0;
	virtual String GetIcon() const = 0;
	// The data's "engage_consume_supply".
	virtual const String& GetEngageSupply() const = 0;
	// Map position (GetLocation of CSimEvent).
	virtual Vec2f GetLocation() const = 0;
	virtual const String& GetCategory() const = 0;
	virtual UI32 GetSeverity() const = 0;
	virtual TSimResources<DBConstRef> GetRewards() const = 0;
	virtual I32 GetExposure() const = 0;
	// What a won mission gives and a retreat costs in morale.
	virtual I32 GetMissionMorale() const = 0;
	// The experience a won mission is reported to give: the reward balance
	// row's "experience" for the severity, 0 without one.
	virtual I32 GetExperienceReward() const = 0;
	// Children of "options", whatever their class (0 when there is none).
	virtual UI32 GetOptionCount() const = 0;
	// Null out of range or for a child of another class.
	virtual ISimEventOption* GetOption(UI32 index) const = 0;
	virtual I32 GetRoundDuration() const = 0;
	virtual UI32 GetMiaCount() const = 0;
	virtual CSimOperative* GetMiaOperative(UI32 index) const = 0;
	// The data's "mission" when not empty, else "generated_mission".
	virtual const String& GetMission() const = 0;
	virtual TWeakRef<CDBNode> GetWeakRef() const = 0;
	virtual UI32 GetRandomSeed() const = 0;

protected:
	~ISimEvent() {}
};

// "sEVT" "sim_EventRef".
class CSimEvent : public ISimEvent, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimEvent)
public:
	CSimEvent();
	~CSimEvent() override;

	// Every event handed out as ISimEvent is a CSimEvent.
	static CSimEvent* FromEvent(ISimEvent* pEvent) { return static_cast<CSimEvent*>(pEvent); }
	static const CSimEvent* FromEvent(const ISimEvent* pEvent) { return static_cast<const CSimEvent*>(pEvent); }
	// The event behind a weak reference made from its node; null when empty,
	// expired or of another class.
	static CSimEvent* FromWeakRef(const TWeakRef<CDBNode>& ref);
	static TWeakRef<CDBNode> MakeWeakRef(const CSimEvent* pEvent);

	// ---- ISimEvent ---------------------------------------------------------------
	const String& GetId() const override { return GetName(); }
	const String& GetDataId() const override;
	const String& GetTitle() const override;
	const String& GetDescription() const override;
	const String& GetMarker() const override;
	const String& GetReason() const override { return m_strReason; }
	String GetBackground() const override;
	String GetImage() const override;
	String GetIcon() const override;
	const String& GetEngageSupply() const override;
	Vec2f GetLocation() const override;
	const String& GetCategory() const override;
	UI32 GetSeverity() const override;
	I32 GetMissionMorale() const override { return 10; }
	I32 GetExperienceReward() const override;
	UI32 GetOptionCount() const override;
	ISimEventOption* GetOption(UI32 index) const override;
	I32 GetRoundDuration() const override { return m_iRoundDuration; }
	const String& GetMission() const override;
	TWeakRef<CDBNode> GetWeakRef() const override { return MakeWeakRef(this); }
	UI32 GetRandomSeed() const override { return m_uiRandSeed; }

	// ---- record --------------------------------------------------------------------
	const String& GetEventDataPath() const { return m_strEventData; }
	const String& GetOwnLocationString() const { return m_strLocationString; }
	const Vec2f& GetStoredLocation() const { return m_vLocation; }
	const String& GetPreparedEngageEffect() const { return m_strPreparedEngageEffect; }
	const String& GetPreparedAvoidEffect() const { return m_strPreparedAvoidEffect; }
	const String& GetGeneratedMission() const { return m_strGeneratedMission; }
	void SetReason(const String& reason) { SetString("reason", reason.GetText()); }
	void SetLocation(const Vec2f& location) { SetVector2("location", location); }
	void SetRoundDuration(I32 rounds) { SetInt("round_duration", rounds); }
	void SetPreparedEngageEffect(const String& effect) { SetString("prepared_engage_effect", effect.GetText()); }
	void SetPreparedAvoidEffect(const String& effect) { SetString("prepared_avoid_effect", effect.GetText()); }
	void SetGeneratedMission(const String& mission) { SetString("generated_mission", mission.GetText()); }
	void SetRandomSeed(UI32 seed) { SetUInt("m_uiRandSeed", seed); }

	// ---- data ----------------------------------------------------------------------
	// The resolved definition; the simulation's "EmptyEventData" (with an
	// error unless the reason is "Debug") when it is not resolved.
	const CSimEventData* Data() const;
	// Stores the node's absolute path in "event_data" and resolves from it;
	// a node without a path is reported and changes nothing.
	void ResolveData(const DBConstRef& data);
	void ResolveData(const CDBNode* pData);
	// This event's data becomes the other event's.
	void ResolveData(const CSimEvent* pOther);
	// Resolves "event_data" from the root of this node's database; keeps
	// the link only to a CSimEventData.
	void ResolveDataFromUrl();
	// The data's event tags (CSimEventData::GetEventTags).
	String GetEventTags() const;

	// ---- location ------------------------------------------------------------------
	// The event's "location_string", else the data's.
	const String& GetLocationName() const;

	// ---- options (SimEventOption.cpp) ---------------------------------------------------
	// Creates (or reuses) the option named category + "_" + operative (+
	// "_using_" + consumable) and fills it; its command names the index it
	// has in the list. Null when no option node could be made.
	CSimEventOption* AddOption(const String& category, const String& operative, const String& title,
							   const String& description, const String& consumable, bool bDisabled, const String& item,
							   const String& effect, const String& speechTags);
	CSimEventOption* ModOption(UI32 index);
	// 1 when the option was carried out, 0 when nothing was done. The
	// option's supply is spent only when its effect applied or the
	// evacuation ran; the event and the option stay alive for the call
	// even when the effect removes them from the tree.
	I32 ExecuteOption(I32 index);

	// ---- arrival and option building (SimEventArrival.cpp) ------------------------------
	// Rebuilds the options for the squad's arrival; 1.
	I32 OnArrival();
	bool CanEngage(bool bWithOperatives) const;
	bool CanAvoid(bool bWithOperatives) const;
	// effect + "_" + n for the highest n <= severity that exists among the
	// event effects, else the effect itself.
	static String PickEffectVariant(UI32 severity, const String& effect);
	static String OptionTitle(const String& text, const String& effect, const String& supply);
	static String OptionDescription(const String& text, const String& effect, const String& supply);
	void AddTargetedOptions(const String& category, const String& target, const String& title,
							const String& description, const String& consumable, const String& effect,
							const String& speechTags, bool bDisabled);
	void BuildRestOptions(const String& reason);
	void BuildSquadLostOptions();
	CSimEventOption* AddPlainOption(const String& category);
	CSimEventOption* AddSupplyOption(const String& category, bool bDisabled, const String& supply,
									 const String& effect);
	CSimEventOption* AddAvoidOption();
	bool CanCamp() const;
	bool IsCampSafe() const;
	bool CanEmergencyExtract() const;
	static bool IsMapControlledDestination();
	void RunSquadArrivalHooks();
	bool HasNoGoodOption() const;
	bool IsHarmlessCampEvent() const;
	void ArrangeOptions();
	// The engage and avoid effects of this instance: the prepared one, else the data's.
	const String& GetEngageEffect() const;
	const String& GetAvoidEffect() const;
	// Options that operative effects offer: title and text from the card,
	// the card's id as consumable, no item.
	CSimEventOption* AddEffectEngageOption(const String& category, const String& operative, bool bDisabled,
										   const ISimOperativeEffect* pCard, const String& speechTags);
	CSimEventOption* AddEffectAvoidOption(const String& category, const String& operative, bool bDisabled,
										  const ISimOperativeEffect* pCard, const String& speechTags);
	CSimEventOption* AddEffectOption(const String& category, const String& operative, bool bDisabled,
									 const ISimOperativeEffect* pCard, const String& speechTags);
	CSimEventOption* AddSetCampOption(const String& category, const String& operative, bool bDisabled,
									  const ISimOperativeEffect* pCard, const String& speechTags);

	// ---- effects and outcomes (SimEventOutcome.cpp) ----
	// The data's rewards: unscaled while the event holds missing operatives,
	// else scaled by the reward balance row of the severity.
	TSimResources<DBConstRef> GetRewards() const override;
	// The data's "exposure" through ScaleExposure.
	I32 GetExposure() const override;
	// The names of the MIA owner's "mia_ops" that are barracks operatives.
	UI32 GetMiaCount() const override;
	CSimOperative* GetMiaOperative(UI32 index) const override;
	// Applies the named event effect ("leave_behind" and the special
	// categories included) to the target: "all" or "squad" for every squad
	// member, else a barracks operative's id. 1 when applied, 0 for an
	// unknown effect (nothing changed but the event-happened hooks).
	I32 ApplyEffect(const String& effect, const String& target, const String& item, bool bKeepOpen);
	// amount x the balance row's "exposure" %, scaled by the squad's active
	// members, at least 1; 0 stays 0.
	I32 ScaleExposure(I32 amount) const;
	I32 GetEffectExposure(const DBConstRef& effect) const;
	// The "exposure" handler for an active operative; nothing otherwise.
	static void AddEventExposure(CSimOperative* pOperative, I32 amount);
	// Rewards to the squad, the data's exposure to every member.
	void GrantRewards();
	// The outcome of this event's won mission. Holds a reference to itself:
	// the point of interest it removes may be this very node.
	void OnVictory();
	// The event whose data lists the missing operatives: the root event when
	// this is the current event, else this one.
	CSimEvent* GetMiaOwner() const;
	// "mia_ops" under this event's data node, made when missing.
	DBRef GetMiaOps();
	void ResolveMiaSuccess();
	void ResolveMiaFailure();
	// A point of interest whose time ran out: its missing operatives die, or
	// it leaves its list. A nested call while it runs does nothing.
	void Expire();

private:
	// Not saved: set while Expire runs.
	bool m_bExpiring = false;

public:
	// ---- end of effects and outcomes ----

	// ---- world-map marker (SimMapMarkers.cpp) ----
	// Removes the event's live marker, then, with a world map, places a new
	// one of "/game.object.map_marker." + GetMarker() at the event's location.
	void SpawnMapMarker();
	// Null once removed or gone with the world.
	CWorldObject* GetMapMarker() const;

private:
	// Not saved: the marker on the world map.
	TWeakRef<CWorldObject> m_MapMarker;

public:
	// ---- end of world-map marker ----

private:
	CSimulation* Simulation() const;
	DBRef GetOptionsNode() const;
	DBRef GetOrCreateOptionsNode();
	CSimEventOption* AddCardOption(const String& category, const String& operative, bool bDisabled,
								   const ISimOperativeEffect* pCard, const String& effect, const String& speechTags);

	String m_strReason;
	String m_strEventData;
	String m_strLocationString;
	Vec2f m_vLocation;
	I32 m_iRoundDuration;
	String m_strPreparedEngageEffect;
	String m_strPreparedAvoidEffect;
	String m_strGeneratedMission;
	UI32 m_uiRandSeed;

	// Not saved: the definition, resolved from "event_data".
	TWeakRef<CDBNode> m_Data;
};

} // namespace vorn
