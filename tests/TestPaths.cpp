// The joined paths the tests hand on as C strings: each distinct one is made
// once and kept, so a fixture built per test does not grow the set.
#include "tests/TestPaths.h"

#include <mutex>
#include <set>
#include <string>

namespace vorn::test {

const char* SourcePath(const char* pszRest) {
	static std::mutex s_Lock;
	// Never freed: a static object may still hold a path while the others end.
	static std::set<std::string, std::less<>>* s_pPaths = new std::set<std::string, std::less<>>;
	const std::string path = std::string(paths::Source()) + pszRest;
	const std::lock_guard<std::mutex> lock(s_Lock);
	return s_pPaths->insert(path).first->c_str();
}

} // namespace vorn::test
