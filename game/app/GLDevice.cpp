#include "game/app/GLDevice.h"

#include "engine/render/gles/GLES20_RenderTarget.h"
#include "engine/render/gles/GLSLProgram.h"
#include "engine/render/gles/RenderGL.h"

namespace vorn {

namespace {

IGLViewTarget* MakeViewTarget() { return new GLES20_RenderTarget; }

} // namespace

void PrepareGLViewTargets() { SetGLViewTargetMaker(MakeViewTarget); }

CRenderGL3* InstallGLDeviceOverView() {
	CRenderGL3* pDevice = new CRenderGL3;
	CRenderGL3::Install(pDevice);
	return pDevice;
}

String DescribeGLDevice(const CRenderGL3& device) {
	String line;
	line.Format("OpenGL ES 3 (kind %d), shader language: GLSL, extensions:", int(RENDER_GLES3));
	const IRenderExtensions* pExtensions = device.GetExtensions();
	for (UI32 id = 0; id < GLES20_Extensions::COUNT; ++id)
		if (pExtensions->HasExtension(id)) {
			line.Append(" ");
			line.AppendInt(I32(id));
		}
	return line;
}

String DescribeGLPrograms(const CRenderGL3& device) {
	const CGLSLFactory* pFactory = device.GetGLSLFactory();
	String line;
	line.Format("programs: %u built, %u failed", unsigned(pFactory ? pFactory->GetBuiltCount() : 0),
		unsigned(pFactory ? pFactory->GetFailedCount() : 0));
	return line;
}

} // namespace vorn
