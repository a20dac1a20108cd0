#version 100
// A drop shadow (unit 0, u_mtxTex0) and a light map (unit 1, u_mtxTex1).
attribute vec4 position;
uniform mat4 u_ModelViewProjection;
uniform mat4 u_ModelWorld;
uniform mat4 u_mtxTex0;
uniform mat4 u_mtxTex1;
varying vec2 v_uvShadow;
varying vec2 v_uvLight;
void main() {
	vec4 world = u_ModelWorld * position;
	vec4 s = u_mtxTex0 * world;
	vec4 l = u_mtxTex1 * world;
	v_uvShadow = s.xy / max(s.w, 0.0001);
	v_uvLight = l.xy / max(l.w, 0.0001);
	gl_Position = u_ModelViewProjection * position;
}
