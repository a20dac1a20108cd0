// Metal render targets: descriptions, attachments, load and store actions,
// bind slots, bit keys and the screen target.
#include "engine/platform/mtl/MTLDevice.h"
#include "engine/render/metal/METAL_RenderTarget.h"
#include "tests/render/metal/MetalFixture.h"

using namespace vorn;
using namespace vorn::mtl;
using vorn::test::MetalFixture;

namespace {

// Builds render targets from small descriptions and compares the resulting pass descriptor,
// textures, bit key, sampler and bind slots with what the type, flags, sample count and formats
// ask for. Desc fills in a description, Init turns it into textures and a pass, and the getters
// read them back. The accepted type codes seen here are 0 for a colour target, 2 for a cube, 3 for
// depth alone and 5 for several colour targets. Device settings such as the system version are
// changed before a new target is made, since Init depends on them.
struct MetalTargets : MetalFixture {
	static SRenderTargetDesc Desc(I32 type, UI32 flags, I32 samples = 1, I32 w = 32, I32 h = 16) {
		SRenderTargetDesc desc;
		desc.m_iType = type;
		desc.m_uiFlags = flags;
		desc.m_iWidth = w;
		desc.m_iHeight = h;
		desc.m_iSampleCount = samples;
		return desc;
	}
};

} // namespace

TEST_F(MetalTargets, AColourTargetOfCodeZeroIsBGRA8WithCodeOne) {
	TSmartPtr<METAL_RenderTarget> t = new METAL_RenderTarget;
	// 0x20 asks for depth without stencil; 0x4 and 0x8 are the filter and clamp flags that choose
	// the sampler checked at the end.
	SRenderTargetDesc desc = Desc(0, 0x20 | 0x4 | 0x8);
	// A single target does not draw to entry 7, but its format is kept, so an index past the end
	// shows which entry it falls back to.
	desc.m_aAttachments[7].m_iFormat = 9;
	ASSERT_TRUE(t->Init(desc));
	// The description left the format code at 0, and Init stored it as 1.
	EXPECT_EQ(1u, t->GetAttachmentFormat(0));
	EXPECT_EQ(9u, t->GetAttachmentFormat(9)); // past the last target: target 7
	MTLRenderPassDescriptor* pass = t->GetRenderPassDescriptor();
	MTLTexture* color = pass->colorAttachments[0].texture.Get();
	EXPECT_EQ(MTLPixelFormatBGRA8Unorm, color->pixelFormat());
	EXPECT_EQ(NSUInteger(MTLTextureUsageRenderTarget | MTLTextureUsageShaderRead), color->usage());
	EXPECT_EQ(MTLStorageModePrivate, color->storageMode());
	EXPECT_EQ(MTLLoadActionClear, pass->colorAttachments[0].loadAction);
	EXPECT_EQ(MTLStoreActionStore, pass->colorAttachments[0].storeAction);
	EXPECT_EQ(MTLPixelFormatDepth32Float, pass->depthAttachment.texture->pixelFormat());
	EXPECT_FALSE(pass->stencilAttachment.texture);
	// Depth present, one sample, format 1: bits 0 and 4.
	EXPECT_EQ(0x11u, t->GetBitKey());
	// Filter and clamp flags read it linear and clamped.
	EXPECT_EQ(m_pInjector->GetSampler(7), t->GetSamplerState());
}

TEST_F(MetalTargets, LoadAndStoreActionsFollowTheFlags) {
	// In the second row 0x200 wins over 0x400: contents that need not be kept are not loaded
	// either. In the third, 0x400 loads the colour while the depth is still cleared, and neither
	// is stored.
	const struct {
		UI32 flags;
		MTLLoadAction color, depth;
		MTLStoreAction colorStore, depthStore;
	} cases[] = {
		{0x20, MTLLoadActionClear, MTLLoadActionClear, MTLStoreActionStore, MTLStoreActionStore},
		{0x20 | 0x200 | 0x400, MTLLoadActionDontCare, MTLLoadActionDontCare, MTLStoreActionStore, MTLStoreActionStore},
		{0x20 | 0x400 | 0x800 | 0x2000, MTLLoadActionLoad, MTLLoadActionClear, MTLStoreActionDontCare, MTLStoreActionDontCare},
	};
	// The flags printed on a failure are decimal: the second row, 0x620, shows as 1568.
	for (const auto& c : cases) {
		TSmartPtr<METAL_RenderTarget> t = new METAL_RenderTarget;
		ASSERT_TRUE(t->Init(Desc(0, c.flags)));
		const MTLRenderPassDescriptor* pass = t->GetRenderPassDescriptor();
		EXPECT_EQ(c.color, pass->colorAttachments[0].loadAction) << c.flags;
		EXPECT_EQ(c.depth, pass->depthAttachment.loadAction) << c.flags;
		EXPECT_EQ(c.colorStore, pass->colorAttachments[0].storeAction) << c.flags;
		EXPECT_EQ(c.depthStore, pass->depthAttachment.storeAction) << c.flags;
	}
}

