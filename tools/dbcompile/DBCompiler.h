/*
 * DBCompiler.h: compiles the text database sources of one folder into the
 * compiled database "db.qdc" that the application loads first at start-up.
 * The engine does the work: its console runs the sources into a fresh
 * database as the application's folder import would, the database writes the
 * tree as an object stream, and CStreamZ compresses it into the "QdZP" form.
 * The database knows the node kinds the application registers (the engine's,
 * which a compile installs, and the simulation's sim_ kinds), so the sources
 * may hold any of them.
 * The dbcompile tool and its tests use it. It makes its own platform object
 * over the given root for the time of one compile, so it must not run while
 * another platform object is alive.
 */
#pragma once

#include "engine/core/Types.h"

#include <string>
#include <vector>

namespace vorn::tools {

struct SDBCompileResult {
	// The finished ".qdc" file.
	std::vector<byte> m_aCompiled;
	// Every message the console wrote, in order.
	std::string m_Diagnostics;
	// Error diagnostics among them; a compile with errors gives no file.
	int m_iErrors = 0;
	// Why there is no file, when there is none.
	std::string m_Failure;
};

// Runs root/folder/*.hxx, then root/folder/*.csv (each set in name order,
// the folder's sub-folders left alone) into the root of a new database with
// one console whose import folder is the folder, and compiles the tree. The
// root plays the application bundle: paths in the sources and the folder are
// relative to it. True when the file was made and reads back as a node.
bool CompileDatabase(const std::string& root, const std::string& folder, SDBCompileResult& result);

// One folder of text sources and the root it is read from (the bundle, or
// the folder an archive is packed from).
struct SSourceFolder {
	std::string m_Root;
	std::string m_Folder;
};

// Runs every folder's sources, in the given order and each in name order as
// CompileDatabase does, into one fresh database, and fails on any error or
// warning the console reports; the diagnostics name file and line. Nothing
// is written. A missing folder fails as well.
bool CheckSources(const std::vector<SSourceFolder>& folders, SDBCompileResult& result);

} // namespace vorn::tools
