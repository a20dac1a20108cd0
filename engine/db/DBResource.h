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

#include "engine/core/MemoryStream.h"
#include "engine/db/DBNode.h"

namespace vorn {

// A folder whose database sources the library mounts ("url"); "linked" is
// set once it has been mounted.
class CDBLibrary : public CDBNode {
	VORN_DECLARE_DBNODE(CDBLibrary)
public:
	CDBLibrary();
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

protected:
	// Subclasses carry "url" but no "nodename".
	struct SNoNodeName {};
	explicit CDBResource(SNoNodeName);
	void DropTextureLinks();

	TSmartPtr<CRefObject> m_spObject;
	// Weak links to the textures the last load produced, one count each.
	TArray<CProxyObject*> m_aTextureLinks;
};

// A texture file; its switches become the texture manager's load flags.
class CDBTexture : public CDBResource {
	VORN_DECLARE_DBNODE(CDBTexture)
public:
	CDBTexture();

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

protected:
	void DropBoxLink();

	CProxyObject* m_pBoxLink;
	String m_strBox;
};

} // namespace vorn
