/*
 * EngineKinds.h: the node kinds that the engine libraries above the database
 * own (drawing, the engine world, the scene graph, audio), handed to the
 * database as its table of registration functions. The application does it
 * before it makes its database; so do the tools and tests that read or write
 * the application's data with a database of their own. Main thread only.
 */
#pragma once

namespace vorn {

// Hands the engine libraries' registration functions to the database
// (SetDBKindRegistrations), in the order of its kind table; every database
// made afterwards knows all of the table's node kinds. Calling it again
// changes nothing.
void InstallEngineNodeKinds();

} // namespace vorn
