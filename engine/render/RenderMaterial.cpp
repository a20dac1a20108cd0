/*
 * Loads and saves arrays of materials and turns one material into the state of a render call. Read
 * checks the array header, allocates default materials and passes each to ReadMaterial; Write does
 * the reverse through WriteMaterial. The two must keep the same field order and version tests,
 * since nothing in the stream names a field. A short transfer makes a helper return false, and
 * that result ends the whole load or save. SetupCall fetches the shader by id first, because the
 * shader's input codes then choose the textures.
 */
#include "engine/render/RenderMaterial.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/render/RenderCall.h"
#include "engine/render/RenderContext.h"
#include "engine/render/shader/Shader.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CRenderMaterial, CMetaData, 0, 0, 0, "CRenderMaterial");
VORN_DEFINE_SERIALIZABLE(CRenderMaterialArray, CSerializable, FourCC("RMAR"), 0, 0, "CRenderMaterialArray");

namespace {

// Content versions at which the material form grew.
constexpr UI32 VERSION_FIRST_FLOAT = 0x1002F;
// The tests below ask for a version greater than the constant, so content with exactly this number
// still has the older form: 0x10037 carries no parameters, 0x10038 does.
constexpr UI32 VERSION_PARAMETERS = 0x10037;
constexpr UI32 VERSION_BONES = 0x10044;
constexpr UI32 VERSION_SHADER_PARAMS = 0x10045;
constexpr UI32 VERSION_PRIORITY = 0x10048;

// The low byte comes first whatever the host's byte order: bytes 34 12 give 0x1234. On a short
// read the value is left as it was.
bool ReadU16(CStreamReader& reader, UI16& value) {
	byte b[2];
	if (!reader.Read(b, 2))
		return false;
	value = UI16(b[0] | (b[1] << 8));
	return true;
}

bool ReadU32(CStreamReader& reader, UI32& value) {
	byte b[4];
	if (!reader.Read(b, 4))
		return false;
	value = UI32(b[0]) | (UI32(b[1]) << 8) | (UI32(b[2]) << 16) | (UI32(b[3]) << 24);
	return true;
}

bool WriteU16(CStreamWriter& writer, UI16 value) {
	const byte b[2] = {byte(value), byte(value >> 8)};
	return writer.Write(b, 2);
}

bool WriteU32(CStreamWriter& writer, UI32 value) {
	const byte b[4] = {byte(value), byte(value >> 8), byte(value >> 16), byte(value >> 24)};
	return writer.Write(b, 4);
}

// One object chunk that should hold a texture. A null chunk or one of
// another class gives no texture; a chunk that reaches past the stream's end
// is a short read. Whatever the object read left of its chunk is skipped, so
// the fields after it are read where they are.
bool ReadTextureChunk(CStreamReader& reader, TSmartPtr<CTexture>& out) {
	out = nullptr;
	ISeekableStream* pStream = reader.GetStream();
	CObjectFactory* pFactory = reader.GetContext();
	if (!pStream || !pFactory)
		return false;
	const UI32 start = reader.Tell();
	UI32 classId = 0, size = 0;
	if (!ReadU32(reader, classId) || !ReadU32(reader, size))
		return false;
	// Empty version markers may stand before the object's own header. They are stepped over only
	// to find the size; the seek back to start lets ReadObject meet them and the header again.
	while (classId == CObjectFactory::OBJECT_VERSIONS_ID && size == 0)
		if (!ReadU32(reader, classId) || !ReadU32(reader, size))
			return false;
	if (classId == 0 && size == 0)
		return true;
	// With start at 100 and no marker, the header ends at 108 and a size of 40 gives 148. A huge
	// size could wrap this sum, but the comparison with BytesLeft refuses it before end is used.
	const UI32 end = reader.Tell() + size;
	if (size > reader.BytesLeft() || !pStream->Seek(I32(start), SEEK_ORIGIN_START))
		return false;
	TSmartPtr<CSerializable> spObject(pFactory->ReadObject(reader));
	if (spObject && IsKindOf(spObject.Get(), &CTexture::s_ClassDesc))
		out = static_cast<CTexture*>(spObject.Get());
	return pStream->Seek(I32(end), SEEK_ORIGIN_START);
}

bool WriteTextureChunk(CStreamWriter& writer, const CTexture* pTexture) {
	CObjectFactory* pFactory = writer.GetContext();
	return pFactory && pFactory->WriteObject(pTexture, writer);
}

} // namespace

// ---- CRenderMaterial ---------------------------------------------------------------

