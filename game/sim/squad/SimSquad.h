/*
 * SimSquad.h: the campaign's one squad: ISimSquad, what screens ask of it,
 * and CSimSquad ("sim_Squad"), the campaign node's child "squad", a slot
 * container whose slots mirror the deployment station's. It carries a map
 * position, its own tags, resources and items (children "resources" and
 * "items"), the line-up of the last deployment ("org_slot" + N) and the
 * charges its members' effects used ("op_charges").
 * Members are operatives of the barracks named by the slots; every query
 * reads them anew, nothing is cached but the speech timers and the marker
 * links, which are not saved. Travel raises its events as "sim event ..."
 * lines on the simulation's console. Register the squad, its path and
 * waypoint with RegisterSimSquadKinds. Main thread only.
 */
#pragma once

#include "game/sim/round/SimResources.h"
#include "game/sim/stations/SimSlotContainer.h"

namespace vorn {

class CDatabase;
class CGameWorldMap;
class CWorldObject;
class IAIPathFinder;
class ISimEvent;
class ISimSquadPath;

// Registers "sim_SquadPath", "sim_SquadWaypoint" and "sim_Squad", in that order.
void RegisterSimSquadKinds(CDatabase& db);

class ISimSquad {
public:
	// The capacity of the deployment station.
	virtual UI32 GetSlotCount() const = 0;
	virtual CSimOperative* GetOperative(UI32 index) const = 0;
	// The barracks' operative that slot index received at the last deployment.
	virtual CSimOperative* GetOrgOperative(UI32 index) const = 0;
	// The barracks' operative of the first "org_slot" + N holding exactly that
	// id; it finds members left behind on the way.
	virtual CSimOperative* FindOrgOperative(const String& id) const = 0;
	virtual Vec2f GetLocation() const = 0;
	// The child "path"; null when missing or of another class.
	virtual ISimSquadPath* GetPath() const = 0;
	virtual Real GetSegmentT() const = 0;
	// All amounts 0 when the squad carries nothing.
	virtual TSimResources<DBConstRef> GetResources() const = 0;
	// The carried count; with bWithOperatives also the item bonus of every
	// active member's effects. Clamped to the unsigned 32-bit range.
	virtual UI32 GetItemCount(const char* item, bool bWithOperatives) const = 0;
	// A drop point or point of interest lies within 10 map units.
	virtual bool IsAtDropPoint() const = 0;
	virtual bool IsAtPointOfInterest() const = 0;
	virtual bool IsMoving() const = 0;
	// A terrain route between the two map points can be found.
	virtual bool CanReach(const Vec2f& from, const Vec2f& to) const = 0;
	virtual void TracePath() const = 0;
	// 1..5; 5 for a squad with no member on hand.
	virtual UI32 GetStrength() const = 0;
	// Count x weight over the carried items, saturated at the top of the range.
	virtual UI32 GetCarriedWeight() const = 0;
	virtual I32 GetWeightCapacity() const = 0;
	// The members' weight capacities: the deployment station's line-up, the
	// squad's member for each empty slot of it.
	virtual I32 GetBaseWeightCapacity() const = 0;
	// The deployment station's operatives' weight modifiers, never below
	// minus the base capacity.
	virtual I32 GetWeightModifier() const = 0;
	// The "drama" count of the squad's collected tags, within -3..3.
	virtual I32 GetDrama() const = 0;
	// Members whose status is 0.
	virtual UI32 CountActive() const = 0;

protected:
	~ISimSquad() {}
};

class CSimSquad : public ISimSquad, public CSimSlotContainer {
	VORN_DECLARE_SIMNODE(CSimSquad)
public:
	CSimSquad();

	// The keys of the squad's slots and line-up: "org_slot" and the index in decimal.
	static String GetOrgSlotKey(UI32 index);

