/*
 * Writes Metal-style rendering calls to a shared recorder as lines of text; no code here draws
 * anything. A queue makes command buffers, a buffer opens one encoder at a time, and the encoder's
 * calls are logged until it ends. The order to keep is: open an encoder, encode, end it, open the
 * next or commit. A call on an ended encoder, or one the buffer's state forbids, leaves a
 * "rejected" line and has no other effect. Completion handlers wait in the buffer and pass to the
 * device at commit.
 */
#include "engine/platform/mtl/MTLCommands.h"

#include "engine/platform/mtl/MTLDevice.h"
#include "engine/platform/mtl/MTLRecorder.h"

#include <cstdio>

namespace vorn::mtl {

namespace {

// The integer arguments are cast to this so that they match %llu whatever the width of NSUInteger
// and the enums.
typedef unsigned long long ULL;

const char* LoadName(MTLLoadAction action) {
	return action == MTLLoadActionLoad ? "load" : action == MTLLoadActionClear ? "clear" : "dontcare";
}

const char* StoreName(MTLStoreAction action) {
	// The default also takes in values without a case of their own, so the log gets a word for any
	// action.
	switch (action) {
	case MTLStoreActionStore: return "store";
	case MTLStoreActionMultisampleResolve: return "resolve";
	case MTLStoreActionStoreAndMultisampleResolve: return "store+resolve";
	default: return "dontcare";
	}
}

// Adds one attachment to the line, for example " c0=tex#1>tex#2 clear/resolve", where the name
// after ">" is the resolve target. The texture is dereferenced unchecked, so callers must skip
// attachments without one, as Describe does.
void AppendAttachment(String& text, const char* label, const MTLRenderPassAttachmentDescriptor& a) {
	char part[160];
	snprintf(part, sizeof(part), " %s=%s", label, a.texture->GetName());
	text.Append(part);
	if (a.resolveTexture) {
		snprintf(part, sizeof(part), ">%s", a.resolveTexture->GetName());
		text.Append(part);
	}
	// The first slice of the top level is the common case and stays unwritten; if either number is
	// not zero, both are shown.
	if (a.slice || a.level) {
		snprintf(part, sizeof(part), "[slice %llu level %llu]", ULL(a.slice), ULL(a.level));
		text.Append(part);
	}
	snprintf(part, sizeof(part), " %s/%s", LoadName(a.loadAction), StoreName(a.storeAction));
	text.Append(part);
}

// Texture and sampler lists of one ranged call, as "tex#1,tex#2".
template <class T>
void RecordRange(const char* selector, T* const* ppObjects, NSRange range) {
	// The array starts at the first bound object, not at slot 0: with location 2 and length 3,
	// ppObjects[0] to ppObjects[2] are listed and the slots read "2-4".
	String list;
	for (NSUInteger i = 0; i < range.length; ++i) {
		if (i)
			list.Append(",");
		list.Append(NameOf(ppObjects[i]));
	}
	Recorder().Record("%s %llu-%llu %s", selector, ULL(range.location), ULL(range.location + range.length - 1),
		list.GetText());
}

} // namespace

// Builds the pass's part of the encoder line: its name, then colour, depth and stencil attachments
// in that order, leaving out those without a texture. A clear value follows only where the load
// action is a clear, since no other action uses it. A colour target cleared to opaque black gives
// " c0=tex#1 clear/store (0,0,0,1)".
String MTLRenderPassDescriptor::Describe() const {
	String text;
	text.Append(GetName());
	char part[160];
	for (UI32 i = 0; i < MAX_COLOR_ATTACHMENTS; ++i) {
		const MTLRenderPassColorAttachmentDescriptor& c = colorAttachments[i];
		if (!c.texture)
			continue;
		// The buffer carries the label into AppendAttachment, which formats in a buffer of its
		// own; it is free for the clear colour only after that call.
		snprintf(part, sizeof(part), "c%u", i);
		AppendAttachment(text, part, c);
		if (c.loadAction == MTLLoadActionClear) {
			snprintf(part, sizeof(part), " (%g,%g,%g,%g)", c.clearColor.red, c.clearColor.green, c.clearColor.blue,
				c.clearColor.alpha);
			text.Append(part);
		}
	}
	if (depthAttachment.texture) {
		AppendAttachment(text, "depth", depthAttachment);
		if (depthAttachment.loadAction == MTLLoadActionClear) {
			snprintf(part, sizeof(part), " %g", depthAttachment.clearDepth);
			text.Append(part);
		}
	}
	if (stencilAttachment.texture) {
		AppendAttachment(text, "stencil", stencilAttachment);
		if (stencilAttachment.loadAction == MTLLoadActionClear) {
			snprintf(part, sizeof(part), " %u", stencilAttachment.clearStencil);
			text.Append(part);
		}
	}
	return text;
}

// ---- encoders ------------------------------------------------------------------------

MTLCommandEncoder::MTLCommandEncoder(const char* kind, MTLCommandBuffer* pBuffer)
	: MTLObject(kind), m_spBuffer(pBuffer) {}

MTLCommandEncoder::~MTLCommandEncoder() {
	// An encoder let go without endEncoding no longer blocks its buffer.
	m_spBuffer->OnEncoderEnded(this);
}

// The gate in front of every encoder call: once the encoder has ended, the call is logged as
// rejected and the caller must do nothing more.
bool MTLCommandEncoder::CanEncode(const char* selector) {
	if (!m_bEnded)
		return true;
	Recorder().Record("rejected %s on ended %s", selector, GetName());
	return false;
}

void MTLCommandEncoder::endEncoding() {
	// A second endEncoding is caught here, so it is logged as rejected and does not reach the
	// buffer again.
	if (!CanEncode("endEncoding"))
		return;
	Recorder().Record("endEncoding %s", GetName());
	m_bEnded = true;
	m_spBuffer->OnEncoderEnded(this);
}

void MTLRenderCommandEncoder::setRenderPipelineState(MTLRenderPipelineState* pState) {
	if (!CanEncode("setRenderPipelineState:"))
		return;
	// Counted after the gate, so rejected calls stay out of the total; setting the same state
	// twice counts twice.
	Recorder().CountPipelineStateSet();
	Recorder().Record("setRenderPipelineState: %s", NameOf(pState));
}

// No binding is remembered between calls, so a repeated one is logged again just like the first.
void MTLRenderCommandEncoder::setVertexBuffer(MTLBuffer* pBuffer, NSUInteger offset, NSUInteger index) {
	if (CanEncode("setVertexBuffer:offset:atIndex:"))
		Recorder().Record("setVertexBuffer:offset:atIndex: %s %llu %llu", NameOf(pBuffer), ULL(offset), ULL(index));
}

void MTLRenderCommandEncoder::setVertexBufferOffset(NSUInteger offset, NSUInteger index) {
	if (CanEncode("setVertexBufferOffset:atIndex:"))
		Recorder().Record("setVertexBufferOffset:atIndex: %llu %llu", ULL(offset), ULL(index));
}

void MTLRenderCommandEncoder::setFragmentBuffer(MTLBuffer* pBuffer, NSUInteger offset, NSUInteger index) {
	if (CanEncode("setFragmentBuffer:offset:atIndex:"))
		Recorder().Record("setFragmentBuffer:offset:atIndex: %s %llu %llu", NameOf(pBuffer), ULL(offset), ULL(index));
}

void MTLRenderCommandEncoder::setFragmentBufferOffset(NSUInteger offset, NSUInteger index) {
	if (CanEncode("setFragmentBufferOffset:atIndex:"))
		Recorder().Record("setFragmentBufferOffset:atIndex: %llu %llu", ULL(offset), ULL(index));
}

void MTLRenderCommandEncoder::setVertexTextures(MTLTexture* const* ppTextures, NSRange range) {
	if (CanEncode("setVertexTextures:withRange:"))
		RecordRange("setVertexTextures:withRange:", ppTextures, range);
}

void MTLRenderCommandEncoder::setFragmentTextures(MTLTexture* const* ppTextures, NSRange range) {
	if (CanEncode("setFragmentTextures:withRange:"))
		RecordRange("setFragmentTextures:withRange:", ppTextures, range);
}

void MTLRenderCommandEncoder::setVertexSamplerStates(MTLSamplerState* const* ppSamplers, NSRange range) {
	if (CanEncode("setVertexSamplerStates:withRange:"))
		RecordRange("setVertexSamplerStates:withRange:", ppSamplers, range);
}

void MTLRenderCommandEncoder::setFragmentSamplerStates(MTLSamplerState* const* ppSamplers, NSRange range) {
	if (CanEncode("setFragmentSamplerStates:withRange:"))
		RecordRange("setFragmentSamplerStates:withRange:", ppSamplers, range);
}

void MTLRenderCommandEncoder::setCullMode(MTLCullMode mode) {
	if (CanEncode("setCullMode:"))
		Recorder().Record("setCullMode: %llu", ULL(mode));
}

void MTLRenderCommandEncoder::setFrontFacingWinding(MTLWinding winding) {
	if (CanEncode("setFrontFacingWinding:"))
		Recorder().Record("setFrontFacingWinding: %llu", ULL(winding));
}

void MTLRenderCommandEncoder::setDepthStencilState(MTLDepthStencilState* pState) {
	if (CanEncode("setDepthStencilState:"))
		Recorder().Record("setDepthStencilState: %s", NameOf(pState));
}

void MTLRenderCommandEncoder::setStencilReferenceValue(UI32 value) {
	if (CanEncode("setStencilReferenceValue:"))
		Recorder().Record("setStencilReferenceValue: %u", value);
}

void MTLRenderCommandEncoder::setViewport(const MTLViewport& v) {
	// %g drops trailing zeros, so a width of 1280.0 reads "1280", and it keeps six significant
	// digits.
	if (CanEncode("setViewport:"))
		Recorder().Record("setViewport: %g %g %g %g %g %g", v.originX, v.originY, v.width, v.height, v.znear, v.zfar);
}

void MTLRenderCommandEncoder::setScissorRect(const MTLScissorRect& r) {
	if (CanEncode("setScissorRect:"))
		Recorder().Record("setScissorRect: %llu %llu %llu %llu", ULL(r.x), ULL(r.y), ULL(r.width), ULL(r.height));
}

void MTLRenderCommandEncoder::drawPrimitives(MTLPrimitiveType type, NSUInteger vertexStart, NSUInteger vertexCount) {
	if (CanEncode("drawPrimitives:vertexStart:vertexCount:"))
		Recorder().Record(
			"drawPrimitives:vertexStart:vertexCount: %llu %llu %llu", ULL(type), ULL(vertexStart), ULL(vertexCount));
}

void MTLRenderCommandEncoder::drawIndexedPrimitives(MTLPrimitiveType type, NSUInteger indexCount,
	MTLIndexType indexType, MTLBuffer* pIndexBuffer, NSUInteger indexBufferOffset) {
	if (CanEncode("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:"))
		Recorder().Record("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset: %llu %llu %llu %s %llu",
			ULL(type), ULL(indexCount), ULL(indexType), NameOf(pIndexBuffer), ULL(indexBufferOffset));
}

// Logs the request only; the texture is left as it was.
void MTLBlitCommandEncoder::generateMipmapsForTexture(MTLTexture* pTexture) {
	if (CanEncode("generateMipmapsForTexture:"))
		Recorder().Record("generateMipmapsForTexture: %s", NameOf(pTexture));
}

// ---- command buffers -------------------------------------------------------------------

void MTLCommandBuffer::setLabel(const char* label) {
	m_strLabel = String(label);
	Recorder().Record("setLabel: %s %s", GetName(), label);
}

void MTLCommandBuffer::addCompletedHandler(std::function<void()> handler) {
	// Commit has already handed the handlers over, so one added later would never be passed on.
	if (m_bCommitted) {
		Recorder().Record("rejected addCompletedHandler: on committed %s", GetName());
		return;
	}
	Recorder().Record("addCompletedHandler: %s", GetName());
	// The list owns this heap copy until commit moves its content out and deletes it.
	m_aHandlers.Add(new std::function<void()>(std::move(handler)));
}

// Only the log learns of the drawable; commit does nothing further with it.
void MTLCommandBuffer::presentDrawable(CAMetalDrawable* pDrawable) {
	if (m_bCommitted) {
		Recorder().Record("rejected presentDrawable: on committed %s", GetName());
		return;
	}
	Recorder().Record("presentDrawable: %s %s", GetName(), NameOf(pDrawable));
}

void MTLCommandBuffer::commit() {
	// An open encoder blocks the commit but loses nothing: the handlers stay in the list, and
	// commit can be called again once the encoder has ended.
	if (m_bCommitted || m_pOpenEncoder) {
		Recorder().Record("rejected commit %s", GetName());
		return;
	}
	Recorder().Record("commit %s", GetName());
	m_bCommitted = true;
	for (UI32 i = 0; i < m_aHandlers.GetCount(); ++i) {
		// Handlers go to the device in the order they were added. Each is moved out before its
		// emptied heap object is deleted, and the list is cleared afterwards so that no deleted
		// pointer stays in it.
		m_pDevice->QueueCompletion(std::move(*m_aHandlers[i]));
		delete m_aHandlers[i];
	}
	m_aHandlers.RemoveAll();
}

// An encoder may start only on an uncommitted buffer with no other encoder open; the rejected line
// says which of the two conditions failed.
bool MTLCommandBuffer::CanStartEncoder(const char* selector) {
	if (!m_bCommitted && !m_pOpenEncoder)
		return true;
	Recorder().Record("rejected %s on %s %s", selector, m_bCommitted ? "committed" : "busy", GetName());
	return false;
}

TSmartPtr<MTLRenderCommandEncoder> MTLCommandBuffer::renderCommandEncoderWithDescriptor(MTLRenderPassDescriptor* pPass) {
	// A null pass returns before CanStartEncoder is asked, so it leaves no line in the log.
	if (!pPass || !CanStartEncoder("renderCommandEncoderWithDescriptor:"))
		return nullptr;
	TSmartPtr<MTLRenderCommandEncoder> spEncoder = new MTLRenderCommandEncoder(this);
	// The pass is written out as it stands now, so changing the descriptor later does not alter
	// this line.
	Recorder().Record("renderCommandEncoderWithDescriptor: %s %s -> %s", GetName(), pPass->Describe().GetText(),
		spEncoder->GetName());
	// The buffer notes the encoder without keeping it alive: the caller holds it, and its
	// destructor clears this note if endEncoding was never called.
	m_pOpenEncoder = spEncoder.Get();
	return spEncoder;
}

TSmartPtr<MTLBlitCommandEncoder> MTLCommandBuffer::blitCommandEncoder() {
	if (!CanStartEncoder("blitCommandEncoder"))
		return nullptr;
	TSmartPtr<MTLBlitCommandEncoder> spEncoder = new MTLBlitCommandEncoder(this);
	Recorder().Record("blitCommandEncoder %s -> %s", GetName(), spEncoder->GetName());
	m_pOpenEncoder = spEncoder.Get();
	return spEncoder;
}

// Reached twice for an encoder that was ended and then destroyed. The comparison matters the
// second time: if A ended, B was opened and A is then released, B must remain the open encoder.
void MTLCommandBuffer::OnEncoderEnded(MTLCommandEncoder* pEncoder) {
	if (m_pOpenEncoder == pEncoder)
		m_pOpenEncoder = nullptr;
}

// Each call makes a fresh buffer and leaves it to the caller. It is given the device because
// commit queues the completion handlers there.
TSmartPtr<MTLCommandBuffer> MTLCommandQueue::commandBuffer() {
	TSmartPtr<MTLCommandBuffer> spBuffer = new MTLCommandBuffer(m_pDevice);
	Recorder().Record("commandBuffer %s -> %s", GetName(), spBuffer->GetName());
	return spBuffer;
}

} // namespace vorn::mtl
