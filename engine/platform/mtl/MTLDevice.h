/*
 * MTLDevice.h: the device of the Metal-like layer, and the layer that
 * stands for the view's CAMetalLayer. The device makes queues, buffers,
 * textures, states and pipelines, holds the default library's registered
 * functions, and carries the facts the engine's Metal code branches on (GPU
 * family 2 support, the OS version). It also runs the completion handlers
 * of committed command buffers: on its completion thread (optionally after
 * a delay, so that frames pile up) or only when a test pumps them.
 * MTLCreateSystemDefaultDevice answers the process's device; a test replaces
 * it with MTLSetSystemDefaultDevice. Main thread, except the handlers.
 */
#pragma once

#include "engine/platform/mtl/MTLCommands.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vorn::mtl {

class MTLDevice : public MTLObject {
public:
	enum ECompletion {
		COMPLETE_ON_THREAD, // the completion thread runs handlers as they come
		COMPLETE_ON_PUMP,   // handlers wait for PumpCompletions
	};

	MTLDevice();
	~MTLDevice() override;

	TSmartPtr<MTLCommandQueue> newCommandQueue();
	TSmartPtr<MTLLibrary> newDefaultLibrary();
	TSmartPtr<MTLBuffer> newBufferWithLength(NSUInteger length, NSUInteger options);
	TSmartPtr<MTLBuffer> newBufferWithBytes(const void* bytes, NSUInteger length, NSUInteger options);
	// Null for a size of 0 or above the largest side, or a sample count
	// the device cannot render with.
	TSmartPtr<MTLTexture> newTextureWithDescriptor(const MTLTextureDescriptor& desc);
	TSmartPtr<MTLSamplerState> newSamplerStateWithDescriptor(const MTLSamplerDescriptor& desc);
	TSmartPtr<MTLDepthStencilState> newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor& desc);
	// Null with an error for a descriptor without vertex function or with
	// a function registered to fail.
	TSmartPtr<MTLRenderPipelineState> newRenderPipelineStateWithDescriptor(
		const MTLRenderPipelineDescriptor& desc, TSmartPtr<NSError>* pError);
	TSmartPtr<MTLRenderPipelineState> newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& desc,
		NSUInteger options, TSmartPtr<MTLRenderPipelineReflection>* pReflection, TSmartPtr<NSError>* pError);
	bool supportsFeatureSet(NSUInteger featureSet) const;

	// ---- what a test or the program sets up ------------------------------
	void SetGPUFamily2(bool bSupported) { m_bFamily2 = bSupported; }
	void SetOSVersion(UI32 uiMajor) { m_uiOSVersion = uiMajor; }
	UI32 GetOSVersion() const { return m_uiOSVersion; }
	bool IsOSVersionAtLeast(UI32 uiMajor) const { return m_uiOSVersion >= uiMajor; }
	NSUInteger GetMaxTextureSide() const { return 16384; }
	// The default library's functions; a later one of the same name replaces it.
	void RegisterFunction(const SMTLFunctionDesc& desc);
	const SMTLFunctionDesc* FindFunction(const char* name) const;
	// Struct and array types of reflection, kept for the device's life.
	const MTLStructType* AddStructType(const MTLStructType& type);
	const MTLArrayType* AddArrayType(const MTLArrayType& type);

	// ---- completion handlers ----------------------------------------------
	void SetCompletion(ECompletion mode, UI32 uiDelayMicroseconds = 0);
	// Hands a committed buffer's handlers over (command buffers call it).
	void QueueCompletion(std::function<void()> handler);
	// Runs up to count waiting handlers on the calling thread; their number.
	UI32 PumpCompletions(UI32 uiCount = 0xFFFFFFFF);
	// Blocks until no handler waits or runs (the completion thread's mode).
	void WaitForCompletions();
	// Buffers committed with handlers that have not completed yet, and the
	// most there ever were at once.
	UI32 GetPendingCompletions() const;
	UI32 GetMostPendingCompletions() const;

private:
	void RunThread();
	void StopThread();

	struct SStoredFunction {
		SMTLFunctionDesc desc;
	};
	TArray<SStoredFunction*> m_aFunctions;
	TArray<MTLStructType*> m_aStructTypes;
	TArray<MTLArrayType*> m_aArrayTypes;
	bool m_bFamily2 = true;
	UI32 m_uiOSVersion = 12;

	mutable std::mutex m_Mutex;
	std::condition_variable m_Wake;
	std::condition_variable m_Idle;
	std::deque<std::function<void()>> m_Queue;
	std::thread m_Thread;
	ECompletion m_eCompletion = COMPLETE_ON_THREAD;
	UI32 m_uiDelay = 0;
	UI32 m_uiRunning = 0;
	UI32 m_uiMostPending = 0;
	bool m_bStop = false;
};

// The process's device; made on first use.
MTLDevice* MTLCreateSystemDefaultDevice();
// Replaces it (null: a new one is made on next use).
void MTLSetSystemDefaultDevice(MTLDevice* pDevice);

// A drawable: one screen image of the layer.
class CAMetalDrawable : public MTLObject {
public:
	explicit CAMetalDrawable(MTLTexture* pTexture) : MTLObject("drawable"), m_spTexture(pTexture) {}
	MTLTexture* texture() const { return m_spTexture.Get(); }

private:
	TSmartPtr<MTLTexture> m_spTexture;
};

// The view's layer: hands out a drawable of its drawable size per frame.
class CAMetalLayer : public MTLObject {
public:
	CAMetalLayer() : MTLObject("layer") {}

	TSmartPtr<MTLDevice> device;
	bool opaque = false;
	bool framebufferOnly = true;
	MTLPixelFormat pixelFormat = MTLPixelFormatBGRA8Unorm;
	CGSize drawableSize {0, 0};

	// Null without a device, with an empty size, or while the test holds
	// the layer's drawables back.
	TSmartPtr<CAMetalDrawable> nextDrawable();
	void SetDrawablesAvailable(bool bAvailable) { m_bAvailable = bAvailable; }

private:
	bool m_bAvailable = true;
};

} // namespace vorn::mtl