	// ---- ISimSquad --------------------------------------------------------------
	UI32 GetSlotCount() const override;
	CSimOperative* GetOperative(UI32 index) const override { return CSimSlotContainer::GetOperative(index); }
	CSimOperative* GetOrgOperative(UI32 index) const override;
	CSimOperative* FindOrgOperative(const String& id) const override;
	Vec2f GetLocation() const override { return m_vLocation; }
	ISimSquadPath* GetPath() const override;
	Real GetSegmentT() const override;
	TSimResources<DBConstRef> GetResources() const override;
	UI32 GetItemCount(const char* item, bool bWithOperatives) const override;
	bool IsAtDropPoint() const override;
	bool IsAtPointOfInterest() const override;
	bool IsMoving() const override { return m_bMoving; }
	bool CanReach(const Vec2f& from, const Vec2f& to) const override;
	void TracePath() const override {}
	UI32 GetStrength() const override;
	UI32 GetCarriedWeight() const override;
	I32 GetWeightCapacity() const override;
	I32 GetBaseWeightCapacity() const override;
	I32 GetWeightModifier() const override;
	I32 GetDrama() const override;
	UI32 CountActive() const override;

	// As a slot container the squad finds operatives by its line-up.
	CSimOperative* FindOperative(const String& id) const override { return FindOrgOperative(id); }

	// ---- members, items and tags -------------------------------------------------
	const String& GetTags() const { return m_strTags; }
	// The carried resources for change; the child "resources" made when missing.
	CSimModResources GetResources();
	// Count + delta, kept within 0 and the unsigned 32-bit range; the entry
	// stays at 0. Nothing for delta 0 or an empty id.
	void AddItems(const char* item, I32 delta);
	// Members whose status is 2.
	UI32 CountIncapacitated() const;
	// An active member drawn from the process-wide random source (r = 0 the
	// last active one in slot order); null when none is active.
	CSimOperative* PickRandomActive() const;
	// Adds the squad's "tags", then per member "mia" or "alive" and its
	// effects' squad tags.
	void CollectTags(String& tags) const;
	// Lets every active member's effects scale the amount, in slot order.
	void ScaleByActiveMembers(I32* pAmount) const;
	// The id of the point of interest or drop point within 10 map units;
	// empty when there is none.
	String GetPointOfInterestName() const;
	String GetDropPointName() const;
	// Every member (whatever its status) offers its effects' options.
	void RunEngageHook(ISimEvent* pEvent) const;
	void RunAvoidHook(ISimEvent* pEvent) const;
	void RunNoGoodOptionHook(ISimEvent* pEvent) const;
	void RunHarmlessCampHook(ISimEvent* pEvent) const;
	void RunCampHook(ISimEvent* pEvent, bool bUnsafeCamp) const;

	// Other spelling of the active count.
	UI32 CountFit() const { return CountActive(); }

	// ---- world-map hooks the simulation already calls --------------------------------
	// Stops moving; the route stays.
	void Halt();
	void Pause() { Halt(); }
	// Stops and drops the route; the new empty route keeps "travelled".
	void StopAndForget();
	// True, and the squad moves, when its route has a waypoint.
	bool StartMoving();
	// With a route whose destination is not (0, 0): the squad stands at the
	// destination and the route is cleared, "travelled" included.
	void TeleportToEnd();
	// Stops and replaces the route by an empty one; with the flag the new
	// route keeps the old "travelled".
	void ClearPath(bool bKeepTravelled);

	// ---- route planning -------------------------------------------------------------
	// Point lists of map points.
	typedef TArray<Vec2f> TPointList;
	// Makes the child "path" with its "events" and "waypoints" when missing.
	void EnsurePath();
	void SetSegmentT(Real32 t);
	// A finished terrain search between two map points; null without a world
	// map or when the search found no path within its iterations.
	static TSmartPtr<IAIPathFinder> FindPath(CGameWorldMap* pMap, const Vec2f& from, const Vec2f& to);
	// Replaces the route by one planned to the target (snapped to a site
	// within 10 map units); false, with the route cleared, when none is found.
	bool PlanRoute(CGameWorldMap* pMap, const Vec2f& target);
	// Nothing happens for an empty input or a step below 0.0001.
	static void ResamplePoints(const TPointList& in, TPointList& out, Real32 fStep);
	// True when the output is shorter.
	static bool SkipClearPoints(CGameWorldMap* pMap, const TPointList& in, TPointList& out);
	// True when the output differs in length.
	bool SmoothPoints(CGameWorldMap* pMap, const TPointList& in, TPointList& out) const;
	static bool IsSplineClear(CGameWorldMap* pMap, const Vec2f& p, const Vec2f& q, const Vec2f& r, const Vec2f& s);
	// Appends a waypoint to the route; nothing without one.
	void AddWaypoint(const Vec2f& point);
	// The "drama" count of a collected tag list, within -3..3; 0 without one.
	static I32 DramaLevel(const String& tags);

