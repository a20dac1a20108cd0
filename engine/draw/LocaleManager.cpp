/*
 * Keeps the offered languages as two parallel arrays, ids and display names, which Init refills
 * and the getters read by index. SetLanguage accepts only ids from that list, so Init must run
 * first. The installed manager is a bare pointer shared by the process and owns nothing.
 */
#include "engine/draw/LocaleManager.h"

namespace vorn {

namespace {
CLocaleManager* s_pInstalled = nullptr;
} // namespace

CLocaleManager::~CLocaleManager() {
	// A manager already replaced by a later Install must leave its successor in place.
	if (s_pInstalled == this)
		s_pInstalled = nullptr;
}

void CLocaleManager::Install() { s_pInstalled = this; }

CLocaleManager* CLocaleManager::Get() { return s_pInstalled; }

void CLocaleManager::Init(const DBRef& languages, const DBRef& lexicon) {
	m_aIds.RemoveAll();
	m_aNames.RemoveAll();
	m_Lexicon = lexicon;
	for (I32 i = 0; i < languages.GetChildCount(); ++i) {
		const DBRef language = languages.GetChild(i);
		m_aIds.Add(language.GetName());
		m_aNames.Add(language.GetString("name", language.GetName()));
	}
}

bool CLocaleManager::SetLanguage(const char* id, bool bForce) {
	(void)bForce;
	if (!id || !id[0])
		return false;
	for (UI32 i = 0; i < m_aIds.GetCount(); ++i) {
		if (m_aIds[i].Equals(String(id), true)) {
			m_strLanguage = m_aIds[i];
			return true;
		}
	}
	return false;
}

const String& CLocaleManager::GetLanguageID(UI32 index) const {
	return index < m_aIds.GetCount() ? m_aIds[index] : EmptyString();
}

StringW CLocaleManager::GetLanguageName(UI32 index) const {
	StringW name;
	if (index < m_aNames.GetCount())
		name.AssignUTF8(m_aNames[index].GetText());
	return name;
}

bool CLocaleManager::HasString(const char* key) const {
	(void)key;
	return false;
}

} // namespace vorn
