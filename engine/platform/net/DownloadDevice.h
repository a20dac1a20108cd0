/*
 * DownloadDevice.h: CDownloadDevice, the device of downloaded content: its
 * items in arrival order and by name, and the content cache "content.sav"
 * it writes to the documents folder when its map changed. It downloads
 * nothing here, and nothing reads the cache back. Main thread.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"

namespace vorn {

class CContentItem : public CRefObject {
public:
	String m_strName;
	UI32 m_uiInfoA = 0;
	UI32 m_uiInfoB = 0;
	I32 m_iId = 0;
	bool m_bFlag = false;
};

class CDownloadDevice {
public:
	// Content magic "CONT" and version of the cache file.
	static constexpr UI32 CACHE_MAGIC = 0x434F4E54;
	static constexpr UI32 CACHE_VERSION = 2;

	CDownloadDevice() {}
	virtual ~CDownloadDevice() {}
	CDownloadDevice(const CDownloadDevice&) = delete;
	CDownloadDevice& operator=(const CDownloadDevice&) = delete;

	// Everything is already here.
	virtual bool GetProgress(Real& out) {
		out = 1.0f;
		return false;
	}
	virtual bool IsReady() { return true; }
	// The first item of the number, while downloads are enabled.
	virtual bool FindItem(I32 id, String& name, bool& flag);
	// Writes "content.sav" through the save-file device when the map changed.
	virtual void SaveContentCache();
	virtual I32 GetItemCount() { return 0; }
	virtual bool RequestContent(const char* name) {
		(void)name;
		return false;
	}
	virtual bool IsDownloadEnabled() { return false; }
	virtual bool RequestItem(CContentItem& item) { return RequestContent(item.m_strName.GetText()); }

	// An item known by its name; the cache changes.
	void AddItem(CContentItem* pItem);
	void SetCacheDirty(bool bDirty) { m_bCacheDirty = bDirty; }
	bool IsCacheDirty() const { return m_bCacheDirty; }

protected:
	String m_strUnused;
	TArray<TSmartPtr<CContentItem>> m_aItems;
	TMap<String, TSmartPtr<CContentItem>, TStdHash<8>, TStdAllocator<256, 256>> m_mapContent;
	TArray<TSmartPtr<CContentItem>> m_aOtherItems;
	bool m_bCacheDirty = false;
};

} // namespace vorn