TEST_F(MetalTargets, AMultisampledTargetReadsItsResolveTextureAndStoresByTheSystemVersion) {
	TSmartPtr<METAL_RenderTarget> t = new METAL_RenderTarget;
	// 0x80 brings depth together with stencil, and 0x1000 asks for depth that lives in tile memory
	// alone.
	ASSERT_TRUE(t->Init(Desc(0, 0x80 | 0x1000, 4)));
	const MTLRenderPassDescriptor* pass = t->GetRenderPassDescriptor();
	MTLTexture* resolve = pass->colorAttachments[0].resolveTexture.Get();
	ASSERT_TRUE(resolve);
	// The resolve texture has one sample, so an ordinary shader texture can read it; the
	// four-sample texture beside it could not be read that way.
	EXPECT_EQ(1u, resolve->sampleCount());
	EXPECT_EQ(MTLTextureType2DMultisample, pass->colorAttachments[0].texture->textureType());
	EXPECT_EQ(MTLStoreActionStoreAndMultisampleResolve, pass->colorAttachments[0].storeAction);
	EXPECT_EQ(MTLStorageModeMemoryless, pass->depthAttachment.texture->storageMode());
	EXPECT_EQ(MTLPixelFormatStencil8, pass->stencilAttachment.texture->pixelFormat());
	// Bits 2..3 hold the sample count minus one, so 3 stands for four samples.
	EXPECT_EQ(3u, (t->GetBitKey() >> 2) & 3);
	// Bit 0 for depth and bit 1 for stencil are both set.
	EXPECT_EQ(3u, t->GetBitKey() & 3);
	EXPECT_EQ(resolve, t->GetBindTexture(0));

	// Binding it as a texture hands the resolve texture to the unit.
	m_pInjector->BeginFrame(Color4());
	// A second target receives the drawing, so that t can be read as a texture during the pass.
	TSmartPtr<METAL_RenderTarget> other = new METAL_RenderTarget;
	ASSERT_TRUE(other->Init(Desc(0, 0)));
	m_pInjector->SetPass(other->GetRenderPassDescriptor(), true);
	Recorder().ClearLines();
	t->BindAsTexture(2);
	// The encoder line is looked for after the flush, which sends the texture noted for unit 2;
	// the range 2-2 covers that one unit.
	m_pInjector->FlushBindings(m_pInjector->GetRenderEncoder());
	const std::vector<std::string> lines = TakeLines();
	// Stops the test here if nothing was sent, as lines[0] would otherwise read past the end of an
	// empty vector.
	ASSERT_FALSE(lines.empty());
	EXPECT_EQ(std::string("setVertexTextures:withRange: 2-2 ") + resolve->GetName(), lines[0]);
	m_pInjector->EndFrame(nullptr);

	// Before system 10: resolve only, and depth in memory.
	m_pDevice->SetOSVersion(9);
	// A new target is needed because t already chose its actions and storage under the newer
	// system.
	TSmartPtr<METAL_RenderTarget> old = new METAL_RenderTarget;
	ASSERT_TRUE(old->Init(Desc(0, 0x20 | 0x1000, 4)));
	EXPECT_EQ(MTLStoreActionMultisampleResolve, old->GetRenderPassDescriptor()->colorAttachments[0].storeAction);
	// The flag 0x1000 is still given but has no effect on system 9, where the depth texture is
	// private instead of memoryless.
	EXPECT_EQ(MTLStorageModePrivate, old->GetRenderPassDescriptor()->depthAttachment.texture->storageMode());
}

TEST_F(MetalTargets, ADepthOnlyTargetHasNoColourAndBindsItsDepth) {
	TSmartPtr<METAL_RenderTarget> t = new METAL_RenderTarget;
	// The depth flag 0x20 is not given: type 3 brings its depth by itself.
	ASSERT_TRUE(t->Init(Desc(3, 0x400)));
	const MTLRenderPassDescriptor* pass = t->GetRenderPassDescriptor();
	EXPECT_FALSE(pass->colorAttachments[0].texture);
	ASSERT_TRUE(pass->depthAttachment.texture);
	EXPECT_EQ(MTLLoadActionLoad, pass->depthAttachment.loadAction);
	// The depth is stored because it is the texture this target later hands out for reading.
	EXPECT_EQ(MTLStoreActionStore, pass->depthAttachment.storeAction);
	EXPECT_TRUE(t->HasDepth());
	EXPECT_EQ(pass->depthAttachment.texture.Get(), t->GetBindTexture(0));
	EXPECT_EQ(NSUInteger(MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget), t->GetBindTexture(0)->usage());
}

