/*
 * EnvironmentNodes.h: the database nodes that describe a level's look: its
 * time-of-day entries (CDBTimeOfDay, "time_of_day"), foliage wind
 * (CDBFoliage, "db_foliage"), vertical colour gradient (CDBVerticalGradient,
 * "db_verticalgradient") and splat-map scale (CDBSplatParams,
 * "db_splatmapparams"), and STimeOfDayValues, the value block of a
 * time-of-day entry that the game world also keeps as its current
 * environment. Each node's keys are bound to its fields: the parameter and
 * the field are one storage. RegisterGameWorldNodeTypes hands the four kinds
 * to a database. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"
#include "engine/db/DBNode.h"

namespace vorn {

class CDatabase;

// The value block of one time-of-day entry, in declaration order. A plain
// record: the world copies and blends it freely.
struct STimeOfDayValues {
	static constexpr UI32 BLOOM_COUNT = 5;

	Real m_fDuration = 0.0f;     // "d": seconds the entry lasts
	Real m_fDistance = 25.0f;    // "r"
	Real m_fShadowMin = -30.0f;  // "smi"
	Real m_fShadowMax = 60.0f;   // "sma"
	Real m_fHeading = 35.0f;     // "n": degrees
	Real m_fElevation = 130.0f;  // "a": degrees
	Real m_fBrightness = 2.0f;   // "sb": scales colours l and s
	Real m_fBloomThreshold = 1.0f; // "bt"
	Real m_afBloomIntensity[BLOOM_COUNT] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}; // "bin0".."bin4"
	Color4 m_acolBloomTint[BLOOM_COUNT];                                   // "bti0".."bti4"
	Real m_fExposure = 1.5f;     // "exp"
	Real m_fEnvIntensity = 1.0f; // "eb"
	Color4 m_colLight {1.0f, 1.0f, 1.0f, 1.0f};  // "l"
	Color4 m_colShadow {0.0f, 0.0f, 0.0f, 0.0f}; // "s"
	String m_strEnvMap;          // "env_map"
	String m_strAudioPreset;     // "default_audio_preset"
	String m_strPlaylist;        // "playlist"
	// Load the environment map again; never a key.
	bool m_bReload = false;

	// The record a missing entry gives: the numeric defaults above and
	// empty strings (a new node names "Env_Default.pvr" instead). Made on
	// first use, lives until exit.
	static const STimeOfDayValues& GetDefault();
};

class CDBTimeOfDay : public CDBNode {
	VORN_DECLARE_DBNODE(CDBTimeOfDay)
public:
	CDBTimeOfDay();

	const STimeOfDayValues& GetValues() const { return m_Values; }
	// Writes through the bound fields; the parameters read the same.
	STimeOfDayValues& Values() { return m_Values; }

private:
	STimeOfDayValues m_Values;
};

// The wind that sways vegetation and particles. The keys give the base
// direction and the gusts' range; the running state (target and current
// direction and strength, the time to the next turn, the gust phase) lives
// beside them and never travels with the node.
class CDBFoliage : public CDBNode {
	VORN_DECLARE_DBNODE(CDBFoliage)
public:
	CDBFoliage();

	const Vec3f& GetBaseDirection() const { return m_vDirection; }
	Real GetTurbulence() const { return m_fTurbulence; }
	Real GetGustFrequency() const { return m_fGustFrequency; }
	Real GetMinStrength() const { return m_fMinStrength; }
	Real GetMaxStrength() const { return m_fMaxStrength; }

	// Current and target direction become "d", current and target strength
	// "gmin", both counters 0 and the turns' sequence starts again: what a
	// level does when it loads.
	void RestartWind();
	// Advances the wind by dt seconds: with turbulence the target turns at
	// random (the node's own sequence) from "d" every 0.1 to 0.5 s, with a gust frequency the target
	// strength rides a gust curve between "gmin" and "gmax"; the wind moves
	// 2 % (direction) and 1 % (strength) of the way each call and keeps
	// unit length ("d" when it collapses).
	void UpdateWind(Real dt);

	const Vec3f& GetWindDirection() const { return m_vWindDirection; }
	Real GetWindStrength() const { return m_fWindStrength; }
	const Vec3f& GetTargetDirection() const { return m_vTargetDirection; }
	Real GetTargetStrength() const { return m_fTargetStrength; }
	Real GetTimeToTurn() const { return m_fTimeToTurn; }
	Real GetGustPhase() const { return m_fGustPhase; }

private:
	Vec3f m_vDirection {1.0f, 0.0f, 0.0f}; // "d"
	Real m_fTurbulence = 0.1f;            // "t"
	Real m_fGustFrequency = 1.0f;         // "g"
	Real m_fMinStrength = 0.01f;          // "gmin"
	Real m_fMaxStrength = 0.4f;           // "gmax"
	Vec3f m_vTargetDirection {1.0f, 0.0f, 0.0f};
	Real m_fTargetStrength = 1.0f;
	Real m_fTimeToTurn = 0.0f;
	Real m_fGustPhase = 0.0f;
	Vec3f m_vWindDirection {1.0f, 0.0f, 0.0f};
	Real m_fWindStrength = 1.0f;
	// The turns draw from a sequence of the node's own, in [a, b).
	static constexpr UI32 WIND_SEED = 0x2545F491u;
	Real NextWindRandom(Real a, Real b);
	UI32 m_uiWindSeed = WIND_SEED;
};

class CDBVerticalGradient : public CDBNode {
	VORN_DECLARE_DBNODE(CDBVerticalGradient)
public:
	CDBVerticalGradient();

	Real GetStartY() const { return m_fStartY; }
	Real GetEndY() const { return m_fEndY; }
	const Color4& GetStartColor() const { return m_colStart; }
	const Color4& GetEndColor() const { return m_colEnd; }

private:
	Real m_fStartY = 0.0f; // "sy"
	Real m_fEndY = 0.0f;   // "ey"
	Color4 m_colStart;     // "cstart"
	Color4 m_colEnd;       // "cend"
};

class CDBSplatParams : public CDBNode {
	VORN_DECLARE_DBNODE(CDBSplatParams)
public:
	CDBSplatParams();

	// The splat map's texture-coordinate scale.
	Real GetWuv() const { return m_fWuv; }

private:
	Real m_fWuv = 0.25f; // "wuv"
};

// Registers the four creators with the database (each once) and enters
// their type names in the start-up list.
void RegisterGameWorldNodeTypes(CDatabase& database);

} // namespace vorn
