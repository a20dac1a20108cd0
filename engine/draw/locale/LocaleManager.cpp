/*
 * Keeps the language list, the text tables of the current and fallback languages, and the
 * constants bound to database parameters. Init fills the list and constants; SetLanguage then
 * loads a table, and FindString searches it before the fallback's. Each change of table raises the
 * generation, which tells SLocString to look its key up again. WriteCharmap borrows the same
 * switching to visit the languages, so it has to put the former state back before it writes.
 */
#include "engine/draw/locale/LocaleManager.h"

#include "engine/core/io/Archive.h"
#include "engine/core/io/FileDevice.h"
#include "engine/core/text/Path.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/db/DBUrl.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"

#include <algorithm>

namespace vorn {

namespace {

CLocaleManager* s_pManager = nullptr;

// Callers bind the results of GetString to references, so the default handed in must outlive the
// call; a static one does.
const String& Empty() {
	static const String s_Empty;
	return s_Empty;
}

StringW DecodeUTF8(const String& utf8) {
	StringW text;
	text.AssignUTF8(utf8.GetText() ? utf8.GetText() : "");
	return text;
}

// A folder the character map may be written to: inside the documents
// folder, with no drive or scheme anywhere.
bool StaysInsideDocuments(const String& folder) {
	for (I32 i = 0; i < folder.GetLength(); ++i)
		if (folder[i] == ':')
			return false;
	return StaysInsideRoot(folder);
}

// Encodes one 16-bit unit as one to three bytes: 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
void AppendUTF8(TArray<char, 0, 256>& out, UI16 unit) {
	if (unit < 0x80) {
		out.Add(char(unit));
	} else if (unit < 0x800) {
		out.Add(char(0xC0 | (unit >> 6)));
		out.Add(char(0x80 | (unit & 0x3F)));
	} else {
		out.Add(char(0xE0 | (unit >> 12)));
		out.Add(char(0x80 | ((unit >> 6) & 0x3F)));
		out.Add(char(0x80 | (unit & 0x3F)));
	}
}

} // namespace

namespace locale {

CLanguage::CLanguage(const DBRef& node)
	: m_Id(node.GetName()), m_File(node.GetString("file", Empty())), m_Name(DecodeUTF8(node.GetString("name", Empty()))),
	  m_AsciiName(node.GetString("ascii_name", Empty())), m_bCjk(node.GetBool("cjk", false)),
	  m_bRightToLeft(node.GetBool("right_to_left", false)) {
	// Without an ASCII name the low byte of each unit of the display name stands in, which keeps
	// the length but not the characters beyond 0xFF.
	if (m_AsciiName.IsEmpty()) {
		for (I32 i = 0; i < m_Name.GetLength(); ++i) {
			const char c = char(UI8(m_Name[i] & 0xFF));
			m_AsciiName.Append(&c, 1);
		}
	}
}

} // namespace locale

void CLocaleManager::Install(CLocaleManager* pManager) { s_pManager = pManager; }

CLocaleManager* CLocaleManager::Get() { return s_pManager; }

// The first language of an id wins and later ones are dropped. The database comes from the
// constants node, else from the languages node. Without one the result is false, though the
// languages already read stay in the list.
bool CLocaleManager::Init(const DBRef& languages, const DBRef& constants) {
	const I32 count = languages.IsValid() ? languages.GetChildCount() : 0;
	for (I32 i = 0; i < count; ++i) {
		TSmartPtr<locale::CLanguage> spLanguage(new locale::CLanguage(languages.GetChild(i)));
		if (!FindLanguage(spLanguage->m_Id))
			m_aLanguages.Add(spLanguage);
	}
	CDatabase* pDatabase = constants.IsValid() ? constants.GetDatabase() : nullptr;
	if (!pDatabase && languages.IsValid())
		pDatabase = languages.GetDatabase();
	if (!pDatabase || !pDatabase->GetRoot().IsValid())
		return false;
	// Must come before the constants are registered, because RegisterConstant refuses to work
	// without a valid root. A constant that is refused is skipped and does not make Init fail.
	SetParameterRoot(pDatabase->GetRoot());
	const I32 nConstants = constants.IsValid() ? constants.GetChildCount() : 0;
	for (I32 i = 0; i < nConstants; ++i)
		RegisterConstantNode(constants.GetChild(i));
	return true;
}

locale::CLanguage* CLocaleManager::FindLanguage(const String& id) const {
	for (const TSmartPtr<locale::CLanguage>& spLanguage : m_aLanguages)
		if (spLanguage->m_Id == id)
			return spLanguage.Get();
	return nullptr;
}

bool CLocaleManager::SetLanguage(const String& id, bool bForce) {
	if (m_spLanguage && m_spLanguage->m_Id == id && !bForce)
		return true;
	locale::CLanguage* pLanguage = FindLanguage(id);
	if (!pLanguage)
		return false;
	// The texts are loaded before any member changes, so an unknown id or an unreadable file
	// leaves the current language and generation as they were.
	TSmartPtr<locale::CData> spData = LoadLanguageData(pLanguage->m_File);
	if (!spData)
		return false;
	m_spData = spData;
	++m_uiGeneration;
	m_spLanguage = pLanguage;
	return true;
}

bool CLocaleManager::SetFallbackLanguage(const String& id) {
	const locale::CLanguage* pLanguage = FindLanguage(id);
	TSmartPtr<locale::CData> spData;
	// The start-up makes its own language the stand-in too: the texts it has
	// just read are shared (neither changes once read) rather than read and
	// parsed from the file a second time.
	if (pLanguage && m_spLanguage.Get() == pLanguage && m_spData)
		spData = m_spData;
	else if (pLanguage)
		spData = LoadLanguageData(pLanguage->m_File);
	m_spFallbackData = spData;
	// Keys that showed as they stand look themselves up again.
	++m_uiGeneration;
	return spData.Get() != nullptr;
}

String CLocaleManager::GetLanguageID(UI32 uiIndex) const {
	return uiIndex < m_aLanguages.GetCount() ? m_aLanguages[uiIndex]->m_Id : String();
}

StringW CLocaleManager::GetLanguageName(UI32 uiIndex) const {
	return uiIndex < m_aLanguages.GetCount() ? m_aLanguages[uiIndex]->m_Name : StringW();
}

String CLocaleManager::GetCurrentLanguageID() const { return m_spLanguage ? m_spLanguage->m_Id : String(); }

TArray<String> CLocaleManager::GetLanguageIDs() const {
	TArray<String> ids;
	for (const TSmartPtr<locale::CLanguage>& spLanguage : m_aLanguages)
		ids.Add(spLanguage->m_Id);
	return ids;
}

// Generation 0 means no language is loaded; the first successful switch makes it 1. The fallback
// is asked only when the key is absent, so a text still marked "translate" is returned as it is,
// with flag 1, the value of SLocString::FLAG_PLACEHOLDER. The pointer carries no reference: it
// lasts only as long as its table, so callers that keep it should link it weakly.
locale::CComponentString* CLocaleManager::FindString(const char* pszKey, UI32& uiGeneration, UI32& uiFlags) const {
	uiGeneration = 0;
	uiFlags = 0;
	if (!m_spData)
		return nullptr;
	uiGeneration = m_uiGeneration;
	const String key(pszKey ? pszKey : "");
	TSmartPtr<locale::CComponentString> spText = m_spData->m_Texts.Find(key, nullptr);
	if (!spText && m_spFallbackData)
		spText = m_spFallbackData->m_Texts.Find(key, nullptr);
	if (spText)
		uiFlags = spText->IsPlaceholder() ? 1 : 0;
	return spText.Get(); // the table keeps it
}

bool CLocaleManager::HasString(const String& key) const {
	if (!m_spData)
		return false;
	return m_spData->m_Texts.Find(key, nullptr) != nullptr ||
		(m_spFallbackData && m_spFallbackData->m_Texts.Find(key, nullptr) != nullptr);
}

// Gives the current language's keys only, without the fallback's. With no language loaded the
// array is left as it came, not emptied.
void CLocaleManager::GetStringKeys(TArray<String>& keys) const {
	if (!m_spData)
		return;
	keys.RemoveAll();
	for (const auto& link : m_spData->m_Texts)
		keys.Add(link.m_Key);
}

TSmartPtr<locale::CData> CLocaleManager::LoadLanguageData(const String& path) {
	// A database of its own: the language file reaches none of the
	// application's commands or nodes.
	TSmartPtr<CDatabase> spDatabase(new CDatabase());
	const DBRef root = spDatabase->GetRoot();
	root.Rename("locale");
	if (path.IsEmpty() || spDatabase->LoadTextInto(path.GetText(), root) == 0)
		return nullptr;
	TSmartPtr<locale::CData> spData(new locale::CData());
	// A file that loads but has no "strings" node gives an empty table, not null, so switching to
	// that language still succeeds.
	const DBRef strings = root.FindChild("strings");
	const I32 count = strings.IsValid() ? strings.GetChildCount() : 0;
	for (I32 i = 0; i < count; ++i) {
		const DBRef entry = strings.GetChild(i);
		const String& key = entry.GetString("id", Empty());
		// The table ignores ASCII case, so "Menu" and "MENU" count as the same key here.
		if (spData->m_Texts.Find(key, nullptr))
			continue; // the first text of a key stays
		TSmartPtr<locale::CComponentString> spText(
			new locale::CComponentString(DecodeUTF8(entry.GetString("data", Empty()))));
		spData->m_Texts.Insert(key, spText);
	}
	return spData;
}

bool CLocaleManager::IsCharmapFolderAllowed(const char* pszFolder) {
	return StaysInsideDocuments(String(pszFolder ? pszFolder : ""));
}

String CLocaleManager::GetCharmapPath(const char* pszFolder) {
	String path = FixPath(String(pszFolder ? pszFolder : ""));
	AppendPath(path, String("charmap.txt"));
	return path;
}

bool CLocaleManager::WriteCharmap(const char* pszFolder) {
	const String folder(pszFolder ? pszFolder : "");
	if (!StaysInsideDocuments(folder))
		return false;
	const String path = GetCharmapPath(folder.GetText());

	// Collecting switches through every language; the running game gets
	// its own language back afterwards.
	const TSmartPtr<locale::CLanguage> spBefore = m_spLanguage;
	// These references keep the former language and its texts alive while the loop replaces the
	// members, so they can be put back if the file cannot be read again.
	const TSmartPtr<locale::CData> spBeforeData = m_spData;
	CharacterSet set;
	for (UI32 i = 0; i < m_aLanguages.GetCount(); ++i) {
		// Forced, so that the current language is loaded like the others; one that fails to load
		// is passed over and adds only its name below.
		if (!SetLanguage(m_aLanguages[i]->m_Id, true))
			continue;
		for (const auto& link : m_spData->m_Texts)
			link.m_Value->CollectCharacters(set);
	}
	for (const TSmartPtr<locale::CLanguage>& spLanguage : m_aLanguages)
		locale::CLexConstant(spLanguage->m_Name).CollectCharacters(set);
	if (spBefore) {
		if (!SetLanguage(spBefore->m_Id, true)) {
			m_spLanguage = spBefore;
			m_spData = spBeforeData;
			++m_uiGeneration;
		}
	} else if (m_spLanguage) {
		// No language was set before the call, so the last one visited is taken out again. The new
		// generation makes strings resolved meanwhile look again.
		m_spLanguage = nullptr;
		m_spData = nullptr;
		++m_uiGeneration;
	}
	// Also guards the sort below, which takes the address of the first element.
	if (set.GetCount() == 0)
		return false;

	CPlatform* pPlatform = Platform();
	CFileDevice* pDevice = pPlatform ? pPlatform->GetSaveFileDevice() : nullptr;
	if (!pDevice)
		return false;
	String directory = GetCharmapPath(folder.GetText());
	// Cuts off the 11 characters of "charmap.txt" and leaves the folder with its closing '/'.
	directory.Erase(directory.GetLength() - 11, 11);
	// The device makes one folder at a time: "out/sub/" needs "out/" first.
	for (I32 i = 1; i <= directory.GetLength(); ++i)
		if (i == directory.GetLength() || directory[i] == '/') {
			String level(directory);
			// For "out/sub/" this yields "out", "out/sub" and finally the whole string. Failures
			// are not checked here; they surface when the file cannot be opened.
			level.Erase(i, level.GetLength() - i);
			pDevice->CreateDirectory(level.GetText());
		}
	TSmartPtr<CFile> spFile = pDevice->OpenWrite(path.GetText());
	if (!spFile || !spFile->GetStream())
		return false;
	std::sort(&set[0], &set[0] + set.GetCount());
	TArray<char, 0, 256> bytes;
	// The UTF-8 byte order mark, followed by one character per line.
	bytes.Add(char(0xEF));
	bytes.Add(char(0xBB));
	bytes.Add(char(0xBF));
	for (UI16 unit : set) {
		AppendUTF8(bytes, unit);
		bytes.Add('\r');
		bytes.Add('\n');
	}
	const bool written = spFile->GetStream()->WriteAll(&bytes[0], bytes.GetCount());
	// Close comes first so that the file is closed even when the write failed.
	return spFile->Close() && written;
}

bool CLocaleManager::RegisterConstantNode(const DBRef& node) {
	const String& path = node.GetString("url", Empty());
	// Not one of the keywords, so a node without a format gets KIND_DEFAULT.
	static const String s_Default("default");
	const UI32 kind = locale::CFormattedValue::KindOfKeyword(node.GetString("format", s_Default));
	return RegisterConstant(node.GetName().GetText(), path.GetText(), kind);
}

bool CLocaleManager::RegisterConstant(const char* pszName, const char* pszPath, UI32 uiKind) {
	const String name(pszName ? pszName : "");
	if (HasConstant(name) || !m_ParameterRoot.IsValid())
		return false;
	DBUrl url(pszPath ? pszPath : "");
	url.SetParameterMode(true);
	CVariant* pParameter = m_ParameterRoot.GetVariant(url);
	if (!pParameter)
		return false;
	// Holds a reference of its own, so the value is freed if AddConstant refuses it.
	TSmartPtr<locale::CLexValue> spValue(new locale::CFormattedValue(pParameter, uiKind));
	return AddConstant(name, spValue.Get());
}

// Shares ownership of the value only on the way into the table; a null value or a name already
// taken is refused before that, and the earlier constant stays.
bool CLocaleManager::AddConstant(const String& name, locale::CLexValue* pValue) {
	if (!pValue || HasConstant(name))
		return false;
	return m_Constants.Insert(name, TSmartPtr<locale::CLexValue>(pValue));
}

} // namespace vorn
