/*
 * Declares the keys of four environment node kinds and registers them with a database. Three of
 * them only hold values; the foliage node also simulates wind. RestartWind puts the wind into a
 * fixed starting state, and each UpdateWind call then picks a target direction and strength and
 * eases the current ones towards them.
 */
#include "game/world/env/EnvironmentNodes.h"

#include "engine/db/Database.h"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

constexpr SDBKind kTimeOfDayKind = {FourCC("dbTO"), "time_of_day"};
constexpr SDBKind kFoliageKind = {FourCC("dbFO"), "db_foliage"};
constexpr SDBKind kVerticalGradientKind = {FourCC("dbVG"), "db_verticalgradient"};
constexpr SDBKind kSplatParamsKind = {FourCC("dbSP"), "db_splatmapparams"};

constexpr const char* kBloomIntensityKeys[STimeOfDayValues::BLOOM_COUNT] = {"bin0", "bin1", "bin2", "bin3", "bin4"};
constexpr const char* kBloomTintKeys[STimeOfDayValues::BLOOM_COUNT] = {"bti0", "bti1", "bti2", "bti3", "bti4"};

// A turn with the game's pi.
constexpr Real kTurn = 6.283f;

} // namespace

VORN_DEFINE_DBNODE(CDBTimeOfDay, CDBNode, kTimeOfDayKind);
VORN_DEFINE_DBNODE(CDBFoliage, CDBNode, kFoliageKind);
VORN_DEFINE_DBNODE(CDBVerticalGradient, CDBNode, kVerticalGradientKind);
VORN_DEFINE_DBNODE(CDBSplatParams, CDBNode, kSplatParamsKind);

// One shared record, built on the first call and holding the values its members are initialised
// with.
const STimeOfDayValues& STimeOfDayValues::GetDefault() {
	static const STimeOfDayValues s_Default;
	return s_Default;
}

// The binding order is the order older files and the template dump list the
// keys in, which is not the record's.
CDBTimeOfDay::CDBTimeOfDay() {
	STimeOfDayValues& v = m_Values;
	// The field's initial value doubles as the key's default, here and for the other numbers and
	// colours.
	SetReal("d", v.m_fDuration, &v.m_fDuration);
	SetReal("smi", v.m_fShadowMin, &v.m_fShadowMin);
	SetReal("sma", v.m_fShadowMax, &v.m_fShadowMax);
	SetReal("r", v.m_fDistance, &v.m_fDistance);
	SetReal("n", v.m_fHeading, &v.m_fHeading);
	SetReal("a", v.m_fElevation, &v.m_fElevation);
	SetReal("bt", v.m_fBloomThreshold, &v.m_fBloomThreshold);
	for (UI32 i = 0; i < STimeOfDayValues::BLOOM_COUNT; ++i)
		SetReal(kBloomIntensityKeys[i], v.m_afBloomIntensity[i], &v.m_afBloomIntensity[i]);
	for (UI32 i = 0; i < STimeOfDayValues::BLOOM_COUNT; ++i)
		SetColor(kBloomTintKeys[i], v.m_acolBloomTint[i], &v.m_acolBloomTint[i]);
	SetReal("exp", v.m_fExposure, &v.m_fExposure);
	SetReal("sb", v.m_fBrightness, &v.m_fBrightness);
	SetColor("l", v.m_colLight, &v.m_colLight);
	SetColor("s", v.m_colShadow, &v.m_colShadow);
	SetReal("eb", v.m_fEnvIntensity, &v.m_fEnvIntensity);
	SetString("env_map", "Env_Default.pvr", &v.m_strEnvMap);
	SetString("default_audio_preset", "", &v.m_strAudioPreset);
	SetString("playlist", "", &v.m_strPlaylist);
}

CDBFoliage::CDBFoliage() {
	SetVector3("d", m_vDirection, &m_vDirection);
	SetReal("t", m_fTurbulence, &m_fTurbulence);
	SetReal("g", m_fGustFrequency, &m_fGustFrequency);
	SetReal("gmin", m_fMinStrength, &m_fMinStrength);
	SetReal("gmax", m_fMaxStrength, &m_fMaxStrength);
}

void CDBFoliage::RestartWind() {
	m_vWindDirection = m_vTargetDirection = m_vDirection;
	m_fWindStrength = m_fTargetStrength = m_fMinStrength;
	// A zero timer makes the first UpdateWind of a turbulent wind pick a target at once. With the
	// seed reset as well, the same time steps give the same wind after every restart.
	m_fTimeToTurn = 0.0f;
	m_fGustPhase = 0.0f;
	m_uiWindSeed = WIND_SEED;
}

