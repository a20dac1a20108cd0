/*
 * NodeParams.h: unsigned 32-bit parameters by path from a node, as the
 * mission world and the interfaces read and write counters and states kept
 * in the save ("state", "outcome", mail counts). The path's last component
 * names the parameter, the components before it walk down from the node
 * ("mail.count_unread"); a path starting with "/" starts at the database
 * root, as everywhere in the database. Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/db/DBRef.h"

namespace vorn {

// The parameter converted to unsigned; the default when the node, a step of
// the path or the parameter is missing, or the path is null or empty.
UI32 GetNodeUI32(const DBRef& ref, const char* path, UI32 def);
// Writes it, adding the parameter when missing; nothing when the node or a
// step of the path is missing (no node is made) or the path is null or empty.
void SetNodeUI32(const DBRef& ref, const char* path, UI32 value);
// A vector3 parameter by path; the default as for GetNodeUI32.
Vec3f GetNodeVec3(const DBRef& ref, const char* path, const Vec3f& def);

} // namespace vorn
