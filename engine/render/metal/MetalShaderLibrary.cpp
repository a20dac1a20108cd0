/*
 * Turns a compact text table into function descriptions and registers them with the Metal device.
 * Registration walks the rows once: a word splitter cuts each string at its spaces, and a layout
 * helper turns each uniform word into a struct member while a running offset passes from one to
 * the next. Order inside a string therefore matters, since it sets attribute and texture indices
 * and uniform offsets. A changed uniform list must still match the bytes that callers write into
 * the block.
 */
#include "engine/render/metal/MetalShaderLibrary.h"

#include "engine/platform/mtl/MTLDevice.h"

#include <cstdlib>
#include <cstring>

namespace vorn {

using namespace mtl;

namespace {

// One function: its kind, its attribute names, its uniforms as
// "name:type" (m4, v4, v3, v2, f, i; "*N" an array of N) and its textures.
struct SFunctionRow {
	const char* name;
	// Picks the function type and also the buffer index of the uniforms: 1 for a vertex function,
	// 0 for a fragment function.
	bool bVertex;
	// A word's position is its attribute index, so "position color uv0" gives 0, 1 and 2;
	// inserting a word renumbers those after it.
	const char* attributes;
	const char* uniforms;
	const char* textures;
};

const char* const MVP = "u_ModelViewProjection:m4";

// A vs_ row and the fs_ row of the same suffix list the same uniforms, so their offsets agree and
// one block can serve both stages. Change such rows together.
const SFunctionRow s_aFunctions[] = {
	{"vs_default_ucolor", true, "position uv0", "u_ModelViewProjection:m4 u_color:v4", ""},
	{"fs_default_ucolor", false, "", "u_ModelViewProjection:m4 u_color:v4", "u_texture0"},
	{"fs_default_alphatest_ucolor", false, "", "u_ModelViewProjection:m4 u_color:v4", "u_texture0"},
	{"vs_default_dynlight", true, "position normal color uv0",
		"u_ModelViewProjection:m4 u_ModelWorld:m4 u_v4Point:v4 u_v3Diffuse:v3 u_v3Ambient:v3 u_v3Attenuation:v3", ""},
	{"vs_default_vcolor", true, "position color uv0", MVP, ""},
	{"fs_default_vcolor", false, "", MVP, "u_texture0"},
	{"fs_default_vcolor_add", false, "", MVP, "u_texture0"},
	{"fs_default_alphatest_vcolor", false, "", MVP, "u_texture0"},
	{"fs_default_alphatest_vcolor_add", false, "", MVP, "u_texture0"},
	{"vs_clear", true, "position", "u_pos:v2 u_scale:v2 u_zValue:f u_clearColor:v4", ""},
	{"fs_clear", false, "", "u_pos:v2 u_scale:v2 u_zValue:f u_clearColor:v4", ""},
	{"vs_copy", true, "position", "", ""},
	{"fs_copy", false, "", "", "u_texture0"},
	{"vs_gaussian_blur", true, "position", "u_rectcopy:v4 u_vecDirection:v2 u_radius:i u_aWeights:v4*100", ""},
	{"fs_gaussian_blur", false, "", "u_rectcopy:v4 u_vecDirection:v2 u_radius:i u_aWeights:v4*100", "u_texture0"},
	{"vs_gaussian_blur55", true, "position", "u_rectcopy:v4 u_vecDirection:v2 u_radius:i u_aWeights:v4*100", ""},
	{"fs_gaussian_blur55", false, "", "u_rectcopy:v4 u_vecDirection:v2 u_radius:i u_aWeights:v4*100", "u_texture0"},
	{"vs_default_pos", true, "position", MVP, ""},
	{"vs_default_alphatest_zonly", true, "position color uv0", MVP, ""},
	{"fs_default_alphatest_void", false, "", MVP, "u_texture0"},
	{"vs_default_vcolor_sat", true, "position color uv0 tangent", MVP, ""},
	{"fs_default_vcolor_sat", false, "", MVP, "u_texture0"},
	{"vs_default_vcolor_sat2layer", true, "position color uv0 tangent", MVP, ""},
	{"fs_default_vcolor_sat2layer", false, "", MVP, "u_texture0 u_texture1"},
	{"vs_lightmap_vcolor", true, "position color uv0", "u_ModelViewProjection:m4 u_ModelWorld:m4 u_mtxTex0:m4", ""},
	{"vs_lightmap_dynlight", true, "position normal color uv0",
		"u_ModelViewProjection:m4 u_ModelWorld:m4 u_mtxTex0:m4 u_v4Point:v4 u_v3Diffuse:v3 u_v3Ambient:v3", ""},
	{"fs_lightmap_vcolor", false, "", "u_ModelViewProjection:m4 u_ModelWorld:m4 u_mtxTex0:m4", "u_texture0 u_texture1"},
	{"vs_dropshadow", true, "position color", "u_ModelViewProjection:m4 u_mtxTex0:m4", ""},
	{"fs_dropshadow", false, "", "u_ModelViewProjection:m4 u_mtxTex0:m4", "u_texture0"},
	{"vs_lightmap_dropshadow", true, "position", "u_ModelViewProjection:m4 u_ModelWorld:m4 u_mtxTex0:m4 u_mtxTex1:m4", ""},
	{"fs_lightmap_dropshadow", false, "", "u_ModelViewProjection:m4 u_ModelWorld:m4 u_mtxTex0:m4 u_mtxTex1:m4",
		"u_texture0 u_texture1"},
};

// The next space-separated word of text, or false at its end.
bool NextWord(const char*& text, String& word) {
	// The caller's pointer moves past the word, so repeated calls walk the string. Runs of spaces
	// count as one, and an empty string gives no word at all.
	while (*text == ' ')
		++text;
	if (!*text)
		return false;
	const char* start = text;
	while (*text && *text != ' ')
		++text;
	// The word is cleared first because the callers reuse one String for the whole walk, and
	// Append takes a length because the word ends at a space, not at a terminator.
	word = String("");
	word.Append(start, I32(text - start));
	return true;
}

// Metal's layout of a uniform struct: each member at its own alignment.
void AddMember(MTLDevice* pDevice, MTLStructType& type, UI32& uiOffset, const String& spec) {
	const char* text = spec.GetText();
	const char* colon = std::strchr(text, ':');
	// A word with no colon, or with a type code not in the table below, adds no member and leaves
	// the offset alone.
	if (!colon)
		return;
	struct SKind {
		const char* code;
		MTLDataType type;
		UI32 size, align;
	};
	// Each size is a multiple of its alignment, so array elements follow each other without gaps.
	// A v3 takes 16 bytes, as float3 does in Metal, not 12.
	static const SKind s_aKinds[] = {{"m4", MTLDataTypeFloat4x4, 64, 16}, {"v4", MTLDataTypeFloat4, 16, 16},
		{"v3", MTLDataTypeFloat3, 16, 16}, {"v2", MTLDataTypeFloat2, 8, 8}, {"f", MTLDataTypeFloat, 4, 4},
		{"i", MTLDataTypeInt, 4, 4}};
	const char* star = std::strchr(colon, '*');
	// The code runs from the colon to the star or the end: in "u_aWeights:v4*100" it is the two
	// characters "v4".
	const size_t codeLength = star ? size_t(star - colon - 1) : std::strlen(colon + 1);
	for (const SKind& kind : s_aKinds) {
		if (std::strlen(kind.code) != codeLength || std::strncmp(kind.code, colon + 1, codeLength) != 0)
			continue;
		MTLStructMember member;
		member.name = String("");
		member.name.Append(text, I32(colon - text));
		// Rounds up to the member's alignment. For vs_clear the two v2 land at 0 and 8, the float
		// at 16, and the v4 moves from 20 to 32, which makes the struct 48 bytes.
		uiOffset = (uiOffset + kind.align - 1) / kind.align * kind.align;
		member.offset = uiOffset;
		UI32 count = 1;
		if (star) {
			count = UI32(std::atoi(star + 1));
			// For an array the member only says "array"; the count and element type live in the
			// array type added to the device.
			member.dataType = MTLDataTypeArray;
			member.arrayType = pDevice->AddArrayType(MTLArrayType {count, kind.type});
		} else {
			member.dataType = kind.type;
		}
		uiOffset += kind.size * count;
		type.members.Add(member);
		return;
	}
}

} // namespace

void RegisterEngineMetalFunctions(MTLDevice* pDevice) {
	if (!pDevice)
		return;
	for (const SFunctionRow& row : s_aFunctions) {
		SMTLFunctionDesc desc;
		desc.name = String(row.name);
		desc.functionType = row.bVertex ? MTLFunctionTypeVertex : MTLFunctionTypeFragment;
		String word;
		const char* text = row.attributes;
		for (NSUInteger index = 0; NextWord(text, word); ++index)
			desc.vertexAttributes.Add(MTLVertexAttribute {word, index});
		MTLStructType uniforms;
		UI32 size = 0;
		text = row.uniforms;
		while (NextWord(text, word))
			AddMember(pDevice, uniforms, size, word);
		// Functions without uniforms, such as vs_copy, get no buffer argument.
		if (uniforms.members.GetCount()) {
			MTLArgument buffer;
			buffer.name = String("uniforms");
			buffer.type = MTLArgumentTypeBuffer;
			buffer.index = row.bVertex ? 1 : 0;
			buffer.bufferDataType = MTLDataTypeStruct;
			buffer.bufferStructType = pDevice->AddStructType(uniforms);
			// Rounds the size up to a multiple of 16, so a struct ending at byte 20 would be
			// reported as 32.
			buffer.bufferDataSize = (size + 15) / 16 * 16;
			desc.arguments.Add(buffer);
		}
		text = row.textures;
		// Texture indices restart at 0 for each function and follow word order, not the digit in
		// the name.
		for (NSUInteger index = 0; NextWord(text, word); ++index) {
			MTLArgument texture;
			texture.name = word;
			texture.type = MTLArgumentTypeTexture;
			texture.index = index;
			texture.textureType = MTLTextureType2D;
			desc.arguments.Add(texture);
		}
		pDevice->RegisterFunction(desc);
	}
}

} // namespace vorn
