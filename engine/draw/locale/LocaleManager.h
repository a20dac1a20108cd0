/*
 * LocaleManager.h: CLocaleManager, the process's languages: the list the
 * database defines, the text table of the current language loaded from its
 * file, a generation counter that localised strings compare against, the
 * lexicon constants bound to database parameters, and the character map of
 * every language's texts.
 * Language files are text-database sources read into a database of their
 * own. The character map is written only inside the documents folder, and
 * writing it leaves the running game in the language it was in. Main
 * thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "engine/draw/locale/LexValue.h"

namespace vorn {

namespace locale {

class CLanguage : public CRefObject {
public:
	explicit CLanguage(const DBRef& node);

	String m_Id;
	String m_File;
	StringW m_Name;
	String m_AsciiName;
	bool m_bCjk;
	bool m_bRightToLeft;
};

// The texts of one language by key (ASCII case ignored), in definition order.
class CData : public CRefObject {
public:
	typedef TMap<String, TSmartPtr<CComponentString>, TStdHashString<7, true>, TStdAllocator<256, 64>,
				 TValueCompareIgnoreCase<String>>
		Table;
	Table m_Texts;
};

} // namespace locale

class CLocaleManager {
public:
	CLocaleManager() = default;
	CLocaleManager(const CLocaleManager&) = delete;
	CLocaleManager& operator=(const CLocaleManager&) = delete;

	static void Install(CLocaleManager* pManager);
	static CLocaleManager* Get();
	static bool IsInstalled() { return Get() != nullptr; }

	// The languages under the first node, the constants under the second.
	bool Init(const DBRef& languages, const DBRef& constants);

	// Loads the language's texts unless it is current already (or force).
	bool SetLanguage(const String& id, bool bForce);
	// The language whose texts stand in for a key the current language
	// lacks, so that a partly translated language shows that text rather
	// than the key; false (no stand-in) when it cannot be loaded.
	bool SetFallbackLanguage(const String& id);
	bool HasLanguage(const String& id) const { return FindLanguage(id) != nullptr; }
	locale::CLanguage* FindLanguage(const String& id) const;
	UI32 GetLanguageCount() const { return m_aLanguages.GetCount(); }
	String GetLanguageID(UI32 uiIndex) const;
	StringW GetLanguageName(UI32 uiIndex) const;
	String GetCurrentLanguageID() const;
	TArray<String> GetLanguageIDs() const;
	UI32 GetGeneration() const { return m_uiGeneration; }

	// The current language's text of the key, else the fallback's.
	locale::CComponentString* FindString(const char* pszKey, UI32& uiGeneration, UI32& uiFlags) const;
	bool HasString(const String& key) const;
	void GetStringKeys(TArray<String>& keys) const;

	// Whether a folder the character map is asked for stays inside the
	// documents folder (no climbing out, no absolute path, drive or scheme).
	static bool IsCharmapFolderAllowed(const char* pszFolder);
	// The file the character map of a folder goes to, '\' turned to '/'.
	static String GetCharmapPath(const char* pszFolder);
	// Writes "charmap.txt" into the folder, which must lie inside the
	// documents folder; false when nothing was collected or the path is
	// refused or cannot be written.
	bool WriteCharmap(const char* pszFolder);
	// The export behind "locdef": takes the path and writes nothing.
	bool WriteDefinitions(const char*) { return false; }

	void SetParameterRoot(const DBRef& root) { m_ParameterRoot = root; }
	bool RegisterConstantNode(const DBRef& node);
	bool RegisterConstant(const char* pszName, const char* pszPath, UI32 uiKind);
	bool AddConstant(const String& name, locale::CLexValue* pValue);
	bool HasConstant(const String& name) const { return m_Constants.Find(name, nullptr) != nullptr; }

	// A language file's texts; null when the file cannot be loaded.
	static TSmartPtr<locale::CData> LoadLanguageData(const String& path);

private:
	TMap<String, TSmartPtr<locale::CLexValue>, TStdHash<8>> m_Constants;
	DBRef m_ParameterRoot;
	UI32 m_uiGeneration = 0;
	TSmartPtr<locale::CData> m_spData;
	TSmartPtr<locale::CData> m_spFallbackData;
	TArray<TSmartPtr<locale::CLanguage>, 0, 8> m_aLanguages;
	TSmartPtr<locale::CLanguage> m_spLanguage;
};

} // namespace vorn
