/*
 * Asks GL for a linked program's active attributes or uniforms and turns each answer into a
 * record: name terminated, type and size copied, location looked up by that name. Both functions
 * empty the output first, return false when nothing is active, and sort the records by location at
 * the end. The type stored is GL's own; turning it into the engine's code is a separate step for
 * the caller.
 */
#include "engine/render/gles/GLReflection.h"

#include "engine/render/gles/GLState.h"

#include <cstdlib>
#include <cstring>

namespace vorn {

namespace {

// Compares instead of subtracting, so locations far apart cannot overflow an int.
int CompareLocations(const void* a, const void* b) {
	const I32 la = static_cast<const SGLActiveVariable*>(a)->m_iLocation;
	const I32 lb = static_cast<const SGLActiveVariable*>(b)->m_iLocation;
	return la < lb ? -1 : la > lb ? 1 : 0;
}

// qsort moves records as raw bytes, so SGLActiveVariable has to stay trivially copyable. It is not
// stable either: records with equal keys end up in no fixed order.
void SortByLocation(GLActiveVariables& out) {
	if (out.GetCount() > 1)
		std::qsort(out.GetData(), out.GetCount(), sizeof(SGLActiveVariable), CompareLocations);
}

// Terminates the name GL wrote, whatever length it reported.
void TerminateName(SGLActiveVariable& var, GLsizei length) {
	if (length < 0)
		length = 0;
	// A reported length of 60 becomes 46, the last byte of the 47 GL was given, so the terminator
	// stays inside the 48-byte array.
	if (length > GL_REFLECT_NAME_BUFFER - 1)
		length = GL_REFLECT_NAME_BUFFER - 1;
	var.m_szName[length] = 0;
}

} // namespace

bool GLReflectAttributes(UI32 program, GLActiveVariables& out) {
	out.RemoveAll();
	GLint n = 0;
	GLES_GetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &n);
	if (n <= 0)
		return false;
	for (GLint i = 0; i < n; ++i) {
		SGLActiveVariable var;
		GLsizei length = 0;
		GLint size = 0;
		GLenum type = 0;
		GLES_GetActiveAttrib(program, GLuint(i), GL_REFLECT_NAME_BUFFER, &length, &size, &type, var.m_szName);
		TerminateName(var, length);
		var.m_uiType = type;
		var.m_iSize = size;
		// An active built-in such as gl_VertexID has no location: GL answers -1, which is stored
		// as it is and sorts to the front.
		var.m_iLocation = GLES_GetAttribLocation(program, var.m_szName);
		out.Add(var);
	}
	SortByLocation(out);
	return true;
}

bool GLReflectUniforms(UI32 program, GLActiveVariables& out) {
	out.RemoveAll();
	GLint n = 0;
	GLES_GetProgramiv(program, GL_ACTIVE_UNIFORMS, &n);
	if (n < 1)
		return false;
	for (GLint j = 0; j < n; ++j) {
		SGLActiveVariable var;
		GLsizei length = 0;
		GLint size = 0;
		GLenum type = 0;
		GLES_GetActiveUniform(program, GLuint(j), GL_REFLECT_NAME_BUFFER, &length, &size, &type, var.m_szName);
		TerminateName(var, length);
		// Measured again from the text, because the reported length may have been clamped above.
		length = GLsizei(std::strlen(var.m_szName));
		// "u_arr[0]" stands for the whole array "u_arr".
		if (length >= 2 && var.m_szName[length - 1] == ']') {
			// Blanks from the end back to and including the last '[': "u_arr[0]" loses "]", "0"
			// and "[" and leaves "u_arr", while "a[1].b[0]" becomes "a[1].b". The element count
			// stays in m_iSize.
			for (GLsizei k = length - 1; k >= 0; --k) {
				const char c = var.m_szName[k];
				var.m_szName[k] = 0;
				if (c == '[')
					break;
			}
		}
		var.m_uiType = type;
		var.m_iSize = size;
		var.m_iLocation = GLES_GetUniformLocation(program, var.m_szName);
		// Uniforms inside a uniform block have no location. The index keeps the sort key
		// non-negative but can equal another uniform's real location, so the flag is what tells
		// them apart.
		if (var.m_iLocation < 0) {
			var.m_iLocation = j;
			var.m_bHasLocation = false;
		}
		out.Add(var);
	}
	SortByLocation(out);
	return true;
}

// Codes run 18 to 42 for scalars, vectors and matrices and 46 to 59 for samplers; 43 to 45 are not
// produced. Zero means the type has no code here.
UI32 GLTypeToShaderVarType(UI32 glType) {
	switch (glType) {
	case GL_FLOAT: return 18;
	case GL_FLOAT_VEC2: return 19;
	case GL_FLOAT_VEC3: return 20;
	case GL_FLOAT_VEC4: return 21;
	case GL_INT: return 22;
	case GL_INT_VEC2: return 23;
	case GL_INT_VEC3: return 24;
	case GL_INT_VEC4: return 25;
	case GL_UNSIGNED_INT: return 26;
	case GL_UNSIGNED_INT_VEC2: return 27;
	case GL_UNSIGNED_INT_VEC3: return 28;
	case GL_UNSIGNED_INT_VEC4: return 29;
	case GL_BOOL: return 30;
	case GL_BOOL_VEC2: return 31;
	case GL_BOOL_VEC3: return 32;
	case GL_BOOL_VEC4: return 33;
	case GL_FLOAT_MAT2: return 34;
	case GL_FLOAT_MAT3: return 35;
	case GL_FLOAT_MAT4: return 36;
	case GL_FLOAT_MAT2x3: return 37;
	case GL_FLOAT_MAT2x4: return 38;
	case GL_FLOAT_MAT3x2: return 39;
	case GL_FLOAT_MAT3x4: return 40;
	case GL_FLOAT_MAT4x2: return 41;
	case GL_FLOAT_MAT4x3: return 42;
	case GL_SAMPLER_2D: return 46;
	case GL_SAMPLER_3D: return 47;
	case GL_SAMPLER_CUBE: return 48;
	case GL_SAMPLER_2D_SHADOW: return 49;
	case GL_SAMPLER_2D_ARRAY_SHADOW: return 50;
	case GL_SAMPLER_CUBE_SHADOW: return 51;
	case GL_INT_SAMPLER_2D: return 52;
	case GL_INT_SAMPLER_3D: return 53;
	case GL_INT_SAMPLER_CUBE: return 54;
	case GL_INT_SAMPLER_2D_ARRAY: return 55;
	case GL_UNSIGNED_INT_SAMPLER_2D: return 56;
	case GL_UNSIGNED_INT_SAMPLER_3D: return 57;
	case GL_UNSIGNED_INT_SAMPLER_CUBE: return 58;
	case GL_UNSIGNED_INT_SAMPLER_2D_ARRAY: return 59;
	default: return 0; // GL_SAMPLER_2D_ARRAY among them
	}
}

} // namespace vorn
