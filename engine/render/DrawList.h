/*
 * DrawList.h: CDrawList, the render device's record of the calls that scene
 * objects drew in a frame: the object's name, the shader's class and the
 * program the call was drawn with, and whether that shader was the active
 * factory's default. The device records while it draws; BeginFrame makes the
 * frame just drawn the last one, which the console lists. The entries copy
 * their names, so the list outlives the objects that drew. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/Types.h"

namespace vorn {

class CShader;
class CShaderProgramExtension;
struct SRenderCall;

struct SDrawListEntry {
	char m_szLabel[48] = {};
	// The class descriptor's name: static text.
	const char* m_pszShader = "";
	char m_szVertex[48] = {};
	char m_szFragment[48] = {};
	bool m_bDefault = false;
	bool m_bDepth = false;
};

class CDrawList {
public:
	// More calls than this in one frame are counted, not kept.
	static constexpr UI32 MAX_ENTRIES = 4096;

	// Calls without a label (no scene object made them) are not kept.
	void Record(const SRenderCall& call, const CShader* pShader, const CShaderProgramExtension* pProgram);
	// The frame being drawn becomes the last one.
	void NextFrame();
	const TArray<SDrawListEntry>& GetLastFrame() const { return m_aLast; }
	UI32 GetLastFrameDropped() const { return m_uiLastDropped; }

private:
	TArray<SDrawListEntry> m_aCurrent;
	TArray<SDrawListEntry> m_aLast;
	UI32 m_uiDropped = 0;
	UI32 m_uiLastDropped = 0;
};

} // namespace vorn