// The wind's own sequence (a 32-bit xorshift): drawing from the game's one
// random source would move every later number of a seeded campaign with
// each frame drawn.
Real CDBFoliage::NextWindRandom(Real a, Real b) {
	// The state must not be 0, since xorshift would then return 0 for ever; from any other seed it
	// never gets there.
	UI32 x = m_uiWindSeed;
	x ^= x << 13;
	x ^= x >> 17;
	x ^= x << 5;
	m_uiWindSeed = x;
	// The top 24 bits become a fraction from 0 to just under 1. A shifted value of 8388608 is 0.5,
	// which lands on 0 for the range -1 to 1.
	return a + (b - a) * Real(x >> 8) * (1.0f / 16777216.0f);
}

void CDBFoliage::UpdateWind(Real dt) {
	const Vec3f& d = m_vDirection;
	if (m_fTurbulence > 0.0f) {
		m_fTimeToTurn -= dt;
		if (m_fTimeToTurn <= 0.0f) {
			// Drawn in separate statements because the order in which arguments are evaluated is
			// not fixed, and swapped draws would change the wind.
			const Real r1 = NextWindRandom(-1.0f, 1.0f);
			const Real r2 = NextWindRandom(-1.0f, 1.0f);
			// Only x and z are disturbed; y keeps its set value. From (1, 0, 0) with turbulence
			// 0.25, draws of -1 and 1 give (0.5, 0, 0.5), which normalises to about (0.707, 0,
			// 0.707).
			const Vec3f turned(d.x + 2.0f * r1 * m_fTurbulence, d.y, d.z + 2.0f * r2 * m_fTurbulence);
			const Real length = turned.Length();
			m_vTargetDirection = length < 0.01f ? d : turned * (1.0f / length);
			// The new target holds for 0.1 to 0.5 seconds.
			m_fTimeToTurn = NextWindRandom(0.1f, 0.5f);
		}
	} else {
		m_vTargetDirection = d;
	}
	if (m_fGustFrequency > 0.0f) {
		m_fGustPhase += dt;
		if (m_fGustPhase > kTurn)
			m_fGustPhase -= kTurn;
		else if (m_fGustPhase < 0.0f)
			m_fGustPhase += kTurn;
		// Feeding each sine into the next makes the gusts uneven, and the clamp leaves calm
		// stretches. At p = 1.571 the sum is about 1.46 and clamps to 1, the full maximum
		// strength; at p = 4.712 it is about -1.46 and clamps to 0, the minimum.
		const Real p = m_fGustFrequency * m_fGustPhase;
		const Real s1 = std::sin(p);
		const Real s2 = std::sin(p + s1);
		const Real s3 = std::sin(p + s2);
		const Real w = std::clamp(s1 + std::fabs(s2) * s3, 0.0f, 1.0f);
		m_fTargetStrength = m_fMinStrength + (m_fMaxStrength - m_fMinStrength) * w;
	} else {
		m_fTargetStrength = m_fMinStrength;
	}
	// Fixed fractions a call: the wind settles at the frame rate's pace.
	m_vWindDirection = m_vWindDirection + (m_vTargetDirection - m_vWindDirection) * 0.02f;
	// One percent of the gap a call, so about 69 calls halve it.
	m_fWindStrength += (m_fTargetStrength - m_fWindStrength) * 0.01f;
	// Blending two directions shortens the result, so it is normalised again. When nearly opposite
	// directions cancel out, the set direction takes over instead of a division by almost nothing.
	const Real length = m_vWindDirection.Length();
	m_vWindDirection = length < 0.01f ? d : m_vWindDirection * (1.0f / length);
}

CDBVerticalGradient::CDBVerticalGradient() {
	SetReal("sy", m_fStartY, &m_fStartY);
	SetReal("ey", m_fEndY, &m_fEndY);
	SetColor("cstart", m_colStart, &m_colStart);
	SetColor("cend", m_colEnd, &m_colEnd);
}

CDBSplatParams::CDBSplatParams() { SetReal("wuv", 0.25f, &m_fWuv); }

void RegisterGameWorldNodeTypes(CDatabase& database) {
	CObjectCreator* const apCreators[] = {&CDBTimeOfDay::s_Creator, &CDBFoliage::s_Creator,
		&CDBVerticalGradient::s_Creator, &CDBSplatParams::s_Creator};
	// A class id that already has a creator is skipped, so calling this again for the same
	// database does not register it twice.
	for (CObjectCreator* pCreator : apCreators)
		if (!database.GetObjectFactory().FindCreator(pCreator->GetClassId()))
			database.RegisterCreator(pCreator);
	for (const SDBKind& kind : {kTimeOfDayKind, kFoliageKind, kVerticalGradientKind, kSplatParamsKind})
		RegisterDBNodeTypeName(kind.pszTypeName);
}

} // namespace vorn
