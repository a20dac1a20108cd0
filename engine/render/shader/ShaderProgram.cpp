// Programs, their value caches and the device's program factory.

#include "engine/render/shader/ShaderProgram.h"

#include "engine/core/object/Memory.h"
#include "engine/render/Render.h"

#include <cstring>

namespace vorn {

// Keeps each program's uniform records and value cache, and selects programs for the device. A
// back end adds uniforms first, then calls CreateContextCache to point them at their slices.
// Selecting a program updates m_pCurrent, calls the back end's BindProgram and, if asked, lets
// ApplyContext run every uniform's setter with the pending context. That context is dropped after
// use, so SetContext must come before each selection that should upload values.
VORN_DEFINE_CLASS(IShaderVarCallBackBase, CRefObject);
VORN_DEFINE_CLASS(CShaderContextCache, CRefObject);
VORN_DEFINE_CLASS(CShaderProgram, CRefObject);

UI32 ShaderVarElementSize(UI32 uiType) {
	switch (uiType) {
	case 18: case 22: case 26: case 30: return 4;
	case 19: case 23: case 27: case 31: return 8;
	case 20: case 24: case 28: case 32: return 12;
	case 21: case 25: case 29: case 33: return 16;
	case 34: return 16;
	case 35: return 36;
	case 36: return 64;
	case 37: return 24;
	case 38: return 32;
	case 39: return 24;
	case 40: return 48;
	case 41: return 32;
	case 42: return 48;
	case 44: case 45: case 46: case 48: return 4;
	default: return 0; // 43 and 47 (3D samplers) among them
	}
}

CShaderContextCache::CShaderContextCache(UI32 uiTotal) : m_pBlock(nullptr), m_uiSize(uiTotal < 4 ? 4 : uiTotal), m_pData(nullptr) {
	// The 15 spare bytes leave room to round the start up to a multiple of 16: an address ending
	// in 8 moves up 8 bytes. m_pBlock keeps the original address, the one MemFree needs.
	m_pBlock = static_cast<byte*>(MemAlloc(size_t(m_uiSize) + 15));
	if (!m_pBlock) {
		// Size 0 and null data let CreateContextCache carry on and give every uniform a null
		// slice.
		m_uiSize = 0;
		return;
	}
	m_pData = reinterpret_cast<byte*>((reinterpret_cast<uintptr_t>(m_pBlock) + 15) & ~uintptr_t(15));
	std::memset(m_pData, 0xCA, m_uiSize);
}

CShaderContextCache::~CShaderContextCache() { MemFree(m_pBlock); }

void CShaderProgram::AddUniform(const char* name, UI32 uiType, UI32 uiUnit, I32 iLocation, I32 iCount) {
	SShaderVar var;
	var.m_usType = UI16(uiType);
	var.m_ucUnit = UI8(uiUnit);
	var.m_ucInitialUnit = UI8(uiUnit);
	var.m_iLocation = iLocation;
	var.m_iCount = iCount;
	var.m_iElementSize = I32(ShaderVarElementSize(uiType));
	// Multiplied in 64 bits so that a large count cannot wrap. A zero, negative or too large
	// result, such as for an unknown type, falls back to 4 bytes.
	const I64 size = I64(var.m_iElementSize) * iCount;
	var.m_iSize = size > 0 && size <= 0x7FFFFFFF ? I32(size) : 4;
	var.m_strName = String(name ? name : "");
	if (CRender* pRender = CRender::Get())
		var.m_spSetter = pRender->FindShaderVarSetter(var.m_strName.GetText());
	m_aUniforms.Add(var);
}

void CShaderProgram::CreateContextCache(UI32 uiTotal) {
	m_spCache = new CShaderContextCache(uiTotal);
	byte* pData = m_spCache->GetData();
	UI64 offset = 0;
	for (SShaderVar& var : m_aUniforms) {
		// Slices are packed without padding, and one that would pass the end gets null. With sizes
		// 64, 12 and 16 in 80 bytes, the offsets are 0, 64 and 76; the third would end at 92, so
		// it has no slice.
		var.m_pValue = pData && offset + UI32(var.m_iSize) <= m_spCache->GetSize() ? pData + offset : nullptr;
		offset += UI32(var.m_iSize);
	}
}

SShaderVar* CShaderProgram::FindUniform(const char* name) {
	const size_t length = std::strlen(name);
	for (SShaderVar& var : m_aUniforms)
		if (size_t(var.m_strName.GetLength()) == length && std::memcmp(var.m_strName.GetText(), name, length) == 0)
			return &var;
	return nullptr;
}

CShadersFactory::~CShadersFactory() {
	// m_pCurrent holds no reference, so it is cleared before the programs it may point to are let
	// go.
	m_pCurrent = nullptr;
	m_aPrograms.RemoveAll();
}

void CShadersFactory::AddProgram(CShaderProgram* pProgram) {
	if (!pProgram)
		return;
	const TSmartPtr<CShaderProgram> sp(pProgram);
	// A program with key 0 is only listed; FindProgram cannot return it.
	if (pProgram->GetKey() != 0)
		m_Table.Insert(pProgram->GetKey(), sp);
	m_aPrograms.Add(sp);
}

CShaderProgram* CShadersFactory::FindProgram(UI32 uiKey) const {
	return m_Table.Find(uiKey, TSmartPtr<CShaderProgram>()).Get();
}

int CShadersFactory::SelectProgramByKey(UI32 uiKey, bool bApply) {
	if (m_pCurrent && m_pCurrent->GetKey() == uiKey) {
		BindProgram(m_pCurrent, 0);
		if (bApply)
			ApplyContext();
		return 0;
	}
	CShaderProgram* pFound = FindProgram(uiKey);
	int change;
	if (pFound) {
		change = pFound == m_pCurrent ? 0 : 1;
		m_pCurrent = pFound;
	} else {
		m_pCurrent = nullptr;
		change = -1;
	}
	// Also called with null and -1 when the key is unknown, so back ends must accept a null
	// program.
	BindProgram(m_pCurrent, change);
	if (bApply)
		ApplyContext();
	return change;
}

int CShadersFactory::SelectProgram(CShaderProgram* pProgram, bool bApply) {
	int change;
	if (pProgram && pProgram == m_pCurrent) {
		change = 0;
	} else {
		m_pCurrent = pProgram;
		change = pProgram ? 1 : -1;
	}
	BindProgram(pProgram, change);
	if (bApply)
		ApplyContext();
	return change;
}

void CShadersFactory::ApplyContext() {
	// Without a current program the context is kept, ready for the next selection that finds one.
	if (!m_pContext || !m_pCurrent)
		return;
	for (UI32 i = 0; i < m_pCurrent->GetUniformCount(); ++i) {
		const SShaderVar& var = m_pCurrent->GetUniform(i);
		void* pStorage = m_pCurrent->GetUniformStorage(var.m_iLocation);
		if (var.m_spSetter)
			var.m_spSetter->Invoke(pStorage, var, m_pContext);
	}
	m_pContext = nullptr;
}

void CShadersFactory::ReleaseAllPrograms() {
	// Runs backwards so that RemoveAt does not shift entries still to be visited.
	for (UI32 i = m_aPrograms.GetCount(); i-- > 0;) {
		CShaderProgram* pProgram = m_aPrograms[i];
		if (!pProgram || pProgram->GetKey() == 0)
			continue;
		const UI32 key = pProgram->GetKey();
		// Repeats until the key is gone, as the table may hold several programs under it.
		while (CShaderProgram* pStored = FindProgram(key))
			m_Table.Remove(key, TSmartPtr<CShaderProgram>(pStored), true);
		m_aPrograms.RemoveAt(i);
	}
	// Cleared even if a key-0 program was current, so selecting that one again reports 1.
	m_pCurrent = nullptr;
}

} // namespace vorn
