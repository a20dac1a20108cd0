#version 100
// A copy of a source rectangle given as its centre in clip space (x, y) and
// its size as fractions of the source (w, h); a negative height turns the
// copy upside down. (0, 0, 1, 1) is the whole source.
attribute vec2 position;
uniform vec4 u_rectcopy;
varying vec2 v_uv;
void main() {
	v_uv = (u_rectcopy.xy + position * u_rectcopy.zw) * 0.5 + 0.5;
	gl_Position = vec4(position, 0.0, 1.0);
}
