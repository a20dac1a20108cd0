/*
 * Fills the system table by expanding the shared function list, and keeps one pointer to the table
 * in force, which starts at the system's and goes back there when null is installed.
 */
#include "engine/render/gles/GLFunctions.h"

namespace vorn {

namespace {

// Initialised by position: the struct's members come from the same list in the same order, so each
// address lands in the member of its own name.
const SGLFunctions s_systemFunctions = {
#define VORN_GL_FUNCTION_ENTRY(ret, name, params, args) &gl##name,
	VORN_GL_FUNCTIONS(VORN_GL_FUNCTION_ENTRY)
#undef VORN_GL_FUNCTION_ENTRY
};

const SGLFunctions* s_pFunctions = &s_systemFunctions;

} // namespace

const SGLFunctions& GLES_SystemFunctions() { return s_systemFunctions; }

void GLES_SetFunctions(const SGLFunctions* pTable) { s_pFunctions = pTable ? pTable : &s_systemFunctions; }

const SGLFunctions& GL() { return *s_pFunctions; }

} // namespace vorn
