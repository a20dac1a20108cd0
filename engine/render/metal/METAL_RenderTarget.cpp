/*
 * Builds the Metal textures and the pass descriptor of a render target and binds the results for
 * reading. Init records the description in members, then calls one maker for the type: 0 a single
 * colour target, 2 a cube, 3 depth only, 5 several colours. The makers read those members, so
 * recording comes first, and the bit key comes last because a maker may change a format. Validity
 * is just whether a descriptor is held. For sampling, the select methods choose which attachment
 * goes to which unit and GetBindTexture finds its texture.
 */
#include "engine/render/metal/METAL_RenderTarget.h"

#include "engine/render/Render.h"
#include "engine/render/TextureManager.h"
#include "engine/render/metal/MetalRenderInjector.h"
#include "engine/render/metal/MetalTexture.h"
#include "engine/render/metal/RenderMETAL.h"

namespace vorn {

using namespace mtl;

VORN_DEFINE_CLASS(METAL_RenderTarget, IRenderTarget);

namespace {

enum ETargetFlags : UI32 {
	// Filter and clamp are two-bit masks, and either bit is enough to turn the option on.
	TARGET_FILTER = 0x2 | 0x4,
	TARGET_CLAMP = 0x8 | 0x10,
	TARGET_DEPTH = 0x20,
	TARGET_DEPTH_STENCIL = 0x80,
	TARGET_MIPMAPPED = 0x100,
	TARGET_DONT_CARE = 0x200,
	TARGET_LOAD = 0x400,
	TARGET_DISCARD_COLOR = 0x800,
	TARGET_MEMORYLESS = 0x1000,
	TARGET_DISCARD_DEPTH = 0x2000,
};

MTLLoadAction LoadActionOf(UI32 uiFlags) {
	// Don't-care wins when both bits are set; with neither, the attachment is cleared.
	return (uiFlags & TARGET_DONT_CARE) ? MTLLoadActionDontCare
		   : (uiFlags & TARGET_LOAD)    ? MTLLoadActionLoad
										: MTLLoadActionClear;
}

bool OSAtLeast(UI32 uiMajor) {
	MTLDevice* pDevice = CMetalRenderInjector::GetDevice();
	return pDevice && pDevice->IsOSVersionAtLeast(uiMajor);
}

TSmartPtr<MTLTexture> NewTexture(const MTLTextureDescriptor& desc) {
	// Without an injector this gives null, which the makers report as failure, so Init leaves the
	// target invalid.
	CMetalRenderInjector* pInjector = CMetalRenderInjector::Get();
	return pInjector ? pInjector->NewTexture(desc) : nullptr;
}

} // namespace

// The code indexes the table directly. Entry 0 is only a filler, and code 10 lies in range yet
// still gives the invalid format.
MTLPixelFormat MetalPixelFormatOfColorCode(I32 iCode) {
	static const MTLPixelFormat s_aFormats[13] = {MTLPixelFormatInvalid, MTLPixelFormatBGRA8Unorm,
		MTLPixelFormatRGB10A2Unorm, MTLPixelFormatBGRA8Unorm_sRGB, MTLPixelFormatBGR10_XR, MTLPixelFormatBGR10_XR_sRGB,
		MTLPixelFormatRGBA16Float, MTLPixelFormatR32Float, MTLPixelFormatR8Unorm, MTLPixelFormatRG8Unorm,
		MTLPixelFormatInvalid, MTLPixelFormatR16Sint, MTLPixelFormatR16Uint};
	return iCode >= 1 && iCode <= 12 ? s_aFormats[iCode] : MTLPixelFormatInvalid;
}

METAL_RenderTarget::~METAL_RenderTarget() {
	m_pRenderPassDesciptor = nullptr;
	m_mtlSamplerState = nullptr;
	m_spAsTexture = nullptr;
}

void METAL_RenderTarget::TakeSampler(UI32 uiFlags) {
	// The first sampler obtained is kept, so SetFromPass can call this for every drawable without
	// asking the injector again, and later flags have no effect.
	if (!m_mtlSamplerState)
		if (CMetalRenderInjector* pInjector = CMetalRenderInjector::Get())
			m_mtlSamplerState = pInjector->GetSampler(uiFlags);
}

void METAL_RenderTarget::ComputeBitKey() {
	// Bit 0 is depth, bit 1 stencil, bits 2-3 the samples (1, 2 and 4 become 0, 1 and 3), then
	// four bits for each of the first three formats. Depth and stencil with 4 samples and format 1
	// alone give 1 + 2 + 12 + 16 = 0x1F.
	m_bitKey = (HasDepth() ? 1u : 0u) | (HasStencil() ? 2u : 0u) | (((GetSampleCount() + 3) & 3) << 2) |
			   ((GetAttachmentFormat(0) & 0xF) << 4) | ((GetAttachmentFormat(1) & 0xF) << 8) |
			   ((GetAttachmentFormat(2) & 0xF) << 12);
}

TSmartPtr<MTLTexture> METAL_RenderTarget::MakeDepthTexture(MTLPixelFormat format, UI32 uiSamples, bool bMemoryless) {
	MTLTextureDescriptor desc = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, m_width, m_height, false);
	// Metal wants the same sample count on all attachments of a pass, so the caller passes that of
	// its colour textures.
	desc.sampleCount = uiSamples;
	desc.textureType = uiSamples >= 2 ? MTLTextureType2DMultisample : MTLTextureType2D;
	desc.usage |= MTLTextureUsageRenderTarget;
	// Memoryless contents exist only during the pass and cannot be stored. The discard-depth flag
	// is read separately in AddDepthStencil, so a description asking for memoryless must set both.
	desc.storageMode = bMemoryless && OSAtLeast(10) ? MTLStorageModeMemoryless : MTLStorageModePrivate;
	return NewTexture(desc);
}

