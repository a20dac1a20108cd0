#include "engine/draw/DrawPlate.h"

#include "engine/core/io/Archive.h"
#include "engine/core/io/FileDevice.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/text/Path.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/platform/Platform.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(CDrawPlate, CSerializable);
VORN_DEFINE_CLASS(CTextureAtlas, CDrawPlate);

namespace {

// Plate files are little-endian whatever the host.
bool ReadU32(CStreamReader& reader, UI32& value) {
	UI8 b[4];
	if (!reader.Read(b, 4))
		return false;
	value = UI32(b[0]) | UI32(b[1]) << 8 | UI32(b[2]) << 16 | UI32(b[3]) << 24;
	return true;
}

bool ReadU16(CStreamReader& reader, UI16& value) {
	UI8 b[2];
	if (!reader.Read(b, 2))
		return false;
	value = UI16(b[0] | b[1] << 8);
	return true;
}

bool ReadI32(CStreamReader& reader, I32& value) {
	UI32 u;
	if (!ReadU32(reader, u))
		return false;
	value = I32(u);
	return true;
}

// The name record: a u16 count, then that many bytes ending in the NUL.
bool ReadName(CStreamReader& reader, String& name) {
	UI16 count;
	if (!ReadU16(reader, count))
		return false;
	char buffer[65536];
	if (!reader.Read(buffer, count))
		return false;
	UI32 length = 0;
	while (length < count && buffer[length])
		++length;
	name.Assign(buffer, I32(length));
	return true;
}

// The most of a plate file held in memory at once; the content's plates are
// a few hundred KB at most, and a larger file is read as a stream.
constexpr UI32 kMaxPlateFileBytes = 16u << 20;

bool IsFlatboxName(const String& name) { return name.Equals(String("flatbox"), true); }

CFileDevice* FileDevice() {
	CPlatform* pPlatform = Platform();
	return pPlatform ? pPlatform->GetFileDevice() : nullptr;
}

} // namespace

CTextureAtlas::CTextureAtlas() : m_spCollection(new CGenboxCollection(false)) {}

UI16 CDrawPlate::FractionToPixels(I32 iFraction, UI32 uiTextureSide) {
	// The product needs up to 63 bits (0x8000 of a 512 texture is 2^40 after
	// the shift the format describes), so it is taken in double precision.
	const double pixels = double(iFraction) * double(uiTextureSide) / 65536.0 + 0.5;
	if (!(pixels > 0.0))
		return 0;
	if (pixels >= 65535.0)
		return 65535;
	return UI16(pixels);
}

bool CDrawPlate::LoadPlateFile(IDBTextureSource* pTextures, const String& path, const String& textureName,
							   UI32 uiLoadFlags, CGenboxCollection* pCollection) {
	m_Name = GetFileName(FixPath(path), true);
	CFileDevice* pDevice = FileDevice();
	TSmartPtr<CFile> spFile = pDevice ? pDevice->Open(path.GetText(), 0) : nullptr;
	if (!spFile)
		return false;
	// The box table is read value by value: from the file's bytes in memory
	// that costs no call through the archive's stream each. A file that does
	// not read whole is read again as a stream, as it always was, so that a
	// damaged one loads exactly what it did.
	CMemoryStream whole;
	if (whole.LoadWhole(spFile->GetStream(), kMaxPlateFileBytes)) {
		CConstBufferStream bytes(whole.GetData(), whole.GetSize());
		return ReadPlate(&bytes, pTextures, textureName, uiLoadFlags, pCollection);
	}
	spFile = pDevice->Open(path.GetText(), 0);
	return spFile && ReadPlate(spFile->GetStream(), pTextures, textureName, uiLoadFlags, pCollection);
}

