#include "engine/render/metal/MetalRecording.h"

#include "engine/platform/mtl/MTLDevice.h"
#include "engine/platform/mtl/MTLRecorder.h"
#include "engine/render/metal/MetalRenderInjector.h"
#include "engine/render/metal/MetalShaderLibrary.h"

#include <cstdio>

namespace vorn {

CMetalRecording::CMetalRecording() {
	mtl::Recorder().Reset();
	mtl::Recorder().SetKeepLastFrame(true);
	RegisterEngineMetalFunctions(mtl::MTLCreateSystemDefaultDevice());
}

CMetalRecording::~CMetalRecording() { mtl::Recorder().SetKeepLastFrame(false); }

bool CMetalRecording::WriteLastFrame(const char* path) const {
	// A frame the view did not end (drawing not enabled yet) is ended here,
	// as the next frame's start would: its pass on the drawable and commit.
	CMetalRenderInjector* pInjector = CMetalRenderInjector::Get();
	if (pInjector && pInjector->IsFrameOpen())
		pInjector->EndFrame(nullptr);
	FILE* pFile = path ? std::fopen(path, "wb") : nullptr;
	if (!pFile)
		return false;
	const String text = mtl::Recorder().GetText();
	const bool bWritten = std::fwrite(text.GetText(), 1, size_t(text.GetLength()), pFile) == size_t(text.GetLength());
	return std::fclose(pFile) == 0 && bWritten;
}

} // namespace vorn
