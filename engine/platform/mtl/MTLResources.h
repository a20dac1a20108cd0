/*
 * MTLResources.h: the objects of the Metal-like layer that hold data or
 * state: the counted, named object base, buffers and textures kept in CPU
 * memory (a buffer's contents are written and read directly; a texture is
 * filled by replaceRegion and read back by getBytes), and sampler and
 * depth-stencil states made from their descriptors. Objects are counted
 * with the engine's references and belong to the main thread.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/platform/mtl/MTLTypes.h"

namespace vorn::mtl {

// Every object of the layer: counted, and named by its kind and creation
// number for the command log ("tex#4").
class MTLObject : public CRefObject {
public:
	explicit MTLObject(const char* kind);
	const char* GetName() const { return m_szName; }

private:
	char m_szName[24];
};

// The log name of an object, "nil" for none.
inline const char* NameOf(const MTLObject* p) { return p ? p->GetName() : "nil"; }

class MTLBuffer : public MTLObject {
public:
	explicit MTLBuffer(NSUInteger length);
	~MTLBuffer() override;
	MTLBuffer(const MTLBuffer&) = delete;
	MTLBuffer& operator=(const MTLBuffer&) = delete;

	void* contents() const { return m_pBytes; }
	NSUInteger length() const { return m_uiLength; }

private:
	byte* m_pBytes;
	NSUInteger m_uiLength;
};

struct MTLTextureDescriptor {
	MTLTextureType textureType = MTLTextureType2D;
	MTLPixelFormat pixelFormat = MTLPixelFormatRGBA8Unorm;
	NSUInteger width = 1;
	NSUInteger height = 1;
	NSUInteger depth = 1;
	NSUInteger mipmapLevelCount = 1;
	NSUInteger sampleCount = 1;
	NSUInteger arrayLength = 1;
	NSUInteger usage = MTLTextureUsageShaderRead;
	MTLStorageMode storageMode = MTLStorageModeShared;

	static MTLTextureDescriptor texture2DDescriptorWithPixelFormat(
		MTLPixelFormat format, NSUInteger width, NSUInteger height, bool mipmapped);
	static MTLTextureDescriptor textureCubeDescriptorWithPixelFormat(MTLPixelFormat format, NSUInteger size, bool mipmapped);
};

// One texture; its levels are stored on first write.
class MTLTexture : public MTLObject {
public:
	explicit MTLTexture(const MTLTextureDescriptor& desc);
	~MTLTexture() override;
	MTLTexture(const MTLTexture&) = delete;
	MTLTexture& operator=(const MTLTexture&) = delete;

	MTLTextureType textureType() const { return m_Desc.textureType; }
	MTLPixelFormat pixelFormat() const { return m_Desc.pixelFormat; }
	NSUInteger width() const { return m_Desc.width; }
	NSUInteger height() const { return m_Desc.height; }
	NSUInteger depth() const { return m_Desc.depth; }
	NSUInteger mipmapLevelCount() const { return m_Desc.mipmapLevelCount; }
	NSUInteger sampleCount() const { return m_Desc.sampleCount; }
	NSUInteger arrayLength() const { return m_Desc.arrayLength; }
	NSUInteger usage() const { return m_Desc.usage; }
	MTLStorageMode storageMode() const { return m_Desc.storageMode; }
	// Faces of a cube, else 1.
	NSUInteger sliceCount() const { return m_Desc.textureType == MTLTextureTypeCube ? 6 : 1; }

	// Rows of bytesPerRow bytes (0: the level's own size, for formats whose
	// rows cannot be cut, such as PVRTC); a region outside the level copies
	// nothing.
	void replaceRegion(const MTLRegion& region, NSUInteger level, const void* bytes, NSUInteger bytesPerRow);
	void replaceRegion(const MTLRegion& region, NSUInteger level, NSUInteger slice, const void* bytes,
		NSUInteger bytesPerRow, NSUInteger bytesPerImage);
	// Reads back what replaceRegion stored (zeros where nothing was written).
	bool getBytes(void* bytes, NSUInteger bytesPerRow, const MTLRegion& region, NSUInteger level,
		NSUInteger slice = 0) const;
	// The level's stored bytes (null before the first write).
	const byte* GetLevelBytes(NSUInteger level, NSUInteger slice = 0) const;
	UI64 GetLevelSize(NSUInteger level) const;

private:
	bool CopyRegion(const MTLRegion& region, NSUInteger level, NSUInteger slice, byte* pOther, NSUInteger otherPitch,
		bool bWrite) const;
	byte* LevelStorage(NSUInteger level, NSUInteger slice) const;

	MTLTextureDescriptor m_Desc;
	// One block per slice and level, made on first write.
	mutable TArray<byte*> m_aLevels;
};

struct MTLSamplerDescriptor {
	MTLSamplerMinMagFilter minFilter = MTLSamplerMinMagFilterNearest;
	MTLSamplerMinMagFilter magFilter = MTLSamplerMinMagFilterNearest;
	MTLSamplerMipFilter mipFilter = MTLSamplerMipFilterNotMipmapped;
	MTLSamplerAddressMode sAddressMode = MTLSamplerAddressModeClampToEdge;
	MTLSamplerAddressMode tAddressMode = MTLSamplerAddressModeClampToEdge;
};

class MTLSamplerState : public MTLObject {
public:
	explicit MTLSamplerState(const MTLSamplerDescriptor& desc) : MTLObject("smp"), m_Desc(desc) {}
	const MTLSamplerDescriptor& descriptor() const { return m_Desc; }

private:
	MTLSamplerDescriptor m_Desc;
};

struct MTLStencilDescriptor {
	MTLCompareFunction stencilCompareFunction = 7;
	MTLStencilOperation stencilFailureOperation = 0;
	MTLStencilOperation depthFailureOperation = 0;
	MTLStencilOperation depthStencilPassOperation = 0;
	UI32 readMask = 0xFFFFFFFF;
	UI32 writeMask = 0xFFFFFFFF;
};

struct MTLDepthStencilDescriptor {
	MTLCompareFunction depthCompareFunction = 7;
	bool depthWriteEnabled = false;
	bool hasFrontFaceStencil = false;
	bool hasBackFaceStencil = false;
	MTLStencilDescriptor frontFaceStencil;
	MTLStencilDescriptor backFaceStencil;

	void setFrontFaceStencil(const MTLStencilDescriptor& s) {
		frontFaceStencil = s;
		hasFrontFaceStencil = true;
	}
	void setBackFaceStencil(const MTLStencilDescriptor& s) {
		backFaceStencil = s;
		hasBackFaceStencil = true;
	}
};

class MTLDepthStencilState : public MTLObject {
public:
	explicit MTLDepthStencilState(const MTLDepthStencilDescriptor& desc) : MTLObject("dss"), m_Desc(desc) {}
	const MTLDepthStencilDescriptor& descriptor() const { return m_Desc; }

private:
	MTLDepthStencilDescriptor m_Desc;
};

} // namespace vorn::mtl
