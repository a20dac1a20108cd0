// The content cache file: an object stream of the content map.
#include "engine/platform/net/DownloadDevice.h"

#include "engine/core/io/FileDevice.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/platform/Platform.h"

namespace vorn {

bool CDownloadDevice::FindItem(I32 id, String& name, bool& flag) {
	// The base class answers false here, so lookups find nothing until a derived device enables
	// downloads. name and flag stay untouched when no item is found.
	if (!IsDownloadEnabled())
		return false;
	for (UI32 i = 0; i < m_aItems.GetCount(); ++i) {
		if (m_aItems[i] && m_aItems[i]->m_iId == id) {
			name = m_aItems[i]->m_strName;
			flag = m_aItems[i]->m_bFlag;
			return true;
		}
	}
	return false;
}

void CDownloadDevice::AddItem(CContentItem* pItem) {
	if (!pItem)
		return;
	// The list and the map share this one item, and each holds its own reference to it.
	TSmartPtr<CContentItem> spItem(pItem);
	m_aItems.Add(spItem);
	m_mapContent.Insert(pItem->m_strName, spItem);
	m_bCacheDirty = true;
}

void CDownloadDevice::SaveContentCache() {
	if (!m_bCacheDirty)
		return;
	CPlatform* pPlatform = Platform();
	CFileDevice* pDevice = pPlatform ? pPlatform->GetSaveFileDevice() : nullptr;
	TSmartPtr<CFile> spFile = pDevice ? pDevice->OpenReadWrite("content.sav") : TSmartPtr<CFile>();
	// With no platform, device or file the save is skipped and the map stays marked as changed.
	ISeekableStream* pOut = spFile ? spFile->GetStream() : nullptr;
	if (!pOut)
		return;
	// The whole cache is built in memory first and reaches the file in a single write.
	CMemoryStream stream(2048, true, 64);
	CStreamWriter writer;
	writer.Begin(&stream, CACHE_MAGIC, CACHE_VERSION);
	// The count precedes the entries; each entry is its name followed by two 4-byte values, in the
	// map's own order.
	const UI32 count = m_mapContent.GetCount();
	writer.Write(&count, 4);
	for (const auto& link : m_mapContent) {
		writer.WriteString(link.m_Key);
		// A name without an item still writes two zeros, which keeps the number of entries equal
		// to the count above.
		const UI32 a = link.m_Value ? link.m_Value->m_uiInfoA : 0;
		const UI32 b = link.m_Value ? link.m_Value->m_uiInfoB : 0;
		writer.Write(&a, 4);
		writer.Write(&b, 4);
	}
	pOut->Write(stream.GetData(), stream.GetSize());
	spFile->Close();
}

} // namespace vorn
