/*
 * SimDevMenu.h: one entry of the developer menu, the tree of cheat and test
 * actions that ISimulation::BuildDevMenu appends for the campaign's state.
 * An entry with a command is a console line for the application console
 * ("sim ..." lines and a few screen commands); one without only groups its
 * children. Entries are plain records owned by the array that holds them.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"

namespace vorn {

struct SDevMenuEntry {
	String label;
	String command;
	TArray<SDevMenuEntry> children;
};

} // namespace vorn
