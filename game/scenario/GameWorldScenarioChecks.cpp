// The mission world's check of a hand-built level: the locator kinds the
// layout needs, placements outside the bounds or inside walls, entities
// without a definition, doors standing on one another. Problems go to
// "/scenario_errors" for the tools; entries whose repair is deleting a
// locator can be repaired.
#include "game/scenario/GameWorldScenario.h"

#include "engine/db/DBUrl.h"
#include "engine/db/Database.h"
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/world/level/GameLocator.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace vorn {

namespace {

// How many usable locators of a kind a level needs: a count below iErrorBelow is an error,
// otherwise one below iWarningBelow is a warning. With {1, 2}, none gives an error, one a warning
// and two nothing; with {1, 1} there is no warning range.
struct SLevelKindRule {
	const char* pszKind;
	I32 iErrorBelow;
	I32 iWarningBelow;
};

constexpr SLevelKindRule kLevelKindRules[] = {
	{"start_edge", 1, 2},
	{"start_center", 1, 2},
	{"hotspot", 1, 2},
	{"reward_spot", 1, 1},
	{"secret_spot", 1, 1},
};

// Doors are the mission's door entities.
bool IsLevelDoor(const CDBNode* pNode) { return pNode && IsKindOf(pNode, &CScenarioDoor::s_ClassDesc); }

String NodePathText(const DBRef& node) {
	DBUrl url;
	if (node.IsNull() || !node.GetUrl(url))
		return String();
	return url.ToString();
}

// Whether the node lies strictly below the root.
bool IsBelow(const DBRef& node, const DBRef& root) {
	if (node.IsNull() || root.IsNull())
		return false;
	// The walk starts at the parent, so the root does not count as below itself.
	for (DBRef up = node.GetParent(); up.IsValid(); up = up.GetParent())
		if (up.Get() == root.Get())
			return true;
	return false;
}

} // namespace

DBRef CGameWorldScenario::GetErrorsNode() {
	// The scenario's database is preferred and the level's is the fallback; the result is null
	// only when neither is there.
	CDatabase* pDatabase = m_Scenario.GetDatabase();
	if (!pDatabase)
		pDatabase = m_Level.GetDatabase();
	return pDatabase ? pDatabase->GetRoot().GetOrCreateChild("scenario_errors") : DBRef();
}

void CGameWorldScenario::AddLevelEntry(bool bError, const String& targetName, const DBRef& target, const char* pszCode,
	const char* pszFix) {
	const DBRef errors = GetErrorsNode();
	if (errors.IsNull())
		return;
	char name[512];
	// The running number keeps names distinct, so GetOrCreateChild makes a new entry even for a
	// repeated problem: with two entries present, the next is "ERROR_003___hotspot___MISSING". It
	// stands near the front, so a long target name cut off at the buffer's end cannot remove it.
	std::snprintf(name, sizeof(name), "%s_%03d___%s___%s", bError ? "ERROR" : "WARNING",
		int(errors.GetChildCount() + 1), targetName.GetText() ? targetName.GetText() : "", pszCode);
	const DBRef entry = errors.GetOrCreateChild(name);
	entry.SetString("type", bError ? "error" : "warning");
	entry.SetString("target_name", targetName);
	entry.SetString("target", NodePathText(target));
	entry.SetString("error", pszCode);
	entry.SetString("fix", pszFix);
}

void CGameWorldScenario::AddLevelError(const DBRef& target, const char* pszCode, const char* pszFix) {
	AddLevelEntry(true, target.IsNull() ? String() : String(target.GetName()), target, pszCode, pszFix);
}

void CGameWorldScenario::AddLevelErrorText(const char* pszText, const char* pszCode, const char* pszFix) {
	AddLevelEntry(true, String(pszText), DBRef(), pszCode, pszFix);
}

void CGameWorldScenario::AddLevelWarningText(const char* pszText, const char* pszCode, const char* pszFix) {
	AddLevelEntry(false, String(pszText), DBRef(), pszCode, pszFix);
}

bool CGameWorldScenario::IsInsideLevelBounds(const Vec3f& point) const {
	// Height plays no part, and a NaN coordinate counts as outside.
	const STileBounds& b = GetTileMap().Bounds();
	return point.x >= b.x && point.x <= b.x + b.width && point.z >= b.z && point.z <= b.z + b.depth;
}

void CGameWorldScenario::CheckLevel() {
	const DBRef errors = GetErrorsNode();
	if (errors.IsNull())
		return;
	// Emptied first, so that numbering starts at 1 and the count at the end tells only of this
	// check.
	errors.RemoveChildren(nullptr);
	const DBRef locators = GetLocators().GetItemsNode();

	for (const SLevelKindRule& rule : kLevelKindRules) {
		TArray<DBRef> found;
		locators.CollectByString("nulltype", rule.pszKind, found);
		I32 count = 0;
		for (UI32 i = 0; i < found.GetCount(); ++i) {
			const db::CDBGameLocator* pLocator = AsGameLocator(found[i]);
			if (!pLocator) {
				AddLevelError(found[i], "CORRUPT_LOCATOR", "delete_locator");
				continue;
			}
			const Vec3f at = pLocator->GetPosition();
			// Tested before the distance, so a spot outside gets the repairable code whatever the
			// field reads there.
			if (!IsInsideLevelBounds(at)) {
				AddLevelError(found[i], "OUT_OF_BOUNDS", "delete_locator");
				continue;
			}
			if (GetTileMap().SampleDistance(at, 0) < 0.0001f) {
				AddLevelError(found[i], "INSIDE_COLLISION", "no_fix");
				continue;
			}
			++count;
		}
		// Only spots that passed every test count: three "start_edge" locators with two out of
		// bounds give two errors and, with one left, a warning as well.
		if (count < rule.iErrorBelow)
			AddLevelErrorText(rule.pszKind, count == 0 ? "MISSING" : "TOO_FEW", "user");
		else if (count < rule.iWarningBelow)
			AddLevelWarningText(rule.pszKind, "TOO_FEW", "user");
	}

	const CScenarioRunState* pRunState = GetRunState();
	const I32 n = locators.GetChildCount();
	for (I32 i = 0; i < n; ++i) {
		const DBRef child = locators.GetChild(i);
		const db::CDBGameLocator* pLocator = AsGameLocator(child);
		if (!pLocator) {
			AddLevelError(child, "CORRUPT_LOCATOR", "delete_locator");
			continue;
		}
		// The run state decides what is an entity, as it does when locators are spawned; without
		// one the class alone tells.
		const bool bEntity = pRunState ? pRunState->IsForeignEntity(child.GetNode())
		                               : IsKindOf(child.GetNode(), &CScenarioEntity::s_ClassDesc);
		if (!bEntity)
			continue;
		if (pLocator->GetDef().IsNull()) {
			AddLevelError(child, "BAD_DEFINITION", "delete_locator");
			continue;
		}
		const Vec3f at = pLocator->GetPosition();
		if (!IsInsideLevelBounds(at)) {
			AddLevelError(child, "OUT_OF_BOUNDS", "delete_locator");
			continue;
		}
		if (!IsLevelDoor(child.GetNode()))
			continue;
		// Looking only at later doors reports each pair once, on the earlier door. Three doors on
		// one spot give two entries for the first and one for the second, so the repairs leave the
		// third standing.
		for (I32 j = i + 1; j < n; ++j) {
			const DBRef later = locators.GetChild(j);
			const db::CDBGameLocator* pOther = AsGameLocator(later);
			if (!pOther || !IsLevelDoor(later.GetNode()))
				continue;
			const Vec3f other = pOther->GetPosition();
			// Measured on the ground only, so doors one above the other overlap too.
			const float dx = other.x - at.x;
			const float dz = other.z - at.z;
			// Levels store float places: two doors placed 0.1 apart read a
			// hair farther.
			if (std::sqrt(dx * dx + dz * dz) <= 0.1f + 1e-4f)
				AddLevelError(child, "OVERLAPPING_DOORS", "delete_locator");
		}
	}

	// This entry's fix is "user", so FixErrors refuses it and FixAllErrors answers false for a
	// level without problems.
	if (errors.GetChildCount() == 0)
		AddLevelWarningText("This_level_might_be_error_free", "___", "user");
}

bool CGameWorldScenario::FixErrors(const DBRef& error) {
	// Paths come from consoles and scripts: only an entry of the list may
	// be applied, and it may only delete one of this level's locators.
	const DBRef errors = GetErrorsNode();
	if (error.IsNull() || errors.IsNull() || error.GetParent().Get() != errors.Get())
		return false;
	static const String s_strNone;
	// Entries marked "user" or "no_fix" need a person and answer false.
	if (!(error.GetString("fix", s_strNone) == String("delete_locator")))
		return false;
	// Two entries may name the same door; once the first has removed it, the second finds no
	// target and still succeeds.
	DBRef target = error.FollowLink("target", DBRef());
	if (target.IsNull())
		return true;
	if (!IsBelow(target, GetLocators().GetItemsNode()))
		return false;
	// Only the locator goes. The entry stays in the list until the next check, which keeps the
	// indices steady while FixAllErrors walks it.
	target.RemoveFromParent();
	return true;
}

bool CGameWorldScenario::FixAllErrors() {
	const DBRef errors = GetErrorsNode();
	bool bAll = true;
	// A refused entry does not stop the walk; the later ones are still tried.
	for (I32 i = 0; i < errors.GetChildCount(); ++i)
		if (!FixErrors(errors.GetChild(i)))
			bAll = false;
	return bAll;
}

} // namespace vorn