bool CDrawPlate::ReadPlate(ISeekableStream* pStream, IDBTextureSource* pTextures, const String& textureName,
						   UI32 uiLoadFlags, CGenboxCollection* pCollection) {
	CStreamReader reader;
	if (!pStream || !reader.Begin(pStream, false))
		return false;
	UI32 texWidth, texHeight, unused, filter, alpha, marker, mipmaps = 0, count;
	const UI32 version = reader.GetVersion();
	if (reader.GetMagic() != CONTENT_MAGIC || version > 4)
		return false;
	bool ok = ReadU32(reader, texWidth) && ReadU32(reader, texHeight) && ReadU32(reader, unused) &&
			  ReadU32(reader, filter) && ReadU32(reader, alpha) && ReadU32(reader, marker);
	if (ok && version >= 4)
		ok = ReadU32(reader, mipmaps);
	ok = ok && ReadU32(reader, count) && ReadU32(reader, unused);
	if (!ok || count > MAX_BOXES || version <= 2 || marker == 0)
		return false;
	if (!pCollection)
		pCollection = GetGenboxCollection();

	for (UI32 i = 0; i < count; ++i) {
		I32 x, y, w, h;
		UI16 skip0, skip1;
		UI32 flags;
		String name;
		if (!(ReadI32(reader, x) && ReadI32(reader, y) && ReadI32(reader, w) && ReadI32(reader, h) &&
			  ReadU16(reader, skip0) && ReadU16(reader, skip1) && ReadU32(reader, flags) && ReadName(reader, name)))
			return false;
		TSmartPtr<SGenbox> spBox(new SGenbox());
		spBox->m_uiWidth = FractionToPixels(w, texWidth);
		spBox->m_uiHeight = FractionToPixels(h, texHeight);
		const Real unit = 1.0f / 65536.0f;
		spBox->m_fU = Real(x) * unit;
		spBox->m_fV = Real(y) * unit;
		spBox->m_fUWidth = Real(w) * unit;
		spBox->m_fVHeight = Real(h) * unit;
		spBox->m_fDrawWidth = spBox->m_uiWidth;
		spBox->m_fDrawHeight = spBox->m_uiHeight;
		spBox->m_uiFlags = flags;
		spBox->m_pPlate = this;
		spBox->m_Name = name;
		if (IsFlatboxName(name))
			m_spFlatbox = spBox;
		else if (pCollection)
			pCollection->Add(name.GetText(), spBox.Get()); // a taken name keeps its first box
	}

	UI32 texFlags = IDBTextureSource::TEX_CLAMP_U | IDBTextureSource::TEX_CLAMP_V | IDBTextureSource::TEX_FULL_COLOR;
	if (filter)
		texFlags |= IDBTextureSource::TEX_LINEAR;
	if (!alpha)
		texFlags |= IDBTextureSource::TEX_IGNORE_ALPHA;
	if (mipmaps)
		texFlags |= IDBTextureSource::TEX_MIPMAPS;
	if (uiLoadFlags & LOAD_SRGB)
		texFlags |= IDBTextureSource::TEX_CALLER_40;
	if (uiLoadFlags & LOAD_RESOURCE)
		texFlags |= IDBTextureSource::TEX_CALLER_400;
	m_spTexture = pTextures ? pTextures->LoadTexture(textureName.GetText(), texFlags) : nullptr;
	m_iWidth = I32(texWidth);
	m_iHeight = I32(texHeight);
	if (pCollection)
		pCollection->AddPlate(this);
	return true;
}

bool CDrawPlate::LoadImage(IDBTextureSource* pTextures, const String& path, UI32 uiLoadFlags,
						   CGenboxCollection* pCollection) {
	UI32 texFlags = IDBTextureSource::TEX_CLAMP_U | IDBTextureSource::TEX_CLAMP_V | IDBTextureSource::TEX_LINEAR |
					IDBTextureSource::TEX_FULL_COLOR;
	if (uiLoadFlags & LOAD_SRGB)
		texFlags |= IDBTextureSource::TEX_CALLER_40;
	if (uiLoadFlags & LOAD_RESOURCE)
		texFlags |= IDBTextureSource::TEX_CALLER_400;
	m_spTexture = pTextures ? pTextures->LoadTexture(path.GetText(), texFlags) : nullptr;
	if (!m_spTexture)
		return false;
	const String fixed = FixPath(path);
	m_Name = GetFileName(fixed, true);
	if (!pCollection)
		pCollection = GetGenboxCollection();
	I32 width = 0, height = 0;
	if (IsKindOf(m_spTexture.Get(), &CDBTextureObject::s_ClassDesc))
		static_cast<CDBTextureObject*>(m_spTexture.Get())->GetPixelSize(width, height);
	TSmartPtr<SGenbox> spBox(new SGenbox());
	spBox->m_Name = GetFileName(fixed, false);
	spBox->m_uiWidth = UI16(width < 0 ? 0 : (width > 65535 ? 65535 : width));
	spBox->m_uiHeight = UI16(height < 0 ? 0 : (height > 65535 ? 65535 : height));
	spBox->m_fUWidth = spBox->m_fVHeight = 1.0f;
	spBox->m_fDrawWidth = spBox->m_uiWidth;
	spBox->m_fDrawHeight = spBox->m_uiHeight;
	spBox->m_pPlate = this;
	if (pCollection) {
		pCollection->Add(spBox->m_Name.GetText(), spBox.Get());
		pCollection->AddPlate(this);
	}
	m_iWidth = width;
	m_iHeight = height;
	return true;
}

} // namespace vorn