int CRenderMaterial::CopyFrom(const CRenderMaterial* pOther) {
	if (!pOther || pOther == this)
		return 0;
	CopyParams(*pOther);
	for (int i = 0; i < 8; ++i)
		m_aspTextures[i] = pOther->m_aspTextures[i];
	// Fields are copied one by one, so a new member must be added here too, or the target keeps
	// its old value.
	m_usFlags = pOther->m_usFlags;
	m_usContextTexture = pOther->m_usContextTexture;
	m_uiColor = pOther->m_uiColor;
	m_auiIds[0] = pOther->m_auiIds[0];
	m_auiIds[1] = pOther->m_auiIds[1];
	m_uiValue = pOther->m_uiValue;
	for (int i = 0; i < 3; ++i)
		m_afShaderParams[i] = pOther->m_afShaderParams[i];
	m_uiShaderId = pOther->m_uiShaderId;
	m_uiBlendType = pOther->m_uiBlendType;
	m_iColorMode = pOther->m_iColorMode;
	for (int i = 0; i < 5; ++i)
		m_afFloats[i] = pOther->m_afFloats[i];
	m_Bones.m_uiFirst = pOther->m_Bones.m_uiFirst;
	m_Bones.m_uiLast = pOther->m_Bones.m_uiLast;
	m_Bones.m_aIndices = pOther->m_Bones.m_aIndices;
	m_uiFlags2 = pOther->m_uiFlags2;
	m_uiRenderPriority = pOther->m_uiRenderPriority;
	return 1;
}

// ---- CRenderMaterialArray ------------------------------------------------------------

CRenderMaterialArray::~CRenderMaterialArray() { Clear(); }

void CRenderMaterialArray::Clear() {
	delete[] m_pElements;
	m_pElements = nullptr;
	m_uiCount = 0;
	m_uiElementSize = 0;
}

void CRenderMaterialArray::Allocate(UI32 uiCount) {
	Clear();
	m_uiElementSize = RECORD_SIZE;
	m_uiStride = sizeof(CRenderMaterial);
	m_uiCount = uiCount;
	m_pElements = uiCount ? new CRenderMaterial[uiCount] : nullptr;
}

// Steps in bytes by m_uiStride, the size in memory, not by the record size kept for streams. The
// index is widened before the multiplication, and the caller must keep it below m_uiCount.
const CRenderMaterial& CRenderMaterialArray::GetMaterial(UI32 uiIndex) const {
	return *reinterpret_cast<const CRenderMaterial*>(reinterpret_cast<const byte*>(m_pElements) + size_t(uiIndex) * m_uiStride);
}

CRenderMaterial& CRenderMaterialArray::GetMaterial(UI32 uiIndex) {
	return *reinterpret_cast<CRenderMaterial*>(reinterpret_cast<byte*>(m_pElements) + size_t(uiIndex) * m_uiStride);
}

void CRenderMaterialArray::Update(float fTimeStep) {
	for (UI32 i = 0; i < m_uiCount; ++i)
		UpdateMaterial(GetMaterial(i), fTimeStep);
}

bool CRenderMaterialArray::Read(CStreamReader& reader) {
	UI32 count = 0, elementSize = 0;
	if (!ReadU32(reader, count) || !ReadU32(reader, elementSize))
		return false;
	// Tested before Allocate, so a refused header leaves the earlier contents in place. The
	// stream's element size serves only this check: Allocate stores RECORD_SIZE, and Write later
	// sends that.
	if (count < 1 || count > MAX_COUNT || elementSize < MIN_STREAM_ELEMENT || elementSize > MAX_STREAM_ELEMENT)
		return false;
	Allocate(count);
	for (UI32 i = 0; i < count; ++i)
		if (!ReadMaterial(reader, GetMaterial(i)))
			return false;
	return true;
}

bool CRenderMaterialArray::Write(CStreamWriter& writer) const {
	if (!WriteU32(writer, m_uiCount) || !WriteU32(writer, m_uiElementSize))
		return false;
	for (UI32 i = 0; i < m_uiCount; ++i)
		if (!WriteMaterial(writer, GetMaterial(i)))
			return false;
	return true;
}

