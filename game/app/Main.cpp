// The program's entry point. Until the database console exists it runs the
// engine's start-up self test and reports the result.
#include "engine/core/SelfTest.h"
#include "engine/core/Types.h"

#include <cstdio>

int main(int, char**) {
	vorn::RecordMainThread();
	const bool passed = vorn::RunEngineSelfTest();
	std::printf("vorn: engine self test %s\n", passed ? "passed" : "failed");
	return passed ? 0 : 1;
}
