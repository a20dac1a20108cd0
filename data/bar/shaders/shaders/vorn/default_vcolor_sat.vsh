#version 100
// The 2D batcher's saturation: the second vertex attribute (tangent.x) is
// the saturation of the quad, 1 keeps the colours, 0 makes them grey.
attribute vec4 position;
attribute vec4 color;
attribute vec2 uv0;
attribute vec4 tangent;
uniform mat4 u_ModelViewProjection;
varying vec4 v_color;
varying vec2 v_uv;
varying float v_saturation;
void main() {
	v_color = color;
	v_uv = uv0;
	v_saturation = tangent.x;
	gl_Position = u_ModelViewProjection * position;
}
