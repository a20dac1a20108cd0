/*
 * RegisterTypes.h: the one list of the database node types that the game
 * application registers with its database, in a fixed order, so that save
 * files and text sources can create every node class of the program by
 * name. Each library's classes join the list at their place as they arrive;
 * the table names the whole set in its order, so that a type registered out
 * of place shows.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"

namespace vorn {

class CDatabase;

// The program's node types, in registration order.
static constexpr unsigned kAppNodeTypeCount = 125;
extern const char* const kAppNodeTypes[kAppNodeTypeCount];

// Registers the types whose classes exist, group by group in the table's
// order. With pOrder, the table's names appear in it as their group
// registers them.
void RegisterAppNodeTypes(CDatabase& db, TArray<String>* pOrder = nullptr);

} // namespace vorn