// Depth and stencil get a texture each rather than a combined format, with the same load and store
// actions. The stencil part can rely on depth being present, because Init turns depth on whenever
// stencil is asked for.
bool METAL_RenderTarget::AddDepthStencil(UI32 uiFlags, UI32 uiSamples, MTLLoadAction depthLoad) {
	MTLRenderPassDescriptor* pPass = m_pRenderPassDesciptor.Get();
	const bool bMemoryless = (uiFlags & TARGET_MEMORYLESS) != 0;
	const MTLStoreAction store = (uiFlags & TARGET_DISCARD_DEPTH) ? MTLStoreActionDontCare : MTLStoreActionStore;
	if (m_bDepth) {
		pPass->depthAttachment.texture = MakeDepthTexture(MTLPixelFormatDepth32Float, uiSamples, bMemoryless);
		pPass->depthAttachment.loadAction = depthLoad;
		pPass->depthAttachment.storeAction = store;
		pPass->depthAttachment.clearDepth = 1.0;
		if (!pPass->depthAttachment.texture)
			return false;
	} else {
		pPass->removeDepthAttachment();
	}
	if (m_bStencil) {
		pPass->stencilAttachment.texture = MakeDepthTexture(MTLPixelFormatStencil8, uiSamples, bMemoryless);
		pPass->stencilAttachment.loadAction = depthLoad;
		pPass->stencilAttachment.storeAction = store;
		pPass->stencilAttachment.clearStencil = 0;
		if (!pPass->stencilAttachment.texture)
			return false;
	} else {
		pPass->removeStencilAttachment();
	}
	return true;
}

