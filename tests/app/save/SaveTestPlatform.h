// A platform on a fresh documents folder of its own, with a device name and
// an upload device that keeps what it is handed, and a console capture, for
// the application's tests.
#pragma once

#include "engine/core/io/FileDevice.h"
#include "engine/core/io/Log.h"
#include "engine/db/console/DBConsole.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/Stream.h"
#include "engine/platform/Platform.h"
#include "tests/TestPaths.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorn {

// Stands in for the real upload target: it drains each stream into memory and keeps name and bytes
// in call order, so a test can check what was sent.
class CRecordingUpload : public CUploadDevice {
public:
	bool Upload(const String& name, IStream* pStream) override {
		// Until a test configures an address the upload fails and records nothing.
		if (!IsConfigured())
			return false;
		std::string bytes;
		char block[256];
		// Reads until a block returns zero or less; a 300-byte stream arrives as 256 and then 44
		// bytes.
		for (I32 n; (n = pStream->Read(block, sizeof(block))) > 0;)
			bytes.append(block, size_t(n));
		m_Uploads.emplace_back(name.GetText(), bytes);
		return true;
	}
	std::vector<std::pair<std::string, std::string>> m_Uploads;
};

// Every line a log is given.
struct CLogCapture : public ILog {
	void Printv(const char* pszFormat, va_list args) override {
		// Text beyond 1023 characters is cut. Nothing is added between calls, so line ends come
		// from the format strings.
		char line[1024];
		std::vsnprintf(line, sizeof(line), pszFormat, args);
		m_Text += line;
	}
	std::string m_Text;
};

// Everything a console prints while the capture lives.
struct CConsoleCapture {
	// The listener holds this object's address, so a capture must stay where it was built.
	explicit CConsoleCapture(CDBConsole& console) { m_Listener.Subscribe(console.m_output, this, &CConsoleCapture::OnText); }
	void OnText(String& text) { m_Text.append(text.GetText()); }
	std::string m_Text;
	TEventListener<String> m_Listener;
};

inline std::string MakeScratchFolder(const char* tag) {
	// The process id separates parallel test programs and the counter separates calls within one,
	// as in vorn_saves_412_1.
	static int s_counter = 0;
	const std::filesystem::path folder = std::filesystem::temp_directory_path() /
		("vorn_" + std::string(tag) + "_" + std::to_string(::getpid()) + "_" + std::to_string(++s_counter));
	// Clears what an earlier process with the same id may have left behind.
	std::filesystem::remove_all(folder);
	std::filesystem::create_directories(folder);
	return folder.string();
}

class CSaveTestPlatform : public CPlatform {
public:
	explicit CSaveTestPlatform(const std::string& documents)
		: CPlatform(vorn::test::SourcePath("/tests/fixtures"), documents.c_str()), m_Documents(documents) {}
	// The folder goes with the platform, so anything still using its files has to be destroyed
	// first.
	~CSaveTestPlatform() override { std::filesystem::remove_all(m_Documents); }
	StringW GetDeviceName() const override { return StringW(u"Ab"); }
	String GetDeviceModel() const override { return String("iPad3,4"); }
	CUploadDevice* GetUploadDevice() override { return &m_Upload; }

	std::string PathOf(const char* name) const { return m_Documents + "/" + name; }
	bool Exists(const char* name) const { return std::filesystem::exists(PathOf(name)); }
	// A file that cannot be opened reads as an empty string, just like an empty file; use Exists
	// to tell them apart.
	std::string Bytes(const char* name) const {
		std::ifstream in(PathOf(name), std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	void Put(const char* name, const std::string& bytes) const {
		// Truncating matters when a shorter text replaces a longer file, as no old tail may
		// remain.
		std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
		out.write(bytes.data(), std::streamsize(bytes.size()));
	}

	std::string m_Documents;
	CRecordingUpload m_Upload;
};

} // namespace vorn