TEST_F(MetalTargets, ACubeTargetHasSixFacesOfBGRA8) {
	TSmartPtr<METAL_RenderTarget> t = new METAL_RenderTarget;
	// The 0x20 flag adds a depth texture. Unlike a type 0 target with the same flag, the cube does
	// not store it after the pass.
	ASSERT_TRUE(t->Init(Desc(2, 0x20, 1, 64, 64)));
	const MTLRenderPassDescriptor* pass = t->GetRenderPassDescriptor();
	EXPECT_TRUE(t->IsCubeMap());
	EXPECT_EQ(MTLTextureTypeCube, pass->colorAttachments[0].texture->textureType());
	EXPECT_EQ(6u, pass->colorAttachments[0].texture->sliceCount());
	EXPECT_EQ(MTLPixelFormatDepth32Float, pass->depthAttachment.texture->pixelFormat());
	EXPECT_EQ(MTLStoreActionDontCare, pass->depthAttachment.storeAction);
	EXPECT_EQ(1u, t->GetAttachmentFormat(0));
}

TEST_F(MetalTargets, MultipleTargetsKeepEveryLoadActionUpToTheirDeviceLimit) {
	SRenderTargetDesc desc = Desc(5, 0x20);
	desc.m_iColorAttachments = 8;
	// Flags and expected load actions share an index, so attachment i uses pair i % 3: 0, 3 and 6
	// clear, 1, 4 and 7 do not care, 2 and 5 load.
	const UI32 flags[3] = {0, 0x200, 0x400};
	const MTLLoadAction loads[3] = {MTLLoadActionClear, MTLLoadActionDontCare, MTLLoadActionLoad};
	for (UI32 i = 0; i < 8; ++i) {
		desc.m_aAttachments[i].m_iFormat = i == 7 ? 7 : 1;
		// Attachment 6 also gets 0x800, which drops its contents after the pass but leaves its
		// load action at clear.
		desc.m_aAttachments[i].m_uiFlags = flags[i % 3] | (i == 6 ? 0x800 : 0);
	}
	TSmartPtr<METAL_RenderTarget> t = new METAL_RenderTarget;
	ASSERT_TRUE(t->Init(desc));
	EXPECT_EQ(8u, t->GetAttachmentCount());
	const MTLRenderPassDescriptor* pass = t->GetRenderPassDescriptor();
	for (UI32 i = 0; i < 8; ++i) {
		// The target's own record and the pass descriptor must agree, for they are read
		// separately.
		EXPECT_EQ(loads[i % 3], t->GetAttachmentRecord(i).m_loadAction) << i;
		EXPECT_EQ(loads[i % 3], pass->colorAttachments[i].loadAction) << i;
	}
	EXPECT_EQ(MTLStoreActionDontCare, pass->colorAttachments[6].storeAction);
	// The R32Float attachment gets a clear colour of 1000 in red, while attachment 0 clears to an
	// alpha of 0.
	EXPECT_EQ(1000.0, pass->colorAttachments[7].clearColor.red);
	EXPECT_EQ(MTLPixelFormatR32Float, pass->colorAttachments[7].texture->pixelFormat());
	EXPECT_EQ(0.0, pass->colorAttachments[0].clearColor.alpha);

	// Bind slots: one or four by SelectAttachment, at most four from a list.
	t->SelectAttachment(2);
	EXPECT_EQ(1u, t->GetBindSlotCount());
	// The choice is kept in the record of the slot, not of the attachment: record 0 says that slot
	// 0 reads attachment 2.
	EXPECT_EQ(2u, t->GetAttachmentRecord(0).m_idBindTextures);
	t->SelectAttachment(6);
	// The value 6 opens four slots, not one, although attachment 6 exists.
	EXPECT_EQ(4u, t->GetBindSlotCount());
	const UI32 list[6] = {5, 4, 3, 2, 1, 0};
	// Of the six entries the first four are kept, so the slots read attachments 5, 4, 3 and 2, and
	// the last two entries are dropped.
	t->SelectAttachments(6, list);
	EXPECT_EQ(4u, t->GetBindSlotCount());
	EXPECT_EQ(2u, t->GetAttachmentRecord(3).m_idBindTextures);

	// Without this GPU family the limit is four colour targets. The request for eight is cut to
	// four and Init still succeeds, so callers should read the count back.
	m_pDevice->SetGPUFamily2(false);
	TSmartPtr<METAL_RenderTarget> small = new METAL_RenderTarget;
	ASSERT_TRUE(small->Init(desc));
	EXPECT_EQ(4u, small->GetAttachmentCount());
	EXPECT_FALSE(small->GetRenderPassDescriptor()->colorAttachments[4].texture);
}

