#version 100
attribute vec4 position;
attribute vec4 color;
attribute vec2 uv0;
uniform mat4 u_ModelViewProjection;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
	v_color = color;
	v_uv = uv0;
	gl_Position = u_ModelViewProjection * position;
}
