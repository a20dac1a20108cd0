// Frame submission: frames in flight, command buffers, encoders, binding
// caches, cached states and the uniform ring.
#include "engine/platform/mtl/MTLDevice.h"
#include "engine/render/metal/METAL_RenderTarget.h"
#include "tests/platform/mtl/GoldenLog.h"
#include "tests/render/metal/MetalFixture.h"

#include <cstring>

using namespace vorn;
using namespace vorn::mtl;
using vorn::test::MetalFixture;

namespace {

// Runs whole frames through the injector over a recording device and checks the commands they
// leave behind. BeginFrame takes one of three frame slots and opens an offscreen command buffer;
// SetPass chooses where the next render encoder draws; SwitchToFinal commits that buffer and opens
// the one for the screen. The frame is closed by EndFrame or by the view's draw callback, but its
// slot comes back only when the test pumps the completion. Bindings, samplers, depth states and
// the uniform ring are shared across calls, so many checks are about what a repeated call leaves
// out.
struct MetalInjector : MetalFixture {
	TSmartPtr<METAL_RenderTarget> MakeColorTarget(UI32 flags = 0) {
		SRenderTargetDesc desc;
		desc.m_iWidth = 16;
		desc.m_iHeight = 16;
		desc.m_uiFlags = flags;
		TSmartPtr<METAL_RenderTarget> target = new METAL_RenderTarget;
		// A failed Init is reported here, but the target is still returned, so the calling test
		// runs on.
		EXPECT_TRUE(target->Init(desc));
		return target;
	}
};

} // namespace

TEST_F(MetalInjector, SetupMakesItsSharedResourcesOnce) {
	MTLSetSystemDefaultDevice(nullptr);
	Recorder().Reset();
	CMetalRenderInjector* pInjector = CMetalRenderInjector::Create(m_pView);
	m_pInjector = pInjector;
	pInjector->Setup();
	// The second call must make nothing: every count below would be 2 if it did.
	pInjector->Setup();
	const std::vector<std::string> lines = TakeLines();
	EXPECT_EQ(1, CountStarting(lines, "newCommandQueue"));
	// Four vertices of four floats, 4 * 4 * 4 = 64 bytes. The triangle below has three: 48.
	EXPECT_EQ(1, CountStarting(lines, "newBufferWithBytes:length:options: 64 0"));
	EXPECT_EQ(1, CountStarting(lines, "newBufferWithBytes:length:options: 48 0"));
	EXPECT_EQ(1, CountStarting(lines, "newTextureWithDescriptor: 2D RGBA8Unorm 1x1"));
	EXPECT_EQ(1, CountStarting(lines, "newSamplerStateWithDescriptor: min 0 mag 0 mip 0 s 2 t 2"));
	// The uniform ring: 6 * 1024 * 1024 = 6291456 bytes.
	EXPECT_EQ(1, CountStarting(lines, "newBufferWithLength:options: 6291456 0"));
	EXPECT_EQ(1, CountStarting(lines, "newDefaultLibrary"));
	const byte* white = pInjector->GetWhiteTexture()->GetLevelBytes(0);
	ASSERT_TRUE(white);
	EXPECT_EQ(0xFFFFFFFFu, UI32(white[0]) | UI32(white[1]) << 8 | UI32(white[2]) << 16 | UI32(white[3]) << 24);
	const float* quad = static_cast<const float*>(pInjector->GetQuadBuffer()->contents());
	EXPECT_EQ(64u, pInjector->GetQuadBuffer()->length());
	EXPECT_EQ(1.0f, quad[13 - 1]); // (1, -1, 1, 1): x of the fourth vertex
	const float* triangle = static_cast<const float*>(pInjector->GetTriangleBuffer()->contents());
	EXPECT_EQ(48u, pInjector->GetTriangleBuffer()->length());
	// With four floats a vertex, element 1 is the second float of vertex 0, and element 10 is the
	// third float of vertex 2 (2 * 4 + 2).
	EXPECT_EQ(3.0f, triangle[1]);
	EXPECT_EQ(2.0f, triangle[10]);
	// Flags 0 and the default sampler share one cached state, so only one sampler is made at
	// set-up.
	EXPECT_EQ(pInjector->GetSampler(0), pInjector->GetDefaultSampler());
}

