/*
 * Makes the objects of the Metal-like layer and writes one line to the recorder for each creation
 * or lookup, with the new object's name or nil when it is refused. Pipelines draw on functions
 * stored earlier by RegisterFunction and fetched through the library, so registration must come
 * before lookup. Completion handlers take a separate path: QueueCompletion puts them in a queue,
 * and either RunThread or PumpCompletions takes them from the front. The queue, its counters and
 * the stop flag are shared between threads under m_Mutex, which is released while a handler runs.
 */
#include "engine/platform/mtl/MTLDevice.h"

#include "engine/platform/mtl/MTLRecorder.h"

#include <chrono>
#include <cstring>

namespace vorn::mtl {

namespace {

// Arguments to the log's %llu must be exactly this type, and the width of NSUInteger depends on
// the platform, so the values are cast before they are passed.
typedef unsigned long long ULL;

// Keeps the process's device alive, since MTLCreateSystemDefaultDevice hands out only a raw
// pointer.
TSmartPtr<MTLDevice> s_spSystemDevice;

TSmartPtr<NSError> MakeError(const char* description, const char* reason, const String& info) {
	TSmartPtr<NSError> spError = new NSError;
	spError->localizedDescription = String(description);
	spError->localizedFailureReason = String(reason);
	spError->userInfo = info;
	return spError;
}

} // namespace

MTLDevice* MTLCreateSystemDefaultDevice() {
	if (!s_spSystemDevice)
		s_spSystemDevice = new MTLDevice;
	return s_spSystemDevice.Get();
}

void MTLSetSystemDefaultDevice(MTLDevice* pDevice) { s_spSystemDevice = pDevice; }

// ---- device -----------------------------------------------------------------------

MTLDevice::MTLDevice() : MTLObject("device") {}

// The thread has to be gone first: it works on this object's queue and mutex, and destroying a
// std::thread that is still joinable ends the process. The arrays hold raw pointers, so their
// elements are deleted by hand, and pointers from FindFunction, AddStructType and AddArrayType end
// here.
MTLDevice::~MTLDevice() {
	StopThread();
	for (UI32 i = 0; i < m_aFunctions.GetCount(); ++i)
		delete m_aFunctions[i];
	for (UI32 i = 0; i < m_aStructTypes.GetCount(); ++i)
		delete m_aStructTypes[i];
	for (UI32 i = 0; i < m_aArrayTypes.GetCount(); ++i)
		delete m_aArrayTypes[i];
}

// The queue keeps only a raw pointer to this device, so the device must outlive it.
TSmartPtr<MTLCommandQueue> MTLDevice::newCommandQueue() {
	TSmartPtr<MTLCommandQueue> sp = new MTLCommandQueue(this);
	Recorder().Record("newCommandQueue -> %s", sp->GetName());
	return sp;
}

TSmartPtr<MTLLibrary> MTLDevice::newDefaultLibrary() {
	TSmartPtr<MTLLibrary> sp = new MTLLibrary(this);
	Recorder().Record("newDefaultLibrary -> %s", sp->GetName());
	return sp;
}

TSmartPtr<MTLBuffer> MTLDevice::newBufferWithLength(NSUInteger length, NSUInteger options) {
	TSmartPtr<MTLBuffer> sp = new MTLBuffer(length);
	Recorder().Record("newBufferWithLength:options: %llu %llu -> %s", ULL(length), ULL(options), sp->GetName());
	return sp;
}

TSmartPtr<MTLBuffer> MTLDevice::newBufferWithBytes(const void* bytes, NSUInteger length, NSUInteger options) {
	TSmartPtr<MTLBuffer> sp = new MTLBuffer(length);
	// With null bytes or a length of 0 nothing is copied, but a buffer is still made and returned.
	if (bytes && length)
		std::memcpy(sp->contents(), bytes, length);
	Recorder().Record("newBufferWithBytes:length:options: %llu %llu -> %s", ULL(length), ULL(options), sp->GetName());
	return sp;
}

TSmartPtr<MTLTexture> MTLDevice::newTextureWithDescriptor(const MTLTextureDescriptor& d) {
	// Indexed by the numeric value of textureType, so the order of the names matters. A value of 8
	// or more is logged as "?".
	static const char* const s_apTypes[] = {"1D", "1DArray", "2D", "2DArray", "2DMS", "Cube", "CubeArray", "3D"};
	const char* type = d.textureType < 8 ? s_apTypes[d.textureType] : "?";
	const bool bSamples = d.sampleCount == 1 || d.sampleCount == 2 || d.sampleCount == 4;
	// The type and the sample count must agree: a 2DMS texture with 1 sample is refused, and so is
	// a 2D texture with 4. Counts such as 0, 3 or 8 already fail bSamples. A side of 16384 passes
	// and 16385 does not.
	const bool bMultisample = d.textureType == MTLTextureType2DMultisample;
	if (d.width == 0 || d.height == 0 || d.width > GetMaxTextureSide() || d.height > GetMaxTextureSide() ||
		!bSamples || bMultisample != (d.sampleCount > 1) || MTLPixelFormatBlock(d.pixelFormat).uiBitsPerBlock == 0 ||
		d.mipmapLevelCount == 0) {
		Recorder().Record("newTextureWithDescriptor: %s %s %llux%llu mips %llu samples %llu usage %llu storage %llu -> nil",
			type, MTLPixelFormatName(d.pixelFormat), ULL(d.width), ULL(d.height), ULL(d.mipmapLevelCount),
			ULL(d.sampleCount), ULL(d.usage), ULL(d.storageMode));
		return nullptr;
	}
	TSmartPtr<MTLTexture> sp = new MTLTexture(d);
	Recorder().Record("newTextureWithDescriptor: %s %s %llux%llu mips %llu samples %llu usage %llu storage %llu -> %s",
		type, MTLPixelFormatName(d.pixelFormat), ULL(d.width), ULL(d.height), ULL(d.mipmapLevelCount),
		ULL(d.sampleCount), ULL(d.usage), ULL(d.storageMode), sp->GetName());
	return sp;
}

TSmartPtr<MTLSamplerState> MTLDevice::newSamplerStateWithDescriptor(const MTLSamplerDescriptor& d) {
	TSmartPtr<MTLSamplerState> sp = new MTLSamplerState(d);
	Recorder().Record("newSamplerStateWithDescriptor: min %llu mag %llu mip %llu s %llu t %llu -> %s", ULL(d.minFilter),
		ULL(d.magFilter), ULL(d.mipFilter), ULL(d.sAddressMode), ULL(d.tAddressMode), sp->GetName());
	return sp;
}

TSmartPtr<MTLDepthStencilState> MTLDevice::newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor& d) {
	TSmartPtr<MTLDepthStencilState> sp = new MTLDepthStencilState(d);
	// When either face has stencil settings both are logged, each as compare/stencil fail/depth
	// fail/pass. Otherwise the stencil part is left out of the line.
	if (d.hasFrontFaceStencil || d.hasBackFaceStencil) {
		const MTLStencilDescriptor& f = d.frontFaceStencil;
		const MTLStencilDescriptor& b = d.backFaceStencil;
		Recorder().Record("newDepthStencilStateWithDescriptor: write %d compare %llu front %llu/%llu/%llu/%llu back "
						  "%llu/%llu/%llu/%llu -> %s",
			d.depthWriteEnabled ? 1 : 0, ULL(d.depthCompareFunction), ULL(f.stencilCompareFunction),
			ULL(f.stencilFailureOperation), ULL(f.depthFailureOperation), ULL(f.depthStencilPassOperation),
			ULL(b.stencilCompareFunction), ULL(b.stencilFailureOperation), ULL(b.depthFailureOperation),
			ULL(b.depthStencilPassOperation), sp->GetName());
	} else {
		Recorder().Record("newDepthStencilStateWithDescriptor: write %d compare %llu -> %s", d.depthWriteEnabled ? 1 : 0,
			ULL(d.depthCompareFunction), sp->GetName());
	}
	return sp;
}