bool METAL_RenderTarget::InitColor(UI32 uiFlags) {
	// Format 0 stands for the default, code 1 (BGRA8). It is written back to the member so that
	// the bit key, computed afterwards, describes the real texture.
	if (m_aTargets[0].m_format == 0)
		m_aTargets[0].m_format = 1;
	const MTLPixelFormat format = MetalPixelFormatOfColorCode(m_aTargets[0].m_format);
	const bool bMultisample = m_msaaCount >= 2;
	MTLTextureDescriptor desc = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(
		format, m_width, m_height, (uiFlags & TARGET_MIPMAPPED) != 0);
	desc.sampleCount = m_msaaCount;
	desc.storageMode = MTLStorageModePrivate;
	MTLRenderPassColorAttachmentDescriptor& color = m_pRenderPassDesciptor->colorAttachments[0];
	if (bMultisample) {
		// A multisampled target needs two textures: the samples are drawn into one and resolved
		// into this one, which is what shaders read. The copy is taken before desc turns
		// multisample, so it keeps the 2D type and the mipmap chain, while the multisample texture
		// is cut to the single level Metal allows it.
		MTLTextureDescriptor resolve = desc;
		resolve.sampleCount = 1;
		resolve.usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget;
		color.resolveTexture = NewTexture(resolve);
		if (!color.resolveTexture)
			return false;
		desc.mipmapLevelCount = 1;
	}
	desc.textureType = bMultisample ? MTLTextureType2DMultisample : MTLTextureType2D;
	desc.usage = bMultisample ? NSUInteger(MTLTextureUsageRenderTarget)
								: NSUInteger(MTLTextureUsageRenderTarget | MTLTextureUsageShaderRead);
	color.texture = NewTexture(desc);
	if (!color.texture)
		return false;
	color.loadAction = m_aTextures[0].m_loadAction;
	// The discard flag counts only for a single-sample target; a multisampled one has to resolve,
	// or its readable texture would never be filled. From system version 10 the samples are stored
	// as well, so that a later pass can load them.
	if (!bMultisample)
		color.storeAction = (uiFlags & TARGET_DISCARD_COLOR) ? MTLStoreActionDontCare : MTLStoreActionStore;
	else
		color.storeAction = OSAtLeast(10) ? MTLStoreActionStoreAndMultisampleResolve : MTLStoreActionMultisampleResolve;
	color.clearColor = MTLClearColorMake(0, 0, 0, 1);
	// Depth does not follow the load flag: a target that loads its colour still starts with
	// cleared depth, unless don't-care is set.
	return AddDepthStencil(uiFlags, m_msaaCount,
		(uiFlags & TARGET_DONT_CARE) ? MTLLoadActionDontCare : MTLLoadActionClear);
}

// Format 1 is forced to agree with the BGRA8 texture, whatever the description says, so that the
// key matches. Only the width gives the side of the faces.
bool METAL_RenderTarget::InitCube() {
	m_bCubeMap = true;
	m_aTargets[0].m_format = 1;
	MTLTextureDescriptor desc = MTLTextureDescriptor::textureCubeDescriptorWithPixelFormat(MTLPixelFormatBGRA8Unorm, m_width, false);
	desc.usage |= MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget;
	MTLRenderPassColorAttachmentDescriptor& color = m_pRenderPassDesciptor->colorAttachments[0];
	color.texture = NewTexture(desc);
	color.clearColor = MTLClearColorMake(0, 0, 0, 1);
	color.loadAction = MTLLoadActionClear;
	// Each face is drawn in its own pass and read later: it must be kept.
	color.storeAction = MTLStoreActionStore;
	if (!color.texture)
		return false;
	if (m_bDepth) {
		MTLRenderPassDepthAttachmentDescriptor& depth = m_pRenderPassDesciptor->depthAttachment;
		depth.texture = MakeDepthTexture(MTLPixelFormatDepth32Float, 1, false);
		depth.loadAction = MTLLoadActionClear;
		// Depth serves one face's pass and is cleared for the next, so nothing needs to be kept.
		depth.storeAction = MTLStoreActionDontCare;
		depth.clearDepth = 1.0;
		if (!depth.texture)
			return false;
	}
	TakeSampler(7);
	return true;
}

bool METAL_RenderTarget::InitDepthOnly() {
	MTLTextureDescriptor desc =
		MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatDepth32Float, m_width, m_height, false);
	desc.sampleCount = m_msaaCount;
	desc.textureType = m_msaaCount >= 2 ? MTLTextureType2DMultisample : MTLTextureType2D;
	// Here depth is the result, not a helper: it needs shader-read usage and a store action that
	// keeps it, unlike the depth of the other types.
	desc.usage |= MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget;
	desc.storageMode = MTLStorageModePrivate;
	MTLRenderPassDepthAttachmentDescriptor& depth = m_pRenderPassDesciptor->depthAttachment;
	depth.texture = NewTexture(desc);
	depth.loadAction = m_aTextures[0].m_loadAction;
	depth.storeAction = MTLStoreActionStore;
	depth.clearDepth = 1.0;
	return depth.texture.Get() != nullptr;
}

