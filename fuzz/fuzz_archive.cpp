// Loads the input as a ".bar" archive held in memory and reads every entry,
// as stored and inflated, and lists the names.
#include "engine/core/io/Archive.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/MemoryStream.h"

#include <cstddef>
#include <cstdint>

namespace {

class CInputFile : public vorn::CFile {
public:
	CInputFile(const uint8_t* data, size_t size) : m_Stream(data, vorn::UI32(size)) {}
	vorn::ISeekableStream* GetStream() override { return &m_Stream; }
	vorn::UI32 GetSize() override { return m_Stream.GetSize(); }

private:
	vorn::CConstBufferStream m_Stream;
};

void Drain(vorn::CFile* pFile) {
	// An entry that cannot be opened comes back as null, which is an accepted outcome here.
	if (!pFile)
		return;
	vorn::TSmartPtr<vorn::CFile> hold(pFile);
	char buf[4096];
	(void)pFile->GetSize();
	// Reads until the stream gives zero or a negative count, so the end comes from the stream and
	// not from the size reported above.
	while (pFile->GetStream()->Read(buf, sizeof(buf)) > 0) {
	}
	// Going back to the start after the end has been reached, then reading 7 bytes, also exercises
	// rewinding a used stream.
	pFile->GetStream()->Seek(0, 0);
	pFile->GetStream()->Read(buf, 7);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	// The cap of 1 GiB keeps the size within 32 bits, so the cast in CInputFile loses nothing.
	if (size > 0x40000000u)
		return 0;
	vorn::TSmartPtr<vorn::CArchive> archive(new vorn::CArchive("fuzz.bar"));
	vorn::TSmartPtr<CInputFile> file(new CInputFile(data, size));
	vorn::CStdLog log;
	if (!archive->Load(file, &log))
		return 0;
	for (const auto& link : archive->GetDirectory()) {
		Drain(archive->OpenFile(link.m_Key, false, &log));
		Drain(archive->OpenFile(link.m_Key, true, &log));
	}
	vorn::TArray<vorn::String> names;
	archive->ListFiles("*", names);
	return 0;
}
