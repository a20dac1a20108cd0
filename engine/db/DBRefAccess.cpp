// Typed parameter access through references: the last component of a path in
// parameter mode names a parameter of the node the others reach.
#include "engine/db/DBRef.h"

#include "engine/core/reflection/Variant.h"

#include <cstring>

namespace vorn {

namespace {

// Both callers below pass "" and 0 for the first two fields, so a node named "panel" gives "(0) :
// 'panel'" and a line end.
const char* const WHO_FORMAT = "%s(%d) : '%s'\r\n";

// A bare parameter name (no leading '/', no '.') resolves to the node
// itself with the text as the parameter's name, exactly as its parsed path
// would: styles read dozens of such keys per control, so the path and its
// strings are not built for them.
bool IsBareName(const char* path) { return path && *path && *path != '/' && !std::strchr(path, '.'); }

} // namespace

// ---- reads ----------------------------------------------------------------------------------

#define VORN_DBREF_READ(Type, Name, Getter)                                        \
	Type DBRef::Name(DBUrl& path, Type defaultValue) const {                       \
		const CMetaData* pNode = ResolveParameterNode(path);                       \
		if (!pNode)                                                                \
			return defaultValue;                                                   \
		return pNode->Getter(path.GetParameterName().GetText(), defaultValue);     \
	}                                                                              \
	Type DBRef::Name(const char* path, Type defaultValue) const {                  \
		if (IsBareName(path))                                                      \
			return m_pNode ? m_pNode->Getter(path, defaultValue) : defaultValue;   \
		DBUrl url(path);                                                           \
		return Name(url, defaultValue);                                            \
	}

// Each line makes two overloads. The text one sends a bare key such as "width" straight to
// m_pNode, while "a.width", "/width", an empty text and null build a DBUrl and go through the path
// overload. A null node or an unresolved path gives the default on either route. The second and
// third arguments differ where the node's getter has another name, as GetI32 does with GetInt.
VORN_DBREF_READ(Real, GetReal, GetReal)
VORN_DBREF_READ(bool, GetBool, GetBool)
VORN_DBREF_READ(I32, GetI32, GetInt)
VORN_DBREF_READ(UI32, GetUI32, GetUInt)
VORN_DBREF_READ(I64, GetI64, GetInt64)
VORN_DBREF_READ(UI64, GetUI64, GetUInt64)

#undef VORN_DBREF_READ

#define VORN_DBREF_READ_REF(Type, Name, Getter)                                    \
	Type DBRef::Name(DBUrl& path, const Type& defaultValue) const {                \
		const CMetaData* pNode = ResolveParameterNode(path);                       \
		if (!pNode)                                                                \
			return defaultValue;                                                   \
		return pNode->Getter(path.GetParameterName().GetText(), defaultValue);     \
	}                                                                              \
	Type DBRef::Name(const char* path, const Type& defaultValue) const {           \
		if (IsBareName(path))                                                      \
			return m_pNode ? m_pNode->Getter(path, defaultValue) : defaultValue;   \
		DBUrl url(path);                                                           \
		return Name(url, defaultValue);                                            \
	}

VORN_DBREF_READ_REF(Vec2f, GetVec2, GetVector2)
VORN_DBREF_READ_REF(Vec3f, GetVec3, GetVector3)
VORN_DBREF_READ_REF(Color4, GetColor4, GetColor)

#undef VORN_DBREF_READ_REF

const String& DBRef::GetString(DBUrl& path, const String& defaultValue) const {
	// Resolve first, then ask the path for its parameter name: the path is handed over by
	// non-const reference, and every method here keeps this order.
	const CMetaData* pNode = ResolveParameterNode(path);
	// The result may be defaultValue itself, returned by reference, so the caller's default must
	// live as long as the result is used. A temporary passed as the default is gone at the end of
	// the calling expression.
	if (!pNode)
		return defaultValue;
	// The node gets the default's address and its answer is dereferenced without a test, so this
	// relies on that getter handing back a non-null pointer whenever the default is non-null.
	return *pNode->GetString(path.GetParameterName().GetText(), &defaultValue);
}

const String& DBRef::GetString(const char* path, const String& defaultValue) const {
	// The null test on m_pNode is needed here because the short cut skips ResolveParameterNode,
	// which does that work on the longer route.
	if (IsBareName(path))
		return m_pNode ? *m_pNode->GetString(path, &defaultValue) : defaultValue;
	DBUrl url(path);
	return GetString(url, defaultValue);
}

StringW DBRef::GetStringW(const DBUrl& path, const StringW& defaultValue) const {
	// The caller's path is const but resolving needs a path it may modify, so a private copy is
	// used.
	DBUrl copy(path);
	const String& text = GetString(copy, EmptyString());
	// A parameter that holds an empty text counts as missing here, so a caller cannot tell the two
	// apart by the result.
	if (text.IsEmpty())
		return defaultValue;
	// A text longer than a wide string holds is cut at its limit.
	StringW wide;
	wide.AssignUTF8(text.GetText());
	return wide;
}

StringW DBRef::GetStringW(const char* path, const StringW& defaultValue) const {
	// The temporary path lives until the inner call returns. There is no short cut for bare names
	// here, so even "title" is parsed into a DBUrl.
	return GetStringW(DBUrl(path), defaultValue);
}

CVariant* DBRef::GetVariant(const DBUrl& path) const {
	DBUrl copy(path);
	CMetaData* pNode = ResolveParameterNode(copy);
	if (!pNode)
		return nullptr;
	// The name must come from the copy, since that is the path that was resolved.
	return pNode->GetVariant(copy.GetParameterName().GetText());
}

CVariant* DBRef::GetVariant(const char* path) const { return GetVariant(DBUrl(path)); }

// Tells a missing parameter from one whose value equals the default, which the getters cannot do.
// An unresolved path counts as missing.
bool DBRef::HasParameter(DBUrl& path) const {
	const CMetaData* pNode = ResolveParameterNode(path);
	return pNode && pNode->FindConst(path.GetParameterName()) != nullptr;
}

bool DBRef::HasParameter(const char* path) const {
	if (IsBareName(path))
		return m_pNode && m_pNode->FindConst(path) != nullptr;
	DBUrl url(path);
	return HasParameter(url);
}

// An empty reference reports zero, so a loop from 0 up to this count does not run for it.
UI32 DBRef::GetParameterCount() const { return m_pNode ? m_pNode->GetParamCount() : 0; }

String DBRef::GetParameterText(UI32 index, const String& defaultValue) const {
	// The cast to const selects the read-only GetParamValue. A null node and an index without a
	// value both end as a null pValue and give the default.
	const SMetaValue* pValue = m_pNode ? static_cast<const CMetaData*>(m_pNode)->GetParamValue(index) : nullptr;
	if (!pValue)
		return defaultValue;
	return pValue->ToString();
}

I32 DBRef::GetParameterInt(UI32 index, I32 defaultValue) const {
	// Nothing here checks the value's type: ToInt is called on whatever the parameter at that
	// index holds.
	const SMetaValue* pValue = m_pNode ? static_cast<const CMetaData*>(m_pNode)->GetParamValue(index) : nullptr;
	if (!pValue)
		return defaultValue;
	return pValue->ToInt();
}

// The fallback covers a null node, a path that does not resolve and an empty link text. It does
// not cover a link whose target cannot be found: then the caller gets the result of Resolve as it
// is and has to test it.
DBRef DBRef::FollowLink(const DBUrl& path, const DBRef& fallback) const {
	if (!m_pNode)
		return fallback;
	DBUrl copy(path);
	const String& text = GetString(copy, EmptyString());
	if (text.IsEmpty())
		return fallback;
	// From this node, not from the node that holds the parameter.
	return Resolve(DBUrl(text));
}

DBRef DBRef::FollowLink(const char* path, const DBRef& fallback) const { return FollowLink(DBUrl(path), fallback); }

// ---- writes --------------------------------------------------------------------------------

#define VORN_DBREF_WRITE(Type, Name, Setter)                                       \
	void DBRef::Name(DBUrl& path, Type value) const {                              \
		CMetaData* pNode = ResolveParameterNode(path);                             \
		if (pNode)                                                                 \
			pNode->Setter(path.GetParameterName(), value, nullptr, true);          \
	}                                                                              \
	void DBRef::Name(const char* path, Type value) const {                         \
		DBUrl url(path);                                                           \
		Name(url, value);                                                          \
	}

// Writes have no short cut for bare names, so each text overload parses a DBUrl. A path that does
// not resolve drops the value without a report, as the methods return nothing. They are const
// because the reference stays the same, although the node it points to changes. The nullptr stands
// where node constructors such as CDBTexture's pass a member's address, so no member is bound by
// these calls.
VORN_DBREF_WRITE(const String&, SetString, SetString)
VORN_DBREF_WRITE(const StringW&, SetStringW, SetStringW)
VORN_DBREF_WRITE(Real, SetReal, SetReal)
VORN_DBREF_WRITE(bool, SetBool, SetBool)
VORN_DBREF_WRITE(I32, SetI32, SetInt)
VORN_DBREF_WRITE(UI32, SetUI32, SetUInt)
VORN_DBREF_WRITE(I64, SetI64, SetInt64)
VORN_DBREF_WRITE(UI64, SetUI64, SetUInt64)
VORN_DBREF_WRITE(const Vec2f&, SetVec2, SetVector2)
VORN_DBREF_WRITE(const Vec3f&, SetVec3, SetVector3)
VORN_DBREF_WRITE(const Matrix33f&, SetMatrix33, SetMatrix33)
VORN_DBREF_WRITE(const Color4&, SetColor4, SetColor)
VORN_DBREF_WRITE(const Rect&, SetRect, SetRect)

#undef VORN_DBREF_WRITE

void DBRef::SetString(DBUrl& path, const char* value) const {
	// The String is built only after the node is found, so an unresolved path costs no conversion.
	CMetaData* pNode = ResolveParameterNode(path);
	if (pNode)
		pNode->SetString(path.GetParameterName(), String(value), nullptr, true);
}

void DBRef::SetString(const char* path, const char* value) const {
	DBUrl url(path);
	SetString(url, value);
}

void DBRef::SetStringW(DBUrl& path, const char16_t* value) const {
	// Same order as the narrow form: the wide string is made only when there is a node to take it.
	CMetaData* pNode = ResolveParameterNode(path);
	if (pNode)
		pNode->SetStringW(path.GetParameterName(), StringW(value), nullptr, true);
}

void DBRef::SetStringW(const char* path, const char16_t* value) const {
	DBUrl url(path);
	SetStringW(url, value);
}

void DBRef::SetUserTag(DBUrl& path, const SToken&) const {
	// User tags are looked up but not stored: the node stays as it is.
	const CMetaData* pNode = ResolveParameterNode(path);
	if (pNode)
		(void)pNode->FindConst(path.GetParameterName());
}

// An unresolved path leaves everything as it is, and the caller is not told.
void DBRef::RemoveParameter(DBUrl& path) const {
	CMetaData* pNode = ResolveParameterNode(path);
	if (pNode)
		pNode->Remove(path.GetParameterName().GetText());
}

void DBRef::RemoveParameter(const char* path) const {
	DBUrl url(path);
	RemoveParameter(url);
}

// Works on the referenced node itself, with no path to resolve, and does nothing on an empty
// reference.
void DBRef::ClearParameters() const {
	if (m_pNode)
		m_pNode->ClearParams();
}

// ---- "who" texts ----------------------------------------------------------------------------

String DBRef::GetSourceText() const {
	String text;
	if (!m_pNode)
		text.Assign("Who: Invalid node.\r\n");
	else
		text.Format(WHO_FORMAT, "", 0, m_pNode->GetName().GetText());
	return text;
}

String DBRef::GetParameterSourceText(const char* paramName) const {
	String text;
	// A null name becomes "", so neither the lookup nor the %s fields below receive a null
	// pointer.
	const char* name = paramName ? paramName : "";
	// The node is tested first because the next branch calls through it. A name that is found, say
	// "alpha", gives "(0) : 'alpha'", and the other two cases give an "Invalid" text.
	if (!m_pNode)
		text.Assign("Invalid node.\r\n");
	else if (!m_pNode->FindConst(name))
		text.Format("Invalid parameter. '%s'\r\n", name);
	else
		text.Format(WHO_FORMAT, "", 0, name);
	return text;
}

// ---- DBConstRef reads -------------------------------------------------------------------------
// The same reads as DBRef's, through a reference that never changes the node.

const String& DBConstRef::GetString(DBUrl& path, const String& defaultValue) const {
	// The node stays alive through this reference's count, so the stored
	// string outlives the temporary DBRef.
	return DBRef(m_pNode).GetString(path, defaultValue);
}

// Calls the text overload, so bare names keep their short cut here too. The default's lifetime
// rule is the same as for DBRef, since the default may be what comes back.
const String& DBConstRef::GetString(const char* path, const String& defaultValue) const {
	return DBRef(m_pNode).GetString(path, defaultValue);
}

// These results are returned by value, so nothing in them depends on the temporary DBRef. A null
// m_pNode gives the default through DBRef's own checks.
#define VORN_DBCONSTREF_READ(Type, Name)                                                                   \
	Type DBConstRef::Name(DBUrl& path, Type defaultValue) const { return DBRef(m_pNode).Name(path, defaultValue); } \
	Type DBConstRef::Name(const char* path, Type defaultValue) const { return DBRef(m_pNode).Name(path, defaultValue); }

VORN_DBCONSTREF_READ(Real, GetReal)
VORN_DBCONSTREF_READ(bool, GetBool)
VORN_DBCONSTREF_READ(I32, GetI32)
VORN_DBCONSTREF_READ(UI32, GetUI32)

#undef VORN_DBCONSTREF_READ

} // namespace vorn
