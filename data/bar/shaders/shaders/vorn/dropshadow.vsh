#version 100
// A drop shadow: the projector's texture (unit 0) darkens what it falls on,
// as strongly as the vertex's alpha says (a decal fades with its depth).
// A drop-shadow projector's matrix is relative to the drawn object (a
// decal's buffer is stored around its build origin), so it takes object
// positions; the setter has already put the world in front of any other.
attribute vec4 position;
attribute vec4 color;
uniform mat4 u_ModelViewProjection;
uniform mat4 u_mtxTex0;
varying vec2 v_uvShadow;
varying float v_strength;
void main() {
	vec4 p = u_mtxTex0 * position;
	v_uvShadow = p.xy / max(p.w, 0.0001);
	v_strength = color.a;
	gl_Position = u_ModelViewProjection * position;
}
