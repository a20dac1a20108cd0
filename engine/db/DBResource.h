/*
 * DBResource.h: node kinds that stand for things outside the tree: a library
 * (a folder of database sources), a resource (a file the engine loads into an
 * object, or a link to another resource node), its texture and sample forms,
 * a blob of raw bytes and a named box of a texture atlas.
 * This is their data model: classes, parameters, copying and the blob record.
 * Loading goes through node references. Draw plates and texture atlases
 * derive from CDBResource. Parameters bound to members live as long as the
 * node; nodes are never copied by value. Main thread only.
 */
#pragma once

#include "engine/core/io/MemoryStream.h"
#include "engine/db/DBNode.h"

namespace vorn {

class IDBObjectLoader;
class DBRef;

// A folder whose database sources the library mounts ("url"); "linked" is
// set once it has been mounted.
class CDBLibrary : public CDBNode {
	VORN_DECLARE_DBNODE(CDBLibrary)
public:
	CDBLibrary();

	// ---- linking (DBResourceLoad.cpp) ------------------------------------
	// Mounts the "url" folder below this node unless "linked" says it was;
	// false without a database, when already linked, and for a url that is
	// empty or would leave the device's folder.
	bool Link();
	// Mounts again what lies at the reference (this library or a node in it):
	// its entries are rebuilt and new sub-folders and entries added.
	bool Reload(IDBObjectLoader* pLoader, const DBRef& ref, UI32 flags);
	// Rebuilds the entry at the reference, or every entry below it when it
	// is this library or one of its sub-folder nodes.
	void RemountEntries(const DBRef& ref);

private:
	// The "url" text; false when it may not be mounted.
	bool GetFolder(String& out) const;
};

// A loaded object, from a "file:" url or shared from the resource node that
// another url (a database path) names.
class CDBResource : public CDBNode {
	VORN_DECLARE_DBNODE(CDBResource)
public:
	CDBResource();
	~CDBResource() override;

	// The node copy; the other's object is shared, texture links are not copied.
	void CopyFrom(const CDBNode* pOther) override;
	// Stores the object (counted) and drops every texture link.
	virtual void SetObject(CRefObject* pObject);

	// ---- loading (DBResourceLoad.cpp) -------------------------------------
	// Loads go through the loader (DBResourceLoaders.h). Flags: bit 0 goes
	// to the loader's texture source, bit 1 to every texture the load
	// collected, bit 2 limits Reload to resources that give an object.
	// A "file:" url loads the file; any other url is a database path from
	// the parent to the resource node whose object this one shares. A link
	// that leads back here while it is being followed (a cycle, an ancestor)
	// gives false or null.

	// Loads even when an object is held.
	virtual bool Reload(IDBObjectLoader* pLoader, UI32 flags);
	// True at once when an object is held.
	virtual bool Load(IDBObjectLoader* pLoader, UI32 flags);
	// Drops the object and every texture link.
	virtual void Unload();
	// The object, fetched through a link on first request; with "nodename",
	// the scene-graph node of that name in it.
	virtual CRefObject* GetObject();
	// The resource node that holds the file behind the links, or null.
	virtual CDBResource* GetSourceResource();
	// For a "file:" url: the first folder name of the file's path.
	virtual bool GetFileFolder(String& out) const;
	// Whether every collected texture still alive is ready.
	virtual bool IsReady() const;
	// Makes the object from the file; the base reads it with the loader.
	virtual TSmartPtr<CRefObject> LoadFile(IDBObjectLoader* pLoader, const String& path, UI32 flags);

protected:
	// Subclasses carry "url" but no "nodename".
	struct SNoNodeName {};
	explicit CDBResource(SNoNodeName);
	void DropTextureLinks();
	// Reload (bReload) or Load after their own first checks.
	bool LoadFrom(IDBObjectLoader* pLoader, UI32 flags, bool bReload);
	// The node a link url names, resolved from the parent; null for a
	// "file:" or empty url.
	DBRef ResolveLink() const;
	void StartCollecting(IDBObjectLoader* pLoader, UI32 flags);
	void StopCollecting(IDBObjectLoader* pLoader);

	TSmartPtr<CRefObject> m_spObject;
	// Weak links to the textures the last load produced, one count each.
	TArray<CProxyObject*> m_aTextureLinks;
	// Set while this node follows its link, so that a chain of links that
	// comes back here ends.
	bool m_bResolving = false;
};

// A texture file; its switches become the texture source's load flags.
class CDBTexture : public CDBResource {
	VORN_DECLARE_DBNODE(CDBTexture)
public:
	CDBTexture();

	// Through the loader's texture source, with the switches as load flags.
	TSmartPtr<CRefObject> LoadFile(IDBObjectLoader* pLoader, const String& path, UI32 flags) override;

protected:
	bool m_bMipmap;
	bool m_bLinear;
	bool m_bClampU;
	bool m_bClampV;
	bool m_bIgnoreAlpha;
	bool m_bFullColor;
};

// A sound file with the settings it is played with.
class CDBSample : public CDBResource {
	VORN_DECLARE_DBNODE(CDBSample)
public:
	CDBSample();

	// Through the installed sample loader (the audio device) with the
	// node's settings; only a valid sample is kept.
	TSmartPtr<CRefObject> LoadFile(IDBObjectLoader* pLoader, const String& path, UI32 flags) override;
	// Gives the sample back to the sample loader first.
	void Unload() override;

protected:
	bool m_bLoop;
	Real m_fVolume;
	Real m_fRange;
	Real m_fPitch;
	Real m_fCooldown;
	Real m_fDoppler;
	bool m_bSmooth;
	String m_strOutput;
};

// Raw bytes carried in the tree and in its files.
class CDBBlob : public CDBNode {
	VORN_DECLARE_DBNODE(CDBBlob)
public:
	// A blob record holds at most this many bytes.
	static constexpr UI32 MAX_BLOB_SIZE = 52428800;

	CDBBlob();

	// The node record, then a u32 byte count and the bytes.
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	// The node copy, then the other blob's bytes, size and position.
	void CopyFrom(const CDBNode* pOther) override;
	CMemoryStream* GetRawData() override { return &m_Stream; }

private:
	CMemoryStream m_Stream;
};

// A named box of a texture atlas ("box"); the box found last is kept weakly
// and looked up again after any change.
class CDBBox : public CDBNode {
	VORN_DECLARE_DBNODE(CDBBox)
public:
	CDBBox();
	~CDBBox() override;

	void OnChanged() override;
	// The box the "box" name finds through the installed box resolver
	// (DBResourceLoaders.h), or null; not counted: its collection holds it.
	CRefObject* GetBox();

protected:
	void DropBoxLink();

	CProxyObject* m_pBoxLink;
	String m_strBox;
};

} // namespace vorn
