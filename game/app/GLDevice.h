/*
 * GLDevice.h: the OpenGL ES device over the game view, as the program runs
 * in a window or headless. The view lives in the platform, below the render
 * library, so the render device's record of the view's framebuffer (a
 * GLES20_RenderTarget) is made through a maker the program installs before
 * the view exists; the record then owns the framebuffer and is the
 * platform's default render target, which the device clears and draws into
 * and the view presents. Main thread, with the view's context current.
 */
#pragma once

#include "engine/core/text/String.h"

namespace vorn {

class CRenderGL3;

// Views made from now on hand their framebuffer to a GLES20_RenderTarget.
void PrepareGLViewTargets();

// Makes the OpenGL ES 3 device and installs it over the view's target (the
// platform's default render target; with none the context's own
// framebuffer); the caller deletes it after CRender::Install (null).
CRenderGL3* InstallGLDeviceOverView();

// "OpenGL ES 3 (kind 1), shader language: GLSL, extensions: 0 1 2 ..." for
// the program's start line.
String DescribeGLDevice(const CRenderGL3& device);
// "programs: N built, M failed": the device's program factory so far.
String DescribeGLPrograms(const CRenderGL3& device);

} // namespace vorn