// The state caches know a device by its address, which the allocator hands
// to the next device soon after the last one is gone: each injector over a
// new device still makes its own states.
TEST_F(MetalInjector, AnInjectorOverANewDeviceMakesItsOwnStates) {
	for (int i = 0; i < 8; ++i) {
		// The injector goes before its device, because it holds objects that the device made.
		delete m_pInjector;
		m_pInjector = nullptr;
		MTLSetSystemDefaultDevice(nullptr);
		m_pDevice = MTLCreateSystemDefaultDevice();
		// From here on only the new injector's commands are counted. A state wrongly taken from
		// the cache of an earlier round would make the count 0.
		Recorder().ClearLines();
		m_pInjector = CMetalRenderInjector::Create(m_pView);
		m_pInjector->Setup();
		EXPECT_EQ(1, CountStarting(TakeLines(), "newSamplerStateWithDescriptor: min 0 mag 0 mip 0 s 2 t 2")) << i;
	}
}

TEST_F(MetalInjector, AFrameOffscreenThenOnTheScreenRecordsItsTranscript) {
	TSmartPtr<METAL_RenderTarget> target = MakeColorTarget(0x100);
	Recorder().ClearLines();
	m_pInjector->BeginFrame(Color4());
	m_pInjector->SetPass(target->GetRenderPassDescriptor(), true);
	MTLRenderCommandEncoder* pEncoder = m_pInjector->GetRenderEncoder();
	ASSERT_TRUE(pEncoder);
	m_pInjector->SetDepthStencil(pEncoder, 7, 0);
	m_pInjector->SetCullMode(pEncoder, 2);
	m_pInjector->SetCurrentTextureSlot(0);
	// With no texture given the slot gets the white one, so the flush still has something to bind.
	m_pInjector->SetTextureAndSampler(nullptr, nullptr);
	m_pInjector->FlushBindings(pEncoder);
	m_pInjector->DrawFullscreenTriangle(pEncoder);
	// Mipmaps are made by a blit, which ends the render encoder. The check below finds none.
	target->GenerateMipmapsOf(0);
	EXPECT_EQ(nullptr, m_pInjector->GetRenderEncoder());
	m_pInjector->SwitchToFinal();
	EXPECT_TRUE(m_pInjector->IsOnFinal());
	m_pInjector->SetPass(m_pView->getRenderPassDescriptor(), true);
	pEncoder = m_pInjector->GetRenderEncoder();
	// Samples the target that was drawn before the switch. Its commands are already committed,
	// ahead of those for the screen.
	target->BindAsTexture(0);
	m_pInjector->FlushBindings(pEncoder);
	m_pInjector->DrawFullscreenTriangle(pEncoder);
	m_pView->drawView(1.0);
	EXPECT_FALSE(m_pInjector->IsFrameOpen());
	// The frame used two command buffers but leaves one completion, so its slot is given back
	// once.
	EXPECT_EQ(1u, m_pDevice->PumpCompletions());
	EXPECT_EQ(3, m_pInjector->GetFrameSemaphore().GetCount());
	EXPECT_EQ("", test::CompareWithGoldenLog("frame_offscreen_then_screen"));
}

TEST_F(MetalInjector, AFrameThatNeverBindsTheScreenStillClearsAndPresentsIt) {
	TSmartPtr<METAL_RenderTarget> target = MakeColorTarget();
	Recorder().ClearLines();
	m_pInjector->BeginFrame(Color4());
	m_pInjector->SetPass(target->GetRenderPassDescriptor(), true);
	// No call here switches to the final buffer. Closing the frame has to do it, and to clear the
	// screen as well.
	m_pView->drawView(1.0);
	EXPECT_EQ("", test::CompareWithGoldenLog("frame_without_screen"));
}

