/*
 * RegisterTypes.h: the one list of the database node types that the game
 * application registers with its database, in a fixed order, so that save
 * files and text sources can create every node class of the program by
 * name. Each library's classes join the list at their place as they arrive.
 */
#pragma once

namespace vorn {

class CDatabase;

void RegisterAppNodeTypes(CDatabase& db);

} // namespace vorn
