#version 100
// As the saturation shader, with a second layer whose coordinates are the
// batcher's s and t (tangent.xy), laid over the first by its alpha.
attribute vec4 position;
attribute vec4 color;
attribute vec2 uv0;
attribute vec4 tangent;
uniform mat4 u_ModelViewProjection;
varying vec4 v_color;
varying vec2 v_uv;
varying vec2 v_uv1;
varying float v_saturation;
void main() {
	v_color = color;
	v_uv = uv0;
	v_uv1 = tangent.xy;
	v_saturation = tangent.z;
	gl_Position = u_ModelViewProjection * position;
}
