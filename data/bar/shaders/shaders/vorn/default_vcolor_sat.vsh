#version 100
// The 2D batcher's saturation: the third component of the second vertex
// attribute (the batcher's vertex w, tangent.z) is the saturation of the
// quad, 1 keeps the colours, 0 makes them grey; the batcher writes 1, so
// only a vertex callback greys a quad out.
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
	v_saturation = tangent.z;
	gl_Position = u_ModelViewProjection * position;
}
