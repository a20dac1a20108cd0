// CGameWorld: choosing the time-of-day root and the floor's list, the
// floor's switches, an entry's values, the lightning and the playlist.
#include "game/world/GameWorld.h"

#include "engine/platform/EngineGameApp.h"
#include "engine/platform/MathDevice.h"

#include <cstdio>

namespace vorn {

namespace {

// "ground_floor" for 0, "floor<n>" above ground, "basement<n>" below.
DBRef FindFloorList(const DBRef& root, I32 floor) {
	// Widening before the negation keeps even the lowest floor number representable; -2 gives
	// "basement2".
	char name[32];
	if (floor == 0)
		std::snprintf(name, sizeof(name), "ground_floor");
	else if (floor > 0)
		std::snprintf(name, sizeof(name), "floor%d", int(floor));
	else
		std::snprintf(name, sizeof(name), "basement%lld", -static_cast<long long>(floor));
	return root.FindChild(name);
}

// Null for a null reference or another kind of node. The pointer leads into the node itself, so it
// is good only while that node lives.
const STimeOfDayValues* ValuesOf(const DBRef& node) {
	CMetaData* pNode = node.Get();
	return IsKindOf(pNode, &CDBTimeOfDay::s_ClassDesc) ? &static_cast<CDBTimeOfDay*>(pNode)->GetValues() : nullptr;
}

} // namespace

// Forgets the root before selecting, so that a valid root is set up from the start even when it is
// the one already in force. The floor number is carried over.
void CGameWorld::ApplyEnvironment(const DBRef& root, bool bImmediate) {
	const I32 floor = m_iFloor;
	m_iFloor = -1;
	m_TimeOfDay = DBRef();
	m_TimeOfDayRoot = DBRef();
	SelectEnvironment(root, floor, bImmediate);
}

void CGameWorld::SelectEnvironment(const DBRef& root, I32 floor, bool bImmediate) {
	if (!(root == m_TimeOfDayRoot)) {
		m_fTimeOfDayTime = 0.0f;
		// FloorOfZ yields -32 to 31, so this value differs from every floor it gives and forces
		// the list lookup below.
		m_iFloor = -9000;
		m_TimeOfDay = DBRef();
		m_TimeOfDayRoot = root;
		if (bImmediate) {
			m_fIndoorBlend = 0.0f;
			m_iTimeOfDay = 0;
			m_iIndoorPrev = 0;
			m_iIndoor = 0;
			m_fLeaveIndoorPulse = 0.0f;
			m_fEnterIndoorPulse = 0.0f;
			m_fIndoorFade = 0.0f;
		} else {
			// The update blends from the middle of the day to the first entry.
			m_iTimeOfDay = -1;
			m_Env.m_fDuration = 0.5f;
		}
	}
	// The asked floor is remembered even when its list is missing and the ground floor stands in,
	// so the lookup is not repeated until the floor changes.
	if (floor != m_iFloor) {
		m_TimeOfDay = FindFloorList(m_TimeOfDayRoot, floor);
		m_iFloor = floor;
		if (m_TimeOfDay.IsNull())
			m_TimeOfDay = m_TimeOfDayRoot.FindChild("ground_floor");
	}
	// Read again on every call: the floor list's value wins over the root's, and the root's over
	// the constant. EvaluateEnvironment then replaces the shadow range with that of the blended
	// entry.
	if (root.IsValid()) {
		m_bTimeOfDayLoop = m_TimeOfDay.GetBool("loop", root.GetBool("loop", true)) ? 1 : 0;
		m_bFocusCameraPos = m_TimeOfDay.GetBool("focus_camera_pos", root.GetBool("focus_camera_pos", false)) ? 1 : 0;
		m_fShadowMin = m_TimeOfDay.GetReal("shadow_min", root.GetReal("shadow_min", -30.0f));
		m_fShadowMax = m_TimeOfDay.GetReal("shadow_max", root.GetReal("shadow_max", 60.0f));
	}
}

// The result refers into a database node or to the shared default record, so a caller that wants
// to change it must take a copy.
const STimeOfDayValues& CGameWorld::GetTimeOfDayValues(I32 index, I32 indoor) const {
	const I32 count = m_TimeOfDay.GetChildCount();
	if (count <= 0)
		return STimeOfDayValues::GetDefault();
	// Index -1, set by a root change that is not immediate, reads the first entry here.
	if (index < 0 || index >= count)
		index = 0;
	const DBRef entry = m_TimeOfDay.GetChild(index);
	// An entry either holds the values itself, the same inside and outside, or has one child for
	// each side.
	if (const STimeOfDayValues* pValues = ValuesOf(entry))
		return *pValues;
	const STimeOfDayValues* pHalf = ValuesOf(entry.FindChild(indoor == 1 ? "indoors" : "outdoors"));
	return pHalf ? *pHalf : STimeOfDayValues::GetDefault();
}

// EvaluateEnvironment calls this every frame; leaving early for the same node keeps the running
// countdown from starting over.
void CGameWorld::SetLightning(const DBRef& lightning, bool bRestart) {
	if (lightning == m_Lightning)
		return;
	m_Lightning = lightning;
	if (lightning.IsNull()) {
		m_fLightningCountdown = 0.0f;
		return;
	}
	m_ThunderSound.Set(lightning.FollowLink("sound", DBRef()), nullptr, true, DBRef(), 0.1f);
	m_fThunderDelay = lightning.GetReal("sound_delay", 1.0f);
	m_fLightningNoise = lightning.GetReal("noise", 1.0f);
	m_vLightningInterval = lightning.GetVec2("time", Vec2f(5.0f, 15.0f));
	if (!bRestart)
		return;
	CMathDevice* pMath = GetMathDevice();
	const I32 presets = lightning.GetChildCount();
	// Without a math device the choice is preset 0 and the wait is the interval's lower end.
	m_iLightningPreset = pMath && presets >= 2 ? pMath->RandomIntRange(0, presets) : 0;
	m_fLightningFlash = 0.0f;
	m_fLightningIntensity = 0.0f;
	m_fLightningCountdown =
		pMath ? pMath->RandomFloatRange(m_vLightningInterval.x, m_vLightningInterval.y) : m_vLightningInterval.x;
}

// Asks with the previous indoor state, which follows only when the crossing's blend is complete,
// so the playlist does not change halfway through a crossing.
DBRef CGameWorld::GetPlaylist() {
	const STimeOfDayValues& values = GetTimeOfDayValues(m_iTimeOfDay, m_iIndoorPrev);
	DBRef playlist;
	if (!values.m_strPlaylist.IsEmpty())
		playlist = ResolveAbsolute(values.m_strPlaylist.GetText());
	if (playlist.IsNull())
		playlist = m_Level.FindChild("environment").FollowLink("playlist", DBRef());
	return playlist;
}

} // namespace vorn
