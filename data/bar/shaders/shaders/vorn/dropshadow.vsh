#version 100
// A drop shadow: the projector's texture (unit 0) darkens what it falls on.
attribute vec4 position;
uniform mat4 u_ModelViewProjection;
uniform mat4 u_ModelWorld;
uniform mat4 u_mtxTex0;
varying vec2 v_uvShadow;
void main() {
	vec4 p = u_mtxTex0 * (u_ModelWorld * position);
	v_uvShadow = p.xy / max(p.w, 0.0001);
	gl_Position = u_ModelViewProjection * position;
}
