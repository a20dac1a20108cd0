/*
 * MTLCommands.h: render pass descriptors, the command queue, command
 * buffers and the render and blit encoders of the Metal-like layer. Nothing
 * is drawn: every call is checked for the order Metal demands (an encoder
 * must be ended before the next one starts, a committed buffer takes no more
 * work) and appended to the command log. A committed buffer's completion
 * handlers run on the device's completion thread, or when a test pumps them.
 * Main thread, except the handlers.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/platform/mtl/MTLPipeline.h"

#include <functional>

namespace vorn::mtl {

class CAMetalDrawable;
class MTLDevice;

struct MTLRenderPassAttachmentDescriptor {
	TSmartPtr<MTLTexture> texture;
	TSmartPtr<MTLTexture> resolveTexture;
	NSUInteger level = 0;
	NSUInteger slice = 0;
	MTLLoadAction loadAction = MTLLoadActionDontCare;
	MTLStoreAction storeAction = MTLStoreActionDontCare;
};
struct MTLRenderPassColorAttachmentDescriptor : MTLRenderPassAttachmentDescriptor {
	MTLClearColor clearColor {0, 0, 0, 1};
};
struct MTLRenderPassDepthAttachmentDescriptor : MTLRenderPassAttachmentDescriptor {
	double clearDepth = 1.0;
};
struct MTLRenderPassStencilAttachmentDescriptor : MTLRenderPassAttachmentDescriptor {
	UI32 clearStencil = 0;
};

class MTLRenderPassDescriptor : public MTLObject {
public:
	static constexpr UI32 MAX_COLOR_ATTACHMENTS = 8;
	MTLRenderPassDescriptor() : MTLObject("pass") {}
	static TSmartPtr<MTLRenderPassDescriptor> renderPassDescriptor() { return new MTLRenderPassDescriptor; }

	MTLRenderPassColorAttachmentDescriptor colorAttachments[MAX_COLOR_ATTACHMENTS];
	MTLRenderPassDepthAttachmentDescriptor depthAttachment;
	MTLRenderPassStencilAttachmentDescriptor stencilAttachment;

	// Setting none puts back an empty attachment, as Metal does.
	void removeDepthAttachment() { depthAttachment = MTLRenderPassDepthAttachmentDescriptor(); }
	void removeStencilAttachment() { stencilAttachment = MTLRenderPassStencilAttachmentDescriptor(); }
	// One text for the log: every attachment that has a texture.
	String Describe() const;
};

class MTLCommandBuffer;

class MTLCommandEncoder : public MTLObject {
public:
	MTLCommandEncoder(const char* kind, MTLCommandBuffer* pBuffer);
	~MTLCommandEncoder() override;
	void endEncoding();
	bool IsEnded() const { return m_bEnded; }

protected:
	// Records the line when the encoder may still take commands; false
	// (and a "rejected" line) once it was ended.
	bool CanEncode(const char* selector);

	TSmartPtr<MTLCommandBuffer> m_spBuffer;
	bool m_bEnded = false;
};

class MTLRenderCommandEncoder : public MTLCommandEncoder {
public:
	explicit MTLRenderCommandEncoder(MTLCommandBuffer* pBuffer) : MTLCommandEncoder("renc", pBuffer) {}

	void setRenderPipelineState(MTLRenderPipelineState* pState);
	void setVertexBuffer(MTLBuffer* pBuffer, NSUInteger offset, NSUInteger index);
	void setVertexBufferOffset(NSUInteger offset, NSUInteger index);
	void setFragmentBuffer(MTLBuffer* pBuffer, NSUInteger offset, NSUInteger index);
	void setFragmentBufferOffset(NSUInteger offset, NSUInteger index);
	void setVertexTextures(MTLTexture* const* ppTextures, NSRange range);
	void setFragmentTextures(MTLTexture* const* ppTextures, NSRange range);
	void setVertexSamplerStates(MTLSamplerState* const* ppSamplers, NSRange range);
	void setFragmentSamplerStates(MTLSamplerState* const* ppSamplers, NSRange range);
	void setCullMode(MTLCullMode mode);
	void setFrontFacingWinding(MTLWinding winding);
	void setDepthStencilState(MTLDepthStencilState* pState);
	void setStencilReferenceValue(UI32 value);
	void setViewport(const MTLViewport& viewport);
	void setScissorRect(const MTLScissorRect& rect);
	void drawPrimitives(MTLPrimitiveType type, NSUInteger vertexStart, NSUInteger vertexCount);
	void drawIndexedPrimitives(MTLPrimitiveType type, NSUInteger indexCount, MTLIndexType indexType,
		MTLBuffer* pIndexBuffer, NSUInteger indexBufferOffset);
};

class MTLBlitCommandEncoder : public MTLCommandEncoder {
public:
	explicit MTLBlitCommandEncoder(MTLCommandBuffer* pBuffer) : MTLCommandEncoder("blit", pBuffer) {}
	void generateMipmapsForTexture(MTLTexture* pTexture);
};

class MTLCommandBuffer : public MTLObject {
public:
	explicit MTLCommandBuffer(MTLDevice* pDevice) : MTLObject("cb"), m_pDevice(pDevice) {}

	void setLabel(const char* label);
	const String& label() const { return m_strLabel; }
	// The handler runs once, on the completion thread, after commit.
	void addCompletedHandler(std::function<void()> handler);
	void presentDrawable(CAMetalDrawable* pDrawable);
	void commit();
	bool IsCommitted() const { return m_bCommitted; }
	// Null (and a "rejected" line) while another encoder is still open or
	// after commit.
	TSmartPtr<MTLRenderCommandEncoder> renderCommandEncoderWithDescriptor(MTLRenderPassDescriptor* pPass);
	TSmartPtr<MTLBlitCommandEncoder> blitCommandEncoder();

	// The open encoder ended (called by the encoder).
	void OnEncoderEnded(MTLCommandEncoder* pEncoder);

private:
	bool CanStartEncoder(const char* selector);

	MTLDevice* m_pDevice;
	String m_strLabel;
	TArray<std::function<void()>*> m_aHandlers;
	MTLCommandEncoder* m_pOpenEncoder = nullptr;
	bool m_bCommitted = false;
};

class MTLCommandQueue : public MTLObject {
public:
	explicit MTLCommandQueue(MTLDevice* pDevice) : MTLObject("queue"), m_pDevice(pDevice) {}
	TSmartPtr<MTLCommandBuffer> commandBuffer();

private:
	MTLDevice* m_pDevice;
};

} // namespace vorn::mtl
