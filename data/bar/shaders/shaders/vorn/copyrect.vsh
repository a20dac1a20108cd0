#version 100
// A copy of a source rectangle (x, y, w, h in texture coordinates).
attribute vec2 position;
uniform vec4 u_rectcopy;
varying vec2 v_uv;
void main() {
	v_uv = u_rectcopy.xy + (position * 0.5 + 0.5) * u_rectcopy.zw;
	gl_Position = vec4(position, 0.0, 1.0);
}
