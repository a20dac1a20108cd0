// Recording the calls a frame's scene objects draw, for the console's list.
#include "engine/render/DrawList.h"

#include "engine/render/RenderCall.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/shader/ShaderFactory.h"

#include <algorithm>
#include <cstring>

namespace vorn {

namespace {

// At most N - 1 characters are taken, 47 for the 48-byte names, which leaves room for the
// terminator.
template <size_t N> void CopyName(char (&to)[N], const char* from) {
	if (!from)
		from = "";
	// Names longer than the entry keep their start.
	const size_t n = std::min(std::strlen(from), N - 1);
	std::memcpy(to, from, n);
	to[n] = '\0';
}

} // namespace

void CDrawList::Record(const SRenderCall& call, const CShader* pShader, const CShaderProgramExtension* pProgram) {
	if (!call.m_pszLabel || !pShader)
		return;
	// The count is checked before the entry is built, so calls past the limit cost only the
	// increment.
	if (m_aCurrent.GetCount() >= MAX_ENTRIES) {
		++m_uiDropped;
		return;
	}
	SDrawListEntry entry;
	CopyName(entry.m_szLabel, call.m_pszLabel);
	entry.m_pszShader = pShader->GetClassDesc()->pszName;
	// Without a program both names keep the zeroed arrays of the new entry.
	if (pProgram) {
		CopyName(entry.m_szVertex, pProgram->GetVertexName());
		CopyName(entry.m_szFragment, pProgram->GetFragmentName());
	}
	entry.m_bDefault = pShader == CShaderFactory::GetShaderByID(SHADER_DEFAULT);
	entry.m_bDepth = pShader->IsDepthShader() != 0;
	m_aCurrent.Add(entry);
}

void CDrawList::NextFrame() {
	// The copy has to come before RemoveAll, which empties the list that the next frame records
	// into.
	m_aLast = m_aCurrent;
	m_aCurrent.RemoveAll();
	m_uiLastDropped = m_uiDropped;
	m_uiDropped = 0;
}

} // namespace vorn
