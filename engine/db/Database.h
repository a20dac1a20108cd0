/*
 * Database.h: CDatabase, the owner of the node tree that holds all content
 * and all lasting game state. It keeps the root (where absolute paths start)
 * and the enum root of the console's enumerations, the object factory that
 * makes nodes and values from object streams, and the readers and writer of
 * compiled database files (".qdb", ".qdc") and single node streams.
 * The application makes one database and keeps it for its whole run; every
 * subsystem reads its content through it. Nodes that outlive the database
 * lose their database link when it goes. Main thread only.
 */
#pragma once

#include "engine/core/object/ObjectFactory.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/DBNode.h"

namespace vorn {

class CDBTemplate;
class DBRef;
class ISeekableStream;

class CDatabase : public IFactoryConstructor, public CRefObject {
public:
	static constexpr UI32 CONTENT_MAGIC = 0xDA7ABA5E;
	static constexpr UI32 CONTENT_VERSION = 0x10000;

	// Makes both top nodes and registers the engine's node kinds (DBKinds.h),
	// the value kinds and the audio kinds, in that order; the kinds of the
	// libraries above the database come from the registration functions
	// handed to SetDBKindRegistrations.
	CDatabase();
	CDatabase(const CDatabase&) = delete;
	CDatabase& operator=(const CDatabase&) = delete;
	~CDatabase() override;

	// Stamps the current registration phase into the creator and registers
	// it by class id and by type name.
	void RegisterCreator(CObjectCreator* pCreator);
	void UnregisterCreator(CObjectCreator* pCreator);
	UI32 GetRegistrationPhase() const { return m_uRegistrationPhase; }
	CObjectFactory& GetObjectFactory() { return m_Factory; }

	DBRef GetRoot() const;
	DBRef GetEnumRoot() const;
	CDBNode* GetRootNode() const { return m_spRoot; }
	CDBNode* GetEnumRootNode() const { return m_spEnumRoot; }

	// A new node of a registered node type name, linked to this database; null
	// for any other name (value kinds included). The flag has no effect.
	CDBNodePtr CreateNode(const char* typeName, bool bFlag = false);

	// Every object the factory makes: nodes get this database on their
	// subtree; templates register their type unless registration is off.
	bool OnObjectCreated(CSerializable* pObject) override;
	// Parameter values pass OnObjectCreated untouched.
	bool WantsVariants() const override { return false; }
	// The console left a node's block: a template registers its type.
	void OnBlockClosed(const DBRef& node);

	// A compiled database file through the platform's file device (".qdc"
	// names are inflated); null when it is missing, holds no node or is
	// damaged anywhere (a compressed file is read to its checksum).
	CDBNodePtr LoadBinary(const char* path);
	// LoadBinary of a file already open: the stream from its position to its
	// end. Types the file's templates registered stay only with the tree
	// returned; a refused file leaves the factory as it found it.
	CDBNodePtr LoadCompiled(ISeekableStream* pStream);
	// Compiled files larger than this (inflated) are refused.
	static constexpr UI32 MAX_COMPILED_SIZE = 0x40000000u;
	// One node stream (a save, a network message). Templates inside it do
	// not register types: outside data must not add or shadow node types.
	CDBNodePtr ReadNode(ISeekableStream* pStream);
	// Options of ReadNodeInto. Outside data a person may edit (a stand-in's
	// store, a peer's payload) is taken only as plain nodes with their
	// parameters: a subtree holding any other node kind is refused whole.
	static constexpr UI32 READ_PLAIN_NODES = 1;
	// Reads a node as ReadNode does and moves it into the target (TakeFrom).
	bool ReadNodeInto(ISeekableStream* pStream, const DBRef& target, bool bCopyName, UI32 uiOptions = 0);
	// The node and its persistent subtree as a whole object stream.
	bool WriteNode(ISeekableStream* pStream, const DBRef& node);

	// ---- text sources (DBTextLoad.cpp) ----------------------------------
	// A ".hxx", ".inl" or ".csv" name (any case) runs through a console into
	// the target, with the source's folder as import folder; any other name
	// is a compiled file merged into the target. 0 for an invalid target or
	// a missing file, else 1 whatever the source reported. With pReports,
	// how many errors and warnings the source reported, a block left open
	// at its end counting as one: whoever must not take half a file asks.
	I32 LoadTextInto(const char* path, const DBRef& target, I32* pReports = nullptr);
	// LoadTextInto the root.
	I32 LoadText(const char* path, I32* pReports = nullptr);