	// ---- deployment and outfit (SimSquadDeploy.cpp) -----------------------------------
	// Buys one purchase of the item at the base camp; a refusal is reported
	// and changes nothing.
	bool Outfit(const char* item);
	// Gives back one purchase (or what is left of it) at that fraction of its
	// price; the payment is recorded in the expedition output.
	bool Refund(const char* item, Real32 fFactor) { return RefundPurchases(item, fFactor, false); }
	// Refunds until the squad carries no item entry: each item in one step,
	// paying what giving back its purchases one at a time would pay.
	void RefundAll(Real32 fFactor);
	void RefundAllItems(Real32 fFactor) { RefundAll(fFactor); }
	// Places the squad at the map point with an empty route and nothing
	// carried but its items, and moves the deployment station's line-up into
	// the squad's slots ("org_slot" + N remembers it).
	void Deploy(const Vec2f& point);
	// Puts the deployed squad at the map point it was flown to, its line-up
	// as deployed; its markers follow when the map spawns them.
	void Land(const Vec2f& point);

	// ---- travel (SimSquadTravel.cpp) -----------------------------------------------------
	// One frame of travel along the route: arrival, random and scripted
	// travel events run as "sim event ..." lines on the simulation's console.
	void Advance(Real32 fDt);

	// ---- speech (SimSquadSpeech.cpp) -------------------------------------------------------
	// Queues a line drawn for the tags from the speaker ("", "squad" or
	// "random": an active member); false when nothing was queued.
	bool Speak(const String& speaker, const String& tags, bool bInterrupt, bool bOnlyWhenIdle);
	// Idle chatter (only with bAllowIdle) and the display of the queued lines.
	void UpdateSpeech(bool bAllowIdle, Real32 fDt);

	// ---- evacuation and mission hand-over (SimEvacuation.cpp) ---------------------------------
	// Ends the expedition: with an active member the load is paid out and
	// the items sold at half price, else a "create_mia" round action keeps
	// the squad's place, its incapacitated members (now missing) and its
	// load; either way the items go and every member returns to the barracks.
	void Evacuate();
	// The member of the slot comes home (homecoming rewards, expedition
	// record) and is recalled; false for an empty slot.
	bool ReleaseMember(UI32 index);
	// Drops the child "items".
	void RemoveItems();
	// One "scenario_operative_desc" per member not missing in action under
	// in_state's "squad", named by the member's id.
	void FillScenarioInState(const DBRef& inState);

	// ---- world-map markers (SimMapMarkers.cpp) -------------------------------------------------
	// Removes the old markers, then, with a world map, makes a hidden base
	// marker at the squad's location and one hidden figure per member with a
	// marker definition; the next UpdateMapMarkers shows them.
	void SpawnMapMarkers();
	// With a world map its marker objects are removed; the links are dropped.
	void RemoveMapMarkers();
	// Shows the markers, keeps the base marker on the squad turning toward
	// the direction of travel and puts the figures on its "pos_<n><i>" nodes.
	void UpdateMapMarkers(Real32 fDt);
	// The figure's definition path for the member of slot index; empty for an
	// empty slot, a member missing in action or an unknown role (reported).
	String GetMarkerDefinition(UI32 index) const;
	// The live markers; null once removed or gone with the world.
	CWorldObject* GetBaseMarker() const;
	UI32 GetMemberMarkerCount() const { return m_aMemberMarkers.GetCount(); }
	CWorldObject* GetMemberMarker(UI32 index) const;

private:
	// One purchase of the item, or with bAll every purchase it holds.
	bool RefundPurchases(const char* item, Real32 fFactor, bool bAll);

	Vec2f m_vLocation;
	bool m_bMoving;
	String m_strTags;
	// Not saved: seconds the current line stays up, seconds to the next idle line.
	Real32 m_fSpeechTimer = 0.0f;
	Real32 m_fIdleCountdown = 0.0f;
	// Not saved: weak links to the world-map markers, and the direction the
	// base marker turns toward.
	TWeakRef<CWorldObject> m_BaseMarker;
	TArray<TWeakRef<CWorldObject>> m_aMemberMarkers;
	Vec3f m_vFacing = Vec3f(1.0f, 0.0f, 0.0f);
};

} // namespace vorn
