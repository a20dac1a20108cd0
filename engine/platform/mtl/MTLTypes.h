/*
 * MTLTypes.h: the enumerations and plain records of the Metal-like layer
 * (vorn::mtl) that stands in for Apple's Metal and QuartzCore on this
 * platform: pixel formats, actions, storage, usage, primitive and vertex
 * formats, compare functions and the small geometry records. The values the
 * engine's Metal code relies on are the ones it names; the rest are ours.
 * Written from what the engine's Metal back end and view call, nothing more.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn::mtl {

typedef UI64 NSUInteger;
typedef I64 NSInteger;

enum MTLPixelFormat : NSUInteger {
	MTLPixelFormatInvalid = 0,
	MTLPixelFormatR8Unorm = 10,
	MTLPixelFormatR8Unorm_sRGB = 11,
	MTLPixelFormatR16Uint = 23,
	MTLPixelFormatR16Sint = 24,
	MTLPixelFormatRG8Unorm = 30,
	MTLPixelFormatRG8Unorm_sRGB = 31,
	MTLPixelFormatB5G6R5Unorm = 40,
	MTLPixelFormatA1BGR5Unorm = 41,
	MTLPixelFormatABGR4Unorm = 42,
	MTLPixelFormatR32Float = 55,
	MTLPixelFormatRGBA8Unorm = 70,
	MTLPixelFormatRGBA8Unorm_sRGB = 71,
	MTLPixelFormatBGRA8Unorm = 80,
	MTLPixelFormatBGRA8Unorm_sRGB = 81,
	MTLPixelFormatRGB10A2Unorm = 90,
	MTLPixelFormatRGBA16Float = 115,
	MTLPixelFormatPVRTC_RGB_2BPP = 160,
	MTLPixelFormatPVRTC_RGB_2BPP_sRGB = 161,
	MTLPixelFormatPVRTC_RGB_4BPP = 162,
	MTLPixelFormatPVRTC_RGB_4BPP_sRGB = 163,
	MTLPixelFormatPVRTC_RGBA_2BPP = 164,
	MTLPixelFormatPVRTC_RGBA_2BPP_sRGB = 165,
	MTLPixelFormatPVRTC_RGBA_4BPP = 166,
	MTLPixelFormatPVRTC_RGBA_4BPP_sRGB = 167,
	MTLPixelFormatEAC_RGBA8 = 178,
	MTLPixelFormatEAC_RGBA8_sRGB = 179,
	MTLPixelFormatETC2_RGB8 = 180,
	MTLPixelFormatETC2_RGB8_sRGB = 181,
	MTLPixelFormatETC2_RGB8A1 = 182,
	MTLPixelFormatETC2_RGB8A1_sRGB = 183,
	// The fourteen ASTC footprints in the order 4x4, 5x4, 5x5, 6x5, 6x6, 8x5,
	// 8x6, 8x8, 10x5, 10x6, 10x8, 10x10, 12x10, 12x12: sRGB from 186, LDR from 204.
	MTLPixelFormatASTC_4x4_sRGB = 186,
	MTLPixelFormatASTC_4x4_LDR = 204,
	MTLPixelFormatDepth32Float = 252,
	MTLPixelFormatStencil8 = 253,
	MTLPixelFormatDepth32Float_Stencil8 = 260,
	MTLPixelFormatBGR10_XR = 554,
	MTLPixelFormatBGR10_XR_sRGB = 555,
};

// The footprint of ASTC format i (0..13) of the list above.
void MTLASTCFootprint(UI32 i, UI32& uiWidth, UI32& uiHeight);

// Storage of one pixel format: bits per block and the block's size in
// pixels (1 x 1 for uncompressed formats); 0 bits for an unknown format.
struct SMTLFormatBlock {
	UI32 uiBitsPerBlock;
	UI32 uiBlockWidth;
	UI32 uiBlockHeight;
};
SMTLFormatBlock MTLPixelFormatBlock(MTLPixelFormat format);
// Bytes of a width x height image of the format (whole blocks; PVRTC at
// least 16 x 8 or 8 x 8 pixels, as the hardware stores it).
UI64 MTLPixelFormatImageSize(MTLPixelFormat format, UI32 uiWidth, UI32 uiHeight);
const char* MTLPixelFormatName(MTLPixelFormat format);

enum MTLLoadAction : NSUInteger { MTLLoadActionDontCare = 0, MTLLoadActionLoad = 1, MTLLoadActionClear = 2 };
enum MTLStoreAction : NSUInteger {
	MTLStoreActionDontCare = 0,
	MTLStoreActionStore = 1,
	MTLStoreActionMultisampleResolve = 2,
	MTLStoreActionStoreAndMultisampleResolve = 3,
};
enum MTLStorageMode : NSUInteger {
	MTLStorageModeShared = 0,
	MTLStorageModeManaged = 1,
	MTLStorageModePrivate = 2,
	MTLStorageModeMemoryless = 3,
};
enum MTLTextureUsage : NSUInteger {
	MTLTextureUsageUnknown = 0,
	MTLTextureUsageShaderRead = 1,
	MTLTextureUsageShaderWrite = 2,
	MTLTextureUsageRenderTarget = 4,
};
enum MTLTextureType : NSUInteger {
	MTLTextureType1D = 0,
	MTLTextureType1DArray = 1,
	MTLTextureType2D = 2,
	MTLTextureType2DArray = 3,
	MTLTextureType2DMultisample = 4,
	MTLTextureTypeCube = 5,
	MTLTextureTypeCubeArray = 6,
	MTLTextureType3D = 7,
};
enum MTLPrimitiveType : NSUInteger {
	MTLPrimitiveTypePoint = 0,
	MTLPrimitiveTypeLine = 1,
	MTLPrimitiveTypeLineStrip = 2,
	MTLPrimitiveTypeTriangle = 3,
	MTLPrimitiveTypeTriangleStrip = 4,
};
enum MTLIndexType : NSUInteger { MTLIndexTypeUInt16 = 0, MTLIndexTypeUInt32 = 1 };
enum MTLCullMode : NSUInteger { MTLCullModeNone = 0, MTLCullModeFront = 1, MTLCullModeBack = 2 };
enum MTLWinding : NSUInteger { MTLWindingClockwise = 0, MTLWindingCounterClockwise = 1 };
// Compare functions 0..7 and stencil operations 0..7 keep the engine's numbering.
typedef NSUInteger MTLCompareFunction;
typedef NSUInteger MTLStencilOperation;
enum MTLSamplerMinMagFilter : NSUInteger { MTLSamplerMinMagFilterNearest = 0, MTLSamplerMinMagFilterLinear = 1 };
enum MTLSamplerMipFilter : NSUInteger {
	MTLSamplerMipFilterNotMipmapped = 0,
	MTLSamplerMipFilterNearest = 1,
	MTLSamplerMipFilterLinear = 2,
};
enum MTLSamplerAddressMode : NSUInteger { MTLSamplerAddressModeClampToEdge = 0, MTLSamplerAddressModeRepeat = 2 };
enum MTLVertexStepFunction : NSUInteger { MTLVertexStepFunctionConstant = 0, MTLVertexStepFunctionPerVertex = 1 };
enum MTLVertexFormat : NSUInteger {
	MTLVertexFormatInvalid = 0,
	MTLVertexFormatUChar4 = 3,
	MTLVertexFormatUChar4Normalized = 9,
	MTLVertexFormatFloat2 = 29,
	MTLVertexFormatFloat3 = 30,
	MTLVertexFormatInt2 = 33,
	MTLVertexFormatInt3 = 34,
	MTLVertexFormatInt1010102Normalized = 40,
};
enum MTLBlendFactor : NSUInteger {
	MTLBlendFactorZero = 0,
	MTLBlendFactorOne = 1,
	MTLBlendFactorSourceColor = 2,
	MTLBlendFactorOneMinusSourceColor = 3,
	MTLBlendFactorSourceAlpha = 4,
	MTLBlendFactorOneMinusSourceAlpha = 5,
	MTLBlendFactorDestinationColor = 6,
};
enum MTLBlendOperation : NSUInteger {
	MTLBlendOperationAdd = 0,
	MTLBlendOperationSubtract = 1,
	MTLBlendOperationReverseSubtract = 2,
	MTLBlendOperationMin = 3,
	MTLBlendOperationMax = 4,
};
enum MTLFunctionType : NSUInteger { MTLFunctionTypeVertex = 1, MTLFunctionTypeFragment = 2, MTLFunctionTypeKernel = 3 };
enum MTLArgumentType : NSUInteger {
	MTLArgumentTypeBuffer = 0,
	MTLArgumentTypeThreadgroupMemory = 1,
	MTLArgumentTypeTexture = 2,
	MTLArgumentTypeSampler = 3,
};
// Data types of reflection: the order of the engine's shader variable codes.
enum MTLDataType : NSUInteger {
	MTLDataTypeNone = 0,
	MTLDataTypeStruct = 1,
	MTLDataTypeArray = 2,
	MTLDataTypeFloat = 3,
	MTLDataTypeFloat2,
	MTLDataTypeFloat3,
	MTLDataTypeFloat4,
	MTLDataTypeFloat2x2,
	MTLDataTypeFloat2x3,
	MTLDataTypeFloat2x4,
	MTLDataTypeFloat3x2,
	MTLDataTypeFloat3x3,
	MTLDataTypeFloat3x4,
	MTLDataTypeFloat4x2,
	MTLDataTypeFloat4x3,
	MTLDataTypeFloat4x4,
	MTLDataTypeHalf,
	MTLDataTypeHalf2,
	MTLDataTypeHalf3,
	MTLDataTypeHalf4,
	MTLDataTypeInt = 29,
	MTLDataTypeInt2,
	MTLDataTypeInt3,
	MTLDataTypeInt4,
	MTLDataTypeUInt,
	MTLDataTypeUInt2,
	MTLDataTypeUInt3,
	MTLDataTypeUInt4,
	MTLDataTypeShort,
	MTLDataTypeShort2,
	MTLDataTypeShort3,
	MTLDataTypeShort4,
	MTLDataTypeUShort,
	MTLDataTypeUShort2,
	MTLDataTypeUShort3,
	MTLDataTypeUShort4,
	MTLDataTypeChar,
	MTLDataTypeChar2,
	MTLDataTypeChar3,
	MTLDataTypeChar4,
	MTLDataTypeUChar,
	MTLDataTypeUChar2,
	MTLDataTypeUChar3,
	MTLDataTypeUChar4,
	MTLDataTypeBool,
	MTLDataTypeBool2,
	MTLDataTypeBool3,
	MTLDataTypeBool4,
	MTLDataTypeTexture = 58,
	MTLDataTypeSampler = 59,
	MTLDataTypePointer = 60,
};
enum MTLPipelineOption : NSUInteger {
	MTLPipelineOptionNone = 0,
	MTLPipelineOptionArgumentInfo = 1,
	MTLPipelineOptionBufferTypeInfo = 2,
};
// The GPU family of supportsFeatureSet: the engine asks for 1 (iOS GPU family 2).
enum MTLFeatureSet : NSUInteger { MTLFeatureSet_iOS_GPUFamily1_v1 = 0, MTLFeatureSet_iOS_GPUFamily2_v1 = 1 };

struct MTLOrigin {
	NSUInteger x, y, z;
};
struct MTLSize {
	NSUInteger width, height, depth;
};
struct MTLRegion {
	MTLOrigin origin;
	MTLSize size;
};
inline MTLRegion MTLRegionMake2D(NSUInteger x, NSUInteger y, NSUInteger w, NSUInteger h) {
	return MTLRegion {{x, y, 0}, {w, h, 1}};
}
struct MTLClearColor {
	double red, green, blue, alpha;
};
inline MTLClearColor MTLClearColorMake(double r, double g, double b, double a) { return MTLClearColor {r, g, b, a}; }
struct MTLViewport {
	double originX, originY, width, height, znear, zfar;
};
struct MTLScissorRect {
	NSUInteger x, y, width, height;
};
struct NSRange {
	NSUInteger location, length;
};
inline NSRange NSMakeRange(NSUInteger location, NSUInteger length) { return NSRange {location, length}; }
struct CGSize {
	double width, height;
};

} // namespace vorn::mtl
