/*
 * LocaleManager.h: CLocaleManager, the list of languages the game offers (the
 * children of the language node, each with its display name) and the one
 * that is current. The application installs its manager as the process-wide
 * one; a language that is not listed is refused and the current one stays.
 * The text tables of each language arrive with the texts themselves. Main
 * thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CLocaleManager {
public:
	CLocaleManager() {}
	~CLocaleManager();
	CLocaleManager(const CLocaleManager&) = delete;
	CLocaleManager& operator=(const CLocaleManager&) = delete;

	// The manager that Get answers until another is installed or this one goes.
	void Install();
	static CLocaleManager* Get();

	// The languages are the children of the node, in order; the display name
	// of each is its string "name" (its id when it has none).
	void Init(const DBRef& languages, const DBRef& lexicon);
	// True when the language is listed (it becomes current, or already is);
	// false keeps the current one.
	bool SetLanguage(const char* id, bool bForce);
	const String& GetLanguage() const { return m_strLanguage; }

	UI32 GetLanguageCount() const { return m_aIds.GetCount(); }
	const String& GetLanguageID(UI32 index) const;
	StringW GetLanguageName(UI32 index) const;
	// Whether the current language has a text under the key.
	bool HasString(const char* key) const;

private:
	TArray<String> m_aIds;
	TArray<String> m_aNames;
	String m_strLanguage;
	DBRef m_Lexicon;
};

} // namespace vorn