TSmartPtr<MTLRenderPipelineState> MTLDevice::newRenderPipelineStateWithDescriptor(
	const MTLRenderPipelineDescriptor& desc, TSmartPtr<NSError>* pError) {
	// The null reflection pointer matters beyond the missing output: it selects the shorter
	// selector in the log and makes the pipelineError texts count instead of reflectionError.
	return newRenderPipelineStateWithDescriptor(desc, MTLPipelineOptionNone, nullptr, pError);
}

TSmartPtr<MTLRenderPipelineState> MTLDevice::newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& desc,
	NSUInteger options, TSmartPtr<MTLRenderPipelineReflection>* pReflection, TSmartPtr<NSError>* pError) {
	const char* selector = pReflection ? "newRenderPipelineStateWithDescriptor:options:reflection:error:"
									   : "newRenderPipelineStateWithDescriptor:error:";
	const MTLFunction* pVertex = desc.vertexFunction.Get();
	const MTLFunction* pFragment = desc.fragmentFunction.Get();
	String formats;
	for (UI32 i = 0; i < 8; ++i) {
		// Slot 0 is logged even without a format, so each line has a c0 entry. Slots 1 to 7 appear
		// only when they are in use.
		if (i > 0 && desc.colorAttachments[i].pixelFormat == MTLPixelFormatInvalid)
			continue;
		const MTLRenderPipelineColorAttachmentDescriptor& c = desc.colorAttachments[i];
		char part[96];
		snprintf(part, sizeof(part), " c%u %s", i, MTLPixelFormatName(c.pixelFormat));
		formats.Append(part);
		if (c.blendingEnabled) {
			snprintf(part, sizeof(part), " blend %llu %llu/%llu %llu/%llu", ULL(c.rgbBlendOperation),
				ULL(c.sourceRGBBlendFactor), ULL(c.destinationRGBBlendFactor), ULL(c.sourceAlphaBlendFactor),
				ULL(c.destinationAlphaBlendFactor));
			formats.Append(part);
		}
		// 0xF writes all four channels, the usual case, so only a narrower mask is logged.
		if (c.writeMask != 0xF) {
			snprintf(part, sizeof(part), " mask %llu", ULL(c.writeMask));
			formats.Append(part);
		}
	}
	// The first matching reason wins. A call with reflection looks only at the vertex function's
	// reflectionError; a call without it looks at pipelineError, vertex before fragment. A
	// function can thus be registered to fail in one kind of call and succeed in the other.
	String failure;
	if (!pVertex)
		failure = String("no vertex function");
	else if (pReflection && !pVertex->GetDesc().reflectionError.IsEmpty())
		failure = pVertex->GetDesc().reflectionError;
	else if (!pReflection && !pVertex->GetDesc().pipelineError.IsEmpty())
		failure = pVertex->GetDesc().pipelineError;
	else if (!pReflection && pFragment && !pFragment->GetDesc().pipelineError.IsEmpty())
		failure = pFragment->GetDesc().pipelineError;
	const char* vs = pVertex ? pVertex->name().GetText() : "nil";
	const char* fs = pFragment ? pFragment->name().GetText() : "nil";
	if (!failure.IsEmpty()) {
		Recorder().Record("%s %s %s%s depth %s stencil %s samples %llu -> nil", selector, vs, fs, formats.GetText(),
			MTLPixelFormatName(desc.depthAttachmentPixelFormat), MTLPixelFormatName(desc.stencilAttachmentPixelFormat),
			ULL(desc.sampleCount));
		// The error is optional and written only on failure. Success leaves *pError as it was, so
		// callers must judge by the returned pointer.
		if (pError) {
			String info;
			info.Format("{function = %s}", vs);
			*pError = MakeError(failure.GetText(), "Compiler encountered an error", info);
		}
		return nullptr;
	}
	TSmartPtr<MTLRenderPipelineState> sp = new MTLRenderPipelineState(desc);
	Recorder().Record("%s %s %s%s depth %s stencil %s samples %llu -> %s", selector, vs, fs, formats.GetText(),
		MTLPixelFormatName(desc.depthAttachmentPixelFormat), MTLPixelFormatName(desc.stencilAttachmentPixelFormat),
		ULL(desc.sampleCount), sp->GetName());
	if (pReflection) {
		TSmartPtr<MTLRenderPipelineReflection> spReflection = new MTLRenderPipelineReflection;
		// Without this option the caller still gets a reflection object, but its argument lists
		// are not filled.
		if (options & MTLPipelineOptionArgumentInfo) {
			spReflection->vertexArguments = pVertex->GetDesc().arguments;
			if (pFragment)
				spReflection->fragmentArguments = pFragment->GetDesc().arguments;
		}
		*pReflection = spReflection;
	}
	return sp;
}

