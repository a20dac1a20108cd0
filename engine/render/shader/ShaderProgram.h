/*
 * ShaderProgram.h: the render device's program factory and its programs.
 * CShadersFactory (with an "s"; not to be confused with CShaderFactory,
 * which hands out shaders by id) owns the GPU programs of one device by
 * 32-bit key, tracks the current program and the context whose values the
 * next selection uploads. CShaderProgram holds the uniform records
 * (SShaderVar) and, for GL programs, a CShaderContextCache of the values
 * last uploaded. Back ends derive both. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/render/shader/ShaderVar.h"

namespace vorn {

// Program ids are four characters, the first in the most significant byte
// ("UCM0" = 0x55434D30); the database's class ids store theirs the other way.
constexpr UI32 ProgramId(const char* s) {
	return (UI32(UI8(s[0])) << 24) | (UI32(UI8(s[1])) << 16) | (UI32(UI8(s[2])) << 8) | UI32(UI8(s[3]));
}

// The last uploaded value of each uniform of one program, 16-byte aligned.
class CShaderContextCache : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	explicit CShaderContextCache(UI32 uiTotal);
	~CShaderContextCache() override;
	CShaderContextCache(const CShaderContextCache&) = delete;
	CShaderContextCache& operator=(const CShaderContextCache&) = delete;

	byte* GetData() const { return m_pData; }
	UI32 GetSize() const { return m_uiSize; }

private:
	byte* m_pBlock;
	UI32 m_uiSize;
	byte* m_pData;
};

class CShaderProgram : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	explicit CShaderProgram(UI32 uiKey) : m_uiKey(uiKey) {}

	// Where the program keeps the uniform's value itself (Metal); null here.
	virtual void* GetUniformStorage(I32 /*iLocation*/) { return nullptr; }
	virtual I32 GetUniformLocation(const char*) const { return -1; }
	virtual I32 GetAttributeLocation(const char*) const { return -1; }

	// Appends a uniform; its setter is the installed device's for the name.
	void AddUniform(const char* name, UI32 uiType, UI32 uiUnit, I32 iLocation, I32 iCount);
	// A new value cache of max(total, 4) bytes filled with 0xCA, each uniform
	// pointed at its slice in table order.
	void CreateContextCache(UI32 uiTotal);

	UI32 GetKey() const { return m_uiKey; }
	UI32 GetUniformCount() const { return m_aUniforms.GetCount(); }
	SShaderVar& GetUniform(UI32 i) { return m_aUniforms[i]; }
	const SShaderVar& GetUniform(UI32 i) const { return m_aUniforms[i]; }
	SShaderVar* FindUniform(const char* name);
	CShaderContextCache* GetContextCache() const { return m_spCache; }

	UI32 m_uiStreamMask = 0;
	UI32 m_uiAttributeCount = 0;
	UI16 m_ausAttributes[13] = {};

protected:
	UI32 m_uiKey;
	TArray<SShaderVar> m_aUniforms;
	TSmartPtr<CShaderContextCache> m_spCache;
};

class CShadersFactory {
public:
	CShadersFactory() {}
	virtual ~CShadersFactory();
	CShadersFactory(const CShadersFactory&) = delete;
	CShadersFactory& operator=(const CShadersFactory&) = delete;

	// Drops every program with a non-zero key; key-0 programs stay owned.
	virtual void ReleaseAllPrograms();
	// The sub-folder of the shader sources (null = none).
	virtual void SetName(const char* name) { m_strName = String(name ? name : ""); }
	// An unnamed program (key 0).
	virtual CShaderProgram* CreateProgram(const char* vertex, const char* fragment) { return GetProgram(0, vertex, fragment); }
	// The program of a non-zero key, or a new one built, stored and listed.
	virtual CShaderProgram* GetProgram(UI32 uiKey, const char* vertex, const char* fragment) = 0;
	// change: 1 newly selected, 0 the same again, -1 none.
	virtual void BindProgram(CShaderProgram* pProgram, int iChange) = 0;
	virtual void ResetCurrentProgram() { m_pCurrent = nullptr; }

	// The context stays until the next selection that applies it.
	void SetContext(const SRenderCall* pContext) { m_pContext = pContext; }
	const SRenderCall* GetContext() const { return m_pContext; }
	CShaderProgram* FindProgram(UI32 uiKey) const;
	// -1 no program, 0 already current, 1 newly current.
	int SelectProgramByKey(UI32 uiKey, bool bApply);
	int SelectProgram(CShaderProgram* pProgram, bool bApply);
	// Runs the current program's setters with the context, then clears it.
	void ApplyContext();

	CShaderProgram* GetCurrentProgram() const { return m_pCurrent; }
	const String& GetName() const { return m_strName; }
	UI32 GetProgramCount() const { return m_aPrograms.GetCount(); }
	CShaderProgram* GetProgramAt(UI32 i) const { return m_aPrograms[i]; }

protected:
	// Stores a program built by a back end under its key (non-zero) and in
	// the list; the factory takes one reference each.
	void AddProgram(CShaderProgram* pProgram);

	String m_strName;
	TMap<UI32, TSmartPtr<CShaderProgram>> m_Table;
	TArray<TSmartPtr<CShaderProgram>> m_aPrograms;
	CShaderProgram* m_pCurrent = nullptr;
	const SRenderCall* m_pContext = nullptr;
};

// Attaches a setter of the object's to the program's uniform of that exact
// name; a unit other than 255 renumbers the record. A program without that
// uniform is left as it was.
template <class T>
void BindShaderVariable(CShaderProgram* pProgram, const char* name, UI32 uiUnit, T* pObject,
	typename CShaderVarCallBackFunc<T>::Func func, void* pUser) {
	if (!pProgram || !name)
		return;
	SShaderVar* pVar = pProgram->FindUniform(name);
	if (!pVar)
		return;
	if (uiUnit != 255)
		pVar->m_ucUnit = UI8(uiUnit);
	pVar->m_spSetter = new CShaderVarCallBackFunc<T>(pObject, func, pUser);
}

} // namespace vorn
