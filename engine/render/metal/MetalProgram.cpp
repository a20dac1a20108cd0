/*
 * Turns named Metal functions into programs and, later, into pipeline states matched to the
 * current targets and vertex layout. The factory looks a program up by key or makes it from the
 * library, then has it reflect once, which fills the attribute table, the uniform block size and
 * the uniform list. Making a program current takes a fresh block from the injector's uniform ring,
 * and uniform values are written there by offset. At draw time the 64-bit pipeline key is unpacked
 * into a descriptor the first time it is seen. Device and library both come from the injector, so
 * that must be set up before a program can be made.
 */
#include "engine/render/metal/MetalProgram.h"

#include "engine/render/gles/GLSLProgram.h"
#include "engine/render/metal/METAL_RenderTarget.h"
#include "engine/render/metal/MetalLog.h"
#include "engine/render/metal/MetalRenderInjector.h"

#include <cstring>

namespace vorn {

using namespace mtl;

VORN_DEFINE_CLASS(CMETALProgram, CShaderProgram);

namespace {

// The reflection format and size of an attribute stream flag.
bool AttributeFormat(UI32 uiFlag, MTLVertexFormat& format, UI32& uiBytes) {
	// Only a single known flag matches. For 0 or a combination of flags both outputs stay unset,
	// so a caller must check the result before reading them.
	switch (uiFlag) {
	case 1:
	case 2:
	case 128: format = MTLVertexFormatFloat3; uiBytes = 12; return true;
	case 4:
	case 512: format = MTLVertexFormatUChar4Normalized; uiBytes = 4; return true;
	case 8:
	case 16:
	case 32:
	case 64: format = MTLVertexFormatFloat2; uiBytes = 8; return true;
	case 256: format = MTLVertexFormatUChar4; uiBytes = 4; return true;
	default: return false;
	}
}

// Gives 44 for the listed types whatever the system version, unlike MetalDataTypeCode, which
// answers 0 for a texture before version 11.
UI32 TextureTypeCode(MTLTextureType type) {
	switch (type) {
	case MTLTextureType1D:
	case MTLTextureType1DArray:
	case MTLTextureType2D:
	case MTLTextureType2DArray:
	case MTLTextureType2DMultisample:
	case MTLTextureTypeCube:
	case MTLTextureType3D: return 44;
	default: return 0;
	}
}

MTLBlendOperation BlendOperation(UI32 uiCode) {
	// The code comes from three bits of the pipeline key, so 5 to 7 can arrive here too and mean
	// add, like 0.
	switch (uiCode) {
	case 1: return MTLBlendOperationSubtract;
	case 2: return MTLBlendOperationReverseSubtract;
	case 3: return MTLBlendOperationMax;
	case 4: return MTLBlendOperationMin;
	default: return MTLBlendOperationAdd;
	}
}

void SetBlendFactors(MTLRenderPipelineColorAttachmentDescriptor& c, UI32 uiType) {
	struct SFactors {
		MTLBlendFactor srcRGB, dstRGB, srcAlpha, dstAlpha;
	};
	// Indexed by the blend type in bits 48..51 of the pipeline key. Four bits can hold up to 15,
	// so 11 to 15 are sent to row 0, which writes the source unchanged.
	static const SFactors s_aTable[11] = {
		{MTLBlendFactorOne, MTLBlendFactorZero, MTLBlendFactorOne, MTLBlendFactorZero},
		{MTLBlendFactorSourceAlpha, MTLBlendFactorOneMinusSourceAlpha, MTLBlendFactorSourceAlpha, MTLBlendFactorOneMinusSourceAlpha},
		{MTLBlendFactorOne, MTLBlendFactorOne, MTLBlendFactorOne, MTLBlendFactorOne},
		{MTLBlendFactorSourceAlpha, MTLBlendFactorOne, MTLBlendFactorSourceAlpha, MTLBlendFactorOne},
		{MTLBlendFactorOne, MTLBlendFactorOneMinusSourceAlpha, MTLBlendFactorOne, MTLBlendFactorOneMinusSourceAlpha},
		{MTLBlendFactorZero, MTLBlendFactorSourceColor, MTLBlendFactorOneMinusSourceAlpha, MTLBlendFactorSourceColor},
		{MTLBlendFactorOneMinusSourceColor, MTLBlendFactorZero, MTLBlendFactorOneMinusSourceColor, MTLBlendFactorZero},
		{MTLBlendFactorDestinationColor, MTLBlendFactorSourceColor, MTLBlendFactorDestinationColor, MTLBlendFactorSourceColor},
		{MTLBlendFactorOne, MTLBlendFactorZero, MTLBlendFactorOne, MTLBlendFactorZero},
		{MTLBlendFactorDestinationColor, MTLBlendFactorSourceAlpha, MTLBlendFactorDestinationColor, MTLBlendFactorSourceAlpha},
		{MTLBlendFactorOne, MTLBlendFactorOne, MTLBlendFactorOne, MTLBlendFactorOne},
	};
	const SFactors& f = s_aTable[uiType <= 10 ? uiType : 0];
	c.sourceRGBBlendFactor = f.srcRGB;
	c.destinationRGBBlendFactor = f.dstRGB;
	c.sourceAlphaBlendFactor = f.srcAlpha;
	c.destinationAlphaBlendFactor = f.dstAlpha;
	// Type 10 replaces the operation already chosen from the key, so this function has to run
	// after BlendOperation's result is stored.
	if (uiType == 10)
		c.rgbBlendOperation = c.alphaBlendOperation = MTLBlendOperationMax;
}

// A program without a fragment function has a null pointer here; the empty string lets it be
// logged with %s all the same.
const char* NameOfFunction(const MTLFunction* p) { return p ? p->name().GetText() : ""; }

} // namespace

UI32 MetalDataTypeCode(MTLDataType type, UI32 uiOSVersion) {
	// The float vectors are consecutive in Metal's enumeration, so the distance from the first
	// gives the code: Float3 is two past Float, hence 18 + 2 = 20.
	if (type >= MTLDataTypeFloat && type <= MTLDataTypeFloat4)
		return 18 + UI32(type - MTLDataTypeFloat);
	switch (type) {
	case MTLDataTypeArray: return 1;
	case MTLDataTypeFloat2x2: return 34;
	case MTLDataTypeFloat3x3: return 35;
	case MTLDataTypeFloat4x4: return 36;
	case MTLDataTypeFloat2x3: return 37;
	case MTLDataTypeFloat2x4: return 38;
	case MTLDataTypeFloat3x2: return 39;
	case MTLDataTypeFloat3x4: return 40;
	case MTLDataTypeFloat4x2: return 41;
	case MTLDataTypeFloat4x3: return 42;
	case MTLDataTypePointer:
	case MTLDataTypeTexture:
	case MTLDataTypeSampler:
		if (uiOSVersion < 11)
			return 0;
		return type == MTLDataTypePointer ? 43 : type == MTLDataTypeTexture ? 44 : 45;
	default: break;
	}
	// Each run covers a scalar and its vectors of 2, 3 and 4 components, which Metal numbers
	// consecutively. UInt2 is one past UInt, so it gives 26 + 1 = 27. A type in no run, a struct
	// for instance, ends as 0.
	const struct {
		MTLDataType first;
		UI32 code;
	} s_aRuns[] = {{MTLDataTypeInt, 22}, {MTLDataTypeUInt, 26}, {MTLDataTypeShort, 10}, {MTLDataTypeUShort, 14},
		{MTLDataTypeChar, 2}, {MTLDataTypeUChar, 6}, {MTLDataTypeBool, 30}};
	for (const auto& run : s_aRuns)
		if (type >= run.first && type < run.first + 4)
			return run.code + UI32(type - run.first);
	return 0;
}

// ---- programs -------------------------------------------------------------------------

CMETALProgram::CMETALProgram(UI32 uiKey, MTLFunction* pVertex, MTLFunction* pFragment)
	: CShaderProgram(uiKey), m_spVertex(pVertex), m_spFragment(pFragment) {
	// Zero would read as stream 0 at attribute index 0, so the table needs an explicit empty value
	// before anything is reflected.
	for (UI16& entry : m_ausAttributes)
		entry = NO_ATTRIBUTE;
}

CMETALProgram::~CMETALProgram() { m_aPipelines.RemoveAll(); }

// Metal reports arguments only while building a pipeline, so this builds a throwaway one: a packed
// vertex layout, no colour target and a 32-bit depth target. The attribute table, stream mask and
// stride are filled before the device is asked, so they remain even when the build fails; the
// uniforms and textures are then absent.
void CMETALProgram::Reflect() {
	if (!m_spVertex)
		return;
	for (UI16& entry : m_ausAttributes)
		entry = NO_ATTRIBUTE;
	MTLRenderPipelineDescriptor desc;
	UI32 n = 0, offset = 0;
	const TArray<MTLVertexAttribute>& attributes = m_spVertex->vertexAttributes();
	// Stops at 13 entries, the size GetAttributeEntry allows for the table; further attributes are
	// not recorded.
	for (UI32 i = 0; i < attributes.GetCount() && n < 13; ++i) {
		desc.vertexDescriptor.attributes[n] = MTLVertexAttributeDescriptor {MTLVertexFormatInvalid, offset, 0};
		const UI32 flag = ShaderAttributeStreamFlag(attributes[i].name.GetText());
		m_uiStreamMask |= flag;
		MTLVertexFormat format;
		UI32 bytes;
		// An attribute without a known format does not advance n, so the next attribute takes over
		// its descriptor slot and no gap appears in the table.
		if (!AttributeFormat(flag, format, bytes))
			continue;
		desc.vertexDescriptor.attributes[n].format = format;
		// Attributes are packed in the order the function lists them. Flags 1, 8 and 4 take 12, 8
		// and 4 bytes, which puts them at offsets 0, 12 and 20 and makes the stride 24.
		offset += bytes;
		// Stream index in the low byte, shader attribute index in the high byte: stream 3 read at
		// attribute 2 is stored as 0x0203.
		m_ausAttributes[n] = UI16(ShaderStreamIndexOfFlag(flag) | ((attributes[i].attributeIndex & 0xFF) << 8));
		++n;
	}
	m_uiAttributeCount = n;
	m_uiReflectionStride = offset;
	desc.vertexDescriptor.layouts[0] = MTLVertexBufferLayoutDescriptor {offset, MTLVertexStepFunctionPerVertex, 1};
	desc.label = String("reflection compiler");
	desc.sampleCount = 1;
	desc.vertexFunction = m_spVertex;
	desc.fragmentFunction = m_spFragment;
	desc.colorAttachments[0].pixelFormat = MTLPixelFormatInvalid;
	desc.depthAttachmentPixelFormat = MTLPixelFormatDepth32Float;
	desc.stencilAttachmentPixelFormat = MTLPixelFormatInvalid;
	MTLDevice* pDevice = CMetalRenderInjector::GetDevice();
	if (!pDevice)
		return;
	TSmartPtr<MTLRenderPipelineReflection> spReflection;
	TSmartPtr<NSError> spError;
	pDevice->newRenderPipelineStateWithDescriptor(
		desc, MTLPipelineOptionArgumentInfo | MTLPipelineOptionBufferTypeInfo, &spReflection, &spError);
	if (spError || !spReflection) {
		MetalLog(">>CMETALProgram::PreCompileReflectionData() ERROR:  %s\nVS: '%s' FS: '%s'",
			spError ? spError->localizedDescription.GetText() : "", NameOfFunction(m_spVertex.Get()),
			NameOfFunction(m_spFragment.Get()));
		return;
	}
	struct STextureArgument {
		const MTLArgument* pArgument;
	};
	// Textures are gathered first and added after the struct members, so the uniform list has the
	// block's members ahead of them. The pointers refer into spReflection, which must stay alive
	// until the last loop is done.
	TArray<STextureArgument> textures;
	for (const TArray<MTLArgument>* pList : {&spReflection->vertexArguments, &spReflection->fragmentArguments})
		for (UI32 i = 0; i < pList->GetCount(); ++i) {
			const MTLArgument& a = (*pList)[i];
			if (a.type == MTLArgumentTypeTexture) {
				bool bKnown = false;
				// A texture used by both stages appears in both argument lists; comparing names
				// keeps it to one uniform, with the vertex stage's index because that list is read
				// first.
				for (UI32 t = 0; t < textures.GetCount(); ++t)
					bKnown = bKnown || textures[t].pArgument->name == a.name;
				if (!bKnown)
					textures.Add(STextureArgument {&a});
			} else if (a.type == MTLArgumentTypeBuffer && !m_pUniformStruct && a.bufferDataType == MTLDataTypeStruct &&
					   a.bufferStructType) {
				// Only the first struct buffer found is taken, vertex arguments before fragment
				// ones. Both stages are bound to the same block, so they have to agree on its
				// layout.
				m_pUniformStruct = a.bufferStructType;
				m_uiUniformBlockSize = UI32(a.bufferDataSize);
			}
		}
	const UI32 os = pDevice->GetOSVersion();
	AddStructMembers(m_pUniformStruct, 0, os);
	for (UI32 t = 0; t < textures.GetCount(); ++t) {
		const MTLArgument& a = *textures[t].pArgument;
		AddUniform(a.name.GetText(), TextureTypeCode(a.textureType), UI32(a.index), 0, 0);
	}
}

// Flattens nested structs into the uniform list, adding each struct's own offset on the way down:
// a member at 16 inside a struct at 64 gets location 80. The struct itself is not listed, and a
// null type adds nothing.
void CMETALProgram::AddStructMembers(const MTLStructType* pType, UI32 uiBase, UI32 uiOSVersion) {
	if (!pType)
		return;
	for (UI32 i = 0; i < pType->members.GetCount(); ++i) {
		const MTLStructMember& m = pType->members[i];
		const UI32 location = uiBase + UI32(m.offset);
		if (m.dataType == MTLDataTypeStruct) {
			AddStructMembers(m.structType, location, uiOSVersion);
			continue;
		}
		UI32 code = MetalDataTypeCode(m.dataType, uiOSVersion);
		I32 count = 1;
		// An array becomes one uniform at its first element's offset, with the element's type code
		// and the array length as count.
		if (code == 1 && m.arrayType) {
			count = I32(m.arrayType->arrayLength);
			code = MetalDataTypeCode(m.arrayType->elementType, uiOSVersion);
		}
		AddUniform(m.name.GetText(), code, ShaderUniformTextureUnit(m.name.GetText()), I32(location), count);
	}
}

// Depth-first search that returns the first match, so an outer member wins over a later nested one
// of the same name. Offset 0 is a valid result; only -1 means not found.
static I32 FindMemberOffset(const MTLStructType* pType, const char* name, I32 base) {
	if (!pType)
		return -1;
	for (UI32 i = 0; i < pType->members.GetCount(); ++i) {
		const MTLStructMember& m = pType->members[i];
		const I32 offset = base + I32(m.offset);
		if (std::strcmp(m.name.GetText(), name) == 0)
			return offset;
		if (m.dataType == MTLDataTypeStruct) {
			const I32 found = FindMemberOffset(m.structType, name, offset);
			if (found >= 0)
				return found;
		}
	}
	return -1;
}

I32 CMETALProgram::GetUniformLocation(const char* name) const {
	// Searches the uniform struct alone, so a texture's name gives -1 although it is in the
	// uniform list.
	return name ? FindMemberOffset(m_pUniformStruct, name, 0) : -1;
}

I32 CMETALProgram::GetAttributeLocation(const char* name) const {
	if (!m_spVertex || !name)
		return -1;
	const TArray<MTLVertexAttribute>& attributes = m_spVertex->vertexAttributes();
	// Returns the index declared in the shader, not the position in the list, and does not depend
	// on the reflection build.
	for (UI32 i = 0; i < attributes.GetCount(); ++i)
		if (std::strcmp(attributes[i].name.GetText(), name) == 0)
			return I32(attributes[i].attributeIndex);
	return -1;
}

MTLRenderPipelineState* CMETALProgram::GetPipelineState(UI64 uiKey, const SMetalVertexState& vertexState) {
	const UI32 count = m_aPipelines.GetCount();
	for (UI32 n = 0; n < count; ++n) {
		// Starts at the last hit and wraps round, as successive draws often share a key. With an
		// empty cache the loop body never runs, so the modulo by zero is not reached.
		const UI32 i = (m_uiLastPipeline + n) % count;
		if (m_aPipelines[i].uiKey == uiKey) {
			m_uiLastPipeline = i;
			return m_aPipelines[i].spState.Get();
		}
	}
	MTLDevice* pDevice = CMetalRenderInjector::GetDevice();
	if (!m_spVertex || !pDevice)
		return nullptr;
	MTLRenderPipelineDescriptor desc;
	desc.vertexDescriptor.reset();
	desc.vertexDescriptor.layouts[0].stride = vertexState.layouts[0].stride;
	desc.vertexDescriptor.layouts[0].stepFunction = MTLVertexStepFunction(vertexState.layouts[0].stepFunction);
	desc.vertexDescriptor.layouts[0].stepRate = vertexState.layouts[0].stepRate;
	// highestIndex is inclusive, so attribute 0 is copied even when it is the only one; the second
	// test keeps the loop inside the array.
	for (UI32 a = 0; a <= vertexState.highestIndex && a < SMetalVertexState::ATTRIBUTES; ++a)
		desc.vertexDescriptor.attributes[a] = MTLVertexAttributeDescriptor {
			MTLVertexFormat(vertexState.attributes[a].format), vertexState.attributes[a].offset, vertexState.attributes[a].bufferIndex};
	desc.vertexFunction = m_spVertex;
	desc.fragmentFunction = m_spFragment;
	// Above the low 24 bits the key holds: depth in bit 24, stencil in 25, samples less one in
	// 26..27, four colour codes of 4 bits from 28, blending in 44, its operation in 45..47, its
	// factors in 48..51 and the write mask in 52..55. A sample field of 3 therefore means 4
	// samples.
	desc.depthAttachmentPixelFormat = (uiKey >> 24) & 1 ? MTLPixelFormatDepth32Float : MTLPixelFormatInvalid;
	desc.stencilAttachmentPixelFormat = (uiKey >> 25) & 1 ? MTLPixelFormatStencil8 : MTLPixelFormatInvalid;
	desc.sampleCount = ((uiKey >> 26) & 3) + 1;
	const bool bBlend = (uiKey >> 44) & 1;
	for (UI32 i = 0; i < 4; ++i) {
		const MTLPixelFormat format = MetalPixelFormatOfColorCode(I32((uiKey >> (28 + 4 * i)) & 0xF));
		// The first missing colour target ends the list, so targets must be used without gaps.
		// Target 0 may be missing, which is the depth-only case.
		if (i > 0 && format == MTLPixelFormatInvalid)
			break;
		MTLRenderPipelineColorAttachmentDescriptor& c = desc.colorAttachments[i];
		c.pixelFormat = format;
		c.blendingEnabled = bBlend;
		// The key carries one write mask, applied to target 0; the others keep the descriptor's
		// default.
		if (i == 0 && format != MTLPixelFormatInvalid)
			c.writeMask = (uiKey >> 52) & 0xF;
		c.rgbBlendOperation = c.alphaBlendOperation = BlendOperation(UI32((uiKey >> 45) & 7));
		SetBlendFactors(c, UI32((uiKey >> 48) & 0xF));
	}
	TSmartPtr<NSError> spError;
	TSmartPtr<MTLRenderPipelineState> spState = pDevice->newRenderPipelineStateWithDescriptor(desc, &spError);
	if (!spState) {
		const char* stars = "* * * ****************************************** * * *";
		MetalLog("%s", stars);
		MetalLog(">>CMETALProgram ERROR: '%s'", spError ? spError->localizedDescription.GetText() : "");
		MetalLog(">>CMETALProgram Reason: '%s'", spError ? spError->localizedFailureReason.GetText() : "");
		MetalLog(">>CMETALProgram UserInfo: %s", spError ? spError->userInfo.GetText() : "");
		MetalLog(" vs: '%s'", NameOfFunction(m_spVertex.Get()));
		MetalLog(" fs: '%s'", NameOfFunction(m_spFragment.Get()));
		MetalLog("%s", stars);
	}
	// A failed key is cached too: it is never tried again.
	m_aPipelines.Add(SPipeline {uiKey, spState});
	m_uiLastPipeline = m_aPipelines.GetCount() - 1;
	return spState.Get();
}

// ---- factory --------------------------------------------------------------------------

CShaderProgram* CMETALFactory::GetProgram(UI32 uiKey, const char* vertex, const char* fragment) {
	// Key 0 asks for an automatic key and so makes a new program each time. A known explicit key
	// returns the stored program without comparing function names.
	if (uiKey != 0)
		if (CShaderProgram* pFound = FindProgram(uiKey))
			return pFound;
	MTLLibrary* pLibrary = CMetalRenderInjector::GetLibrary();
	if (!pLibrary || !vertex)
		return nullptr;
	TSmartPtr<MTLFunction> spVertex = pLibrary->newFunctionWithName(vertex);
	if (!spVertex || spVertex->functionType() != MTLFunctionTypeVertex)
		return nullptr;
	TSmartPtr<MTLFunction> spFragment;
	// A null or empty fragment name is allowed and gives a vertex-only program; a name that is not
	// found, or names another kind of function, fails the call.
	if (fragment && fragment[0]) {
		spFragment = pLibrary->newFunctionWithName(fragment);
		if (!spFragment || spFragment->functionType() != MTLFunctionTypeFragment)
			return nullptr;
	}
	CMETALProgram* pProgram = new CMETALProgram(uiKey ? uiKey : m_uiNextKey, spVertex.Get(), spFragment.Get());
	pProgram->Reflect();
	// An automatic key may meet an explicit one: the newer program takes it.
	while (CShaderProgram* pStored = FindProgram(pProgram->GetKey()))
		m_Table.Remove(pProgram->GetKey(), TSmartPtr<CShaderProgram>(pStored), true);
	AddProgram(pProgram);
	// Advances for explicit keys as well, so the number counts programs made rather than automatic
	// keys handed out.
	++m_uiNextKey;
	return pProgram;
}

void CMETALFactory::BindProgram(CShaderProgram* pProgram, int iChange) {
	// The kind is checked before the cast because the factory interface accepts any
	// CShaderProgram.
	if (!pProgram || iChange == -1 || !IsKindOf(pProgram, &CMETALProgram::s_ClassDesc))
		return;
	CMETALProgram* p = static_cast<CMETALProgram*>(pProgram);
	CMetalRenderInjector* pInjector = CMetalRenderInjector::Get();
	if (p->GetUniformBlockSize() == 0 || !pInjector)
		return;
	// Vertex index 1 is used because index 0 holds the vertex data; the fragment stage has none,
	// so its block goes to 0. If the ring refuses, the pointer becomes null and GetUniformStorage
	// returns null as well.
	p->m_pUniformBlock = static_cast<byte*>(pInjector->AllocUniforms(p->GetUniformBlockSize(), 1,
		p->GetFragmentFunction() ? 0 : CMetalRenderInjector::NO_FRAGMENT_INDEX));
}

} // namespace vorn
