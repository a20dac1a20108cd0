/*
 * Names the layer's objects and keeps buffer and texture contents in CPU memory. A texture starts
 * with one empty slot per slice and level; LevelStorage fills a slot with a zeroed block when
 * CopyRegion first needs it. Both replaceRegion overloads and getBytes end in CopyRegion, which
 * checks the region and copies one way or the other. The replaceRegion calls also write a line to
 * the recorder, while getBytes does not.
 */
#include "engine/platform/mtl/MTLResources.h"

#include "engine/platform/mtl/MTLRecorder.h"

#include <cstdio>
#include <cstring>

namespace vorn::mtl {

MTLObject::MTLObject(const char* kind) {
	snprintf(m_szName, sizeof(m_szName), "%s#%u", kind, Recorder().NextNumber(kind));
}

// ---- buffers -------------------------------------------------------------------

MTLBuffer::MTLBuffer(NSUInteger length) : MTLObject("buf"), m_pBytes(new byte[length ? length : 1]()), m_uiLength(length) {}

// The constructor allocates one zeroed byte even for length 0, so contents() is not null while the
// buffer lives; pointers taken from it end here.
MTLBuffer::~MTLBuffer() { delete[] m_pBytes; }

// ---- textures ------------------------------------------------------------------

MTLTextureDescriptor MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(
	MTLPixelFormat format, NSUInteger width, NSUInteger height, bool mipmapped) {
	MTLTextureDescriptor desc;
	desc.pixelFormat = format;
	desc.width = width;
	desc.height = height;
	if (mipmapped) {
		// Counts halvings of the longer side down to 1: 256 x 64 gives 9 levels, 5 x 3 gives 3 (5,
		// 2, 1).
		NSUInteger side = width > height ? width : height, levels = 1;
		while (side > 1) {
			side >>= 1;
			++levels;
		}
		desc.mipmapLevelCount = levels;
	}
	return desc;
}

MTLTextureDescriptor MTLTextureDescriptor::textureCubeDescriptorWithPixelFormat(
	MTLPixelFormat format, NSUInteger size, bool mipmapped) {
	MTLTextureDescriptor desc = texture2DDescriptorWithPixelFormat(format, size, size, mipmapped);
	desc.textureType = MTLTextureTypeCube;
	return desc;
}

MTLTexture::MTLTexture(const MTLTextureDescriptor& desc) : MTLObject("tex"), m_Desc(desc) {
	// A cube with 9 levels gets 6 * 9 = 54 slots, all null until used.
	const UI32 count = UI32(sliceCount() * mipmapLevelCount());
	for (UI32 i = 0; i < count; ++i)
		m_aLevels.Add(nullptr);
}

MTLTexture::~MTLTexture() {
	for (UI32 i = 0; i < m_aLevels.GetCount(); ++i)
		delete[] m_aLevels[i];
}

UI64 MTLTexture::GetLevelSize(NSUInteger level) const {
	// Each level halves the sides, and a side that reaches 0 counts as 1: 8 x 2 at level 2 is 2 x
	// 1.
	const UI32 w = UI32(width() >> level), h = UI32(height() >> level);
	return MTLPixelFormatImageSize(pixelFormat(), w ? w : 1, h ? h : 1);
}

byte* MTLTexture::LevelStorage(NSUInteger level, NSUInteger slice) const {
	if (level >= mipmapLevelCount() || slice >= sliceCount())
		return nullptr;
	// Levels of one slice lie together: with 9 levels, slice 2 level 3 is slot 21. The reference
	// lets the allocation below land in the slot itself.
	byte*& p = m_aLevels[UI32(slice * mipmapLevelCount() + level)];
	// The extra byte keeps the block non-empty when the format has no known size; the parentheses
	// zero it, so unwritten parts read as zeros.
	if (!p)
		p = new byte[GetLevelSize(level) + 1]();
	return p;
}

// Looks at the slot without allocating, so an untouched level gives null. A getBytes that passed
// the region check has already filled the slot, with zeros if nothing was written.
const byte* MTLTexture::GetLevelBytes(NSUInteger level, NSUInteger slice) const {
	if (level >= mipmapLevelCount() || slice >= sliceCount())
		return nullptr;
	return m_aLevels[UI32(slice * mipmapLevelCount() + level)];
}

bool MTLTexture::CopyRegion(const MTLRegion& region, NSUInteger level, NSUInteger slice, byte* pOther,
	NSUInteger otherPitch, bool bWrite) const {
	if (level >= mipmapLevelCount() || slice >= sliceCount() || !pOther)
		return false;
	const NSUInteger w = width() >> level ? width() >> level : 1, h = height() >> level ? height() >> level : 1;
	if (region.origin.x + region.size.width > w || region.origin.y + region.size.height > h)
		return false;
	byte* pLevel = LevelStorage(level, slice);
	// With pitch 0 the caller's memory must hold GetLevelSize(level) bytes, and the region must
	// cover the level exactly.
	if (otherPitch == 0) {
		// Rows that cannot be cut: the whole level at once.
		if (region.origin.x || region.origin.y || region.size.width != w || region.size.height != h)
			return false;
		if (bWrite)
			std::memcpy(pLevel, pOther, GetLevelSize(level));
		else
			std::memcpy(pOther, pLevel, GetLevelSize(level));
		return true;
	}
	const SMTLFormatBlock block = MTLPixelFormatBlock(pixelFormat());
	if (!block.uiBitsPerBlock)
		return false;
	// From here on all is counted in blocks, rounded up. A level 10 pixels wide in a 64-bit 4 x 4
	// format has 3 blocks across, so its pitch is 24 bytes.
	const NSUInteger levelPitch = (w + block.uiBlockWidth - 1) / block.uiBlockWidth * block.uiBitsPerBlock / 8;
	// The origin is rounded down to a block start: in that format x = 4 is block 1, 8 bytes into
	// the row.
	const NSUInteger x0 = region.origin.x / block.uiBlockWidth, y0 = region.origin.y / block.uiBlockHeight;
	const NSUInteger across = (region.size.width + block.uiBlockWidth - 1) / block.uiBlockWidth;
	const NSUInteger rows = (region.size.height + block.uiBlockHeight - 1) / block.uiBlockHeight;
	const NSUInteger rowBytes = across * block.uiBitsPerBlock / 8;
	// A pitch shorter than a row would make the caller's rows overlap.
	if (rowBytes > otherPitch)
		return false;
	for (NSUInteger r = 0; r < rows; ++r) {
		byte* pRow = pLevel + (y0 + r) * levelPitch + x0 * block.uiBitsPerBlock / 8;
		if (bWrite)
			std::memcpy(pRow, pOther + r * otherPitch, rowBytes);
		else
			std::memcpy(pOther + r * otherPitch, pRow, rowBytes);
	}
	return true;
}

void MTLTexture::replaceRegion(const MTLRegion& region, NSUInteger level, const void* bytes, NSUInteger bytesPerRow) {
	Recorder().Record("replaceRegion:mipmapLevel:withBytes:bytesPerRow: %s (%llu,%llu %llux%llu) %llu %llu", GetName(),
		(unsigned long long)region.origin.x, (unsigned long long)region.origin.y, (unsigned long long)region.size.width,
		(unsigned long long)region.size.height, (unsigned long long)level, (unsigned long long)bytesPerRow);
	// The log line comes first and the result is dropped, so a refused region is still logged. The
	// cast only drops const: with bWrite true, bytes is only read.
	CopyRegion(region, level, 0, (byte*)bytes, bytesPerRow, true);
}

void MTLTexture::replaceRegion(const MTLRegion& region, NSUInteger level, NSUInteger slice, const void* bytes,
	NSUInteger bytesPerRow, NSUInteger bytesPerImage) {
	Recorder().Record(
		"replaceRegion:mipmapLevel:slice:withBytes:bytesPerRow:bytesPerImage: %s (%llu,%llu %llux%llu) %llu %llu %llu %llu",
		GetName(), (unsigned long long)region.origin.x, (unsigned long long)region.origin.y,
		(unsigned long long)region.size.width, (unsigned long long)region.size.height, (unsigned long long)level,
		(unsigned long long)slice, (unsigned long long)bytesPerRow, (unsigned long long)bytesPerImage);
	// bytesPerImage is logged but plays no part in the copy.
	CopyRegion(region, level, slice, (byte*)bytes, bytesPerRow, true);
}

bool MTLTexture::getBytes(
	void* bytes, NSUInteger bytesPerRow, const MTLRegion& region, NSUInteger level, NSUInteger slice) const {
	return CopyRegion(region, level, slice, (byte*)bytes, bytesPerRow, false);
}

} // namespace vorn::mtl
