/*
 * GLDevice.h: the OpenGL ES device over the game view, as the program runs
 * in a window or headless. The view lives in the platform, below the render
 * library, so the render device's record of the view's framebuffer (a
 * GLES20_RenderTarget) is made through a maker the program installs before
 * the view exists; the record then owns the framebuffer and is the
 * platform's default render target, which the device the engine
 * application installs clears and draws into and the view presents. Main
 * thread.
 */
#pragma once

#include "engine/core/text/String.h"

namespace vorn {

// Views made from now on hand their framebuffer to a GLES20_RenderTarget
// (false: views keep their own framebuffer record, as without a device).
void PrepareGLViewTargets(bool bOn);

// ", extensions: 0 1 2 ..." of the installed OpenGL ES device; empty
// without one.
String DescribeGLExtensions();
// "programs: N built, M failed" of the installed OpenGL ES device's program
// factory so far; empty without one.
String DescribeGLPrograms();
// The render targets the installed device keeps for their next owner and
// nobody holds go now: a new screen has taken back those it reuses.
void DropIdleGLTargets();

} // namespace vorn
