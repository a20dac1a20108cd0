// The OpenGL ES tests share one EGL display per process: the context holder
// is opened offscreen (Mesa, no display server) before any test runs.
#include "engine/core/Types.h"
#include "engine/platform/view/EAGLContext.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
	::testing::InitGoogleTest(&argc, argv);
	vorn::RecordMainThread();
	vorn::VORNEAGLContext& holder = vorn::VORNEAGLContext::sharedInstance();
	holder.setAPI(3);
	if (!holder.OpenHeadless(64, 64)) {
		std::fprintf(stderr, "no EGL context: %s\n", holder.GetError().GetText());
		return 1;
	}
	const int result = RUN_ALL_TESTS();
	holder.Close();
	return result;
}
