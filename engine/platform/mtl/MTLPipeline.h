/*
 * MTLPipeline.h: shader functions and pipelines of the Metal-like layer.
 * There are no Metal sources on this platform: the default library holds
 * the functions that were registered with the device by name (tests, the
 * program's recording mode), each with its kind, its vertex attributes and
 * the argument reflection a pipeline made with reflection reports. Pipeline
 * states are made from descriptors; a function registered with an error
 * text makes that creation fail with the error, as a real compiler would.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/platform/mtl/MTLResources.h"

namespace vorn::mtl {

// An error object: what failed and why.
class NSError : public CRefObject {
public:
	String localizedDescription;
	String localizedFailureReason;
	String userInfo;
};

struct MTLVertexAttribute {
	String name;
	NSUInteger attributeIndex = 0;
};

struct MTLStructType;
struct MTLArrayType;

struct MTLStructMember {
	String name;
	NSUInteger offset = 0;
	MTLDataType dataType = MTLDataTypeNone;
	// For dataType struct and array; shared, never changed after registration.
	const MTLStructType* structType = nullptr;
	const MTLArrayType* arrayType = nullptr;
};

struct MTLStructType {
	TArray<MTLStructMember> members;
};

struct MTLArrayType {
	NSUInteger arrayLength = 0;
	MTLDataType elementType = MTLDataTypeNone;
};

struct MTLArgument {
	String name;
	MTLArgumentType type = MTLArgumentTypeBuffer;
	NSUInteger index = 0;
	// Buffers.
	MTLDataType bufferDataType = MTLDataTypeNone;
	const MTLStructType* bufferStructType = nullptr;
	NSUInteger bufferDataSize = 0;
	// Textures.
	MTLTextureType textureType = MTLTextureType2D;
};

// What a test or the program registers for one function of the default library.
struct SMTLFunctionDesc {
	String name;
	MTLFunctionType functionType = MTLFunctionTypeVertex;
	TArray<MTLVertexAttribute> vertexAttributes;
	TArray<MTLArgument> arguments;
	// Non-empty: making a pipeline with reflection over this function fails so.
	String reflectionError;
	// Non-empty: making a pipeline state (without reflection) with this
	// function fails so.
	String pipelineError;
};

class MTLFunction : public MTLObject {
public:
	explicit MTLFunction(const SMTLFunctionDesc* pDesc) : MTLObject("fn"), m_pDesc(pDesc) {}
	const String& name() const { return m_pDesc->name; }
	MTLFunctionType functionType() const { return m_pDesc->functionType; }
	const TArray<MTLVertexAttribute>& vertexAttributes() const { return m_pDesc->vertexAttributes; }
	const SMTLFunctionDesc& GetDesc() const { return *m_pDesc; }

private:
	const SMTLFunctionDesc* m_pDesc;
};

class MTLDevice;

class MTLLibrary : public MTLObject {
public:
	explicit MTLLibrary(MTLDevice* pDevice) : MTLObject("lib"), m_pDevice(pDevice) {}
	// A new function object, or null when the library has no such name.
	TSmartPtr<MTLFunction> newFunctionWithName(const char* name);

private:
	MTLDevice* m_pDevice;
};

struct MTLVertexAttributeDescriptor {
	MTLVertexFormat format = MTLVertexFormatInvalid;
	NSUInteger offset = 0;
	NSUInteger bufferIndex = 0;
};
struct MTLVertexBufferLayoutDescriptor {
	NSUInteger stride = 0;
	MTLVertexStepFunction stepFunction = MTLVertexStepFunctionPerVertex;
	NSUInteger stepRate = 1;
};
struct MTLVertexDescriptor {
	static constexpr UI32 MAX_ATTRIBUTES = 31;
	static constexpr UI32 MAX_LAYOUTS = 31;
	MTLVertexAttributeDescriptor attributes[MAX_ATTRIBUTES];
	MTLVertexBufferLayoutDescriptor layouts[MAX_LAYOUTS];
	void reset() { *this = MTLVertexDescriptor(); }
};

struct MTLRenderPipelineColorAttachmentDescriptor {
	MTLPixelFormat pixelFormat = MTLPixelFormatInvalid;
	bool blendingEnabled = false;
	NSUInteger writeMask = 0xF;
	MTLBlendOperation rgbBlendOperation = MTLBlendOperationAdd;
	MTLBlendOperation alphaBlendOperation = MTLBlendOperationAdd;
	MTLBlendFactor sourceRGBBlendFactor = MTLBlendFactorOne;
	MTLBlendFactor destinationRGBBlendFactor = MTLBlendFactorZero;
	MTLBlendFactor sourceAlphaBlendFactor = MTLBlendFactorOne;
	MTLBlendFactor destinationAlphaBlendFactor = MTLBlendFactorZero;
};

struct MTLRenderPipelineDescriptor {
	String label;
	TSmartPtr<MTLFunction> vertexFunction;
	TSmartPtr<MTLFunction> fragmentFunction;
	MTLVertexDescriptor vertexDescriptor;
	MTLRenderPipelineColorAttachmentDescriptor colorAttachments[8];
	MTLPixelFormat depthAttachmentPixelFormat = MTLPixelFormatInvalid;
	MTLPixelFormat stencilAttachmentPixelFormat = MTLPixelFormatInvalid;
	NSUInteger sampleCount = 1;
};

class MTLRenderPipelineReflection : public CRefObject {
public:
	TArray<MTLArgument> vertexArguments;
	TArray<MTLArgument> fragmentArguments;
};

class MTLRenderPipelineState : public MTLObject {
public:
	explicit MTLRenderPipelineState(const MTLRenderPipelineDescriptor& desc) : MTLObject("pso"), m_Desc(desc) {}
	// What it was made from (tests read the formats and blend set-up).
	const MTLRenderPipelineDescriptor& GetDescriptor() const { return m_Desc; }

private:
	MTLRenderPipelineDescriptor m_Desc;
};

} // namespace vorn::mtl
