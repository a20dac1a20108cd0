/*
 * Turns a sound file into a data object, sharing it between requests for the same path. Load first
 * looks for live data in the table, then opens the file and passes its stream to LoadStream, which
 * picks a codec by extension, decodes and records the result. The table holds counted proxies
 * rather than the data, so an entry can outlast its sound. Codecs keep their last results in
 * fields, which are read before another decode can overwrite them.
 */
#include "engine/audio/codec/SoundFileLoader.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/codec/AudioCodec.h"
#include "engine/core/io/FileDevice.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/object/Memory.h"
#include "engine/platform/Platform.h"

namespace vorn {

CSoundFileLoader::CSoundFileLoader() {
	RegisterCodec(String("qsn"), new CAudioCodecQSN());
	RegisterCodec(String("wav"), new CAudioCodecQSN());
}

CSoundFileLoader::~CSoundFileLoader() {
	for (Codecs::Link& link : m_Codecs)
		link.m_Value->Release();
	for (LoadedFiles::Link& link : m_Loaded)
		link.m_Value->Release();
}

void CSoundFileLoader::RegisterCodec(const String& extension, CAudioCodec* pCodec) {
	if (!pCodec)
		return;
	pCodec->AddRef();
	// If the map refuses the entry, the reference just taken is given back; otherwise the
	// destructor releases it.
	if (!m_Codecs.Insert(extension, pCodec))
		pCodec->Release();
}

CAudioCodec* CSoundFileLoader::FindCodec(const String& extension) const {
	return m_Codecs.Find(extension, nullptr);
}

TSmartPtr<CAudioData> CSoundFileLoader::Load(const String& path, DataFactory factory, bool bDecodeAdpcm) {
	CPlatform* pPlatform = Platform();
	if (!factory || !pPlatform || pPlatform->IsSoundDisabled())
		return TSmartPtr<CAudioData>();
	CFileDevice* pDevice = pPlatform->GetFileDevice();
	if (!pDevice)
		return TSmartPtr<CAudioData>();
	// The live data of a file loaded before is shared rather than refused:
	// a sample of the same file under another spelling then plays it too.
	if (CProxyObject* pProxy = m_Loaded.Find(path, nullptr)) {
		// Shared data stays as it was first loaded: factory and bDecodeAdpcm have no effect here.
		// A proxy without an object falls through to a fresh read.
		if (pProxy->m_pObject)
			return TSmartPtr<CAudioData>(static_cast<CAudioData*>(pProxy->m_pObject));
	}
	TSmartPtr<CFile> spFile = pDevice->Open(path.GetText(), 0);
	if (!spFile || !spFile->GetStream()) {
		ReportOnce(path, "is missing");
		return TSmartPtr<CAudioData>();
	}
	TSmartPtr<CAudioData> spData = LoadStream(path, spFile->GetStream(), factory, bDecodeAdpcm);
	if (!spData)
		ReportOnce(path, "is damaged or of no known kind");
	return spData;
}

// One entry per path covers both messages, so a file reported missing is not reported again if it
// later proves damaged.
void CSoundFileLoader::ReportOnce(const String& path, const char* pszWhat) {
	for (const String& reported : m_aReported)
		if (reported == path)
			return;
	m_aReported.Add(path);
	if (CPlatform* pPlatform = Platform())
		pPlatform->LogMessage("sound : the file '%s' %s and was not loaded.", path.GetText(), pszWhat);
}

TSmartPtr<CAudioData> CSoundFileLoader::LoadStream(
	const String& path, ISeekableStream* pStream, DataFactory factory, bool bDecodeAdpcm) {
	if (!factory || !pStream || path.GetLength() < 3)
		return TSmartPtr<CAudioData>();
	char ext[4];
	const char* pszPath = path.GetText();
	// The last three characters are taken without looking for a dot, and lowered to match the
	// registered names: "HELLO.QSN" gives "qsn".
	for (I32 i = 0; i < 3; ++i) {
		char c = pszPath[path.GetLength() - 3 + i];
		ext[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
	}
	ext[3] = '\0';
	CAudioCodec* pCodec = FindCodec(String(ext));
	if (!pCodec)
		return TSmartPtr<CAudioData>();
	CStreamReader reader;
	if (!reader.Begin(pStream, true))
		return TSmartPtr<CAudioData>();
	byte* pBlock = pCodec->Decode(reader, bDecodeAdpcm);
	reader.Detach();
	if (!pBlock)
		return TSmartPtr<CAudioData>();
	TSmartPtr<CAudioData> spData(factory());
	if (!spData) {
		// No data object exists to take the block, so it is freed here.
		MemFree(pBlock);
		return spData;
	}
	const UI8 flags = pCodec->GetFlags();
	// Bit 1 marks ADPCM and bit 0 stereo: 0 is mono PCM, 1 stereo PCM, 2 mono ADPCM, 3 stereo
	// ADPCM.
	const I32 kind = ((flags & CAudioCodec::FLAG_ADPCM) ? 2 : 0) + (pCodec->GetChannels() == 2 ? 1 : 0);
	spData->SetData(pCodec->GetChannels(), pBlock, pCodec->GetDataSize(), pCodec->GetSampleRate(), kind);
	spData->SetDuration(Real(pCodec->GetFrameCount()) / Real(pCodec->GetSampleRate()));
	spData->SetLooping((flags & CAudioCodec::FLAG_LOOP) != 0);
	spData->SetName(path);

	// An entry whose data died is replaced by the new one.
	if (CProxyObject* pOld = m_Loaded.Find(path, nullptr)) {
		// A direct call to LoadStream can also replace an entry whose data still lives.
		m_Loaded.Remove(path, pOld);
		pOld->Release();
	}
	CProxyObject* pProxy = spData->GetProxy();
	// This count is the table's own reference, given back on replacement or in the destructor.
	++pProxy->m_uiCount;
	if (!m_Loaded.Insert(path, pProxy))
		pProxy->Release();
	return spData;
}

} // namespace vorn
