// The cloud device's own store: the cloud's files in a folder of a file
// device, every result queued for the frame's delivery.
#include "engine/platform/net/OnlineDevices.h"

#include "engine/core/io/Archive.h"
#include "engine/core/io/FileDevice.h"
#include "engine/core/io/Stream.h"

namespace vorn {

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool ContainsIgnoringCase(const String& text, const String& part) {
	const I32 n = part.GetLength();
	for (I32 i = 0; i + n <= text.GetLength(); ++i) {
		I32 k = 0;
		while (k < n && FoldAscii(text[i + k]) == FoldAscii(part[k]))
			++k;
		if (k == n)
			return true;
	}
	return false;
}

} // namespace

I32 CCloudDevice::GetPendingCount() const {
	return I32(m_evRead.GetQueuedCount() + m_evWrite.GetQueuedCount() + m_evList.GetQueuedCount());
}

void CCloudDevice::DeliverEvents() {
	// Lists last: the reads a list's listener asks for answer in the next
	// frame, as a service's would.
	m_evResult.Deliver();
	m_evRead.Deliver();
	m_evWrite.Deliver();
	m_evList.Deliver();
}

void CCloudDevice::SetStore(CFileDevice* pDevice, const char* folder) {
	m_pStore = pDevice;
	m_Folder = folder ? folder : "";
	if (m_pStore && !m_Folder.IsEmpty())
		m_pStore->CreateDirectory(m_Folder.GetText());
}

bool CCloudDevice::IsStoreName(const String& name) {
	if (name.IsEmpty() || name == String(".") || name == String(".."))
		return false;
	for (I32 i = 0; i < name.GetLength(); ++i) {
		const char c = name[i];
		if (c == '/' || c == '\\' || c == ':' || UI8(c) < 32)
			return false;
	}
	return true;
}

String CCloudDevice::StorePath(const String& name) const {
	String path(m_Folder);
	if (!path.IsEmpty())
		path.Append("/");
	path.Append(name);
	return path;
}

bool CCloudDevice::EnumerateCloudFiles(const String& filter) {
	if (!m_pStore)
		return false;
	TArray<String> names;
	String pattern = StorePath(String("*"));
	m_pStore->ListFiles(pattern.GetText(), names);
	Event_CloudList list;
	for (UI32 i = 0; i < names.GetCount(); ++i) {
		if (!filter.IsEmpty() && !ContainsIgnoringCase(names[i], filter))
			continue;
		SCloudEntry entry;
		entry.m_Name = names[i];
		list.m_aEntries.Add(entry);
	}
	m_evList.Raise(list);
	return true;
}

bool CCloudDevice::ReadCloudFile(const String& name) {
	if (!m_pStore || !IsStoreName(name))
		return false;
	Event_CloudRead read;
	read.m_Name = name;
	TSmartPtr<CFile> spFile = m_pStore->OpenRead(StorePath(name).GetText(), 0);
	ISeekableStream* pStream = spFile ? spFile->GetStream() : nullptr;
	if (!pStream) {
		read.m_uiResult = Event_CloudRead::RESULT_MISSING;
	} else {
		UI8 block[4096];
		UI32 total = 0;
		for (I32 n; (n = pStream->Read(block, sizeof(block))) > 0; total += UI32(n))
			for (I32 i = 0; i < n; ++i)
				read.m_aData.Add(block[i]);
		if (total != pStream->GetSize()) {
			read.m_uiResult = Event_CloudRead::RESULT_UNREADABLE;
			read.m_aData.RemoveAll();
		}
	}
	m_evRead.Raise(read);
	return true;
}

bool CCloudDevice::WriteCloudFile(const String& name, IStream* pStream) {
	if (!m_pStore || !pStream || !IsStoreName(name))
		return false;
	Event_CloudWrite write;
	write.m_Name = name;
	TSmartPtr<CFile> spFile = m_pStore->CreateFile(StorePath(name).GetText());
	bool ok = spFile && spFile->GetStream();
	if (ok) {
		UI8 block[4096];
		for (I32 n; (n = pStream->Read(block, sizeof(block))) > 0;)
			ok = ok && spFile->GetStream()->Write(block, UI32(n)) == n;
		ok = spFile->Close() && ok;
	}
	write.m_bFailed = !ok;
	m_evWrite.Raise(write);
	return true;
}

bool CCloudDevice::DeleteCloudFile(const String& name) {
	if (!m_pStore || !IsStoreName(name))
		return false;
	m_pStore->RemoveFile(StorePath(name).GetText());
	return true;
}

} // namespace vorn
