#include "game/ui/style/UIStyles.h"

#include <cmath>
#include <cstring>

#include "engine/core/reflection/MetaData.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"

namespace vorn {

namespace {

constexpr const char* kStylesPath = "/game.ui.styles";
constexpr const char* kColorsPath = "/game.ui.colors";

CDatabase* StylesDatabase() {
	CEngineGameApp* pApp = EngineApp();
	return pApp ? pApp->GetMainDatabase() : nullptr;
}

// A fixed absolute path of the application's database, resolved again only
// when a node on the way has had its children changed (their layout
// stamps, unique in the process, say so). Every control reads its colours
// through one such path, so the path is not parsed and walked for each.
// Only raw pointers are kept: a node is touched only after its parent's
// stamp proved it still a child, and nothing is released at exit.
class CResolvedPath {
public:
	explicit CResolvedPath(const char* pszPath) : m_pszPath(pszPath) {}

	DBRef Get() {
		CEngineGameApp* pApp = EngineApp();
		CDatabase* pDb = pApp ? pApp->GetDatabase(m_pszPath) : nullptr;
		if (!pDb)
			return DBRef();
		if (!IsCurrent(pDb))
			Resolve(pDb);
		return DBRef(m_pNode);
	}

private:
	static constexpr int kMaxDepth = 4;

	bool IsCurrent(CDatabase* pDb) const {
		if (m_iDepth == 0)
			return false;
		const CDBNode* pAt = pDb->GetRootNode();
		for (int i = 0; i < m_iDepth; ++i) {
			if (pAt != m_apWay[i] || pAt->GetChildLayoutStamp() != m_auiStamps[i])
				return false;
			pAt = i + 1 < m_iDepth ? m_apWay[i + 1] : nullptr;
		}
		return true;
	}

	void Resolve(CDatabase* pDb) {
		m_iDepth = 0;
		const DBRef node = DBRef(pDb).ResolvePath(m_pszPath);
		m_pNode = node.GetNode();
		if (!m_pNode)
			return;
		// The ancestors from the root down, each with its children's stamp.
		const CDBNode* apUp[kMaxDepth + 1];
		int n = 0;
		for (const CDBNode* p = m_pNode->GetParentNode(); p && n <= kMaxDepth; p = p->GetParentNode())
			apUp[n++] = p;
		if (n == 0 || n > kMaxDepth || apUp[n - 1] != pDb->GetRootNode())
			return; // not cached: resolved again next time
		for (int i = 0; i < n; ++i) {
			m_apWay[i] = apUp[n - 1 - i];
			m_auiStamps[i] = m_apWay[i]->GetChildLayoutStamp();
		}
		m_iDepth = n;
	}

	const char* m_pszPath;
	CDBNode* m_pNode = nullptr;
	const CDBNode* m_apWay[kMaxDepth] = {};
	UI64 m_auiStamps[kMaxDepth] = {};
	int m_iDepth = 0;
};

CResolvedPath& StylesNode() {
	static CResolvedPath s_Path(kStylesPath);
	return s_Path;
}

CResolvedPath& ColorsNode() {
	static CResolvedPath s_Path(kColorsPath);
	return s_Path;
}

} // namespace

DBRef GetUIStyle(const char* name) {
	if (!name || !*name)
		return DBRef();
	return StylesNode().Get().ResolvePath(name);
}

Color4 GetUIColor(const char* name) {
	const Color4 white;
	if (!name || !*name)
		return white;
	return ColorsNode().Get().GetColor4(name, white);
}

Color4 GetStyleColor(const DBRef& style, const char* key, const Color4& defaultColor) {
	if (style.IsNull() || !key)
		return defaultColor;
	if (const CMetaData* pMeta = style.Get(); pMeta && !std::strchr(key, '.') && *key != '/') {
		const SMetaValue* pValue = pMeta->FindConst(key);
		if (!pValue)
			return defaultColor;
		if ((pValue->GetType() & 0xFFFFFFu) == META_TYPE_STRING) {
			const String* pName = pValue->Get<String>();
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
	return Usable(v.x) && Usable(v.y) ? v : defaultValue;
}

bool ReloadUIStyles() {
	CDatabase* pDb = StylesDatabase();
	if (!pDb)
		return false;
	// Held across the reload: the items built with the old styles keep them.
	DBRef styles = pDb->GetRoot().ResolvePath(kStylesPath);
	I32 iReports = 0;
	if (!pDb->LoadText(kUIStylesSource, &iReports) || iReports > 0)
		return false;
	styles.Delete(false);
	pDb->LoadText(kUIStylesSource);
	return true;
}

bool ReloadUINode(const char* source) {
	CDatabase* pDb = StylesDatabase();
	if (!pDb)
		return false;
	DBRef ui = pDb->GetRoot().ResolvePath("/game.ui");
	const DBRef parent = ui.IsValid() ? ui.GetParent() : pDb->GetRoot().ResolvePath("/game");
	if (ui.IsValid())
		ui = ui.RemoveFromParent();
	I32 iReports = 0;
	if (pDb->LoadText(source, &iReports) != 0 && iReports == 0)
		return true;
	if (!ui.IsValid() || !parent.IsValid())
		return false;
	DBRef partial = parent.FindChild("ui");
	if (partial.IsValid())
		partial.Delete(true);
	parent.AddChild(ui, false);
	return false;
}

} // namespace vorn