TEST_F(MetalTargets, UnknownTypesAndTexturesTheDeviceRefusesFailInit) {
	// Codes on both sides of the accepted ones, with a negative one, must fail and leave the
	// target invalid.
	for (I32 type : {1, 4, 6, -1}) {
		TSmartPtr<METAL_RenderTarget> t = new METAL_RenderTarget;
		EXPECT_FALSE(t->Init(Desc(type, 0))) << type;
		EXPECT_FALSE(t->IsValid());
	}
	// In order: a width beyond the device's limit, an unsupported count of three samples, a depth
	// target of zero width and a cube of zero size.
	const SRenderTargetDesc refused[] = {Desc(0, 0, 1, 20000, 16), Desc(0, 0x20, 3), Desc(3, 0, 1, 0, 16),
		Desc(2, 0, 1, 0, 0)};
	for (const SRenderTargetDesc& desc : refused) {
		TSmartPtr<METAL_RenderTarget> t = new METAL_RenderTarget;
		EXPECT_FALSE(t->Init(desc)) << desc.m_iType << " " << desc.m_iWidth;
		EXPECT_FALSE(t->IsValid());
	}
	// Code 10 has no Metal format: its texture cannot be made.
	SRenderTargetDesc invalid = Desc(0, 0);
	// The code is refused when the texture is made; unlike code 0, it is not replaced by a
	// default.
	invalid.m_aAttachments[0].m_iFormat = 10;
	TSmartPtr<METAL_RenderTarget> t = new METAL_RenderTarget;
	EXPECT_FALSE(t->Init(invalid));
}

TEST_F(MetalTargets, BindSlotsOfASingleTargetAndTheFormatTable) {
	TSmartPtr<METAL_RenderTarget> t = new METAL_RenderTarget;
	ASSERT_TRUE(t->Init(Desc(0, 0)));
	const UI32 list[3] = {0, 1, 2};
	// A single target has one attachment to offer, so a list of three still gives one slot, and an
	// empty list gives none.
	t->SelectAttachments(3, list);
	EXPECT_EQ(1u, t->GetBindSlotCount());
	t->SelectAttachments(0, list);
	EXPECT_EQ(0u, t->GetBindSlotCount());
	// The position in the array is the format code. Code 0 maps to the invalid format here; the
	// change from 0 to BGRA8 happens in Init, not in this table.
	const MTLPixelFormat formats[14] = {MTLPixelFormatInvalid, MTLPixelFormatBGRA8Unorm, MTLPixelFormatRGB10A2Unorm,
		MTLPixelFormatBGRA8Unorm_sRGB, MTLPixelFormatBGR10_XR, MTLPixelFormatBGR10_XR_sRGB, MTLPixelFormatRGBA16Float,
		MTLPixelFormatR32Float, MTLPixelFormatR8Unorm, MTLPixelFormatRG8Unorm, MTLPixelFormatInvalid,
		MTLPixelFormatR16Sint, MTLPixelFormatR16Uint, MTLPixelFormatInvalid};
	for (I32 code = 0; code < 14; ++code)
		EXPECT_EQ(formats[code], MetalPixelFormatOfColorCode(code)) << code;
}

TEST_F(MetalTargets, TheScreenTargetFollowsThePassAndKeepsItsFirstBitKey) {
	// The sample count must be set before the pass is requested, as the screen target takes its
	// values from that pass.
	m_pView->setSampleCount(2);
	MTLRenderPassDescriptor* pass = m_pView->getRenderPassDescriptor();
	ASSERT_TRUE(pass);
	METAL_RenderTarget* screen = m_pInjector->GetScreenRenderTarget();
	// The screen target uses the view's own descriptor object, not a copy.
	EXPECT_EQ(pass, screen->GetRenderPassDescriptor());
	EXPECT_EQ(64u, screen->GetWidth());
	EXPECT_EQ(32u, screen->GetHeight());
	EXPECT_EQ(2u, screen->GetSampleCount());
	EXPECT_FALSE(screen->HasDepth());
	EXPECT_EQ(0x14u, screen->GetBitKey()); // two samples (1 << 2), format 1 (1 << 4)
	EXPECT_EQ(m_pInjector->GetSampler(7), screen->GetSamplerState());
	// A depth attachment later changes the target but not its key.
	m_pView->drawView(0);
	// Set between two passes, so the next descriptor carries a depth texture that the first one
	// lacked.
	m_pView->setDepthPixelFormat(MTLPixelFormatDepth32Float);
	ASSERT_TRUE(m_pView->getRenderPassDescriptor());
	EXPECT_TRUE(screen->HasDepth());
	// With depth counted, bit 0 would make the key 0x15. It stays 0x14, so code that needs to know
	// about depth on the screen target has to ask HasDepth and not the key.
	EXPECT_EQ(0x14u, screen->GetBitKey());
	m_pView->drawView(1);
}
