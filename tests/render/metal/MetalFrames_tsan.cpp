// Frame pacing with completion handlers on the layer's own thread: the
// main thread waits for a frame slot, the completion thread frees it.
#include "engine/platform/mtl/MTLDevice.h"
#include "engine/platform/mtl/MTLRecorder.h"
#include "engine/render/metal/MetalRenderInjector.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::mtl;

TEST(MetalFramesThreaded, NeverMoreThanThreeFramesInFlightAndEverySlotComesBack) {
	MTLSetSystemDefaultDevice(nullptr);
	Recorder().Reset();
	Recorder().SetMode(MTLRecorder::RECORD_COUNT);
	MTLDevice* pDevice = MTLCreateSystemDefaultDevice();
	// Each buffer takes the "GPU" a moment, so frames pile up behind it.
	pDevice->SetCompletion(MTLDevice::COMPLETE_ON_THREAD, 300);
	VORNMetalView view(64, 32, 64, 32);
	CMetalRenderInjector* pInjector = CMetalRenderInjector::Create(&view);
	pInjector->Setup();
	for (int frame = 0; frame < 100; ++frame) {
		pInjector->BeginFrame(Color4());
		// This frame holds a slot: at most two others are still on the GPU.
		EXPECT_LE(pDevice->GetPendingCompletions(), 2u) << frame;
		pInjector->SwitchToFinal();
		pInjector->SetPass(view.getRenderPassDescriptor(), true);
		pInjector->DrawFullscreenTriangle(pInjector->GetRenderEncoder());
		view.drawView(frame);
	}
	pDevice->WaitForCompletions();
	EXPECT_LE(pDevice->GetMostPendingCompletions(), 3u);
	EXPECT_EQ(3, pInjector->GetFrameSemaphore().GetCount());
	EXPECT_GT(Recorder().GetLineCount(), 100u);
	EXPECT_EQ(0u, Recorder().GetLines().GetCount());
	delete pInjector;
	Recorder().SetMode(MTLRecorder::RECORD_TEXT);
	MTLSetSystemDefaultDevice(nullptr);
}