TEST_F(MetalInjector, SwitchingToFinalCommitsOffscreenAndABlitEndsTheRenderEncoder) {
	m_pInjector->BeginFrame(Color4());
	MTLCommandBuffer* pOffscreen = m_pInjector->GetCurrentCommandBuffer();
	EXPECT_STREQ("offscreen", pOffscreen->label().GetText());
	TSmartPtr<METAL_RenderTarget> target = MakeColorTarget();
	m_pInjector->SetPass(target->GetRenderPassDescriptor(), false);
	EXPECT_TRUE(m_pInjector->GetRenderEncoder());
	// Asking for a blit encoder ends the open render encoder, since a command buffer can have one
	// encoder at a time.
	EXPECT_TRUE(m_pInjector->GetBlitEncoder());
	// Draws find no encoder until the next pass is set.
	EXPECT_EQ(nullptr, m_pInjector->GetRenderEncoder());
	m_pInjector->SwitchToFinal();
	// The pointer from before the switch still names the offscreen buffer, now committed.
	EXPECT_TRUE(pOffscreen->IsCommitted());
	EXPECT_STREQ("final", m_pInjector->GetCurrentCommandBuffer()->label().GetText());
	// The view took its drawable and pointed the screen's target at it.
	EXPECT_EQ(m_pView->renderPassDescriptor(), m_pInjector->GetScreenRenderTarget()->GetRenderPassDescriptor());
	EXPECT_EQ(64u, m_pInjector->GetScreenRenderTarget()->GetWidth());
	m_pInjector->EndFrame(nullptr);
}

TEST_F(MetalInjector, BeginningTwiceEndsTheFirstFrameUnpresentedAndKeepsTheSlotsBalanced) {
	m_pInjector->BeginFrame(Color4());
	// The slot of the first frame would be lost if it were simply dropped, so it is ended first.
	m_pInjector->BeginFrame(Color4());
	const std::vector<std::string> lines = TakeLines();
	EXPECT_EQ(0, CountStarting(lines, "presentDrawable:"));
	// Both commits belong to the first frame: its offscreen and its final buffer.
	EXPECT_EQ(2, CountStarting(lines, "commit"));
	// The first frame is in flight until its completion, the second is open.
	EXPECT_EQ(1u, m_pDevice->GetPendingCompletions());
	// Of three slots, one is held by the frame in flight and one by the open frame.
	EXPECT_EQ(1, m_pInjector->GetFrameSemaphore().GetCount());
	m_pView->drawView(1.0);
	EXPECT_EQ(2u, m_pDevice->PumpCompletions());
	EXPECT_EQ(3, m_pInjector->GetFrameSemaphore().GetCount());
}

TEST_F(MetalInjector, PumpedCompletionsHoldTheFourthFrameUntilOneFinishes) {
	for (int i = 0; i < 3; ++i) {
		m_pInjector->BeginFrame(Color4());
		m_pView->drawView(i);
	}
	// All three slots are taken. Nothing gives one back until the test pumps.
	EXPECT_EQ(0, m_pInjector->GetFrameSemaphore().GetCount());
	EXPECT_EQ(3u, m_pDevice->GetPendingCompletions());
	EXPECT_EQ(1u, m_pDevice->PumpCompletions(1));
	m_pInjector->BeginFrame(Color4()); // would block without the completion
	m_pView->drawView(4);
	// Two of the first three frames are still waiting, and the fourth joins them.
	EXPECT_EQ(3u, m_pDevice->PumpCompletions());
	EXPECT_EQ(3, m_pInjector->GetFrameSemaphore().GetCount());
}

