/*
 * Precompiled.h: the core headers and the database's node, path and
 * reference headers, which nearly every unit above the database parses;
 * compiled once per target as CMake's precompiled header for the libraries
 * from the database up and their tests. Nothing includes it by name (see
 * engine/core/Precompiled.h).
 */
#pragma once

#include "engine/core/Precompiled.h"
#include "engine/db/DBKinds.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"
#include "engine/db/DBUrl.h"
#include "engine/db/Database.h"
