/*
 * Chooses how views record their framebuffer, and reports on or trims the installed OpenGL ES
 * device. The device is looked up afresh on each call, so running without one is harmless.
 */
#include "game/app/GLDevice.h"

#include "engine/render/gles/GLES20_RenderTarget.h"
#include "engine/render/gles/GLSLProgram.h"
#include "engine/render/gles/RenderGL.h"

namespace vorn {

namespace {

IGLViewTarget* MakeViewTarget() { return new GLES20_RenderTarget; }

} // namespace

// Passing null takes the maker away again.
void PrepareGLViewTargets(bool bOn) { SetGLViewTargetMaker(bOn ? MakeViewTarget : nullptr); }

String DescribeGLExtensions() {
	String line;
	const CRenderGL2* pDevice = CRenderGL2::GetDevice();
	if (!pDevice)
		return line;
	line = ", extensions:";
	const IRenderExtensions* pExtensions = pDevice->GetExtensions();
	// Lists numeric ids, not names: with only 0 and 3 present the result is ", extensions: 0 3".
	for (UI32 id = 0; id < GLES20_Extensions::COUNT; ++id)
		if (pExtensions->HasExtension(id)) {
			line.Append(" ");
			line.AppendInt(I32(id));
		}
	return line;
}

String DescribeGLPrograms() {
	String line;
	const CRenderGL2* pDevice = CRenderGL2::GetDevice();
	// A device without a program factory also gives the empty line.
	if (const CGLSLFactory* pFactory = pDevice ? pDevice->GetGLSLFactory() : nullptr)
		line.Format("programs: %u built, %u failed", unsigned(pFactory->GetBuiltCount()),
			unsigned(pFactory->GetFailedCount()));
	return line;
}

void DropIdleGLTargets() {
	if (CRenderGL2* pDevice = CRenderGL2::GetDevice())
		pDevice->DropIdleTargets();
}

} // namespace vorn
