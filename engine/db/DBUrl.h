/*
 * DBUrl.h: the parsed form of a dotted database path ("/game.sim.basecamp",
 * ".child", "..sibling"), used by node references, typed parameter access and
 * links. Paths are cheap values: callers build one from text for each lookup.
 * Component text is kept exactly as written; matching against node names
 * (ignoring ASCII case) happens when a reference resolves the path. A path in
 * parameter mode leaves its last component out of the node part: it names a
 * parameter of the node that the others reach.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"

namespace vorn {

class DBRef;

class DBUrl {
public:
	// Set: the path starts at the node it is resolved from; clear: at the
	// root of that node's database.
	static constexpr UI32 kPathRelative = 1;
	// Set: the last component names a parameter, not a node.
	static constexpr UI32 kPathParameter = 2;

	// The empty absolute path (the database root when resolved).
	DBUrl() : m_uiFlags(0) {}
	// A null text leaves the empty absolute path.
	DBUrl(const char* text);
	DBUrl(const String& text);
	DBUrl(const DBUrl& other);
	// The absolute path of the node; the empty absolute path for a null
	// reference or a node without a path.
	explicit DBUrl(const DBRef& node);
	DBUrl& operator=(const DBUrl& other);

	// Sets the relative bit from the first character and appends the
	// components to those already present; the parameter bit is kept.
	void Parse(const char* text);
	void Parse(const String& text) { Parse(text.GetText()); }

	bool IsAbsolute() const { return (m_uiFlags & kPathRelative) == 0; }
	void SetAbsolute(bool absolute);
	bool IsParameterMode() const { return (m_uiFlags & kPathParameter) != 0; }
	void SetParameterMode(bool parameter);
	UI32 GetFlags() const { return m_uiFlags; }

	// Components that name nodes (all but the last in parameter mode).
	UI32 GetNodeCount() const;
	// The shared empty string past GetNodeCount.
	const String& GetNodeName(UI32 index) const;
	// The last component in parameter mode, else the empty string.
	String GetParameterName() const;

	// Every component, the parameter included.
	UI32 GetComponentCount() const { return m_aComponents.GetCount(); }
	const String& GetComponent(UI32 index) const;
	void AddComponent(const String& name) { m_aComponents.Add(name); }

	// The node part as text: "/" first when absolute, components joined by
	// "."; no leading "." for a relative path, so parent steps do not come
	// back as written.
	String ToString() const;

	// Flags 0 and no components; the array keeps its storage.
	void Clear();

private:
	TArray<String> m_aComponents;
	UI32 m_uiFlags;
};

} // namespace vorn
