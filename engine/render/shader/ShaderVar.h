/*
 * ShaderVar.h: SShaderVar, one uniform of a GPU program, and the setter
 * callbacks that fill it from a render call or a shader's own values:
 * IShaderVarCallBackBase and the member-function binding
 * CShaderVarCallBackFunc. A program runs each record's setter when it is
 * selected with a context (CShadersFactory::ApplyContext).
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

struct SRenderCall;
struct SShaderVar;

// Type codes of uniforms (the engine's numbering of the GL types).
enum EShaderVarType : UI16 {
	SVT_FLOAT = 18,
	SVT_VEC2 = 19,
	SVT_VEC3 = 20,
	SVT_VEC4 = 21,
	SVT_INT = 22,
	SVT_MAT3 = 35,
	SVT_MAT4 = 36,
	SVT_MAT4X3 = 42,
	SVT_SAMPLER_2D = 46,
	SVT_SAMPLER_3D = 47,
	SVT_SAMPLER_CUBE = 48,
};

// The element size in bytes of a type code; 0 for codes not in the table.
UI32 ShaderVarElementSize(UI32 uiType);

class IShaderVarCallBackBase : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	// pData is the program's own storage for the uniform (null for GL
	// programs); pContext what the selection applies (the render call, or a
	// shader's parameter record).
	virtual int Invoke(void* pData, const SShaderVar& var, const SRenderCall* pContext) = 0;
};

struct SShaderVar {
	UI16 m_usType = 0;
	UI8 m_ucUnit = 0;
	UI8 m_ucInitialUnit = 0;
	I32 m_iLocation = 0;
	I32 m_iCount = 0;
	I32 m_iSize = 0;
	I32 m_iElementSize = 0;
	// The uniform's slice of the program's value cache, or null.
	byte* m_pValue = nullptr;
	String m_strName;
	TSmartPtr<IShaderVarCallBackBase> m_spSetter;
};

// A setter bound to an object and one of its member functions. The object
// is not counted: it must outlive every record that holds the setter.
template <class T> class CShaderVarCallBackFunc : public IShaderVarCallBackBase {
public:
	typedef int (T::*Func)(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);

	CShaderVarCallBackFunc(T* pObject, Func func, void* pUser) : m_pObject(pObject), m_Func(func), m_pUser(pUser) {}
	const SClassDesc* GetClassDesc() const override { return &IShaderVarCallBackBase::s_ClassDesc; }

	int Invoke(void* pData, const SShaderVar& var, const SRenderCall* pContext) override {
		return (m_pObject->*m_Func)(pData, var, pContext, m_pUser);
	}

	T* GetObject() const { return m_pObject; }

private:
	T* m_pObject;
	Func m_Func;
	void* m_pUser;
};

} // namespace vorn
