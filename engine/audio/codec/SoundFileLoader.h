/*
 * SoundFileLoader.h: CSoundFileLoader, the software mixer's sound-file
 * loader: a registry of codecs by file extension ("qsn" and "wav" both read
 * by CAudioCodecQSN) and a table of the files loaded so far, each with a
 * weak link to its data, so that a file whose data still lives is not read
 * twice. Files open through the platform's main file device (the bundle,
 * then the mounted archives).
 * Main thread only. A file that is missing or cannot be decoded answers
 * null and is named once through the platform's log.
 */
#pragma once

#include "engine/core/containers/Map.h"
#include "engine/core/io/Archive.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"

namespace vorn {

class CAudioCodec;
class CAudioData;
class CFileDevice;
class ISeekableStream;

class CSoundFileLoader {
public:
	// Makes an empty data object of the device's own kind.
	typedef CAudioData* (*DataFactory)();

	CSoundFileLoader();
	~CSoundFileLoader();
	CSoundFileLoader(const CSoundFileLoader&) = delete;
	CSoundFileLoader& operator=(const CSoundFileLoader&) = delete;

	// Adds a codec for an extension (lower case, three letters), holding one
	// reference to it.
	void RegisterCodec(const String& extension, CAudioCodec* pCodec);
	CAudioCodec* FindCodec(const String& extension) const;

	// The data of the file at path (its name, duration and loop flag set),
	// or null. A path loaded before whose data still lives answers that same
	// data (paths compare ignoring case, '\' as '/').
	TSmartPtr<CAudioData> Load(const String& path, DataFactory factory, bool bDecodeAdpcm);
	// The same from a stream already open, for callers that hold the bytes.
	TSmartPtr<CAudioData> LoadStream(
		const String& path, ISeekableStream* pStream, DataFactory factory, bool bDecodeAdpcm);

private:
	typedef TMap<String, CAudioCodec*> Codecs;
	typedef TMap<String, CProxyObject*, SArchiveNameHash, TStdAllocator<256, 64>, SArchiveNameCompare> LoadedFiles;

	// Names the file and what is wrong with it through the platform's log,
	// the first time only: a sample asked for again says nothing new.
	void ReportOnce(const String& path, const char* pszWhat);

	Codecs m_Codecs;
	LoadedFiles m_Loaded;
	TArray<String> m_aReported;
};

} // namespace vorn