TEST_F(MetalInjector, BindingCachesSkipRepeatsAndBindTheWhiteTextureForNone) {
	TSmartPtr<METAL_RenderTarget> target = MakeColorTarget();
	m_pInjector->BeginFrame(Color4());
	m_pInjector->SetPass(target->GetRenderPassDescriptor(), true);
	MTLRenderCommandEncoder* pEncoder = m_pInjector->GetRenderEncoder();
	MTLTexture* pTexture = target->GetBindTexture(0);
	MTLSamplerState* pLinear = m_pInjector->GetSampler(4);
	Recorder().ClearLines();
	// The second round sets the same pair again, so the flush has one change to bind and not two.
	for (int i = 0; i < 2; ++i) {
		m_pInjector->SetCurrentTextureSlot(1);
		m_pInjector->SetTextureAndSampler(pTexture, pLinear);
	}
	m_pInjector->FlushBindings(pEncoder);
	// Nothing differs from what is bound, so this flush must record nothing.
	m_pInjector->SetTextureAndSampler(pTexture, pLinear);
	m_pInjector->FlushBindings(pEncoder);
	std::vector<std::string> lines = TakeLines();
	EXPECT_EQ(1, CountStarting(lines, "setFragmentTextures:withRange: 1-1"));
	EXPECT_EQ(1, CountStarting(lines, "setFragmentSamplerStates:withRange: 1-1"));
	// All four lines come from the first flush, two for textures and two for samplers.
	EXPECT_EQ(4u, lines.size());

	// No texture: the white one with the default sampler, whatever sampler came.
	m_pInjector->SetCurrentTextureSlot(0);
	m_pInjector->SetTextureAndSampler(nullptr, pLinear);
	// Units up to 30 have their own slots.
	m_pInjector->SetCurrentTextureSlot(30);
	m_pInjector->SetTextureAndSampler(pTexture, nullptr);
	// Slot 31 is past the last unit. The call is ignored, and the range below still ends at 30.
	m_pInjector->SetCurrentTextureSlot(31);
	m_pInjector->SetTextureAndSampler(pTexture, nullptr);
	m_pInjector->FlushBindings(pEncoder);
	lines = TakeLines();
	ASSERT_EQ(4u, lines.size());
	const std::string white = m_pInjector->GetWhiteTexture()->GetName();
	const std::string plain = m_pInjector->GetDefaultSampler()->GetName();
	const std::string linear = pLinear->GetName();
	// One call covers the whole range from the lowest to the highest changed slot. Slot 1 still
	// holds the earlier texture, and the 28 untouched slots 2 to 29 are passed as nil.
	const std::string nils = ",nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,";
	EXPECT_EQ("setFragmentTextures:withRange: 0-30 " + white + "," + pTexture->GetName() + nils + pTexture->GetName(), lines[1]);
	EXPECT_EQ("setFragmentSamplerStates:withRange: 0-30 " + plain + "," + linear + nils + plain, lines[3]);

	// The same vertex buffer at a new offset moves only the offset.
	MTLBuffer* pQuad = m_pInjector->GetQuadBuffer();
	m_pInjector->SetVertexBuffer(pEncoder, pQuad, 0, 2);
	m_pInjector->SetVertexBuffer(pEncoder, pQuad, 0, 2);
	// Only the offset differs, so the shorter offset call is enough.
	m_pInjector->SetVertexBuffer(pEncoder, pQuad, 32, 2);
	m_pInjector->SetCullMode(pEncoder, 1);
	m_pInjector->SetCullMode(pEncoder, 1);
	lines = TakeLines();
	EXPECT_EQ((std::vector<std::string> {std::string("setVertexBuffer:offset:atIndex: ") + pQuad->GetName() + " 0 2",
				  "setVertexBufferOffset:atIndex: 32 2", "setCullMode: 1"}),
		lines);
	m_pInjector->EndFrame(nullptr);
}

TEST_F(MetalInjector, SamplerFlagsChooseTheirCacheSlotFiltersAndAddressing) {
	// Bits 0 and 1 clamp s and t, and 4 makes the filters linear. 0x10 turns mipmaps on, and their
	// filter is linear only together with 4.
	const struct {
		UI32 flags;
		MTLSamplerMinMagFilter filter;
		MTLSamplerMipFilter mip;
		MTLSamplerAddressMode s, t;
	} cases[] = {
		{0, MTLSamplerMinMagFilterNearest, MTLSamplerMipFilterNotMipmapped, MTLSamplerAddressModeRepeat, MTLSamplerAddressModeRepeat},
		{1, MTLSamplerMinMagFilterNearest, MTLSamplerMipFilterNotMipmapped, MTLSamplerAddressModeClampToEdge, MTLSamplerAddressModeRepeat},
		{2 | 4, MTLSamplerMinMagFilterLinear, MTLSamplerMipFilterNotMipmapped, MTLSamplerAddressModeRepeat, MTLSamplerAddressModeClampToEdge},
		{0x10, MTLSamplerMinMagFilterNearest, MTLSamplerMipFilterNearest, MTLSamplerAddressModeRepeat, MTLSamplerAddressModeRepeat},
		{0x10 | 4 | 3, MTLSamplerMinMagFilterLinear, MTLSamplerMipFilterLinear, MTLSamplerAddressModeClampToEdge, MTLSamplerAddressModeClampToEdge},
	};
	for (const auto& c : cases) {
		const MTLSamplerDescriptor& d = m_pInjector->GetSampler(c.flags)->descriptor();
		EXPECT_EQ(c.filter, d.minFilter) << c.flags;
		EXPECT_EQ(c.filter, d.magFilter) << c.flags;
		EXPECT_EQ(c.mip, d.mipFilter) << c.flags;
		EXPECT_EQ(c.s, d.sAddressMode) << c.flags;
		EXPECT_EQ(c.t, d.tAddressMode) << c.flags;
	}
	// Bits outside 0, 1, 2 and 4 share the state: (flags & 3) | 4 with bit 4 | 8 with bit 2.
	EXPECT_EQ(m_pInjector->GetSampler(0x10 | 4 | 3), m_pInjector->GetSampler(0x10 | 4 | 3 | 0x8 | 0x20));
	// By the formula above 4 becomes slot 8 and 0x10 becomes slot 4, so the two must not share a
	// state.
	EXPECT_NE(m_pInjector->GetSampler(4), m_pInjector->GetSampler(0x10));
}

