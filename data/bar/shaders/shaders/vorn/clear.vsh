#version 100
// A rectangle clear: the unit quad scaled to the rectangle's size and moved
// to its centre, at the depth u_zValue (0 near, 1 far).
attribute vec2 position;
uniform vec2 u_pos;
uniform vec2 u_scale;
uniform float u_zValue;
void main() {
	gl_Position = vec4(u_pos + position * u_scale, u_zValue * 2.0 - 1.0, 1.0);
}
