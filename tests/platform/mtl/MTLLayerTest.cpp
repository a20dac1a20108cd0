/*
 * Runs the Metal-like layer without a screen and checks three things: the commands it records, the
 * bytes its textures hold, and the requests it refuses. The fixture gives each test a cleared
 * recorder and a device that holds completions back until they are pumped. The frame test drives
 * queue, command buffers, encoders and drawable in the order Metal asks for, then compares the
 * recorder's text with a golden file. The other tests look at return values, errors and texture
 * contents directly.
 */
#include "engine/platform/mtl/MTLDevice.h"
#include "engine/platform/mtl/MTLRecorder.h"
#include "tests/platform/mtl/GoldenLog.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vorn;
using namespace vorn::mtl;

namespace {

struct MTLLayer : ::testing::Test {
	MTLLayer() {
		// The default device and the recorder are shared by the whole process. Both are cleared
		// here, or commands of an earlier test would end up in this one's transcript.
		MTLSetSystemDefaultDevice(nullptr);
		Recorder().Reset();
		device = MTLCreateSystemDefaultDevice();
		// Completion handlers wait for PumpCompletions, so a test can look at the state both
		// before and after they run.
		device->SetCompletion(MTLDevice::COMPLETE_ON_PUMP);
	}
	~MTLLayer() override { MTLSetSystemDefaultDevice(nullptr); }
	// A plain pointer that the fixture doesn't release; the destructor just clears the system
	// default.
	MTLDevice* device;
};

} // namespace

TEST_F(MTLLayer, AFrameOfPassesBlitsAndAPresentRecordsItsTranscript) {
	TSmartPtr<MTLCommandQueue> queue = device->newCommandQueue();
	TSmartPtr<CAMetalLayer> layer = new CAMetalLayer;
	layer->device = device;
	layer->drawableSize = CGSize {64, 32};
	MTLTextureDescriptor desc = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatBGRA8Unorm, 32, 32, true);
	// The target is drawn into by the first command buffer and sampled by the second, so it needs
	// both usages.
	desc.usage = MTLTextureUsageRenderTarget | MTLTextureUsageShaderRead;
	desc.storageMode = MTLStorageModePrivate;
	TSmartPtr<MTLTexture> target = device->newTextureWithDescriptor(desc);
	ASSERT_TRUE(target);
	// A full chain from 32 goes 32, 16, 8, 4, 2, 1: six levels.
	EXPECT_EQ(6u, target->mipmapLevelCount());
	TSmartPtr<MTLBuffer> quad = device->newBufferWithLength(64, 0);

	int completed = 0;
	TSmartPtr<MTLCommandBuffer> offscreen = queue->commandBuffer();
	offscreen->setLabel("offscreen");
	TSmartPtr<MTLCommandBuffer> final = queue->commandBuffer();
	final->setLabel("final");

	TSmartPtr<MTLRenderPassDescriptor> pass = MTLRenderPassDescriptor::renderPassDescriptor();
	pass->colorAttachments[0].texture = target;
	pass->colorAttachments[0].loadAction = MTLLoadActionClear;
	pass->colorAttachments[0].storeAction = MTLStoreActionStore;
	pass->colorAttachments[0].clearColor = MTLClearColorMake(0.5, 0, 0, 1);
	TSmartPtr<MTLRenderCommandEncoder> enc = offscreen->renderCommandEncoderWithDescriptor(pass.Get());
	ASSERT_TRUE(enc);
	// A second encoder while the first is open is refused.
	EXPECT_FALSE(offscreen->blitCommandEncoder());
	enc->setVertexBuffer(quad.Get(), 0, 0);
	// Moves the offset of the buffer already bound at index 0 to 16 bytes without binding it
	// again.
	enc->setVertexBufferOffset(16, 0);
	enc->drawPrimitives(MTLPrimitiveTypeTriangleStrip, 0, 4);
	// An encoder has to end before its command buffer opens another or is committed. The blit
	// request refused above succeeds after this.
	enc->endEncoding();
	TSmartPtr<MTLBlitCommandEncoder> blit = offscreen->blitCommandEncoder();
	ASSERT_TRUE(blit);
	blit->generateMipmapsForTexture(target.Get());
	blit->endEncoding();
	// Committed before the final buffer, whose draw samples the texture rendered and mipmapped
	// here.
	offscreen->commit();

	TSmartPtr<CAMetalDrawable> drawable = layer->nextDrawable();
	ASSERT_TRUE(drawable);
	TSmartPtr<MTLRenderPassDescriptor> screen = MTLRenderPassDescriptor::renderPassDescriptor();
	screen->colorAttachments[0].texture = drawable->texture();
	screen->colorAttachments[0].loadAction = MTLLoadActionLoad;
	screen->colorAttachments[0].storeAction = MTLStoreActionStore;
	TSmartPtr<MTLRenderCommandEncoder> onScreen = final->renderCommandEncoderWithDescriptor(screen.Get());
	// The range covers slots 0 and 1, so the null entry leaves slot 1 without a texture.
	MTLTexture* textures[2] = {target.Get(), nullptr};
	onScreen->setFragmentTextures(textures, NSMakeRange(0, 2));
	onScreen->drawPrimitives(MTLPrimitiveTypeTriangleStrip, 0, 3);
	onScreen->endEncoding();
	// Metal takes handlers only before the commit. The counter is captured by reference, so the
	// pump has to run while it is in scope.
	final->addCompletedHandler([&completed] { ++completed; });
	final->presentDrawable(drawable.Get());
	final->commit();
	// Work on a committed buffer is refused.
	EXPECT_FALSE(final->blitCommandEncoder());

	EXPECT_EQ(0, completed);
	// Two buffers were committed, but one of them has a handler, and one completion is pending.
	EXPECT_EQ(1u, device->GetPendingCompletions());
	EXPECT_EQ(1u, device->PumpCompletions());
	EXPECT_EQ(1, completed);
	EXPECT_EQ("", test::CompareWithGoldenLog("layer_frame"));
}

