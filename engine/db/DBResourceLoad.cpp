// Loading resource nodes and linking library nodes, and the reference walks
// that load, reload and unload every resource of a subtree and report the
// ones that fail to the platform.

#include "engine/core/text/Path.h"
#include "engine/db/DBRef.h"
#include "engine/db/DBResource.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"

namespace vorn {

namespace {

constexpr UI32 RESOURCE_FLAG_LOAD = 0x1;   // handed to the texture source
constexpr UI32 RESOURCE_FLAG_RELOAD = 0x2; // handed to every collected texture
constexpr UI32 RESOURCE_FLAG_LOADED = 0x4; // reload only what already gives an object

const char* const kFilePrefix = "file:";

// The fallback is a static string, so the returned reference stays valid for a null node or one
// without a "url".
const String& UrlOf(const CMetaData* pNode) {
	static const String empty;
	const String* pUrl = pNode ? pNode->GetString("url", &empty) : &empty;
	return pUrl ? *pUrl : empty;
}

// The file form: at least the five characters of "file:".
bool IsFileUrl(const String& url) { return url.GetLength() >= 5 && url.StartsWith(kFilePrefix); }


CDBResource* AsResource(CMetaData* p) {
	return (p && IsKindOf(p, &CDBResource::s_ClassDesc)) ? static_cast<CDBResource*>(p) : nullptr;
}

void ReportFailure(const CMetaData* pNode) {
	CPlatform* pPlatform = Platform();
	if (pPlatform && pNode)
		pPlatform->ReportMissingResource(pNode->GetName().GetText(), UrlOf(pNode).GetText());
}

// Pre-order over counted references: a resource's load may run code that
// changes the tree, so no raw pointer is kept across a visit. An explicit
// stack keeps deep trees off the call stack.
template <typename F> void WalkResources(const DBRef& top, F visit) {
	// The top node is visited first and then its subtree; an invalid top visits nothing.
	if (!top.IsValid())
		return;
	TArray<DBRef> stack;
	stack.Add(top);
	while (!stack.IsEmpty()) {
		// A copy, not a reference into the stack: the RemoveAt below would take the slot away
		// while the node is still in use.
		const DBRef node = stack[stack.GetCount() - 1];
		stack.RemoveAt(stack.GetCount() - 1);
		if (CDBResource* pResource = AsResource(node.Get()))
			visit(pResource);
		// Children are read after the visit, so ones that a load added are walked too. They go on
		// in reverse because the last one added is popped first: for children A and B, B is
		// pushed, then A, and A's whole subtree comes before B.
		for (I32 i = node.GetChildCount(); i > 0; --i) {
			DBRef child = node.GetChild(i - 1);
			if (child.IsValid())
				stack.Add(child);
		}
	}
}

} // namespace

// Counts how deep the path stands after each piece and refuses it once the depth drops below zero.
// "a/../b" goes 1, 0, 1 and passes; "a/../../b" goes 1, 0, -1 and is refused. Empty pieces and "."
// leave the depth alone, and an empty path passes.
bool StaysInsideRoot(const String& path) {
	const I32 length = path.GetLength();
	if (length > 0 && (path[0] == '/' || path[0] == '\\'))
		return false;
	if (length > 1 && path[1] == ':')
		return false; // a drive letter
	I32 depth = 0;
	I32 start = 0;
	// Runs one step past the last character so that the final piece, which has no separator after
	// it, is counted as well.
	for (I32 i = 0; i <= length; ++i) {
		if (i < length && path[i] != '/' && path[i] != '\\')
			continue;
		const I32 n = i - start;
		if (n == 2 && path[start] == '.' && path[start + 1] == '.') {
			if (--depth < 0)
				return false;
		} else if (n > 0 && !(n == 1 && path[start] == '.')) {
			++depth;
		}
		start = i + 1;
	}
	return true;
}

// ---- resource -----------------------------------------------------------------------------

DBRef CDBResource::ResolveLink() const {
	// Links are resolved from the parent, not from this node, so a node without a parent has no
	// link target. The result may be invalid or this very node; callers check for both.
	const String& url = UrlOf(this);
	if (url.IsEmpty() || IsFileUrl(url) || !m_pParent)
		return DBRef();
	return DBRef(m_pParent).Resolve(DBUrl(url));
}

// Old links go first, even when there is no texture source. From here until StopCollecting the
// source holds a pointer to this node's own array, so the two calls must stay paired.
void CDBResource::StartCollecting(IDBObjectLoader* pLoader, UI32 flags) {
	DropTextureLinks();
	IDBTextureSource* pTextures = pLoader ? pLoader->GetTextureSource() : nullptr;
	if (!pTextures)
		return;
	pTextures->SetLoadFlag((flags & RESOURCE_FLAG_LOAD) != 0);
	pTextures->SetResourceList(&m_aTextureLinks);
}

void CDBResource::StopCollecting(IDBObjectLoader* pLoader) {
	IDBTextureSource* pTextures = pLoader ? pLoader->GetTextureSource() : nullptr;
	if (!pTextures)
		return;
	pTextures->SetLoadFlag(false);
	pTextures->ClearResourceList();
}

// Common path of Load and Reload. An empty url, a path that leaves the root and a link without a
// usable target all return before Unload, so a refused reload keeps the object it had.
bool CDBResource::LoadFrom(IDBObjectLoader* pLoader, UI32 flags, bool bReload) {
	const String url = UrlOf(this);
	if (url.IsEmpty())
		return false;
	if (IsFileUrl(url)) {
		// Skips the five characters of the prefix: "file:a/b.x" gives "a/b.x".
		const String path(url.GetText() + 5);
		if (!StaysInsideRoot(path))
			return false;
		if (bReload)
			Unload();
		StartCollecting(pLoader, flags);
		TSmartPtr<CRefObject> spObject = LoadFile(pLoader, path, flags);
		StopCollecting(pLoader);
		m_spObject = spObject;
	} else {
		const DBRef target = ResolveLink();
		if (!target.IsValid() || target.Get() == this)
			return false;
		// Links may form cycles (A to B to A) or name an ancestor whose
		// subtree holds this node: the walk below would come back here.
		m_bResolving = true;
		if (bReload)
			Unload();
		// A reload hands its flags on to the target's subtree; a plain load passes 0, so the
		// caller's bits do not reach the resources there. The result of either walk is ignored,
		// since what counts is the object the target itself gives afterwards.
		StartCollecting(pLoader, flags);
		if (bReload)
			target.ReloadResources(pLoader, flags);
		else
			target.LoadResources(pLoader, 0);
		StopCollecting(pLoader);
		// Null when the target is not a resource node, which makes the load fail even if
		// everything below the target loaded. The flag is still set here, so a cycle cannot
		// re-enter through GetObject.
		m_spObject = target.GetResource();
		m_bResolving = false;
	}
	// Only textures still alive behind their weak record are told; other kinds of object in the
	// list are passed over.
	if (bReload) {
		for (CProxyObject* pLink : m_aTextureLinks) {
			CRefObject* pObject = pLink ? pLink->m_pObject : nullptr;
			if (pObject && IsKindOf(pObject, &CDBTextureObject::s_ClassDesc))
				static_cast<CDBTextureObject*>(pObject)->ApplyReloadFlag((flags & RESOURCE_FLAG_RELOAD) != 0);
		}
	}
	return m_spObject != nullptr;
}

bool CDBResource::Reload(IDBObjectLoader* pLoader, UI32 flags) {
	if (m_bResolving)
		return false;
	// GetObject applies "nodename" as well, so a node whose file is loaded but whose named node is
	// not found counts as having no object.
	if ((flags & RESOURCE_FLAG_LOADED) && !GetObject())
		return false;
	return LoadFrom(pLoader, flags, true);
}

// An object already held is a success without a second load, also one that GetObject took over
// from a link. If A links to B and B to A, loading A walks to B, which walks back to A; the guard
// returns false there, and both end without an object.
bool CDBResource::Load(IDBObjectLoader* pLoader, UI32 flags) {
	if (m_spObject)
		return true;
	if (m_bResolving)
		return false;
	return LoadFrom(pLoader, flags, false);
}

void CDBResource::Unload() {
	DropTextureLinks();
	m_spObject.Release();
}

// For a link this adopts the target's current object without loading anything, and keeps it until
// an unload or a later load replaces it. The target's own "nodename" has been applied by then;
// this node's is applied on top, at each call.
CRefObject* CDBResource::GetObject() {
	if (!m_spObject && !m_bResolving) {
		const DBRef target = ResolveLink();
		if (target.IsValid() && target.Get() != this) {
			// Chained links recurse through GetResource, so the flag is what ends a cycle here.
			m_bResolving = true;
			CRefObject* pObject = target.GetResource();
			m_bResolving = false;
			m_spObject = pObject;
		}
	}
	CRefObject* pObject = m_spObject.Get();
	const String* pNodeName = GetString("nodename", nullptr);
	if (!pNodeName || pNodeName->IsEmpty())
		return pObject;
	// With a "nodename" set, a missing finder or an unmatched name gives null, never the whole
	// object.
	const DBNodeFinder pfnFind = GetDBNodeFinder();
	return pObject && pfnFind ? pfnFind(pObject, pNodeName->GetText()) : nullptr;
}

// Follows links to the node that names a file: if A links to B and B has a "file:" url, A returns
// B. A node that links to itself is its own source; a longer cycle or a target that is no resource
// gives null.
CDBResource* CDBResource::GetSourceResource() {
	if (IsFileUrl(UrlOf(this)))
		return this;
	if (m_bResolving)
		return nullptr;
	const DBRef target = ResolveLink();
	if (!target.IsValid())
		return nullptr;
	if (target.Get() == this)
		return this;
	CDBResource* pTarget = AsResource(target.Get());
	if (!pTarget)
		return nullptr;
	m_bResolving = true;
	CDBResource* pSource = pTarget->GetSourceResource();
	m_bResolving = false;
	return pSource;
}

// Gives the first piece that SplitDirectory returns for the file path; out is untouched when the
// result is false.
bool CDBResource::GetFileFolder(String& out) const {
	const String& url = UrlOf(this);
	if (url.GetLength() <= 4 || !url.StartsWith(kFilePrefix))
		return false;
	const String path = FixPath(String(url.GetText() + 5));
	// A bare file name has no folder part at all, not one empty piece.
	bool bHasFolder = false;
	for (I32 i = 0; i < path.GetLength(); ++i)
		bHasFolder |= path[i] == '/';
	if (!bHasFolder)
		return false;
	const TArray<String> pieces = SplitDirectory(path);
	if (pieces.IsEmpty())
		return false;
	out = pieces[0];
	return true;
}

// A resource without texture links is ready, even one that was never loaded; textures that have
// died do not hold it back.
bool CDBResource::IsReady() const {
	for (CProxyObject* pLink : m_aTextureLinks) {
		CRefObject* pObject = pLink ? pLink->m_pObject : nullptr;
		if (pObject && IsKindOf(pObject, &CDBTextureObject::s_ClassDesc) &&
			!static_cast<const CDBTextureObject*>(pObject)->IsReady())
			return false;
	}
	return true;
}

TSmartPtr<CRefObject> CDBResource::LoadFile(IDBObjectLoader* pLoader, const String& path, UI32) {
	if (!pLoader)
		return TSmartPtr<CRefObject>();
	return pLoader->LoadObject(path.GetText());
}

TSmartPtr<CRefObject> CDBTexture::LoadFile(IDBObjectLoader* pLoader, const String& path, UI32 flags) {
	IDBTextureSource* pTextures = pLoader ? pLoader->GetTextureSource() : nullptr;
	if (!pTextures)
		return TSmartPtr<CRefObject>();
	// Node settings and caller bits are merged into one mask. The caller's 0x1 must be moved to
	// 0x400, as 0x1 means clamp U here: clamp U and linear with caller flags 0x41 give 0x1 + 0x4 +
	// 0x40 + 0x400 = 0x445.
	UI32 textureFlags = 0;
	if (m_bClampU)
		textureFlags |= IDBTextureSource::TEX_CLAMP_U;
	if (m_bClampV)
		textureFlags |= IDBTextureSource::TEX_CLAMP_V;
	if (m_bLinear)
		textureFlags |= IDBTextureSource::TEX_LINEAR;
	if (m_bIgnoreAlpha)
		textureFlags |= IDBTextureSource::TEX_IGNORE_ALPHA;
	if (m_bMipmap)
		textureFlags |= IDBTextureSource::TEX_MIPMAPS;
	if (m_bFullColor)
		textureFlags |= IDBTextureSource::TEX_FULL_COLOR;
	if (flags & 0x40)
		textureFlags |= IDBTextureSource::TEX_CALLER_40;
	if (flags & RESOURCE_FLAG_LOAD)
		textureFlags |= IDBTextureSource::TEX_CALLER_400;
	return pTextures->LoadTexture(path.GetText(), textureFlags);
}

TSmartPtr<CRefObject> CDBSample::LoadFile(IDBObjectLoader*, const String& path, UI32) {
	// Sounds come from the installed sample loader, not from the loader passed in; without one the
	// load fails.
	IDBSampleLoader* pSamples = GetDBSampleLoader();
	if (!pSamples)
		return TSmartPtr<CRefObject>();
	SSampleParams params;
	params.m_bLoop = m_bLoop;
	params.m_fVolume = m_fVolume;
	params.m_fRange = m_fRange;
	params.m_fPitch = m_fPitch;
	params.m_fCooldown = m_fCooldown;
	params.m_fDoppler = m_fDoppler;
	params.m_bSmooth = m_bSmooth;
	params.m_strOutput = m_strOutput;
	return pSamples->LoadSampleObject(path.GetText(), params);
}

void CDBSample::Unload() {
	IDBSampleLoader* pSamples = GetDBSampleLoader();
	// Must run before the base Unload, which clears m_spObject and would leave nothing to give
	// back.
	if (pSamples && m_spObject)
		pSamples->ReleaseSampleObject(m_spObject.Get());
	CDBResource::Unload();
}

// ---- library ------------------------------------------------------------------------------

bool CDBLibrary::GetFolder(String& out) const {
	// out is filled even when the result is false, so callers must test the result before using
	// it.
	out = UrlOf(this);
	return !out.IsEmpty() && StaysInsideRoot(out);
}

bool CDBLibrary::Link() {
	// The "linked" parameter makes a second call return false instead of mounting the folder
	// again.
	if (!m_pDatabase || GetBool("linked", false))
		return false;
	String folder;
	if (!GetFolder(folder))
		return false;
	m_pDatabase->MountFolder(folder.GetText(), DBRef(this), "*.*");
	SetBool("linked", true);
	return true;
}

bool CDBLibrary::Reload(IDBObjectLoader*, const DBRef& ref, UI32) {
	String folder;
	if (!m_pDatabase || !GetFolder(folder))
		return false;
	// Existing entries are remounted first. Then the library itself mounts its whole folder again,
	// while a direct child mounts only what matches its own name; a deeper node needs no folder
	// mount.
	RemountEntries(ref);
	if (ref.Get() == this)
		m_pDatabase->MountFolder(folder.GetText(), DBRef(this), "*.*");
	else if (ref.GetParent().Get() == this)
		m_pDatabase->MountFolder(folder.GetText(), DBRef(this), ref.GetName().GetText());
	return true;
}

void CDBLibrary::RemountEntries(const DBRef& ref) {
	String folder;
	if (!m_pDatabase || !ref.IsValid() || !GetFolder(folder))
		return;
	// The library and its direct children only pass the call down; entries are mounted one level
	// below. For library L, child C and entry E the calls go L, C, E, and E is mounted by name
	// under C.
	if (ref.Get() == this || ref.GetParent().Get() == this) {
		// Remounting renames and rebuilds children: walk a copy of the list.
		TArray<DBRef> children;
		for (I32 i = 0; i < ref.GetChildCount(); ++i)
			children.Add(ref.GetChild(i));
		for (const DBRef& child : children)
			RemountEntries(child);
		return;
	}
	const DBRef parent = ref.GetParent();
	if (parent.IsValid())
		m_pDatabase->MountEntry(folder.GetText(), parent, ref.GetName().GetText());
}

// ---- reference walks ----------------------------------------------------------------------

bool DBRef::LoadResources(IDBObjectLoader* pContext, UI32 flags) const {
	if (!IsValid())
		return false;
	bool bAll = true;
	// A failure does not stop the walk, so every resource gets its try and each failing one is
	// reported.
	WalkResources(*this, [&](CDBResource* pResource) {
		if (!pResource->Load(pContext, flags)) {
			ReportFailure(pResource);
			bAll = false;
		}
	});
	return bAll;
}

bool DBRef::ReloadResources(IDBObjectLoader* pContext, UI32 flags) const {
	if (!IsValid())
		return false;
	// Inside a library the files are remounted instead of visiting the resources one by one.
	if (CDBLibrary* pLibrary = FindLibrary()) {
		pLibrary->Reload(pContext, *this, flags);
		return true;
	}
	bool bAll = true;
	WalkResources(*this, [&](CDBResource* pResource) {
		if (!pResource->Reload(pContext, flags)) {
			ReportFailure(pResource);
			bAll = false;
		}
	});
	return bAll;
}

void DBRef::UnloadResources() const {
	WalkResources(*this, [](CDBResource* pResource) { pResource->Unload(); });
}

CDBLibrary* DBRef::FindLibrary() const {
	// Starts at the node itself, so a library finds itself; otherwise the nearest library above
	// wins.
	for (CMetaData* p = m_pNode; p; p = p->GetParent())
		if (IsKindOf(p, &CDBLibrary::s_ClassDesc))
			return static_cast<CDBLibrary*>(p);
	return nullptr;
}

CRefObject* DBRef::GetResource() const {
	CDBResource* pResource = AsResource(m_pNode);
	return pResource ? pResource->GetObject() : nullptr;
}

// Not a pure query: for a link, GetObject may store the target's object in the node.
bool DBRef::HasResource() const { return GetResource() != nullptr; }

CRefObject* DBRef::GetBox(const char* name, CRefObject* pDefault) const {
	CDBNode* pChild = FindChild(name).GetNode();
	// A missing child, a child of another class and a box that does not resolve all give the
	// default.
	if (!pChild || !IsKindOf(pChild, &CDBBox::s_ClassDesc))
		return pDefault;
	CRefObject* pBox = static_cast<CDBBox*>(pChild)->GetBox();
	return pBox ? pBox : pDefault;
}

CRefObject* DBRef::FindResource(const DBUrl& path) const { return Resolve(path).GetResource(); }

void DBRef::CollectResources(TArray<DBRef>& out) const {
	// Appends in walk order, parents before children, without clearing out.
	WalkResources(*this, [&](CDBResource* pResource) { out.Add(DBRef(pResource)); });
}

} // namespace vorn
