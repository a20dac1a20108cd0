#version 100
// A drop shadow: the projector's texture (unit 0) darkens what it falls on,
// as strongly as the vertex's alpha says (a decal fades with its depth).
attribute vec4 position;
attribute vec4 color;
uniform mat4 u_ModelViewProjection;
uniform mat4 u_ModelWorld;
uniform mat4 u_mtxTex0;
varying vec2 v_uvShadow;
varying float v_strength;
void main() {
	vec4 p = u_mtxTex0 * (u_ModelWorld * position);
	v_uvShadow = p.xy / max(p.w, 0.0001);
	v_strength = color.a;
	gl_Position = u_ModelViewProjection * position;
}