TEST_F(MetalInjector, DepthStencilKeysBuildTheirStatesOnce) {
	// Key 7 is the write bit plus compare 3 (less or equal) at bit 1. The stencil fields are zero,
	// so no face is described.
	const MTLDepthStencilDescriptor& plain = m_pInjector->GetDepthStencilState(7)->descriptor();
	EXPECT_TRUE(plain.depthWriteEnabled);
	EXPECT_EQ(3u, plain.depthCompareFunction);
	EXPECT_FALSE(plain.hasFrontFaceStencil);
	// Stencil equal (2), pass replace (2), failure zero (1).
	const UI32 key = 0xE | (2 << 4) | (2 << 7) | (1 << 10);
	const MTLDepthStencilDescriptor& stencil = m_pInjector->GetDepthStencilState(key)->descriptor();
	EXPECT_FALSE(stencil.depthWriteEnabled);
	EXPECT_EQ(7u, stencil.depthCompareFunction);
	ASSERT_TRUE(stencil.hasFrontFaceStencil && stencil.hasBackFaceStencil);
	for (const MTLStencilDescriptor* face : {&stencil.frontFaceStencil, &stencil.backFaceStencil}) {
		EXPECT_EQ(2u, face->stencilCompareFunction);
		EXPECT_EQ(2u, face->depthStencilPassOperation);
		// The key has no field for a depth failure. It takes the pass operation.
		EXPECT_EQ(2u, face->depthFailureOperation);
		EXPECT_EQ(1u, face->stencilFailureOperation);
	}
	EXPECT_EQ(m_pInjector->GetDepthStencilState(key), m_pInjector->GetDepthStencilState(key));
	// 8191 is the largest 13-bit key, and larger ones are held to it. Masking would turn 70000
	// into 4464 and choose another state.
	EXPECT_EQ(m_pInjector->GetDepthStencilState(8191), m_pInjector->GetDepthStencilState(70000));

	// The encoder gets a state when the key changes and a reference only with stencil.
	TSmartPtr<METAL_RenderTarget> target = MakeColorTarget();
	m_pInjector->BeginFrame(Color4());
	m_pInjector->SetPass(target->GetRenderPassDescriptor(), true);
	MTLRenderCommandEncoder* pEncoder = m_pInjector->GetRenderEncoder();
	Recorder().ClearLines();
	m_pInjector->SetDepthStencil(pEncoder, 7, 5);
	m_pInjector->SetDepthStencil(pEncoder, 7, 5);
	m_pInjector->SetDepthStencil(pEncoder, key, 5);
	m_pInjector->SetDepthStencil(pEncoder, key, 5);
	const std::vector<std::string> lines = TakeLines();
	// One state for key 7 and one for the stencil key. The reference 5 is sent only with the
	// second, and the repeats add nothing.
	EXPECT_EQ(2, CountStarting(lines, "setDepthStencilState:"));
	EXPECT_EQ(1, CountStarting(lines, "setStencilReferenceValue: 5"));
	m_pInjector->EndFrame(nullptr);
}

