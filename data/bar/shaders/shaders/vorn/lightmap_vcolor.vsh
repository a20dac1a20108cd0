#version 100
// A light map projected onto the world: u_mtxTex0 takes world positions to
// the projector's texture coordinates.
attribute vec4 position;
attribute vec4 color;
attribute vec2 uv0;
uniform mat4 u_ModelViewProjection;
uniform mat4 u_ModelWorld;
uniform mat4 u_mtxTex0;
varying vec4 v_color;
varying vec2 v_uv;
varying vec2 v_uvLight;
void main() {
	v_color = color;
	v_uv = uv0;
	vec4 p = u_mtxTex0 * (u_ModelWorld * position);
	v_uvLight = p.xy / max(p.w, 0.0001);
	gl_Position = u_ModelViewProjection * position;
}
