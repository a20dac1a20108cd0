/*
 * MetalProgram.h: Metal shader programs. A program is a vertex and a
 * fragment function taken by name from the default library (no sources are
 * compiled); reflection tells which engine attribute streams the vertex
 * function reads and at which attribute indices, the layout of its one
 * uniform struct (a uniform's location is its byte offset in the uniform
 * block) and its texture arguments. Each program caches the render pipeline
 * states built for it, one per pipeline key, failures included.
 * CMETALFactory makes and keeps them by key and, when one is made current,
 * takes its uniform block from the frame-submission object's ring.
 * Main thread.
 */
#pragma once

#include "engine/platform/mtl/MTLPipeline.h"
#include "engine/render/shader/ShaderProgram.h"

namespace vorn {

// The device's mirror of a Metal vertex descriptor; its signature is the
// low part of every pipeline key.
struct SMetalVertexState {
	struct SAttribute {
		UI64 format = 0;
		UI32 offset = 0;
		UI32 bufferIndex = 0;
	};
	struct SLayout {
		UI32 stride = 0;
		UI64 stepFunction = 1;
		UI32 stepRate = 0;
	};
	static constexpr UI32 ATTRIBUTES = 16;
	SAttribute attributes[ATTRIBUTES];
	SLayout layouts[8];
	// Bit s for every attribute stream present, the stride in bits 16..23.
	UI32 signature = 0;
	UI32 highestIndex = 0;
	UI64 key = 0;
};

// The engine type code of a Metal data type (0 for types without one; the
// texture and sampler codes only from system 11 on).
UI32 MetalDataTypeCode(mtl::MTLDataType type, UI32 uiOSVersion);

class CMETALProgram : public CShaderProgram {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI16 NO_ATTRIBUTE = 0xFF64; // stream 100, index 255

	CMETALProgram(UI32 uiKey, mtl::MTLFunction* pVertex, mtl::MTLFunction* pFragment);
	~CMETALProgram() override;

	void* GetUniformStorage(I32 iOffset) override { return m_pUniformBlock ? m_pUniformBlock + iOffset : nullptr; }
	I32 GetUniformLocation(const char* name) const override;
	I32 GetAttributeLocation(const char* name) const override;

	// The cached state of the key, built on first use from the device's
	// vertex state (null when it failed, and never tried again).
	mtl::MTLRenderPipelineState* GetPipelineState(UI64 uiKey, const SMetalVertexState& vertexState);

	mtl::MTLFunction* GetVertexFunction() const { return m_spVertex.Get(); }
	mtl::MTLFunction* GetFragmentFunction() const { return m_spFragment.Get(); }
	UI32 GetUniformBlockSize() const { return m_uiUniformBlockSize; }
	UI32 GetReflectionStride() const { return m_uiReflectionStride; }
	UI32 GetPipelineCount() const { return m_aPipelines.GetCount(); }
	// The stream (low byte) and attribute index (high byte) of entry i.
	UI16 GetAttributeEntry(UI32 i) const { return i < 13 ? m_ausAttributes[i] : NO_ATTRIBUTE; }

	// Where this draw's uniform values go; null outside a draw.
	byte* m_pUniformBlock = nullptr;

private:
	friend class CMETALFactory;
	void Reflect();
	void AddStructMembers(const mtl::MTLStructType* pType, UI32 uiBase, UI32 uiOSVersion);

	struct SPipeline {
		UI64 uiKey;
		TSmartPtr<mtl::MTLRenderPipelineState> spState;
	};
	TSmartPtr<mtl::MTLFunction> m_spVertex;
	TSmartPtr<mtl::MTLFunction> m_spFragment;
	const mtl::MTLStructType* m_pUniformStruct = nullptr;
	UI32 m_uiUniformBlockSize = 0;
	UI32 m_uiReflectionStride = 0;
	TArray<SPipeline, 8, 8> m_aPipelines;
	UI32 m_uiLastPipeline = 0;
};

class CMETALFactory : public CShadersFactory {
public:
	CShaderProgram* GetProgram(UI32 uiKey, const char* vertex, const char* fragment) override;
	void BindProgram(CShaderProgram* pProgram, int iChange) override;
	UI32 GetNextKey() const { return m_uiNextKey; }

private:
	UI32 m_uiNextKey = 1;
};

} // namespace vorn