TEST_F(MTLLayer, APipelineTheTestMakesFailAnswersNoneWithAnError) {
	SMTLFunctionDesc vs;
	vs.name = String("vs_ok");
	SMTLFunctionDesc broken = vs;
	broken.name = String("vs_broken");
	// The error text stays with the function. Looking the function up works as usual, and the
	// pipeline made from it fails with this text.
	broken.pipelineError = String("undefined symbol u_missing");
	device->RegisterFunction(vs);
	device->RegisterFunction(broken);
	TSmartPtr<MTLLibrary> library = device->newDefaultLibrary();
	EXPECT_FALSE(library->newFunctionWithName("vs_absent"));

	MTLRenderPipelineDescriptor desc;
	desc.colorAttachments[0].pixelFormat = MTLPixelFormatBGRA8Unorm;
	TSmartPtr<NSError> error;
	desc.vertexFunction = library->newFunctionWithName("vs_ok");
	ASSERT_TRUE(desc.vertexFunction);
	EXPECT_EQ(MTLFunctionTypeVertex, desc.vertexFunction->functionType());
	EXPECT_TRUE(device->newRenderPipelineStateWithDescriptor(desc, &error));
	EXPECT_FALSE(error);

	desc.vertexFunction = library->newFunctionWithName("vs_broken");
	EXPECT_FALSE(device->newRenderPipelineStateWithDescriptor(desc, &error));
	ASSERT_TRUE(error);
	// The exact text matters: a null vertex function also fails with an error, so a failure alone
	// wouldn't prove that the broken function was found.
	EXPECT_STREQ("undefined symbol u_missing", error->localizedDescription.GetText());
	// Without any vertex function there is no pipeline either.
	error = nullptr;
	desc.vertexFunction = nullptr;
	EXPECT_FALSE(device->newRenderPipelineStateWithDescriptor(desc, &error));
	EXPECT_TRUE(error);
}