bool METAL_RenderTarget::InitMultiple(const SRenderTargetDesc& desc) {
	MTLDevice* pDevice = CMetalRenderInjector::GetDevice();
	// Metal allows 8 colour attachments from GPU family 2 on and 4 before. A negative count
	// becomes 0 and a larger one is cut, so 6 requested on an older device makes 4.
	const UI32 limit = pDevice && pDevice->supportsFeatureSet(MTLFeatureSet_iOS_GPUFamily2_v1) ? 8 : 4;
	const UI32 count = desc.m_iColorAttachments < 0 ? 0 : UI32(desc.m_iColorAttachments);
	m_numTargets = count < limit ? count : limit;
	for (UI32 i = 0; i < m_numTargets; ++i) {
		const SRenderTargetAttachmentDesc& a = desc.m_aAttachments[i];
		m_aTargets[i].m_format = a.m_iFormat;
		// Only attachment 0 can have a mipmap chain, which is also the one GenerateMipmaps works
		// on.
		MTLTextureDescriptor tex = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(
			MetalPixelFormatOfColorCode(a.m_iFormat), m_width, m_height, i == 0 && (desc.m_uiFlags & TARGET_MIPMAPPED));
		tex.usage |= MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget;
		tex.storageMode = MTLStorageModePrivate;
		m_aTextures[i].m_loadAction = LoadActionOf(a.m_uiFlags);
		MTLRenderPassColorAttachmentDescriptor& color = m_pRenderPassDesciptor->colorAttachments[i];
		color.texture = NewTexture(tex);
		color.loadAction = m_aTextures[i].m_loadAction;
		color.storeAction = (a.m_uiFlags & TARGET_DISCARD_COLOR) ? MTLStoreActionDontCare : MTLStoreActionStore;
		// Format 7 is R32Float, whose red channel starts at 1000; the others start at zero with
		// alpha 0, where InitColor uses alpha 1.
		color.clearColor = a.m_iFormat == 7 ? MTLClearColorMake(1000, 0, 0, 0) : MTLClearColorMake(0, 0, 0, 0);
		if (!color.texture)
			return false;
	}
	// One sample, because the colour textures above are made with the descriptor's default of one.
	return AddDepthStencil(desc.m_uiFlags, 1, MTLLoadActionClear);
}

bool METAL_RenderTarget::Init(const SRenderTargetDesc& desc) {
	const UI32 flags = desc.m_uiFlags;
	// Dropped first, so that a refused type leaves the target invalid even if an earlier Init had
	// succeeded.
	m_pRenderPassDesciptor = nullptr;
	if (desc.m_iType != 0 && desc.m_iType != 2 && desc.m_iType != 3 && desc.m_iType != 5)
		return false;
	m_bStencil = (flags & TARGET_DEPTH_STENCIL) != 0;
	// Stencil implies depth, and type 3 has depth whatever its flags say.
	m_bDepth = (flags & (TARGET_DEPTH | TARGET_DEPTH_STENCIL)) != 0 || desc.m_iType == 3;
	m_msaaCount = desc.m_iSampleCount > 1 ? UI32(desc.m_iSampleCount) : 1;
	// A filter bit gives 4 and a clamp bit 3, so flags 0x2 | 0x8 ask for sampler 7, the same one
	// the screen takes.
	TakeSampler(((flags & TARGET_FILTER) ? 4 : 0) | ((flags & TARGET_CLAMP) ? 3 : 0));
	for (UI32 i = 0; i < MAX_ATTACHMENTS; ++i) {
		const SRenderTargetAttachmentDesc& a = desc.m_aAttachments[i];
		m_aTargets[i].m_format = a.m_iFormat;
		m_aTargets[i].m_bFilter = a.m_bFilter;
		m_aTargets[i].m_clearColor = a.m_colClear;
		m_aTargets[i].m_Flags = a.m_uiFlags;
	}
	m_width = desc.m_iWidth > 0 ? UI32(desc.m_iWidth) : 0;
	m_height = desc.m_iHeight > 0 ? UI32(desc.m_iHeight) : 0;
	m_eType = desc.m_iType;
	m_aTextures[0].m_loadAction = LoadActionOf(flags);
	m_numTargets = 1;
	TSmartPtr<MTLRenderPassDescriptor> spPass = MTLRenderPassDescriptor::renderPassDescriptor();
	m_pRenderPassDesciptor = spPass;
	bool bMade = false;
	switch (m_eType) {
	case 0: bMade = InitColor(flags); break;
	case 2: bMade = InitCube(); break;
	case 3: bMade = InitDepthOnly(); break;
	default: bMade = InitMultiple(desc); break;
	}
	// A target missing a texture would draw into nothing: it is not valid.
	if (!bMade)
		m_pRenderPassDesciptor = nullptr;
	ComputeBitKey();
	return IsValid();
}