TEST_F(MetalInjector, UniformBlocksComeFromTheRingAndAnOversizedOneIsRefused) {
	TSmartPtr<METAL_RenderTarget> target = MakeColorTarget();
	m_pInjector->BeginFrame(Color4());
	m_pInjector->SetPass(target->GetRenderPassDescriptor(), true);
	byte* base = CMetalRenderInjector::RingAddress(m_pInjector->GetUniformRing(), 0);
	Recorder().ClearLines();
	EXPECT_EQ(base + 0, m_pInjector->AllocUniforms(100, 1, 0));
	// Each 100-byte block takes 112 bytes, so the next ones start at 112 and 224.
	EXPECT_EQ(base + 112, m_pInjector->AllocUniforms(100, 1, 0));
	// NO_FRAGMENT_INDEX binds the block for the vertex stage alone, which is why the list below
	// ends with a single vertex offset.
	EXPECT_EQ(base + 224, m_pInjector->AllocUniforms(100, 1, CMetalRenderInjector::NO_FRAGMENT_INDEX));
	const std::string ring = m_pInjector->GetUniformRing().spBuffer->GetName();
	// The first block binds the ring to both stages. After that only the offsets move.
	EXPECT_EQ((std::vector<std::string> {"setVertexBuffer:offset:atIndex: " + ring + " 0 1",
				  "setFragmentBuffer:offset:atIndex: " + ring + " 0 0", "setVertexBufferOffset:atIndex: 112 1",
				  "setFragmentBufferOffset:atIndex: 112 0", "setVertexBufferOffset:atIndex: 224 1"}),
		TakeLines());
	// A block that does not fit at the end starts at 0.
	const UI32 size = CMetalRenderInjector::UNIFORM_RING_SIZE;
	// 336 bytes are in use. This block leaves 16 at the end, too few for the 32 asked for next.
	EXPECT_EQ(base + 336, m_pInjector->AllocUniforms(size - 336 - 16, 1, 0));
	EXPECT_EQ(base, m_pInjector->AllocUniforms(32, 1, 0));
	// Wrapping within one frame is reported: blocks the GPU reads were overwritten.
	ASSERT_EQ(1u, m_Log.m_aLines.size());
	EXPECT_NE(std::string::npos, m_Log.m_aLines[0].find("more than the 6291456-byte ring"));
	// Larger than the ring: refused with one line, nothing bound.
	Recorder().ClearLines();
	// One byte more than the ring can never fit, so wrapping would not help and the caller gets
	// null.
	EXPECT_EQ(nullptr, m_pInjector->AllocUniforms(size + 1, 1, 0));
	EXPECT_TRUE(TakeLines().empty());
	ASSERT_EQ(2u, m_Log.m_aLines.size());
	EXPECT_NE(std::string::npos, m_Log.m_aLines[1].find("6291457"));
	m_pInjector->EndFrame(nullptr);
	m_pDevice->PumpCompletions();
}

TEST_F(MetalInjector, ThreeFramesTakingMoreThanTheRingAreReportedOnce) {
	TSmartPtr<METAL_RenderTarget> target = MakeColorTarget();
	// 2097152 + 16 = 2097168 bytes a frame. Two frames take 4194336, but three take 6291504, 48
	// more than the ring has.
	const UI32 third = CMetalRenderInjector::UNIFORM_RING_SIZE / 3 + 16;
	for (int frame = 0; frame < 4; ++frame) {
		m_pInjector->BeginFrame(Color4());
		m_pInjector->SetPass(target->GetRenderPassDescriptor(), true);
		EXPECT_TRUE(m_pInjector->AllocUniforms(third, 1, 0));
		m_pInjector->EndFrame(nullptr);
		// Pumping gives the slot back each time, so the fourth BeginFrame does not block. The
		// report comes all the same, as it goes by what the frames took and not by what is still
		// pending.
		m_pDevice->PumpCompletions();
		// The third frame (index 2) is the first to go over. The fourth goes over too but must not
		// add a second line.
		EXPECT_EQ(frame < 2 ? 0u : 1u, m_Log.m_aLines.size()) << frame;
	}
}
