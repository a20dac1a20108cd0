// The database compiler: sources through the engine's console, the tree
// through the engine's own writer and compressed stream, then read back by
// the engine as the application will read it.

#include "tools/dbcompile/DBCompiler.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamZ.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "game/app/EngineKinds.h"
#include "game/app/RegisterTypes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vorn::tools {

namespace {

namespace fs = std::filesystem;

bool HasExtension(const std::string& name, const char* extension) {
	if (name.size() < 4)
		return false;
	std::string tail = name.substr(name.size() - 4);
	for (char& c : tail)
		if (c >= 'A' && c <= 'Z')
			c = char(c - 'A' + 'a');
	return tail == extension;
}

// The folder's files with the extension, by name: the same sources give the
// same file on every machine, whatever order the file system lists them in.
std::vector<std::string> ListSources(const fs::path& folder, const char* extension) {
	std::vector<std::string> names;
	std::error_code ec;
	for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
		const std::string name = it->path().filename().string();
		if (it->is_regular_file(ec) && HasExtension(name, extension))
			names.push_back(name);
	}
	std::sort(names.begin(), names.end());
	return names;
}

class CDiagnostics {
public:
	void OnText(String& text) { m_Text.append(text.GetText(), size_t(text.GetLength())); }
	std::string m_Text;
};

// Runs the folder's sources into the database's root through one console
// whose import folder is the folder: its ".hxx" files, then its ".csv" files,
// each set in name order. Answers how many error lines the console wrote.
int RunSources(CDatabase* pDatabase, const std::string& base, const fs::path& sourceFolder, CDiagnostics& diagnostics) {
	CDBConsole console(pDatabase, 0);
	console.SetImportFolder((base + "/").c_str());
	console.m_watchText = ": error";
	console.m_iWatchHits = 0;
	TEventListener<String> listener;
	listener.Subscribe(console.m_output, &diagnostics, &CDiagnostics::OnText);
	for (const char* extension : {".hxx", ".csv"}) {
		for (const std::string& name : ListSources(sourceFolder, extension))
			console.ExecuteFileAt((base + "/" + name).c_str(), pDatabase->GetRoot(), false);
	}
	return console.m_iWatchHits;
}

bool Compress(CMemoryStream& plain, CMemoryStream& out) {
	CStreamZ z(&out, true, 4096, 4096);
	const UI32 size = plain.GetSize();
	if (size && z.Write(plain.GetData(), size) != I32(size))
		return false;
	return z.Close();
}

// What the application will do with the file: inflate it and read one node.
bool ReadsBack(const std::vector<byte>& compiled) {
	CConstBufferStream file(compiled.data(), UI32(compiled.size()));
	CStreamZ z(&file, false, 4096, 4096);
	TSmartPtr<CDatabase> spCheck(new CDatabase());
	RegisterAppNodeTypes(*spCheck);
	return spCheck->ReadNode(&z) != nullptr;
}

bool Run(const std::string& root, const std::string& folder, SDBCompileResult& result) {
	std::string base = folder;
	while (!base.empty() && base.back() == '/')
		base.pop_back();
	const fs::path sourceFolder = fs::path(root) / base;
	std::error_code ec;
	if (!fs::is_directory(sourceFolder, ec)) {
		result.m_Failure = "no source folder " + sourceFolder.string();
		return false;
	}

	CPlatform platform(root.c_str(), root.c_str());
	TSmartPtr<CDatabase> spDatabase(new CDatabase());
	// The application's node kinds: sources may hold sim_ definitions.
	RegisterAppNodeTypes(*spDatabase);
	CDiagnostics diagnostics;
	result.m_iErrors = RunSources(spDatabase, base, sourceFolder, diagnostics);
	result.m_Diagnostics = diagnostics.m_Text;
	if (result.m_iErrors > 0) {
		result.m_Failure = "the sources reported " + std::to_string(result.m_iErrors) + " error(s)";
		return false;
	}

	CMemoryStream plain, packed;
	if (!spDatabase->WriteNode(&plain, spDatabase->GetRoot()) || !Compress(plain, packed)) {
		result.m_Failure = "the database could not be written";
		return false;
	}
	result.m_aCompiled.assign(packed.GetData(), packed.GetData() + packed.GetSize());
	if (!ReadsBack(result.m_aCompiled)) {
		result.m_aCompiled.clear();
		result.m_Failure = "the compiled database does not read back";
		return false;
	}
	return true;
}

// Counts the lines of the diagnostics that report an error or a warning.
int CountReports(const std::string& text) {
	int count = 0;
	for (const char* kind : {" error DBCONSOLE: ", " warning DBCONSOLE: "}) {
		for (size_t at = text.find(kind); at != std::string::npos; at = text.find(kind, at + 1))
			++count;
	}
	return count;
}

} // namespace

bool CheckSources(const std::vector<SSourceFolder>& folders, SDBCompileResult& result) {
	result = SDBCompileResult();
	// The sources may declare nodes of the engine's kinds ("plate" among them).
	InstallEngineNodeKinds();
	TSmartPtr<CDatabase> spDatabase(new CDatabase());
	RegisterAppNodeTypes(*spDatabase);
	CDiagnostics diagnostics;
	for (const SSourceFolder& source : folders) {
		std::string base = source.m_Folder;
		while (!base.empty() && base.back() == '/')
			base.pop_back();
		const fs::path sourceFolder = fs::path(source.m_Root) / base;
		std::error_code ec;
		if (!fs::is_directory(sourceFolder, ec)) {
			result.m_Failure = "no source folder " + sourceFolder.string();
			break;
		}
		// Each folder is read from its own root, as the application reads the
		// archive it lives in; one database holds all, so later folders see
		// the definitions of earlier ones.
		CPlatform platform(source.m_Root.c_str(), source.m_Root.c_str());
		RunSources(spDatabase, base, sourceFolder, diagnostics);
	}
	result.m_Diagnostics = diagnostics.m_Text;
	result.m_iErrors = CountReports(result.m_Diagnostics);
	if (result.m_Failure.empty() && result.m_iErrors > 0)
		result.m_Failure = "the sources reported " + std::to_string(result.m_iErrors) + " error(s) or warning(s)";
	spDatabase.Release();
	CDBConsole::FreeLexicons();
	return result.m_Failure.empty();
}

bool CompileDatabase(const std::string& root, const std::string& folder, SDBCompileResult& result) {
	result = SDBCompileResult();
	InstallEngineNodeKinds();
	const bool bOk = Run(root, folder, result);
	// The lexicons are built on first use and shared; nothing runs after us.
	CDBConsole::FreeLexicons();
	return bOk;
}

} // namespace vorn::tools
