#include "engine/db/DBUrl.h"

namespace vorn {

namespace {

const String& ParentStep() {
	static const String s_Parent("..");
	return s_Parent;
}

} // namespace

DBUrl::DBUrl(const char* text) : m_uiFlags(0) { Parse(text); }

DBUrl::DBUrl(const String& text) : m_uiFlags(0) { Parse(text.GetText()); }

DBUrl::DBUrl(const DBUrl& other) : m_aComponents(other.m_aComponents), m_uiFlags(other.m_uiFlags) {}

DBUrl& DBUrl::operator=(const DBUrl& other) {
	if (this != &other) {
		m_aComponents = other.m_aComponents;
		m_uiFlags = other.m_uiFlags;
	}
	return *this;
}

void DBUrl::Parse(const char* text) {
	if (!text)
		return;
	const char* p = text;
	if (*p == '/') {
		m_uiFlags &= ~kPathRelative;
		++p;
	} else if (*p == '.') {
		m_uiFlags |= kPathRelative;
		if (p[1] == '.') {
			m_aComponents.Add(ParentStep());
			p += 2;
		} else {
			++p;
		}
	} else {
		m_uiFlags |= kPathRelative;
	}

	// At the start of a component a lone '.' belongs to the name (so "/.a" is
	// ".a" and the odd dot of "a...b" starts ".b"); a pair is a parent step.
	while (*p) {
		if (p[0] == '.' && p[1] == '.') {
			m_aComponents.Add(ParentStep());
			p += 2;
			continue;
		}
		const char* pStart = p++;
		while (*p && *p != '.')
			++p;
		String name;
		name.Assign(pStart, I32(p - pStart));
		m_aComponents.Add(name);
		// After a name: ".." is a parent step and a separator at once; a
		// single '.' only separates (and adds nothing at the end).
		if (*p == '.') {
			if (p[1] == '.') {
				m_aComponents.Add(ParentStep());
				p += 2;
			} else {
				++p;
			}
		}
	}
}

void DBUrl::SetAbsolute(bool absolute) {
	if (absolute)
		m_uiFlags &= ~kPathRelative;
	else
		m_uiFlags |= kPathRelative;
}

void DBUrl::SetParameterMode(bool parameter) {
	if (parameter)
		m_uiFlags |= kPathParameter;
	else
		m_uiFlags &= ~kPathParameter;
}

UI32 DBUrl::GetNodeCount() const {
	const UI32 count = m_aComponents.GetCount();
	if (count == 0)
		return 0;
	return IsParameterMode() ? count - 1 : count;
}

const String& DBUrl::GetNodeName(UI32 index) const {
	if (index >= GetNodeCount())
		return EmptyString();
	return m_aComponents[index];
}

String DBUrl::GetParameterName() const {
	if (!IsParameterMode() || m_aComponents.IsEmpty())
		return String();
	return m_aComponents[m_aComponents.GetCount() - 1];
}

const String& DBUrl::GetComponent(UI32 index) const {
	if (index >= m_aComponents.GetCount())
		return EmptyString();
	return m_aComponents[index];
}

String DBUrl::ToString() const {
	String text;
	if (IsAbsolute())
		text.Append("/");
	const UI32 count = GetNodeCount();
	for (UI32 i = 0; i < count; ++i) {
		if (i > 0)
			text.Append(".");
		text.Append(m_aComponents[i]);
	}
	return text;
}

void DBUrl::Clear() {
	m_uiFlags = 0;
	m_aComponents.RemoveAll();
}

} // namespace vorn
