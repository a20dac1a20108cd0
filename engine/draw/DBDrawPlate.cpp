/*
 * Turns the url of a draw plate node into a loaded plate and hands the node kinds of drawing to
 * the kind table. Load takes one of two paths: a file: url builds a plate from one file or from a
 * folder's images, and any other url is resolved as a link whose target loads and lends its
 * resource. Either result lands in m_spObject, which makes later calls return at once, while
 * m_bResolving stops a link that leads back here.
 */
#include "engine/draw/DBDrawPlate.h"

#include "engine/core/io/FileDevice.h"
#include "engine/db/DBRef.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/platform/Platform.h"

namespace vorn {

VORN_DEFINE_DBNODE(CDBDrawPlate, CDBResource, dbkind::DrawPlate);
VORN_DEFINE_DBNODE(CDBTextureAtlas, CDBDrawPlate, dbkind::TextureAtlas);
VORN_DEFINE_DBNODE(CDBFontExtendedCharacter, CDBNode, dbkind::FontExtendedCharacter);

CDBDrawPlate::CDBDrawPlate() : CDBResource(SNoNodeName{}) { SetString("texture", ""); }

CDBFontExtendedCharacter::CDBFontExtendedCharacter() {
	SetUInt("id", 0, &m_uiId);
	SetString("box", "", &m_strBox);
	SetVector2("offset", Vec2f(0, 0), &m_vOffset);
	SetReal("advance_x", 0, &m_fAdvanceX);
	SetBool("always_white", false, &m_bAlwaysWhite);
}

bool CDBDrawPlate::Load(IDBObjectLoader* pLoader, UI32 flags) {
	if (m_spObject)
		return true;
	// Entered again while this node loads: its url leads back here.
	if (m_bResolving)
		return false;
	static const String s_Empty;
	const String url = *GetString("url", &s_Empty);
	// The prefix file: alone is 5 characters, so a longer url leaves at least one character of
	// path and the look at its last character below stays in range.
	if (url.GetLength() <= 5)
		return false;
	IDBTextureSource* pTextures = pLoader ? pLoader->GetTextureSource() : nullptr;
	bool ok = false;
	m_bResolving = true;
	// Each way out from here has to stop the collecting and clear m_bResolving, or later loads of
	// this node would be refused.
	StartCollecting(pLoader, flags);
	if (url.StartsWith("file:")) {
		const String path(url.GetText() + 5);
		// Node urls may come from saves: files stay below the device's root.
		if (!StaysInsideRoot(path)) {
			StopCollecting(pLoader);
			m_bResolving = false;
			return false;
		}
		const String texture = *GetString("texture", &s_Empty);
		bool hasStar = false;
		for (I32 i = 0; i < texture.GetLength(); ++i)
			hasStar = hasStar || texture[i] == '*';
		if (texture.IsEmpty() || hasStar || path[path.GetLength() - 1] == '/') {
			ok = LoadFolder(pTextures, path, texture.IsEmpty() ? String("*.*") : texture, flags);
		} else {
			TSmartPtr<CDrawPlate> spPlate = CreatePlate();
			ok = spPlate->LoadPlateFile(pTextures, path, texture, flags, nullptr);
			if (ok)
				m_spObject = spPlate.Get();
		}
	} else {
		const DBRef target = ResolveLink();
		if (target.IsValid() && target.Get() != this) {
			target.LoadResources(pLoader, flags);
			m_spObject = target.GetResource();
			ok = m_spObject != nullptr;
		}
	}
	StopCollecting(pLoader);
	m_bResolving = false;
	return ok;
}

// Gives each listed file a plate of its own; m_spObject keeps the last one that loaded. True comes
// back even when nothing matched or there is no device.
bool CDBDrawPlate::LoadFolder(IDBTextureSource* pTextures, String folder, const String& pattern, UI32 flags) {
	if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '/')
		folder.Append("/");
	CPlatform* pPlatform = Platform();
	CFileDevice* pDevice = pPlatform ? pPlatform->GetFileDevice() : nullptr;
	if (!pDevice)
		return true;
	TArray<String> names;
	pDevice->ListFiles((folder + pattern).GetText(), names);
	for (const String& name : names) {
		TSmartPtr<CDrawPlate> spPlate = CreatePlate();
		if (spPlate->LoadImage(pTextures, folder + name, flags, nullptr))
			m_spObject = spPlate.Get();
	}
	return true;
}

void RegisterDrawNodeKinds(CDBKindTable& table) {
	table.Add(&CDBDrawPlate::s_Creator);
	table.Add(&CDBTextureAtlas::s_Creator);
	table.Add(&CDBFontExtendedCharacter::s_Creator);
}

} // namespace vorn
