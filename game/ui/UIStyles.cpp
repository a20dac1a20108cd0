/*
 * Looks up the interface's styles and colours in the application's database and reads single style
 * values, with a fallback for unusable ones. The two reload functions read text sources again
 * while the game runs and hold on to the old node until the new text has loaded.
 */
#include "game/ui/UIStyles.h"

#include <cmath>

#include "engine/core/reflection/MetaData.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"

namespace vorn {

namespace {

constexpr const char* kStylesPath = "/game.ui.styles";
constexpr const char* kColorsPath = "/game.ui.colors";

CDatabase* AppDatabase() {
	CEngineGameApp* pApp = EngineApp();
	return pApp ? pApp->GetMainDatabase() : nullptr;
}

} // namespace

DBRef GetUIStyle(const char* name) {
	if (!name || !*name)
		return DBRef();
	return CEngineGameApp::GetDBRef(kStylesPath).ResolvePath(name);
}

Color4 GetUIColor(const char* name) {
	const Color4 white;
	if (!name || !*name)
		return white;
	return CEngineGameApp::GetDBRef(kColorsPath).GetColor4(name, white);
}

Color4 GetStyleColor(const DBRef& style, const char* key, const Color4& defaultColor) {
	if (style.IsNull() || !key)
		return defaultColor;
	if (const CMetaData* pMeta = style.Get()) {
		const SMetaValue* pValue = pMeta->FindConst(key);
		if (pValue && (pValue->GetType() & 0xFFFFFFu) == META_TYPE_STRING) {
			const String* pName = pValue->Get<String>();
			// A string is a name in the colour table, so an unknown or empty name falls back to
			// white there and not to defaultColor.
			return GetUIColor(pName ? pName->GetText() : "");
		}
	}
	return style.GetColor4(key, defaultColor);
}

namespace {
bool Usable(float f) { return std::isfinite(f) && std::fabs(f) <= kUIStyleRealLimit; }
} // namespace

float GetStyleReal(const DBRef& style, const char* key, float fDefault) {
	const float f = style.GetReal(key, fDefault);
	return Usable(f) ? f : fDefault;
}

Vec2f GetStyleVec2(const DBRef& style, const char* key, const Vec2f& defaultValue) {
	const Vec2f v = style.GetVec2(key, defaultValue);
	// One unusable component discards both, so a default is never mixed with half a value from
	// data.
	return Usable(v.x) && Usable(v.y) ? v : defaultValue;
}

bool ReloadUIStyles() {
	CDatabase* pDb = AppDatabase();
	if (!pDb)
		return false;
	// Held across the reload: the items built with the old styles keep them.
	DBRef styles = pDb->GetRoot().ResolvePath(kStylesPath);
	// A failure or a single report leaves before the old node is deleted.
	I32 iReports = 0;
	if (!pDb->LoadText(kUIStylesSource, &iReports) || iReports > 0)
		return false;
	styles.Delete(false);
	pDb->LoadText(kUIStylesSource);
	return true;
}

bool ReloadUINode(const char* source) {
	CDatabase* pDb = AppDatabase();
	if (!pDb)
		return false;
	DBRef ui = pDb->GetRoot().ResolvePath("/game.ui");
	// Taken before the detach below, because the parent is needed to put the old node back.
	const DBRef parent = ui.IsValid() ? ui.GetParent() : pDb->GetRoot().ResolvePath("/game");
	if (ui.IsValid())
		ui = ui.RemoveFromParent();
	I32 iReports = 0;
	if (pDb->LoadText(source, &iReports) != 0 && iReports == 0)
		return true;
	if (!ui.IsValid() || !parent.IsValid())
		return false;
	// A failed load may have left a half-built node under the same name; it has to go before the
	// old one returns.
	DBRef partial = parent.FindChild("ui");
	if (partial.IsValid())
		partial.Delete(true);
	parent.AddChild(ui, false);
	return false;
}

} // namespace vorn