	// ---- text export (DBExport.cpp) ----------------------------------------
	// The dump of every node type registered after construction, with its
	// defaults, on the platform's file device; false when the file cannot be
	// opened or did not take the whole text.
	bool WriteTemplates(const char* path);

	// ---- loading by name and typed folders (DBImport.cpp) ------------------
	// A ".hxx" or ".csv" source, a folder of sources (its ".hxx" files, then
	// its ".csv" files) or a wildcard pattern, run into the root; otherwise
	// the compiled file name + ".qdc", name + ".qdb" or the name itself,
	// merged into the root. 1 when something was loaded.
	I32 Import(const char* name);
	// Mounts the sub-folders of the folder matching the pattern below the
	// parent as nodes, and the entries of typed sub-folders (those with a
	// "_default.hxx") as nodes built from the default and their own source.
	// Without matching sub-folders the folder is imported instead.
	I32 MountFolder(const char* folder, const DBRef& parent, const char* pattern = "*.*");
	// Builds, or rebuilds in place, one entry of a typed sub-folder node;
	// null when the default source makes no "default" node.
	DBRef MountEntry(const char* folder, const DBRef& parent, const char* entryName);
	// Links every library of the subtree, parents first.
	void LinkLibraries(const DBRef& node);
	// The factory of the named factory node under the root's "factory"
	// node, made on first request; null when none can be made.
	CObjectFactory* GetFactory(const char* name);

	// Whether templates made by the factory register their instance creator.
	bool IsTemplateRegistrationOn() const { return m_bTemplateRegistration; }

	// ---- console commands (CommandRegistry.cpp) --------------------------
	// The name is lower-cased in place (the caller's string too). A second
	// registration of a name replaces its id and help; a listener already
	// among the command's listeners is not added again. The listener's
	// callback becomes the member function (for all its subscriptions).
	void RegisterCommand(I32 id, String& name, const String& help, TEventListener<Event_UserCommand>& listener,
		TEventCallbackBase<Event_UserCommand>* pCallback);
	void RegisterCommand(I32 id, const char* name, const char* help, TEventListener<Event_UserCommand>& listener,
		TEventCallbackBase<Event_UserCommand>* pCallback);
	template <class T>
	void RegisterCommand(I32 id, String& name, const String& help, TEventListener<Event_UserCommand>& listener,
		T* pObject, void (T::*pfnMember)(Event_UserCommand&)) {
		RegisterCommand(id, name, help, listener, new TEventMemberCB<T, Event_UserCommand>(pObject, pfnMember));
	}
	template <class T>
	void RegisterCommand(I32 id, const char* name, const char* help, TEventListener<Event_UserCommand>& listener,
		T* pObject, void (T::*pfnMember)(Event_UserCommand&)) {
		RegisterCommand(id, name, help, listener, new TEventMemberCB<T, Event_UserCommand>(pObject, pfnMember));
	}
	// Takes the listener out of every command; a command left without
	// listeners is removed.
	void RemoveCommandListener(TEventListener<Event_UserCommand>& listener);
	// The name is compared as given: pass it lower-case.
	void RemoveCommand(const String& name);
	// Lower-cases token 0, clears the command result and raises the command's
	// Event_UserCommand; false for no tokens, an unknown command or id -1.
	// The console may be null.
	bool DispatchCommand(const DBRef& node, TArray<SToken>* pTokens, CDBConsole* pConsole);
	void SetCommandResult(const String& result) { m_strCommandResult = result; }
	const String& GetCommandResult() const { return m_strCommandResult; }
	const CCommandRegistry& GetCommands() const { return m_Commands; }

private:
	CDBNodePtr ReadTopNode(ISeekableStream* pStream);

	CDBNodePtr m_spRoot;
	CDBNodePtr m_spEnumRoot;
	UI32 m_uRegistrationPhase;
	CObjectFactory m_Factory;
	bool m_bTemplateRegistration;
	// While LoadCompiled reads: the templates that registered, held until
	// the load decides whether they stay.
	TArray<TSmartPtr<CDBTemplate>>* m_pLoadRegistrations;
	CCommandRegistry m_Commands;
	String m_strCommandResult;
};

// The text after the last '.' of the path; empty without one or when the
// '.' ends the path.
String GetExtension(const String& path);

} // namespace vorn
