/*
 * GLReflection.h: what a linked GL program really uses: its active
 * attributes and uniforms, one record each, sorted by location, and the
 * engine's type code of a GL type. The GLSL program fills its attribute
 * table and uniform records from these arrays, in array order. The
 * program's context must be current; no GL state changes.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/Types.h"

namespace vorn {

struct SGLActiveVariable {
	// The GL location, or for a uniform without one its index (a sort key).
	I32 m_iLocation = 0;
	UI32 m_uiType = 0;
	I32 m_iSize = 0;
	char m_szName[48] = {};
	// False when GL gave no location: the index above must never be used
	// to upload (it would land on another uniform).
	bool m_bHasLocation = true;
};

typedef TArray<SGLActiveVariable, 0, 8> GLActiveVariables;

// The name buffer size GL is given: names keep at most 46 characters.
constexpr int GL_REFLECT_NAME_BUFFER = 47;

bool GLReflectAttributes(UI32 program, GLActiveVariables& out);
bool GLReflectUniforms(UI32 program, GLActiveVariables& out);
UI32 GLTypeToShaderVarType(UI32 glType);

} // namespace vorn
