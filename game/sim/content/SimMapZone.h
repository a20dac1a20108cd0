/*
 * SimMapZone.h: the two divisions of the world map. A zone ("sim_MapZone")
 * sets how dangerous a region is (its severity, and the severity range of
 * events drawn there when an event names no zones) and whether squads may
 * evacuate or camp there; a biome ("sim_MapBiome") is a kind of terrain with
 * its own card background and the same two permissions.
 * Both are read-only definitions owned by the database. Main thread only.
 */
#pragma once

#include "game/sim/SimNode.h"

namespace vorn {

class ISimMapZone {
public:
	virtual const String& GetId() const = 0;
	virtual const String& GetTitle() const = 0;
	virtual const String& GetDescription() const = 0;
	virtual UI32 GetSeverity() const = 0;
	virtual bool AllowsEvac() const = 0;
	virtual bool AllowsCamp() const = 0;

protected:
	~ISimMapZone() {}
};

// "sMZo" "sim_MapZone".
class CSimMapZone : public ISimMapZone, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimMapZone)

public:
	CSimMapZone();

	const String& GetId() const override { return GetName(); }
	const String& GetTitle() const override { return m_strTitle; }
	const String& GetDescription() const override { return m_strDescription; }
	UI32 GetSeverity() const override { return m_uiSeverity; }
	bool AllowsEvac() const override { return m_bAllowEvac; }
	bool AllowsCamp() const override { return m_bAllowCamp; }

	// The severity range of events drawn here when an event names no zones;
	// read by the event validator only.
	UI32 GetMinSeverity() const { return m_uiMinSeverity; }
	UI32 GetMaxSeverity() const { return m_uiMaxSeverity; }

private:
	UI32 m_uiSeverity;
	UI32 m_uiMinSeverity;
	UI32 m_uiMaxSeverity;
	bool m_bAllowCamp;
	bool m_bAllowEvac;
	String m_strTitle;
	String m_strDescription;
};

class ISimMapBiome {
public:
	virtual const String& GetId() const = 0;
	virtual const String& GetTitle() const = 0;
	virtual const String& GetDescription() const = 0;
	// A copy of the "box_card_bg" atlas box name.
	virtual String GetCardBackground() const = 0;
	virtual bool AllowsEvac() const = 0;
	virtual bool AllowsCamp() const = 0;

protected:
	~ISimMapBiome() {}
};

// "sMBi" "sim_MapBiome".
class CSimMapBiome : public ISimMapBiome, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimMapBiome)

public:
	CSimMapBiome();

	const String& GetId() const override { return GetName(); }
	const String& GetTitle() const override { return m_strTitle; }
	const String& GetDescription() const override { return m_strDescription; }
	String GetCardBackground() const override { return m_strCardBackground; }
	bool AllowsEvac() const override { return m_bAllowEvac; }
	bool AllowsCamp() const override { return m_bAllowCamp; }

private:
	bool m_bAllowCamp;
	bool m_bAllowEvac;
	String m_strTitle;
	String m_strDescription;
	String m_strCardBackground;
};

} // namespace vorn