bool CRenderMaterialArray::ReadMaterial(CStreamReader& reader, CRenderMaterial& m) {
	const UI32 v = reader.GetVersion();
	UI32 colorMode = 0;
	bool ok = ReadTextureChunk(reader, m.m_aspTextures[0]) && ReadU16(reader, m.m_usContextTexture) &&
		ReadU16(reader, m.m_usFlags) && ReadU32(reader, m.m_uiColor) && ReadU32(reader, m.m_auiIds[0]) &&
		ReadU32(reader, m.m_auiIds[1]) && ReadU32(reader, m.m_uiValue) && reader.ReadReal(m.m_afShaderParams[2]) &&
		ReadU32(reader, m.m_uiShaderId) && ReadU32(reader, m.m_uiBlendType) && ReadU32(reader, colorMode);
	m.m_iColorMode = I32(colorMode);
	if (ok && v > VERSION_FIRST_FLOAT)
		ok = reader.ReadReal(m.m_afFloats[0]);
	for (int i = 1; ok && i < 5; ++i)
		ok = reader.ReadReal(m.m_afFloats[i]);
	if (ok && v > VERSION_PARAMETERS)
		ok = m.ReadParameters(reader, true);
	if (ok && (m.m_usFlags & RMF_EXTRA_TEXTURES)) {
		// The material has room for textures 1..7 only.
		UI32 n = 0;
		// The number is the highest slot stored, not how many textures there are; empty slots
		// below it have chunks of their own.
		ok = ReadU32(reader, n) && n <= 7;
		for (UI32 i = 1; ok && i <= n; ++i)
			ok = ReadTextureChunk(reader, m.m_aspTextures[i]);
	}
	if (ok && v > VERSION_BONES) {
		UI32 indices = 0;
		ok = ReadU32(reader, m.m_uiFlags2) && ReadU32(reader, m.m_Bones.m_uiFirst) &&
			ReadU32(reader, m.m_Bones.m_uiLast) && ReadU32(reader, indices);
		// Each index takes four bytes: a count the stream cannot hold is refused
		// before anything is allocated.
		const UI32 affordable = reader.BytesLeft() / 4;
		// With 10 bytes left affordable is 2, so 3 indices are refused although MAX_BONE_INDICES
		// would allow them.
		ok = ok && indices <= MAX_BONE_INDICES && indices <= affordable;
		m.m_Bones.m_aIndices.RemoveAll();
		for (UI32 i = 0; ok && i < indices; ++i) {
			UI32 index = 0;
			ok = ReadU32(reader, index) && m.m_Bones.m_aIndices.Add(index);
		}
	}
	// Parameter 2 was read near the start of the record. In older content these two are absent,
	// and a freshly allocated material keeps 0.0 and 1.0.
	if (ok && v > VERSION_SHADER_PARAMS)
		ok = reader.ReadReal(m.m_afShaderParams[0]) && reader.ReadReal(m.m_afShaderParams[1]);
	if (ok && v > VERSION_PRIORITY)
		ok = ReadU32(reader, m.m_uiRenderPriority);
	return ok;
}

bool CRenderMaterialArray::WriteMaterial(CStreamWriter& writer, const CRenderMaterial& m) const {
	const UI32 v = writer.GetVersion();
	bool ok = WriteTextureChunk(writer, m.m_aspTextures[0].Get()) && WriteU16(writer, m.m_usContextTexture) &&
		WriteU16(writer, m.m_usFlags) && WriteU32(writer, m.m_uiColor) && WriteU32(writer, m.m_auiIds[0]) &&
		WriteU32(writer, m.m_auiIds[1]) && WriteU32(writer, m.m_uiValue) && writer.WriteReal(m.m_afShaderParams[2]) &&
		WriteU32(writer, m.m_uiShaderId) && WriteU32(writer, m.m_uiBlendType) && WriteU32(writer, UI32(m.m_iColorMode));
	if (ok && v > VERSION_FIRST_FLOAT)
		ok = writer.WriteReal(m.m_afFloats[0]);
	for (int i = 1; ok && i < 5; ++i)
		ok = writer.WriteReal(m.m_afFloats[i]);
	if (ok && v > VERSION_PARAMETERS)
		ok = m.WriteParameters(writer);
	if (ok && (m.m_usFlags & RMF_EXTRA_TEXTURES)) {
		UI32 n = 0;
		// Textures in slots 1 and 4 give n = 4. Slots 2 and 3 are then written as null, so that
		// the last one is read back into slot 4.
		for (UI32 i = 1; i < 8; ++i)
			if (m.m_aspTextures[i])
				n = i;
		ok = WriteU32(writer, n);
		for (UI32 i = 1; ok && i <= n; ++i)
			ok = WriteTextureChunk(writer, m.m_aspTextures[i].Get());
	}
	if (ok && v > VERSION_BONES) {
		ok = WriteU32(writer, m.m_uiFlags2) && WriteU32(writer, m.m_Bones.m_uiFirst) &&
			WriteU32(writer, m.m_Bones.m_uiLast) && WriteU32(writer, m.m_Bones.m_aIndices.GetCount());
		for (UI32 i = 0; ok && i < m.m_Bones.m_aIndices.GetCount(); ++i)
			ok = WriteU32(writer, m.m_Bones.m_aIndices[i]);
	}
	if (ok && v > VERSION_SHADER_PARAMS)
		ok = writer.WriteReal(m.m_afShaderParams[0]) && writer.WriteReal(m.m_afShaderParams[1]);
	if (ok && v > VERSION_PRIORITY)
		ok = WriteU32(writer, m.m_uiRenderPriority);
	return ok;
}