bool MTLDevice::supportsFeatureSet(NSUInteger featureSet) const {
	return featureSet == MTLFeatureSet_iOS_GPUFamily1_v1 || (featureSet == MTLFeatureSet_iOS_GPUFamily2_v1 && m_bFamily2);
}

// Each entry is allocated on its own and replaced in place, so a pointer from FindFunction stays
// valid when the array grows, and shows the new contents after the same name is registered again.
void MTLDevice::RegisterFunction(const SMTLFunctionDesc& desc) {
	for (UI32 i = 0; i < m_aFunctions.GetCount(); ++i)
		if (m_aFunctions[i]->desc.name == desc.name) {
			m_aFunctions[i]->desc = desc;
			return;
		}
	SStoredFunction* pStored = new SStoredFunction;
	pStored->desc = desc;
	m_aFunctions.Add(pStored);
}

const SMTLFunctionDesc* MTLDevice::FindFunction(const char* name) const {
	for (UI32 i = 0; i < m_aFunctions.GetCount(); ++i)
		if (std::strcmp(m_aFunctions[i]->desc.name.GetText(), name) == 0)
			return &m_aFunctions[i]->desc;
	return nullptr;
}

// Stores a copy on each call without looking for an equal type, so adding the same type twice
// gives two different pointers.
const MTLStructType* MTLDevice::AddStructType(const MTLStructType& type) {
	MTLStructType* p = new MTLStructType(type);
	m_aStructTypes.Add(p);
	return p;
}

