// Filling the database by name: imports of folders of text sources and of
// compiled files, typed folders mounted as subtrees (libraries), the named
// object factories kept under the root's "factory" node.

#include "engine/core/io/FileDevice.h"
#include "engine/core/text/Path.h"
#include "engine/core/text/Runtime.h"
#include "engine/core/reflection/VariantRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/DBRef.h"
#include "engine/db/DBResource.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"

namespace vorn {

namespace {

// The extension must be four characters with its dot, such as ".hxx", and case is ignored. The
// length test keeps the pointer from going before the start of a short name.
bool EndsWithExtension(const String& name, const char* extension) {
	const I32 length = name.GetLength();
	return length >= 4 && StrICmp(name.GetText() + (length - 4), extension) == 0;
}

// Sub-folder and entry names become node names, so only plain names mount.
bool IsPlainName(const String& name) {
	// The dot is not among the plain characters, so "." and ".." from a folder listing are turned
	// down as well.
	if (name.IsEmpty())
		return false;
	for (I32 i = 0; i < name.GetLength(); ++i) {
		const char c = name[i];
		const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
		if (!plain)
			return false;
	}
	return true;
}

// Null when there is no platform, so callers test the result before use.
CFileDevice* BundleDevice() {
	CPlatform* pPlatform = Platform();
	return pPlatform ? pPlatform->GetFileDevice() : nullptr;
}

// A console made for loading: what it prints goes to the platform.
class CLoadConsole {
public:
	explicit CLoadConsole(CDatabase* pDatabase) : m_Console(pDatabase, 0) {
		if (CPlatform* pPlatform = Platform())
			m_Listener.Subscribe(m_Console.m_output, pPlatform, &CPlatform::OnConsoleText);
	}
	CDBConsole& Get() { return m_Console; }

private:
	CDBConsole m_Console;
	// Declared after the console and so destroyed before it, while the event it listens to still
	// exists.
	TEventListener<String> m_Listener;
};

// Swaps the import mode for one console run and puts it back.
class CImportModeScope {
public:
	// The exchange hands back the mode that was set before, so nested scopes restore each other's
	// modes in turn.
	explicit CImportModeScope(I32 mode) : m_iSaved(ExchangeImportMode(mode)) {}
	~CImportModeScope() { ExchangeImportMode(m_iSaved); }

private:
	I32 m_iSaved;
};

} // namespace

// Searches from the end, so "a.b.c" gives "c". A name that ends in a dot gives the empty text, as
// does a name without one.
String GetExtension(const String& path) {
	for (I32 i = path.GetLength(); i > 0; --i)
		if (path[i - 1] == '.')
			return String(path.GetText() + i);
	return String();
}

// Tries the name as a pattern with a star, as a single text source, or as a folder of sources. If
// a pattern or folder lists no files, compiled files are tried. The result is 1 once something was
// taken in and 0 when nothing was found, except that a single text source returns what
// LoadTextInto gives.
I32 CDatabase::Import(const char* name) {
	if (!name)
		return 0;
	const String text(name);
	String base;
	String pattern;
	bool bFolderMode = false;
	bool bContainsStar = false;
	for (I32 i = 0; i < text.GetLength(); ++i)
		bContainsStar |= text[i] == '*';
	if (bContainsStar) {
		pattern = text;
		// Only this copy has its backslashes turned, to find the folder part; the pattern is
		// listed as it was given. For "a\b*.hxx" the base is "a/", and without a slash it stays
		// empty.
		String slashed(text);
		I32 lastSlash = -1;
		for (I32 i = 0; i < slashed.GetLength(); ++i) {
			if (slashed[i] == '\\')
				slashed.WriteAt("/", i, 1);
			if (slashed[i] == '/')
				lastSlash = i;
		}
		if (lastSlash >= 0) {
			base.Assign(slashed.GetText(), lastSlash);
			base.Append("/");
		}
	} else if (EndsWithExtension(text, ".hxx") || EndsWithExtension(text, ".csv")) {
		return LoadTextInto(name, GetRoot());
	} else {
		base = text + "/";
		pattern = base + "*.hxx";
		bFolderMode = true;
	}

	CFileDevice* pDevice = BundleDevice();
	TArray<String> files;
	// One console runs the whole list. In folder mode the tables run after all text sources, so
	// their rows can build on nodes that the sources made.
	if (pDevice && pDevice->ListFiles(pattern.GetText(), files) > 0) {
		CLoadConsole console(this);
		console.Get().SetImportFolder(base.GetText());
		const DBRef root = GetRoot();
		for (const String& file : files)
			console.Get().ExecuteFileAt((base + file).GetText(), root, false);
		if (bFolderMode) {
			TArray<String> tables;
			pDevice->ListFiles((base + "*.csv").GetText(), tables);
			for (const String& file : tables)
				console.Get().ExecuteFileAt((base + file).GetText(), root, false);
		}
		// Reports that files were listed; the results of the single files are not looked at.
		return 1;
	}

	// The first of the two that loads is merged into the root, so a .qdc file wins over a .qdb
	// file of the same name.
	for (const char* extension : {".qdc", ".qdb"}) {
		CDBNodePtr spLoaded = LoadBinary((text + extension).GetText());
		if (spLoaded) {
			m_spRoot->Merge(spLoaded);
			return 1;
		}
	}
	// With a dot the name may already carry its extension, so it is also tried as it stands.
	bool bHasDot = false;
	for (I32 i = 0; i < text.GetLength(); ++i)
		bHasDot |= text[i] == '.';
	if (bHasDot) {
		CDBNodePtr spLoaded = LoadBinary(name);
		if (spLoaded) {
			m_spRoot->Merge(spLoaded);
			return 1;
		}
	}
	return 0;
}

I32 CDatabase::MountFolder(const char* folder, const DBRef& parent, const char* pattern) {
	if (!folder)
		return 0;
	const String folderText(folder);
	CFileDevice* pDevice = BundleDevice();
	TArray<String> folders;
	// A folder without matching sub-folders is imported as plain sources, and that goes to the
	// root, not to the parent.
	if (!pDevice || pDevice->ListDirectories((folderText + "/" + (pattern ? pattern : "*.*")).GetText(), folders) == 0)
		return Import(folder);
	for (const String& name : folders) {
		if (!IsPlainName(name))
			continue;
		static const String defaultType("node");
		// The parent chooses the node type of a sub-folder by a string parameter with the folder's
		// name; without one it is "node".
		const String& type = parent.GetString(name.GetText(), defaultType);
		const DBRef child = parent.CreateChild(type.GetText(), name.GetText());
		if (!child.IsValid())
			continue;
		const String subFolder = folderText + "/" + name;
		// Without its default source a sub-folder still gets its node but no entries.
		if (!pDevice->Exists((subFolder + "/_default.hxx").GetText(), 0))
			continue;
		TArray<String> files;
		pDevice->ListFiles((subFolder + "/*.*").GetText(), files);
		for (const String& file : files) {
			// The underscore rule also keeps _default.hxx itself from becoming an entry.
			if (file.IsEmpty() || file[0] == '_')
				continue;
			// Files such as a.hxx and a.qdc belong to one entry; the FindChild test mounts it only
			// once. MountEntry gets the outer folder because it adds the parent's name itself.
			const String entry = GetFileName(FixPath(file), false);
			if (IsPlainName(entry) && !child.FindChild(entry.GetText()).IsValid())
				MountEntry(folder, child, entry.GetText());
		}
	}
	return 1;
}

DBRef CDatabase::MountEntry(const char* folder, const DBRef& parent, const char* pszEntryName) {
	if (!folder || !pszEntryName || !parent.IsValid())
		return DBRef();
	// A copy: the caller may pass the entry node's own name, which the
	// renames below change.
	const String entryText(pszEntryName);
	const char* entryName = entryText.GetText();
	// The parent node must bear the name of the sub-folder on disk, as the path is built from it.
	const String entryFolder = String(folder) + "/" + parent.GetName();
	const String defaultFile = entryFolder + "/_default.hxx";

	const DBRef existing = parent.FindChild(entryName);
	if (CDBNode* pOld = existing.GetNode()) {
		// The entry is rebuilt in place: the same node object goes back to
		// the state a fresh one of its class has before the sources run again.
		existing.Rename("default");
		CObjectCreator* pCreator = pOld->GetCreator();
		TSmartPtr<CSerializable> spFresh(pCreator ? pCreator->Create() : nullptr);
		if (spFresh && IsKindOf(spFresh, &CDBNode::s_ClassDesc)) {
			pOld->SyncFrom(static_cast<CDBNode*>(spFresh.Get()));
		} else {
			// Read before the parameters are cleared, then put back as the "type" parameter of the
			// emptied node.
			const String oldType = pOld->GetTypeName();
			pOld->ClearParams();
			pOld->SetString("type", oldType.GetText());
			existing.RemoveChildren(nullptr);
		}
	}

	{
		CImportModeScope mode(3);
		CLoadConsole console(this);
		console.Get().ExecuteFileAt(defaultFile.GetText(), parent, false);
	}

	// The default source has to leave a child named "default" under the parent; without it there
	// is no entry.
	const DBRef made = parent.FindChild("default");
	if (!made.IsValid())
		return DBRef();
	made.Rename(entryName);
	// Looked up again by name, so a rename that did not take effect ends the mount here.
	const DBRef entry = parent.FindChild(entryName);
	if (!entry.IsValid())
		return DBRef();

	{
		CImportModeScope mode(1);
		CLoadConsole console(this);
		// Runs on the entry itself after the defaults, so its values replace those of the default
		// source.
		console.Get().ExecuteFileAt((entryFolder + "/" + entryName + ".hxx").GetText(), entry, false);
	}

	const String compiled = entryFolder + "/" + entryName + ".qdc";
	CFileDevice* pDevice = BundleDevice();
	if (pDevice && pDevice->Exists(compiled.GetText(), 0)) {
		// For folder "lib", parent "props" and entry "box" the url becomes
		// "file:lib/props/box.qdc".
		const DBRef mesh = entry.CreateChild("res", "mesh");
		mesh.SetString("url", (String("file:") + compiled).GetText());
	}
	return entry;
}

void CDatabase::LinkLibraries(const DBRef& node) {
	if (!node.IsValid())
		return;
	// Parent before children; a library's mounted children are walked too.
	TArray<DBRef> stack;
	stack.Add(node);
	while (!stack.IsEmpty()) {
		// A copy, since the stack slot is removed on the next line.
		const DBRef current = stack[stack.GetCount() - 1];
		stack.RemoveAt(stack.GetCount() - 1);
		CDBNode* pNode = current.GetNode();
		if (pNode && IsKindOf(pNode, &CDBLibrary::s_ClassDesc))
			static_cast<CDBLibrary*>(pNode)->Link();
		// Children are pushed last to first, so the first child is popped first. The count is read
		// after Link and so includes what the library has just mounted.
		for (I32 i = current.GetChildCount(); i > 0; --i) {
			DBRef child = current.GetChild(i - 1);
			if (child.IsValid())
				stack.Add(child);
		}
	}
}

CObjectFactory* CDatabase::GetFactory(const char* name) {
	if (!name)
		return nullptr;
	const DBRef factories = GetRoot().GetOrCreateChild("factory");
	const DBRef found = factories.FindChild(name);
	CDBNode* pFound = found.GetNode();
	if (pFound && IsKindOf(pFound, &CDBFactory::s_ClassDesc))
		return &static_cast<CDBFactory*>(pFound)->GetFactory();
	// A node of another class gives up the name, so that the factory node can be created under it.
	if (found.IsValid())
		found.Rename("__invalid__");
	// Later calls with this name find the node made here and return its factory.
	const DBRef made = factories.CreateChild("dbfactory", name);
	CDBNode* pMade = made.GetNode();
	if (pMade && IsKindOf(pMade, &CDBFactory::s_ClassDesc))
		return &static_cast<CDBFactory*>(pMade)->GetFactory();
	return nullptr;
}

} // namespace vorn
