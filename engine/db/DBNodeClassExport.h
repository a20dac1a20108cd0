/*
 * DBNodeClassExport.h: turns one database node into the source of a node
 * class (the console's "dbdef"): a class deriving from CDBNode with one
 * member per parameter and a constructor binding each with its present value
 * as default. Developers use it to move a node type authored as data into
 * code.
 * The file goes to the folder "dbdef/" of the given (writable) device; the
 * node's name is made safe as a file name, and texts pasted into the source
 * are escaped as C string literals.
 */
#pragma once

#include "engine/core/text/String.h"

namespace vorn {

class CFileDevice;
class DBRef;
class ILog;

// The folder of the exported files on the device.
constexpr const char* NODE_CLASS_EXPORT_FOLDER = "dbdef";

// Writes "dbdef/DBNODE_<name>.txt" for the node; the class is named
// className, or "CDB_<name>" when it is empty. Messages go to the log;
// false (no file) for an invalid node or a file that cannot be made.
bool ExportNodeClass(const DBRef& node, const String& className, CFileDevice* pDevice, ILog* pLog);

// The node name as a file name: separators, "..", ':' and control
// characters become '_'.
String NodeClassFileName(const String& nodeName);
// The text as the inside of a C string literal.
String EscapeCLiteral(const String& text);

} // namespace vorn