int CRenderMaterialArray::SetupCall(SRenderCall& call, CRenderMaterial& m, const SSGRenderContext* pContext) {
	const UI16 flags = m.m_usFlags;
	// The top byte is passed first, then the others from the lowest: 0x800000FF gives 128/255,
	// about 0.502, followed by 1, 0 and 0.
	if (flags & RMF_COLOR)
		call.m_colColor = Color4(float((m.m_uiColor >> 24) & 0xFF) / 255.0f, float(m.m_uiColor & 0xFF) / 255.0f,
			float((m.m_uiColor >> 8) & 0xFF) / 255.0f, float((m.m_uiColor >> 16) & 0xFF) / 255.0f);
	else
		call.m_colColor = Color4(1.0f, 1.0f, 1.0f, 1.0f);
	static const struct {
		UI16 usMaterial;
		UI32 uiCall;
	} s_aFlags[] = {
		{RMF_LIT, RCF_LIT},
		{RMF_LATE, RCF_LATE},
		{RMF_NO_CULLING, RCF_NO_CULLING},
		{RMF_NO_DEPTH_TEST, RCF_NO_DEPTH_TEST},
		{RMF_NO_DEPTH_WRITE, RCF_NO_DEPTH_WRITE},
	};
	UI32 callFlags = 0;
	for (const auto& row : s_aFlags)
		if (flags & row.usMaterial)
			callFlags |= row.uiCall;
	if (flags & RMF_BLEND) {
		callFlags |= RCF_BLEND;
		call.m_uiBlendType = m.m_uiBlendType;
	}
	if (flags & RMF_ALPHA_TEST)
		callFlags |= RCF_ALPHA_TEST;
	// Assigned, not merged: flags the call carried from an earlier setup are dropped here.
	call.m_uiFlags = callFlags;
	call.m_uiRenderPriority = m.m_uiRenderPriority;
	call.m_iColorMode = m.m_iColorMode;
	// These are the defaults: where the shader gives an input code not handled below, slot 0 keeps
	// texture 0 and the other slots stay null.
	call.m_apTextures[0] = m.m_aspTextures[0].Get();
	for (int i = 1; i < 8; ++i)
		call.m_apTextures[i] = nullptr;
	for (int i = 0; i < 3; ++i)
		call.m_afShaderParams[i] = m.m_afShaderParams[i];
	if (!call.SetShaderByID(I32(m.m_uiShaderId), pContext))
		return 0;
	if (call.m_pShader) {
		for (UI32 i = 0; i < 8; ++i) {
			const UI32 code = call.m_pShader->GetTextureInput(i);
			// Codes 3 to 10 select material textures 0 to 7, so code 5 takes texture 2. Code 2 is
			// another way to ask for texture 0. Code 1 takes a texture of the current pass and
			// needs a context and an index of at most 9; otherwise the slot keeps its default.
			if (code >= 3 && code <= 10)
				call.m_apTextures[i] = m.m_aspTextures[code - 3].Get();
			else if (code == 2)
				call.m_apTextures[i] = m.m_aspTextures[0].Get();
			else if (code == 1 && pContext && m.m_usContextTexture <= 9)
				call.m_apTextures[i] = pContext->m_PassState.m_apTextures[m.m_usContextTexture];
		}
	}
	// Bit 1 wins over bit 0: a value of 3 sets variant A alone.
	if (m.m_uiFlags2 & 0x2)
		call.m_uiFlags |= RCF_VARIANT_A;
	else if (m.m_uiFlags2 & 0x1)
		call.m_uiFlags |= RCF_VARIANT_B;
	// These are addresses inside the material, not copies. SubmitCall may queue the call, so the
	// array must not be cleared or allocated anew until that queue has been drawn or emptied.
	call.m_pMaterialBones = &m.m_Bones;
	call.m_pMaterial = &m;
	return 1;
}

} // namespace vorn
