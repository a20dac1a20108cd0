/*
 * DBExport.h: the database written back as text in the form the console
 * reads: the node dump (one node, its parameters, its blob bytes and its
 * children) for the console's dump command and for tests, the escaping of
 * string values, and the value comparison that leaves class defaults out.
 * The template dump that the application writes at start-up is
 * CDatabase::WriteTemplates, defined with these.
 * Output goes to any ILog; texts from the tree are always arguments of a
 * literal format. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"

namespace vorn {

class DBRef;
class ILog;
struct SMetaValue;

// Chooses the children that a node dump writes.
class IDumpFilter {
public:
	virtual ~IDumpFilter() {}
	// Non-zero keeps the child.
	virtual I32 Accept(const DBRef& child) = 0;
};

struct SNodeDumpOptions {
	// The top node is named by its absolute path, when it has one.
	bool bFullPath = false;
	// The bytes of blob nodes are written as "+" statements.
	bool bBlobData = false;
	// Parameters equal to those of a fresh node of the class are left out.
	bool bSkipDefaults = false;
	// The top node's header line is left out.
	bool bNoHeader = false;
	// The top node's header line and braces are left out.
	bool bNoBraces = false;
	// Children are written in full; otherwise one header line each.
	bool bRecursive = false;
	// Handed on to the children's options unchanged.
	String strTag;
	// Not owned; null keeps every child.
	IDumpFilter* pFilter = nullptr;
};

// Writes the node dump of the referenced node, three blanks of indent per
// level and CR LF line ends. A null log discards the text; a null reference
// writes nothing.
void DumpNode(const DBRef& node, ILog* pLog, const SNodeDumpOptions& options);

// A copy with TAB, LF, CR, double quote and backslash written as \t, \n, \r,
// \" and \\; everything else unchanged.
String EscapeString(const String& text);
StringW EscapeString(const StringW& text);

// Same type code (low 24 bits) and equal values: numbers by value, vectors,
// colours, rectangles and 3x3 matrices by component, strings by byte or unit.
// Two values without type are equal; any other type is never equal.
bool ValuesEqual(const SMetaValue& a, const SMetaValue& b);

} // namespace vorn
