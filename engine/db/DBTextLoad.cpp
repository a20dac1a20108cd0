// Loading text database sources into the database: a console runs the file
// into a node; any other name is a compiled file merged into the node.

#include "engine/core/io/FileDevice.h"
#include "engine/core/text/Path.h"
#include "engine/core/text/Runtime.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"

namespace vorn {

namespace {

bool HasExtension(const String& path, const char* extension) {
	const I32 length = path.GetLength();
	return length >= 4 && StrICmp(path.GetText() + (length - 4), extension) == 0;
}

bool IsTextSource(const String& path) {
	return HasExtension(path, ".hxx") || HasExtension(path, ".inl") || HasExtension(path, ".csv");
}

} // namespace

I32 CDatabase::LoadTextInto(const char* path, const DBRef& target, I32* pReports) {
	if (pReports)
		*pReports = 0;
	if (!target.IsValid() || !path)
		return 0;
	const String name(path);
	if (IsTextSource(name)) {
		CDBConsole console(this, 0);
		const String folder = GetDirectory(FixPath(name), true);
		if (!folder.IsEmpty())
			console.SetImportFolder(folder.GetText());
		CPlatform* pPlatform = Platform();
		CFileDevice* pDevice = pPlatform ? pPlatform->GetFileDevice() : nullptr;
		if (!pDevice || !pDevice->Exists(path, 0))
			return 0;
		TEventListener<String> textListener;
		textListener.Subscribe(console.m_output, pPlatform, &CPlatform::OnConsoleText);
		console.m_watchText = " DBCONSOLE: ";
		console.m_iWatchHits = 0;
		console.ExecuteFileAt(path, target, false);
		if (pReports)
			*pReports = console.m_iWatchHits + (console.GetScopeDepth() > 0 ? 1 : 0);
		// What the source reported went to the platform; the load itself
		// happened.
		return 1;
	}
	CDBNodePtr spLoaded = LoadBinary(path);
	if (!spLoaded)
		return 0;
	CDBNode* pTarget = target.GetNode();
	if (pTarget)
		pTarget->Merge(spLoaded);
	return 1;
}

I32 CDatabase::LoadText(const char* path, I32* pReports) {
	return LoadTextInto(path, GetRoot(), pReports);
}

} // namespace vorn