const MTLArrayType* MTLDevice::AddArrayType(const MTLArrayType& type) {
	MTLArrayType* p = new MTLArrayType(type);
	m_aArrayTypes.Add(p);
	return p;
}

TSmartPtr<MTLFunction> MTLLibrary::newFunctionWithName(const char* name) {
	// The device is asked at call time, so functions registered after the library was made are
	// found too. A null name is replaced because FindFunction passes it to strcmp.
	const SMTLFunctionDesc* pDesc = m_pDevice->FindFunction(name ? name : "");
	if (!pDesc) {
		Recorder().Record("newFunctionWithName: %s -> nil", name ? name : "");
		return nullptr;
	}
	TSmartPtr<MTLFunction> sp = new MTLFunction(pDesc);
	Recorder().Record("newFunctionWithName: %s -> %s", name, sp->GetName());
	return sp;
}

// ---- completion handlers ---------------------------------------------------------------

void MTLDevice::SetCompletion(ECompletion mode, UI32 uiDelayMicroseconds) {
	// Must come before the lock: StopThread takes the same mutex, and the thread needs it to drain
	// the queue. Handlers already queued for the thread therefore still run with the old delay.
	StopThread();
	std::lock_guard<std::mutex> lock(m_Mutex);
	m_eCompletion = mode;
	m_uiDelay = uiDelayMicroseconds;
	// The peak starts again from what is still waiting. With 2 handlers left in pump mode it
	// becomes 2, however high it was before.
	m_uiMostPending = UI32(m_Queue.size());
}

void MTLDevice::QueueCompletion(std::function<void()> handler) {
	{
		std::lock_guard<std::mutex> lock(m_Mutex);
		m_Queue.push_back(std::move(handler));
		// A buffer whose handler has started counts as completed.
		const UI32 pending = UI32(m_Queue.size());
		if (pending > m_uiMostPending)
			m_uiMostPending = pending;
		// The thread starts with the first handler that needs it, and again after StopThread,
		// whose join leaves m_Thread not joinable. The stop flag is still set from that stop and
		// must be cleared, or the new thread would leave as soon as the queue ran empty.
		if (m_eCompletion == COMPLETE_ON_THREAD && !m_Thread.joinable()) {
			m_bStop = false;
			m_Thread = std::thread(&MTLDevice::RunThread, this);
		}
	}
	m_Wake.notify_one();
}