TEST_F(MTLLayer, BufferContentsWrittenDirectlyFillATextureAndReadBack) {
	TSmartPtr<MTLBuffer> buffer = device->newBufferWithLength(4 * 4 * 4, 0);
	byte* p = static_cast<byte*>(buffer->contents());
	// The largest value is 63 * 3 = 189, so no byte wraps and all 64 differ. A misplaced row or
	// pixel would show.
	for (UI32 i = 0; i < 64; ++i)
		p[i] = byte(i * 3);
	TSmartPtr<MTLTexture> texture =
		device->newTextureWithDescriptor(MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, 4, 4, false));
	texture->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 0, buffer->contents(), 16);
	byte back[64] = {};
	ASSERT_TRUE(texture->getBytes(back, 16, MTLRegionMake2D(0, 0, 4, 4), 0));
	EXPECT_EQ(0, std::memcmp(back, p, 64));
	// A 2 x 2 corner lands in place; a region outside the level copies nothing.
	const byte corner[8] = {1, 2, 3, 4, 5, 6, 7, 8};
	// The region is one pixel wide and two high at (2, 2), so the source has 4 bytes per row and 8
	// in all.
	texture->replaceRegion(MTLRegionMake2D(2, 2, 1, 2), 0, corner, 4);
	ASSERT_TRUE(texture->getBytes(back, 16, MTLRegionMake2D(0, 0, 4, 4), 0));
	// Row 2 starts at byte 32 and pixel 2 is 8 bytes further, which makes 40; the second source
	// row lands one row of 16 bytes later, at 56.
	EXPECT_EQ(1, back[2 * 16 + 8]);
	EXPECT_EQ(5, back[3 * 16 + 8]);
	// From 3, a size of 2 ends at 5, past the level's 4 pixels.
	EXPECT_FALSE(texture->getBytes(back, 16, MTLRegionMake2D(3, 3, 2, 2), 0));

	// Block formats: an ETC2 level of 8 x 8 is four 8-byte blocks, two per row.
	TSmartPtr<MTLTexture> etc =
		device->newTextureWithDescriptor(MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatETC2_RGB8, 8, 8, false));
	EXPECT_EQ(32u, etc->GetLevelSize(0));
	// For a block format a row means a row of blocks: 2 * 8 = 16 bytes, and two such rows make the
	// 32 of the image.
	etc->replaceRegion(MTLRegionMake2D(0, 0, 8, 8), 0, 0, p, 16, 32);
	EXPECT_EQ(0, std::memcmp(etc->GetLevelBytes(0), p, 32));
}

TEST_F(MTLLayer, TexturesTheDeviceCannotMakeAreRefused) {
	// Each row has one thing wrong, so a refusal points to one rule. The last pairs four samples
	// with a texture type that isn't multisampled.
	const struct {
		MTLPixelFormat format;
		NSUInteger w, h, samples;
		MTLTextureType type;
	} cases[] = {
		{MTLPixelFormatBGRA8Unorm, 0, 16, 1, MTLTextureType2D},
		{MTLPixelFormatBGRA8Unorm, 16385, 16, 1, MTLTextureType2D},
		{MTLPixelFormatInvalid, 16, 16, 1, MTLTextureType2D},
		{MTLPixelFormatBGRA8Unorm, 16, 16, 3, MTLTextureType2DMultisample},
		{MTLPixelFormatBGRA8Unorm, 16, 16, 4, MTLTextureType2D},
	};
	for (const auto& c : cases) {
		MTLTextureDescriptor desc = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(c.format, c.w, c.h, false);
		desc.sampleCount = c.samples;
		desc.textureType = c.type;
		EXPECT_FALSE(device->newTextureWithDescriptor(desc)) << c.w << " " << c.samples;
	}
}
