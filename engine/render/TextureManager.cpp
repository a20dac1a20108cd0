/*
 * Gives textures their link to a manager, streams their flags and name, and resolves texture names
 * to files through a list of search paths. While loading, a texture finds its manager through the
 * context that owns the reader's factory. Search paths are normalised when added and when
 * compared; those beginning with ".." are resolved against the folder pushed last, so PushFolder
 * must come before the lookup and PopFolder after it. ResolvePath tries the plain name first and
 * the search paths in list order.
 */
#include "engine/render/TextureManager.h"

#include "engine/core/io/FileDevice.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/text/Path.h"

#include <string>

namespace vorn {

const SClassDesc CTextureContext::s_ClassDesc = {"CTextureContext", &CFactoryContext::s_ClassDesc};
const SClassDesc CTextureData::s_ClassDesc = {"CTextureData", nullptr};
VORN_DEFINE_SERIALIZABLE(CTexture, CDBTextureObject, FourCC("TEXT"), 0, 0, "CTexture");

namespace {

// Turns "data\tex" into "data/tex/", so that a file name can be appended directly. Null and empty
// text stay empty, which AddTexturePath takes as nothing to add.
String NormaliseSearchPath(const char* text) {
	std::string path(text ? text : "");
	for (char& c : path)
		if (c == '\\')
			c = '/';
	if (!path.empty() && path.back() != '/')
		path += '/';
	return String(path.c_str());
}

} // namespace

// ---- CTexture --------------------------------------------------------------------

CTexture::CTexture() : CTexture(String(), 0) {}

CTexture::CTexture(const String& name, UI32 uiFlags)
	: m_Size{0, 0}, m_uiFlags(uiFlags), m_strName(name), m_pManager(nullptr), m_aUV{0.0f, 0.0f, 1.0f, 1.0f} {}

CTexture::~CTexture() { SetManager(nullptr); }

void CTexture::SetUVRect(float uMin, float vMin, float uMax, float vMax) {
	m_aUV[0] = uMin;
	m_aUV[1] = vMin;
	m_aUV[2] = uMax;
	m_aUV[3] = vMax;
}

CTextureManager* CTexture::GetManager() const {
	return m_pManager ? static_cast<CTextureManager*>(m_pManager->m_pObject) : nullptr;
}

// The texture holds a count on the manager's proxy, not on the manager. Setting the same manager
// again changes nothing, while null always goes on to release the proxy, even one whose object
// pointer is already null.
void CTexture::SetManager(CTextureManager* pManager) {
	if (m_pManager && m_pManager->m_pObject == pManager && pManager)
		return;
	if (m_pManager) {
		m_pManager->Release();
		m_pManager = nullptr;
	}
	if (pManager) {
		m_pManager = pManager->GetProxy();
		++m_pManager->m_uiCount;
	}
}

bool CTexture::Read(CStreamReader& reader) {
	CObjectFactory* pFactory = reader.GetContext();
	IObject* pOwner = pFactory ? pFactory->GetContext() : nullptr;
	if (!pOwner || !IsKindOf(pOwner, &CFactoryContext::s_ClassDesc))
		return false;
	// A plain factory context is accepted but has no manager to offer, so the texture is then left
	// without one.
	SetManager(IsKindOf(pOwner, &CTextureContext::s_ClassDesc)
				   ? static_cast<CTextureContext*>(pOwner)->GetTextureManager()
				   : nullptr);
	// A record cut inside its flag word is a failed read, not a stale word.
	byte aFlags[4];
	if (!reader.Read(aFlags, sizeof(aFlags)))
		return false;
	m_uiFlags = UI32(aFlags[0]) | (UI32(aFlags[1]) << 8) | (UI32(aFlags[2]) << 16) | (UI32(aFlags[3]) << 24);
	// Content up to and including this version gets the mipmap bit whatever it stored, and Write
	// will send the bit on.
	if (reader.GetVersion() <= TEXTURE_MIPMAP_DEFAULT_VERSION)
		m_uiFlags |= TEXTURE_MIPMAPS;
	return reader.ReadString(m_strName);
}

bool CTexture::Write(CStreamWriter& writer) const {
	const byte aFlags[4] = {byte(m_uiFlags), byte(m_uiFlags >> 8), byte(m_uiFlags >> 16), byte(m_uiFlags >> 24)};
	return writer.Write(aFlags, sizeof(aFlags)) && writer.WriteString(m_strName);
}

// ---- CTextureData ----------------------------------------------------------------

CTextureData::CTextureData()
	: m_iCount(0), m_iWidth(0), m_iHeight(0), m_iMipCount(0), m_aUV{0.0f, 0.0f, 1.0f, 1.0f}, m_uiFlags(0) {}

CTextureData::~CTextureData() {}

// A null image drops the old one but keeps its sizes and mip count.
void CTextureData::SetImage(CImage* pImage) {
	if (pImage == m_spImage.Get())
		return;
	m_spImage = pImage;
	if (!pImage)
		return;
	m_iWidth = I32(pImage->m_uiWidth);
	m_iHeight = I32(pImage->m_uiHeight);
	m_iMipCount = I32(pImage->GetMipCount(0));
}

// True tells the caller that the last reference went; nothing is deleted here. A count of 2
// becomes 1 and gives false, then 1 becomes 0 and gives true.
bool CTextureData::DecRef(CTextureData* pData) {
	if (!pData)
		return false;
	return pData->m_iCount-- <= 1;
}

// ---- CTextureManager -------------------------------------------------------------

CTextureManager::CTextureManager(UI32 uiDeviceCaps)
	: m_bPathSearch(false), m_uiDeviceCaps(uiDeviceCaps), m_bETC1Only((uiDeviceCaps & ~0x10u) == 0x2),
	  m_bLoadFlag(false), m_pResourceList(nullptr) {}

CTextureManager::~CTextureManager() {}

TSmartPtr<CTexture> CTextureManager::CreateTexture(const String&, UI32) { return nullptr; }

TSmartPtr<CRefObject> CTextureManager::LoadTexture(const char* path, UI32 uiFlags) {
	return TSmartPtr<CRefObject>(CreateTexture(String(path ? path : ""), uiFlags).Get());
}

void CTextureManager::RecordLoadedTexture(CTexture* pTexture) {
	if (!m_pResourceList)
		return;
	// The count is taken before the list gets the link and given back if the list cannot grow. A
	// null texture is recorded as a null entry.
	CProxyObject* pLink = pTexture ? pTexture->GetProxy() : nullptr;
	if (pLink)
		++pLink->m_uiCount;
	if (!m_pResourceList->Add(pLink) && pLink)
		pLink->Release();
}

// Only LAST_INDEX looks for a duplicate; an explicit index inserts the path again. An index past
// the end is cut back to append.
void CTextureManager::AddTexturePath(const char* text, UI32 index) {
	if (index == LAST_INDEX && HasTexturePath(text))
		return;
	m_bPathSearch = true;
	if (index > m_aSearchPaths.GetCount())
		index = m_aSearchPaths.GetCount();
	const String path = NormaliseSearchPath(text);
	if (!path.IsEmpty())
		m_aSearchPaths.Insert(index, path);
}

bool CTextureManager::HasTexturePath(const char* text) const {
	const String path = NormaliseSearchPath(text);
	for (const String& entry : m_aSearchPaths)
		if (entry.GetLength() == path.GetLength() && entry.Equals(path, true))
			return true;
	return false;
}

void CTextureManager::PushFolder(const String& filePath) {
	m_aFolders.Add(GetDirectory(FixPath(filePath), false));
}

void CTextureManager::PopFolder() {
	if (!m_aFolders.IsEmpty())
		m_aFolders.RemoveAt(m_aFolders.GetCount() - 1);
}

// With "a/b/c" as the pushed folder, "../../tex/" first leaves "a/b", then "a", and gives
// "a/tex/". An entry without leading dots is returned as it stands.
bool CTextureManager::GetSearchPrefix(UI32 index, String& out) const {
	if (index >= m_aSearchPaths.GetCount())
		return false;
	const String& entry = m_aSearchPaths[index];
	const I32 length = entry.GetLength();
	if (length <= 1 || entry[0] != '.' || entry[1] != '.') {
		out = entry;
		return true;
	}
	out = String();
	if (m_aFolders.IsEmpty())
		return false;
	String folder = m_aFolders[m_aFolders.GetCount() - 1];
	I32 at = 0;
	while (at + 1 < length && entry[at] == '.' && entry[at + 1] == '.') {
		// Each "../" goes one folder up; with no '/' left there is no folder to leave.
		I32 slash = folder.GetLength() - 1;
		while (slash >= 0 && folder[slash] != '/')
			--slash;
		if (slash < 0)
			return false;
		String up;
		up.Assign(folder.GetText(), slash);
		folder = up;
		at += 3;
	}
	out = folder;
	out.Append(String("/"));
	if (at < length)
		out.Append(String(entry.GetText() + at));
	return true;
}

// Only a true result makes out meaningful, since after a failed search it holds the last
// candidate. With no search path added, a name inside the root is accepted without asking whether
// the file exists.
bool CTextureManager::ResolvePath(CFileDevice* pDevice, const String& name, String& out) const {
	out = name;
	if (!StaysInsideRoot(name))
		return false;
	if (!m_bPathSearch)
		return true;
	if (!pDevice)
		return false;
	if (pDevice->Exists(name.GetText(), 0))
		return true;
	// The name's own folders are dropped for the search, so each prefix is tried with the bare
	// file name.
	const String file = GetFileName(FixPath(name), true);
	for (UI32 i = 0; i < m_aSearchPaths.GetCount(); ++i) {
		String prefix;
		if (!GetSearchPrefix(i, prefix))
			continue;
		out = prefix;
		out.Append(file);
		// Checked again because a prefix can lead out of the root even when the name does not.
		if (StaysInsideRoot(out) && pDevice->Exists(out.GetText(), 0))
			return true;
	}
	return false;
}

} // namespace vorn
