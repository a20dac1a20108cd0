/*
 * Turns game progress into achievement grants and hands them to the platform's leaderboards. Init
 * registers the leaves of a definition tree. From then on Update compares the profile's counters
 * with the values it last saw, while SetProgress feeds in single values; both go through
 * CheckCounter and CheckRequirements to Award, which adds an entry to the profile's queue. Update
 * also sends waiting entries, and OnAchievementAwarded removes or re-arms them when the answer
 * comes.
 */
#include "game/app/Achievement.h"

#include "engine/core/math/Saturate.h"
#include "game/app/App.h"
#include "game/app/Profile.h"
#include "game/sim/SimSettings.h"

namespace vorn {

// The order must match ReadCounters: Update pairs the two by index.
const char* const CAchievement::s_apszCounterIds[COUNTER_COUNT] = {"tqv_mission_complete", "tqv_missions_single_day",
	"tqv_kill_mutants", "tqv_stations_max", "tqv_rescue_mia", "tqv_guide_tourists"};

namespace {

void ReadCounters(const db::CDB_profile& profile, UI32 (&values)[CAchievement::COUNTER_COUNT]) {
	values[0] = profile.m_uiMissionsCompleted;
	values[1] = profile.m_uiMissionsCompletedDay;
	values[2] = profile.m_uiMutantsKilled;
	values[3] = profile.m_uiStationsUpgraded;
	values[4] = profile.m_uiMiasRescued;
	values[5] = profile.m_uiTouristsGuided;
}

} // namespace

CLeaderboards* CAchievement::GetLeaderboards() const {
	CPlatform* pPlatform = CPlatform::Get();
	return pPlatform ? pPlatform->GetLeaderboards() : nullptr;
}

DBRef CAchievement::GetQueue() const {
	CAppSave* pSave = m_App.GetAppSave();
	if (!pSave)
		return DBRef();
	return GetProfile(*pSave)->GetAchievementQueue();
}

void CAchievement::Init(const DBRef& definitions) {
	m_Definitions = definitions;
	if (CLeaderboards* pLeaderboards = GetLeaderboards()) {
		// A repeated Init must not subscribe twice, or each answer would be handled twice.
		if (m_AwardedListener.GetHandlerCount() == 0)
			m_AwardedListener.Subscribe(pLeaderboards->m_evAchievementAwarded, this, &CAchievement::OnAchievementAwarded);
	}
	RegisterDefinitions(m_Definitions, String());
	// A report under way when the application last stopped is sent again.
	const DBRef queue = GetQueue();
	for (I32 i = 0; i < queue.GetChildCount(); ++i)
		queue.GetChild(i).SetBool("pending", false);
}

// Only leaves become achievements. Their id joins the names on the way down without a separator:
// "a" holding "b" gives "ab". CheckRequirements must build ids the same way.
void CAchievement::RegisterDefinitions(const DBRef& node, const String& id) {
	if (node.IsNull())
		return;
	if (node.GetChildCount() > 0) {
		for (I32 i = 0; i < node.GetChildCount(); ++i) {
			const DBRef child = node.GetChild(i);
			if (child.IsValid())
				RegisterDefinitions(child, id + child.GetName());
		}
		return;
	}
	CLeaderboards* pLeaderboards = GetLeaderboards();
	if (!pLeaderboards || pLeaderboards->HasAchievement(id.GetText()))
		return;
	const StringW none;
	SAchievementDesc desc;
	desc.m_iPoints = node.GetI32("points", 0);
	desc.m_bSecret = node.GetBool("secret", false);
	desc.m_wstrTitle = node.GetStringW("title", none);
	desc.m_wstrDescription = node.GetStringW("desc", none);
	desc.m_wstrHowTo = node.GetStringW("howto", none);
	desc.m_iXblID = node.GetI32("xbl_id", -1);
	desc.m_strPlatformID = id;
	desc.m_strAndroidID = node.GetString("android_id", EmptyString());
	desc.m_iExtra = -1;
	pLeaderboards->AddAchievement(id.GetText(), desc);
}

void CAchievement::Update(Real dt) {
	(void)dt;
	if (m_Definitions.IsNull())
		return;
	CAppSave* pSave = m_App.GetAppSave();
	if (!pSave)
		return;
	UI32 current[COUNTER_COUNT];
	ReadCounters(*GetProfile(*pSave), current);
	for (UI32 i = 0; i < COUNTER_COUNT; ++i)
		CheckCounter(s_apszCounterIds[i], I32(current[i]), I32(m_auiLastSeen[i]));
	// Copied only after the checks, which need the old values. These start at 0 in each run, so
	// the first Update checks the profile's whole totals again.
	for (UI32 i = 0; i < COUNTER_COUNT; ++i)
		m_auiLastSeen[i] = current[i];

	CLeaderboards* pLeaderboards = GetLeaderboards();
	if (!pLeaderboards || !pLeaderboards->IsSignedIn())
		return;
	const DBRef queue = GetQueue();
	for (I32 i = 0; i < queue.GetChildCount(); ++i) {
		DBRef entry = queue.GetChild(i);
		if (entry.IsNull() || entry.GetBool("pending", false))
			continue;
		// An accepted entry stays, marked pending, until the answer arrives; a declined one goes
		// at once and does not hold up those behind it.
		if (pLeaderboards->AwardAchievement(entry.GetName().GetText()))
			entry.SetBool("pending", true);
		else
			entry.Delete(true);
		// One entry is sent per Update, and the loop never continues over a list it has just
		// changed.
		return;
	}
}

// The previous value -1 lies below any requirement from 0 up, so every call with enough progress
// grants again and Award drops entries already queued.
void CAchievement::SetProgress(const char* id, Real progress) { CheckCounter(id, SatFromReal<I32>(progress), -1); }

void CAchievement::CheckCounter(const char* id, I32 value, I32 previous) {
	if (value < 1 || value == previous)
		return;
	const DBRef definition = FindDefinition(id);
	if (definition.IsValid())
		CheckRequirements(String(id ? id : ""), definition, value, previous);
}

// Searches top-level definitions only; an empty id selects the whole tree.
DBRef CAchievement::FindDefinition(const char* id) const {
	if (!id || !id[0])
		return m_Definitions;
	const String name(id);
	for (I32 i = 0; i < m_Definitions.GetChildCount(); ++i) {
		const DBRef child = m_Definitions.GetChild(i);
		if (child.IsValid() && child.GetName().Equals(name, true))
			return child;
	}
	return DBRef();
}

void CAchievement::CheckRequirements(const String& id, const DBRef& node, I32 value, I32 previous) {
	if (node.GetChildCount() > 0) {
		for (I32 i = 0; i < node.GetChildCount(); ++i) {
			const DBRef child = node.GetChild(i);
			if (child.IsValid())
				CheckRequirements(id + child.GetName(), child, value, previous);
		}
		return;
	}
	const I32 requirement = node.GetI32("requirement", 0);
	// Grants on crossing: going from 3 to 5 grants requirements 4 and 5, not 3. A missing
	// requirement reads as 0, which SetProgress can grant but a previous count of 0 or more
	// cannot.
	if (previous < requirement && requirement <= value)
		Award(id.GetText());
}

void CAchievement::Award(const char* id) {
	if (!id || !id[0])
		return;
	const String name(id);
	if (name == String("tqv_ruvuvido_ending")) {
		if (CSimulation* pSim = m_App.GetSimulation()) {
			const I32 fast = FindDefinition("tqv_ruvuvido_ending_fast").GetI32("requirement", 0);
			// With a requirement of 20, progress 19 still counts as fast and 20 does not.
			if (I64(pSim->RoundProgress()) + 1 <= I64(fast))
				Award("tqv_ruvuvido_ending_fast");
			if (pSim->GetSettings().GetName() == String("hard"))
				Award("tqv_ruvuvido_ending_hard");
		}
	}
	const DBRef queue = GetQueue();
	// Without a save there is no queue and the grant is dropped.
	if (queue.IsNull() || queue.FindChild(id).IsValid())
		return;
	// The entry's name is the id, by which Update reports it and OnAchievementAwarded finds it.
	queue.CreateChild("node_greater", id);
}

I32 CAchievement::ShowUI() {
	CLeaderboards* pLeaderboards = GetLeaderboards();
	return pLeaderboards && pLeaderboards->ShowAchievementsUI() ? 1 : 0;
}

void CAchievement::OnAchievementAwarded(Event_AchievementAwarded& e) {
	DBRef entry = GetQueue().FindChild(e.m_Id);
	if (e.m_iError != 0) {
		// After an error the entry stays and a later Update sends it again.
		if (entry.IsValid())
			entry.SetBool("pending", false);
		return;
	}
	m_App.GetTelemetry().AchievementUnlocked(e.m_Id);
	if (entry.IsValid())
		entry.Delete(true);
}

} // namespace vorn