// Called again for each drawable. A null pass makes the target invalid but leaves size, type and
// key as they were; size and sample count come from the colour texture when the pass has one.
void METAL_RenderTarget::SetFromPass(MTLRenderPassDescriptor* pPass, I32 iColorFormat, I32 iType) {
	m_pRenderPassDesciptor = pPass;
	if (!pPass)
		return;
	m_bDepth = pPass->depthAttachment.texture.Get() != nullptr;
	m_bStencil = pPass->stencilAttachment.texture.Get() != nullptr;
	if (const MTLTexture* pColor = pPass->colorAttachments[0].texture.Get()) {
		m_width = UI32(pColor->width());
		m_height = UI32(pColor->height());
		m_msaaCount = UI32(pColor->sampleCount());
	}
	// The screen's own load action is the one the view gives each pass.
	m_aTextures[0].m_loadAction = pPass->colorAttachments[0].loadAction;
	m_eType = iType;
	m_aTargets[0].m_format = iColorFormat;
	// The key is computed once and then kept, so later passes must have the same formats, sample
	// count and depth setup as the first.
	if (m_bitKey == 0)
		ComputeBitKey();
	TakeSampler(7);
}

CTexture* METAL_RenderTarget::GetTexture() {
	// The wrapper is made on first request and kept, so repeated calls return the same object.
	if (!m_spAsTexture)
		m_spAsTexture = new CTextureMETAL(this, 0);
	return m_spAsTexture.Get();
}

MTLTexture* METAL_RenderTarget::GetBindTexture(UI32 uiAttachment) const {
	const MTLRenderPassDescriptor* pPass = m_pRenderPassDesciptor.Get();
	if (!pPass)
		return nullptr;
	// The order of the tests matters: a depth-only target has no colour texture to offer, and a
	// multisampled one gives attachment 0's resolve texture whichever index is asked for.
	if (m_eType == 3)
		return pPass->depthAttachment.texture.Get();
	if (m_msaaCount >= 2)
		return pPass->colorAttachments[0].resolveTexture.Get();
	return uiAttachment < MAX_ATTACHMENTS ? pPass->colorAttachments[uiAttachment].texture.Get() : nullptr;
}

void METAL_RenderTarget::BindAttachmentToUnit(UI32 uiAttachment, UI32 uiUnit) {
	CMetalRenderInjector* pInjector = CMetalRenderInjector::Get();
	if (!pInjector)
		return;
	// The device's record of the unit no longer says what is bound there.
	if (CRenderMETAL* pDevice = CRenderMETAL::GetInstalled())
		pDevice->ForgetBoundTexture(uiUnit);
	// The slot must be chosen first, as the next call takes no unit of its own.
	pInjector->SetCurrentTextureSlot(uiUnit);
	pInjector->SetTextureAndSampler(GetBindTexture(uiAttachment), m_mtlSamplerState.Get());
}

