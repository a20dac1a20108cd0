/*
 * DBRef.h: DBRef and DBConstRef, the counted node references through which
 * every subsystem walks, changes and reads the database tree: navigation,
 * resolution of DBUrl paths, the absolute path of a node, structural changes
 * and typed parameter access by path ("/platform.language").
 * A reference holds one count on its node, so a node taken out of the tree
 * lives as long as some reference holds it. Nothing here reports failures:
 * reads give the caller's default, writes to a missing node are dropped and
 * structural operations give null, false or 0. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/reflection/MetaData.h"
#include "engine/core/math/Rect.h"
#include "engine/core/text/String.h"
#include "engine/core/math/Vector.h"
#include "engine/db/DBUrl.h"

#include <cstddef>

namespace vorn {

class CDBLibrary;
class CDBNode;
class CDatabase;
class CVariant;
class IDBObjectLoader;
struct SToken;
class DBRef;

// Child filter of DBRef::RemoveChildren: non-zero removes the child.
typedef I32 (*DBChildPredicate)(const DBRef& child);

class DBRef {
public:
	DBRef() : m_pNode(nullptr) {}
	DBRef(std::nullptr_t) : m_pNode(nullptr) {}
	// Any object with a parameter list and tree operations; in practice a
	// CDBNode. Takes one count.
	DBRef(CMetaData* pNode);
	template <class T>
	DBRef(const TSmartPtr<T>& spNode) : DBRef(static_cast<CMetaData*>(spNode.Get())) {}
	// The database's root node.
	explicit DBRef(CDatabase* pDatabase);
	DBRef(const DBRef& other);
	DBRef(DBRef&& other) : m_pNode(other.m_pNode) { other.m_pNode = nullptr; }
	~DBRef();

	// The old node is released after the new one is counted: it may hold the
	// only count on the new one.
	DBRef& operator=(const DBRef& other);
	DBRef& operator=(DBRef&& other);
	DBRef& operator=(CMetaData* pNode);
	bool operator==(const DBRef& other) const { return m_pNode == other.m_pNode; }

	// ---- identity ----------------------------------------------------------

	CMetaData* Get() const { return m_pNode; }
	// The node when it is a database node, else null. No count added.
	CDBNode* GetNode() const;
	bool IsValid() const { return m_pNode != nullptr; }
	bool IsNull() const { return m_pNode == nullptr; }
	explicit operator bool() const { return m_pNode != nullptr; }
	CDatabase* GetDatabase() const;
	// False only for a database node with a parent and a database; the root
	// counts as detached.
	bool IsDetached() const;

	// ---- navigation ----------------------------------------------------------

	const String& GetName() const;
	const String& GetTypeName() const;
	DBRef GetParent() const;
	I32 GetChildCount() const;
	DBRef GetChild(I32 index) const;
	// ".." is the parent; otherwise the first child of that name ignoring ASCII case.
	DBRef FindChild(const char* name) const;
	DBRef FindChild(const String& name) const { return FindChild(name.GetText()); }
	bool GetChildIndex(const DBRef& child, I32& index) const;

	// ---- paths -----------------------------------------------------------------

	// In parameter mode the last component is not followed.
	DBRef Resolve(const DBUrl& path) const;
	// Null for an empty text.
	DBRef ResolvePath(const char* path) const;
	DBRef ResolvePath(const String& path) const { return ResolvePath(path.GetText()); }
	// The absolute path; false (and out the empty absolute path) when the
	// node or an ancestor has an empty name.
	bool GetUrl(DBUrl& out) const;

	// ---- tree changes ------------------------------------------------------

	// The existing child of that name whatever its type, else a new node of
	// the type made by this node's database and appended.
	DBRef CreateChild(const char* typeName, const char* name) const;
	// A registered type name appends a new unnamed node of that type every
	// time; any other name gets or appends a plain node of that name.
	DBRef GetOrCreateChild(const char* name) const;
	// The child of that name, else a deep copy of the node at the path,
	// renamed (unless name is null) and appended. Refused (null) when this
	// node is the source or lies inside it, and when the source's subtree
	// holds more than MAX_TEMPLATE_NODES nodes: a few lines of text must not
	// be able to double a tree until memory runs out.
	DBRef CreateFromTemplate(const char* path, const char* name) const;
	static constexpr UI32 MAX_TEMPLATE_NODES = 16384;
	// Refuses the node itself and its ancestors. With merge, a namesake child
	// merges the node (which stays where it was).
	bool AddChild(const DBRef& child, bool merge) const;
	// Takes the node out of its parent and hands this reference's count to
	// the result (the removed node); this reference is cleared. A node
	// without a database-node parent: a reference to it, this one kept.
	DBRef RemoveFromParent();
	// The removed child (".." removes the parent), or null.
	DBRef RemoveChild(const char* name) const;
	// Every child the predicate accepts (all children when it is null);
	// returns how many were removed.
	I32 RemoveChildren(DBChildPredicate pPredicate) const;
	// Takes the node out of its database-node parent and clears this
	// reference; recursive takes the whole subtree apart first, otherwise
	// only the database links are cleared.
	void Delete(bool recursive);
	// A deep copy without parent; null for a class that cannot be copied.
	DBRef Clone() const;
	// With unique, a name a sibling already has gets the first free of: the
	// name without trailing digits, then that base followed by the
	// process-wide counter.
	void SetName(const String& name, bool unique) const;
	void SetName(const char* name, bool unique) const { SetName(String(name), unique); }
	// False when a sibling has the name (ignoring ASCII case).
	bool Rename(const char* name) const;
	// The counter that numbers unique names: never reset, shared by all nodes.
	static UI32 GetUniqueNameCounter();

	// Pre-order walks appending every matching node.
	void CollectByString(const char* paramName, const char* value, TArray<DBRef>& out) const;
	void CollectByBool(const char* paramName, bool value, TArray<DBRef>& out) const;

	// ---- typed parameter access -----------------------------------------------
	// Each read, write, presence and removal sets parameter mode on the DBUrl
	// it is given; the const char* forms parse a temporary path.

	// The stored 8-bit string, or the caller's default object itself; never a
	// copy. The default must outlive the result, so temporaries are refused.
	const String& GetString(DBUrl& path, const String& defaultValue) const;
	const String& GetString(const char* path, const String& defaultValue) const;
	const String& GetString(DBUrl& path, String&& defaultValue) const = delete;
	const String& GetString(const char* path, String&& defaultValue) const = delete;
	Real GetReal(DBUrl& path, Real defaultValue) const;
	Real GetReal(const char* path, Real defaultValue) const;
	bool GetBool(DBUrl& path, bool defaultValue) const;
	bool GetBool(const char* path, bool defaultValue) const;
	I32 GetI32(DBUrl& path, I32 defaultValue) const;
	I32 GetI32(const char* path, I32 defaultValue) const;
	UI32 GetUI32(DBUrl& path, UI32 defaultValue) const;
	UI32 GetUI32(const char* path, UI32 defaultValue) const;
	I64 GetI64(DBUrl& path, I64 defaultValue) const;
	I64 GetI64(const char* path, I64 defaultValue) const;
	UI64 GetUI64(DBUrl& path, UI64 defaultValue) const;
	UI64 GetUI64(const char* path, UI64 defaultValue) const;
	Vec2f GetVec2(DBUrl& path, const Vec2f& defaultValue) const;
	Vec2f GetVec2(const char* path, const Vec2f& defaultValue) const;
	Vec3f GetVec3(DBUrl& path, const Vec3f& defaultValue) const;
	Vec3f GetVec3(const char* path, const Vec3f& defaultValue) const;
	Color4 GetColor4(DBUrl& path, const Color4& defaultValue) const;
	Color4 GetColor4(const char* path, const Color4& defaultValue) const;
	// The 8-bit string parameter decoded from UTF-8; a copy of the default
	// when it is missing, not an 8-bit string, or empty.
	StringW GetStringW(const DBUrl& path, const StringW& defaultValue) const;
	StringW GetStringW(const char* path, const StringW& defaultValue) const;
	// The parameter's variant, owned by the parameter; the path is left as it is.
	CVariant* GetVariant(const DBUrl& path) const;
	CVariant* GetVariant(const char* path) const;
	bool HasParameter(DBUrl& path) const;
	bool HasParameter(const char* path) const;
	UI32 GetParameterCount() const;
	// The value's text form, or a copy of the default past the count.
	String GetParameterText(UI32 index, const String& defaultValue) const;
	// The value converted to an integer, or the default past the count.
	I32 GetParameterInt(UI32 index, I32 defaultValue) const;
	// The string parameter parsed as a path and resolved from this node (not
	// from the node holding the parameter); the fallback when the text is
	// empty or missing; null when the text does not resolve.
	DBRef FollowLink(const DBUrl& path, const DBRef& fallback) const;
	DBRef FollowLink(const char* path, const DBRef& fallback) const;

	// Writes set the parameter (or append it); nothing when the node part
	// does not resolve. Nothing here creates nodes.
	void SetString(DBUrl& path, const char* value) const;
	void SetString(const char* path, const char* value) const;
	void SetString(DBUrl& path, const String& value) const;
	void SetString(const char* path, const String& value) const;
	void SetStringW(DBUrl& path, const char16_t* value) const;
	void SetStringW(const char* path, const char16_t* value) const;
	void SetStringW(DBUrl& path, const StringW& value) const;
	void SetStringW(const char* path, const StringW& value) const;
	void SetReal(DBUrl& path, Real value) const;
	void SetReal(const char* path, Real value) const;
	void SetBool(DBUrl& path, bool value) const;
	void SetBool(const char* path, bool value) const;
	void SetI32(DBUrl& path, I32 value) const;
	void SetI32(const char* path, I32 value) const;
	void SetUI32(DBUrl& path, UI32 value) const;
	void SetUI32(const char* path, UI32 value) const;
	void SetI64(DBUrl& path, I64 value) const;
	void SetI64(const char* path, I64 value) const;
	void SetUI64(DBUrl& path, UI64 value) const;
	void SetUI64(const char* path, UI64 value) const;
	void SetVec2(DBUrl& path, const Vec2f& value) const;
	void SetVec2(const char* path, const Vec2f& value) const;
	void SetVec3(DBUrl& path, const Vec3f& value) const;
	void SetVec3(const char* path, const Vec3f& value) const;
	void SetMatrix33(DBUrl& path, const Matrix33f& value) const;
	void SetMatrix33(const char* path, const Matrix33f& value) const;
	void SetColor4(DBUrl& path, const Color4& value) const;
	void SetColor4(const char* path, const Color4& value) const;
	void SetRect(DBUrl& path, const Rect& value) const;
	void SetRect(const char* path, const Rect& value) const;
	// The console's entry for user-tag values: resolves and looks up, and
	// stores nothing.
	void SetUserTag(DBUrl& path, const SToken& token) const;
	void RemoveParameter(DBUrl& path) const;
	void RemoveParameter(const char* path) const;
	void ClearParameters() const;

	// ---- resources (DBResourceLoad.cpp) -------------------------------------
	// Pre-order walks over the subtree's resource nodes. A failed load is
	// reported to the platform (node name and "url") and the walk goes on;
	// the result is whether all succeeded, false for a null reference.
	bool LoadResources(IDBObjectLoader* pContext, UI32 flags) const;
	// Inside a library the library remounts itself for this node (true).
	bool ReloadResources(IDBObjectLoader* pContext, UI32 flags) const;
	void UnloadResources() const;
	// This node or its nearest ancestor that is a library, or null.
	CDBLibrary* FindLibrary() const;
	// The resource node's object; null for other nodes.
	CRefObject* GetResource() const;
	bool HasResource() const;
	CRefObject* FindResource(const DBUrl& path) const;
	// The atlas box of the child of that name (found as FindChild finds it)
	// when the child is a box node whose box resolves; else the default.
	CRefObject* GetBox(const char* name, CRefObject* pDefault) const;
	// Appends every resource node of the subtree.
	void CollectResources(TArray<DBRef>& out) const;

	// Texts of the "who" command; the engine keeps no source locations, so
	// the file is empty and the line 0.
	String GetSourceText() const;
	String GetParameterSourceText(const char* paramName) const;

private:
	// The node that the node part of the path reaches, after setting
	// parameter mode on the path; null when it does not resolve.
	CMetaData* ResolveParameterNode(DBUrl& path) const;

	CMetaData* m_pNode;
};

// The read-only counterpart of DBRef: navigation, resolution and a few reads.
class DBConstRef {
public:
	DBConstRef() : m_pNode(nullptr) {}
	DBConstRef(const CMetaData* pNode);
	DBConstRef(const DBRef& ref) : DBConstRef(ref.Get()) {}
	DBConstRef(const DBConstRef& other) : DBConstRef(other.m_pNode) {}
	~DBConstRef();
	DBConstRef& operator=(const DBConstRef& other);

	const CMetaData* Get() const { return m_pNode; }
	bool IsValid() const { return m_pNode != nullptr; }
	bool IsNull() const { return m_pNode == nullptr; }
	const String& GetName() const;
	I32 GetChildCount() const;
	DBConstRef GetChild(I32 index) const;
	DBConstRef FindChild(const char* name) const;
	DBConstRef Resolve(const DBUrl& path) const;
	bool GetUrl(DBUrl& out) const;

	const String& GetString(DBUrl& path, const String& defaultValue) const;
	const String& GetString(const char* path, const String& defaultValue) const;
	const String& GetString(DBUrl& path, String&& defaultValue) const = delete;
	const String& GetString(const char* path, String&& defaultValue) const = delete;
	Real GetReal(DBUrl& path, Real defaultValue) const;
	Real GetReal(const char* path, Real defaultValue) const;
	bool GetBool(DBUrl& path, bool defaultValue) const;
	bool GetBool(const char* path, bool defaultValue) const;
	I32 GetI32(DBUrl& path, I32 defaultValue) const;
	I32 GetI32(const char* path, I32 defaultValue) const;
	UI32 GetUI32(DBUrl& path, UI32 defaultValue) const;
	UI32 GetUI32(const char* path, UI32 defaultValue) const;

private:
	// Counted like DBRef; the node is only read through it.
	CMetaData* m_pNode;
};

} // namespace vorn