void MTLDevice::RunThread() {
	std::unique_lock<std::mutex> lock(m_Mutex);
	for (;;) {
		// A stop request also ends the wait, but the loop returns only when the queue is empty, so
		// remaining handlers run first.
		m_Wake.wait(lock, [this] { return m_bStop || !m_Queue.empty(); });
		if (m_Queue.empty())
			return;
		// The GPU's time for the buffer, which stays pending meanwhile: frames
		// pile up behind it.
		if (m_uiDelay) {
			// Copied while the lock is held, because the sleep happens without it. The delay
			// applies to each handler: 3 queued at 1000 microseconds take at least 3 milliseconds.
			const UI32 delay = m_uiDelay;
			lock.unlock();
			std::this_thread::sleep_for(std::chrono::microseconds(delay));
			lock.lock();
		}
		std::function<void()> handler = std::move(m_Queue.front());
		m_Queue.pop_front();
		// The handler has left the queue but has not finished. This count keeps WaitForCompletions
		// from returning in between.
		++m_uiRunning;
		// Run without the lock, so that a handler can queue another one or read the counters
		// without a deadlock.
		lock.unlock();
		handler();
		lock.lock();
		--m_uiRunning;
		if (m_Queue.empty() && m_uiRunning == 0)
			m_Idle.notify_all();
	}
}

// Must not be called from a handler on the completion thread, which would then join itself.
// Without a thread it returns at once and leaves the queue untouched.
void MTLDevice::StopThread() {
	{
		std::lock_guard<std::mutex> lock(m_Mutex);
		if (!m_Thread.joinable())
			return;
		m_bStop = true;
	}
	// Notify and join happen after the lock is released, since the thread has to take the mutex to
	// see the flag and finish.
	m_Wake.notify_all();
	// The thread finishes what was committed before it stops.
	m_Thread.join();
}

// Handlers run unlocked, and one queued by a running handler is picked up by the same loop while
// the count allows. With 3 waiting, a count of 2 returns 2 and leaves 1, while the recorded peak
// stays at 3.
UI32 MTLDevice::PumpCompletions(UI32 uiCount) {
	UI32 done = 0;
	while (done < uiCount) {
		std::function<void()> handler;
		{
			std::lock_guard<std::mutex> lock(m_Mutex);
			if (m_Queue.empty())
				break;
			handler = std::move(m_Queue.front());
			m_Queue.pop_front();
		}
		handler();
		++done;
	}
	return done;
}

// Returns at once in pump mode, where nothing would signal m_Idle. A handler on the completion
// thread must not call it, as its own run keeps m_uiRunning above 0.
void MTLDevice::WaitForCompletions() {
	std::unique_lock<std::mutex> lock(m_Mutex);
	if (m_eCompletion != COMPLETE_ON_THREAD)
		return;
	m_Idle.wait(lock, [this] { return m_Queue.empty() && m_uiRunning == 0; });
}

UI32 MTLDevice::GetPendingCompletions() const {
	std::lock_guard<std::mutex> lock(m_Mutex);
	return UI32(m_Queue.size());
}

UI32 MTLDevice::GetMostPendingCompletions() const {
	std::lock_guard<std::mutex> lock(m_Mutex);
	return m_uiMostPending;
}

// ---- the layer ----------------------------------------------------------------------

TSmartPtr<CAMetalDrawable> CAMetalLayer::nextDrawable() {
	// The cast drops fractions, so a side of 0.5 becomes 0 and gives no drawable.
	const NSUInteger w = NSUInteger(drawableSize.width), h = NSUInteger(drawableSize.height);
	if (!device || !m_bAvailable || w == 0 || h == 0) {
		Recorder().Record("nextDrawable %s -> nil", GetName());
		return nullptr;
	}
	MTLTextureDescriptor desc = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(pixelFormat, w, h, false);
	desc.usage = MTLTextureUsageRenderTarget;
	desc.storageMode = MTLStorageModePrivate;
	// Built directly and not through the device, so the log shows only the nextDrawable line, and
	// the checks of newTextureWithDescriptor do not apply.
	TSmartPtr<MTLTexture> spTexture = new MTLTexture(desc);
	TSmartPtr<CAMetalDrawable> sp = new CAMetalDrawable(spTexture.Get());
	Recorder().Record("nextDrawable %s %llux%llu -> %s %s", GetName(), ULL(w), ULL(h), sp->GetName(), spTexture->GetName());
	return sp;
}

} // namespace vorn::mtl