void METAL_RenderTarget::PrepareForSampling() {
	if (!IsValid())
		return;
	// Slot number and texture unit are the same: slot i puts its chosen attachment on unit i.
	for (UI32 i = 0; i < m_numBindSlots && i < MAX_BIND_SLOTS; ++i)
		BindAttachmentToUnit(m_aTextures[i].m_idBindTextures, i);
}

UI32 METAL_RenderTarget::GenerateMipmapsOf(UI32 uiAttachment) {
	if (CMetalRenderInjector* pInjector = CMetalRenderInjector::Get())
		pInjector->GenerateMipmaps(GetBindTexture(uiAttachment));
	// The result is 1 even when there is no injector and nothing was generated.
	return 1;
}

void METAL_RenderTarget::Bind() {
	if (IsValid())
		if (CRender* pRender = CRender::Get())
			pRender->SetRenderTarget(this, RENDER_LOAD_DEFAULT, RENDER_LOAD_DEFAULT);
}

void METAL_RenderTarget::BindCubeFace(UI32 uiFace) {
	// Goes straight to the Metal device, whose call takes a face, unlike the engine's
	// SetRenderTarget used by Bind. Each face starts cleared.
	if (IsValid())
		if (CRenderMETAL* pDevice = CRenderMETAL::GetInstalled())
			pDevice->BindTarget(this, RENDER_LOAD_CLEAR, RENDER_LOAD_CLEAR, uiFace);
}

void METAL_RenderTarget::BindAttachmentAsTexture(UI32 uiAttachment, UI32 uiUnit) {
	// Types other than 5 have one result, so the index is ignored. Validity is not tested here: an
	// invalid target sets a null texture on the unit, whereas BindAsTexture leaves the unit alone.
	BindAttachmentToUnit(m_eType == 5 ? uiAttachment : 0, uiUnit);
}

void METAL_RenderTarget::BindAsTexture(UI32 uiUnit) {
	if (IsValid())
		BindAttachmentToUnit(0, uiUnit);
}

void METAL_RenderTarget::SelectAttachment(UI32 uiAttachment) {
	if (m_eType != 5)
		return;
	// An index of 0..3 becomes the single bound slot: after 2, PrepareForSampling puts attachment
	// 2 on unit 0. From 4 up the call instead restores the plain order, attachments 0..3 on units
	// 0..3.
	if (uiAttachment < MAX_BIND_SLOTS) {
		m_aTextures[0].m_idBindTextures = uiAttachment;
		m_numBindSlots = 1;
	} else {
		for (UI32 i = 0; i < MAX_BIND_SLOTS; ++i)
			m_aTextures[i].m_idBindTextures = i;
		m_numBindSlots = MAX_BIND_SLOTS;
	}
}

void METAL_RenderTarget::SelectAttachments(UI32 uiCount, const UI32* pList) {
	if (pList && m_eType == 5) {
		// Entries past the fourth are dropped. The list {2, 0} puts attachment 2 on unit 0 and
		// attachment 0 on unit 1.
		const UI32 n = uiCount < MAX_BIND_SLOTS ? uiCount : MAX_BIND_SLOTS;
		for (UI32 i = 0; i < n; ++i)
			m_aTextures[i].m_idBindTextures = pList[i];
		m_numBindSlots = n;
	} else {
		// Without a list only the slot count changes, and slot 0 keeps its earlier choice; a count
		// of 0 makes PrepareForSampling bind nothing.
		m_numBindSlots = uiCount ? 1 : 0;
	}
}

void METAL_RenderTarget::SetAttachmentClearColor(UI32 uiAttachment, const Color4& color) {
	// Only the record is written, not the clear colour in the pass descriptor; readers get it
	// through GetAttachmentRecord. Indices from 3 up share record 3, so the last write to any of
	// them stands.
	double* p = m_aTextures[uiAttachment < 3 ? uiAttachment : 3].m_clearColor;
	p[0] = color.r;
	p[1] = color.g;
	p[2] = color.b;
	p[3] = color.a;
}

} // namespace vorn
