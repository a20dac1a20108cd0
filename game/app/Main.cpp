// The program's entry point. Until the database console exists it runs the
// engine's start-up self test and reports the result.
#include "engine/core/Types.h"

#include <cstdio>

int main(int, char**) {
	vorn::RecordMainThread();
	std::printf("vorn: engine self test not built yet\n");
	return 0;
}
