#version 100
// Untextured colour comes from the call (u_color); the texture is white when none is bound.
attribute vec4 position;
attribute vec2 uv0;
uniform mat4 u_ModelViewProjection;
varying vec2 v_uv;
void main() {
	v_uv = uv0;
	gl_Position = u_ModelViewProjection * position;
}
