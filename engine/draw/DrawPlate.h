/*
 * DrawPlate.h: CDrawPlate, one texture and the named boxes cut from it, read
 * from a binary plate file or made from a single image that becomes one box;
 * and CTextureAtlas, a plate whose boxes go to a collection of its own rather
 * than the application's. Plates load as database resources ("plate" and
 * "atlas" nodes, DBDrawPlate.h).
 * Plate files are outside input: every header field and record is checked,
 * sizes are clamped to 16 bits and a short read fails the load, keeping the
 * boxes registered before it. Main thread only.
 */
#pragma once

#include "engine/core/object/Serializable.h"
#include "engine/core/text/String.h"
#include "engine/draw/Genbox.h"

namespace vorn {

class IDBTextureSource;
class ISeekableStream;

class CDrawPlate : public CSerializable {
public:
	static constexpr UI32 CONTENT_MAGIC = 0x42504C54; // "TLPB" in file order
	static constexpr UI32 MAX_BOXES = 16384;
	// Load flags passed on to the texture request.
	static constexpr UI32 LOAD_RESOURCE = 0x1;
	static constexpr UI32 LOAD_SRGB = 0x40;

	VORN_DECLARE_CLASS()
public:
	CDrawPlate() = default;
	~CDrawPlate() override = default;

	// Where boxes go when a load is given no collection: the default one.
	virtual CGenboxCollection* GetGenboxCollection() { return GetDefaultGenboxCollection(); }
	virtual bool UsesDefaultCollection() const { return true; }

	// Reads the plate file at the path and requests the named texture from
	// the source (which may be null).
	bool LoadPlateFile(IDBTextureSource* pTextures, const String& path, const String& textureName, UI32 uiLoadFlags,
					   CGenboxCollection* pCollection);
	// The plate file's bytes from the stream, as LoadPlateFile reads them.
	bool ReadPlate(ISeekableStream* pStream, IDBTextureSource* pTextures, const String& textureName, UI32 uiLoadFlags,
				   CGenboxCollection* pCollection);
	// The image at the path as a plate with one box named after the file.
	bool LoadImage(IDBTextureSource* pTextures, const String& path, UI32 uiLoadFlags, CGenboxCollection* pCollection);

	CRefObject* GetTexture() const { return m_spTexture.Get(); }
	SGenbox* GetFlatbox() const { return m_spFlatbox.Get(); }
	I32 GetWidth() const { return m_iWidth; }
	I32 GetHeight() const { return m_iHeight; }
	const String& GetName() const { return m_Name; }

	// A 16.16 fraction of a texture side in whole pixels: rounded half up,
	// clamped to 0..65535 (negative and huge fractions stay drawable).
	static UI16 FractionToPixels(I32 iFraction, UI32 uiTextureSide);

private:
	TSmartPtr<CRefObject> m_spTexture;
	TSmartPtr<SGenbox> m_spFlatbox;
	I32 m_iWidth = 0;
	I32 m_iHeight = 0;
	String m_Name;
};

class CTextureAtlas : public CDrawPlate {
public:
	VORN_DECLARE_CLASS()
public:
	CTextureAtlas();
	CGenboxCollection* GetGenboxCollection() override { return m_spCollection.Get(); }
	bool UsesDefaultCollection() const override { return false; }

private:
	TSmartPtr<CGenboxCollection> m_spCollection;
};

} // namespace vorn
