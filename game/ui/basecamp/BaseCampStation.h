/*
 * BaseCampStation.h: the base camp's stations as the camp's 3D level shows
 * them. DBBaseCampStationDef ("ui_station") is one station's definition
 * under "/game.ui.basecamp_stations": the level objects of each upgrade
 * level, the effects for idle and busy, the icons and the tap command.
 * CBaseCampStation is what the base-camp screen makes from it: every frame
 * it reads the campaign's record of the station, shows the objects of the
 * current level and hides the rest, sets their glow and effects, and keeps
 * a screen marker (name, icon, occupancy pips, the headquarter's mail
 * badge, sized by the interface's scale and kept on the screen) that a
 * tap runs the station's command from.
 * A station holds only weak links to level objects, so what the world
 * removes drops out. The tap command is a console line from the shipped
 * definition; content fetched later must never add or change these
 * definitions. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"
#include "game/ui/controls/UIImage.h"

namespace vorn {

class CDatabase;
class CDrawBase;
class CGameWorld;
class CSGCamera;
class CSimStation;

// Which of the record's levels picks the objects shown.
enum EBaseCampLevelKind : I32 {
	BASECAMP_LEVEL_NONE = 0,
	BASECAMP_LEVEL_CAPACITY = 1,
	BASECAMP_LEVEL_EFFICIENCY = 2,
};

class DBBaseCampStationDef : public CDBNode {
	VORN_DECLARE_DBNODE(DBBaseCampStationDef)
public:
	DBBaseCampStationDef();

	// The level kind and both icons, once per node.
	void Resolve();
	I32 GetLevelKind();
	const SUIImage& GetSmallIcon();
	const SUIImage& GetLargeIcon();
	const String& GetDisplayName() const { return m_sDisplayName; }
	const String& GetLevelType() const { return m_sLevelType; }
	const String& GetFxIdle() const { return m_sFxIdle; }
	const String& GetFxActive() const { return m_sFxActive; }
	bool IsUserUpgradable() const { return m_bUserUpgradable; }

private:
	String m_sDisplayName;
	String m_sLevelType;
	String m_sFxIdle;
	String m_sFxActive;
	bool m_bUserUpgradable = true;
	I32 m_iLevelKind = BASECAMP_LEVEL_NONE;
	SUIImage m_SmallIcon;
	SUIImage m_LargeIcon;
	bool m_bResolved = false;
};

// Hands the definition kind to a database once.
void RegisterBaseCampStationDef(CDatabase& database);

class CBaseCampStation : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	// A level's children "level_N" are read up to this N (exclusive).
	static constexpr I32 MAX_LEVEL_CHILD = 1000;
	// How near (in pixels) a tap must land to a marker to pick its station.
	static constexpr float TAP_RADIUS = 250.0f;
	// Seconds of attention a station starts with, and a tap on no station gives.
	static constexpr float ATTENTION_SECONDS = 5.0f;

	// One upgrade level: its objects and the average of their positions.
	struct SLevel {
		TArray<TWeakRef<CDBNode>> m_aInstances;
		Vec3f m_vCentre = Vec3f(0, 0, 0);
	};

	CBaseCampStation() = default;

	// False (nothing read) unless the reference holds a station definition.
	bool Setup(CGameWorld* pWorld, const DBRef& definition, I32 index);
	void Update(CGameWorld* pWorld, Real dt);
	// The marker through the application's 2D batcher; nothing without one.
	// fOpacity scales the marker's colours (not its size): what a screen
	// over the camp leaves of it.
	void DrawHud(CSGCamera* pCamera, float fOpacity = 1.0f);

	String GetTapCommand() const;
	// The tap handle, else the icon handle, else the current level's centre.
	Vec3f GetMarkerPosition() const;
	// Where a tap picks the station from: the icon handle, else the tap
	// handle, else the current level's centre.
	Vec3f GetIconPoint() const;
	Vec3f GetLevelCentre() const;
	// The level index the campaign's record asks for; -1 when the record's
	// level is 0.
	I32 GetCurrentLevel() const;
	// False when the station has no marker to draw at all: no level objects,
	// or a record level the definition has no objects for.
	bool HasMarker() const;
	// A marker, or a handle placed for its taps. A station with neither
	// has no place in the camp (its point would be made up), so a tap
	// never picks it.
	bool HasTapPoint() const { return HasMarker() || m_pIconHandle.Get() || m_pTapHandle.Get(); }
	// The rectangle the marker covered when last drawn (icon, label, pips
	// and badge, in screen pixels; the label's place stays in it from the
	// label's first showing until the marker is next left out); false when
	// the last draw left it out.
	bool GetDrawnRect(Rect& out) const;

	void SetAttention(bool bOn, Real seconds);
	void SetGlow(Real glow) { m_fGlow = glow; }
	void SetMarkerHidden(bool bHidden) { m_bMarkerHidden = bHidden; }
	void SetPulsing(bool bPulsing) { m_bPulsing = bPulsing; }

	// Level v becomes the list, or, when the list is empty, a copy of the
	// nearest lower level with objects.
	void SetLevelInstances(UI32 v, const TArray<CDBNode*>& list);
	void SetInstanceActive(CGameWorld* pWorld, CDBNode* pInstance, bool bOn);

	const String& GetName() const { return m_sName; }
	const String& GetDisplayName() const { return m_sDisplayName; }
	I32 GetLevelKind() const { return m_iLevelKind; }
	I32 GetOccupancy() const { return m_iOccupancy; }
	I32 GetBadgeCount() const { return m_iBadgeCount; }
	I32 GetIndex() const { return m_iIndex; }
	Real GetGlow() const { return m_fGlow; }
	bool HasAttention() const { return m_bAttention; }
	Real GetAttentionTime() const { return m_fAttentionTime; }
	Real GetMarkerAlpha() const { return m_fMarkerAlpha; }
	Real GetLabelAlpha() const { return m_fLabelAlpha; }
	bool IsMarkerHidden() const { return m_bMarkerHidden; }
	bool IsPulsing() const { return m_bPulsing; }
	const DBRef& GetFxIdle() const { return m_FxIdle; }
	const DBRef& GetFxActive() const { return m_FxActive; }
	const TArray<SLevel>& GetLevels() const { return m_aLevels; }

private:
	CSimStation* FindRecord() const;
	const SLevel* GetLevel(I32 level) const;
	// GetCurrentLevel for a record already found.
	I32 RecordLevel(const CSimStation* pRecord) const;
	// The level whose objects the marker stands over, or null when
	// HasMarker would say false.
	const SLevel* MarkerLevel(const CSimStation* pRecord) const;
	// At the anchor, moved as little as keeps the whole marker on the
	// screen; s is the interface's scale.
	void DrawMarker(CDrawBase* pDraw, const CSimStation* pRecord, float x, float y, float s, float fOpacity);

	String m_sName;
	String m_sDisplayName;
	String m_sTapCommand;
	I32 m_iLevelKind = BASECAMP_LEVEL_NONE;
	I32 m_iOccupancy = 0;
	I32 m_iBadgeCount = 0;
	I32 m_iIndex = 0;
	Real m_fGlow = 0.0f;
	SUIImage m_Icon;
	bool m_bShowOccupancy = false;
	bool m_bAttention = true;
	Real m_fAttentionTime = ATTENTION_SECONDS;
	Real m_fMarkerAlpha = 0.0f;
	Real m_fLabelAlpha = 0.0f;
	bool m_bMarkerHidden = false;
	bool m_bPulsing = false;
	Real m_fPulseSpeed = 12.0f;
	Real m_fPulsePhase = 0.0f;
	Real m_fPulseValue = 0.55f;
	Real m_fPulseMin = 0.3f;
	Real m_fPulseMax = 0.8f;
	DBRef m_FxIdle;
	DBRef m_FxActive;
	TArray<SLevel> m_aLevels;
	TWeakRef<CDBNode> m_pIconHandle;
	TWeakRef<CDBNode> m_pTapHandle;
	Rect m_DrawnRect;
	bool m_bDrawn = false;
	// The label has shown since the marker was last left undrawn.
	bool m_bLabelPlace = false;
};

} // namespace vorn
