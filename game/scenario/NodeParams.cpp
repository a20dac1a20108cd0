/*
 * Reads and writes node parameters by path, turning away a null or empty path before a DBUrl is
 * built and leaving the rest to the DBRef.
 */
#include "game/scenario/NodeParams.h"

namespace vorn {

UI32 GetNodeUI32(const DBRef& ref, const char* path, UI32 def) {
	if (!path || !*path)
		return def;
	DBUrl url(path);
	return ref.GetUI32(url, def);
}

void SetNodeUI32(const DBRef& ref, const char* path, UI32 value) {
	if (!path || !*path)
		return;
	DBUrl url(path);
	ref.SetUI32(url, value);
}

Vec3f GetNodeVec3(const DBRef& ref, const char* path, const Vec3f& def) {
	if (!path || !*path)
		return def;
	DBUrl url(path);
	return ref.GetVec3(url, def);
}

} // namespace vorn
