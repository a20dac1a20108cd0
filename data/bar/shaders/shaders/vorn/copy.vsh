#version 100
// Full-screen copies: the quad's corners are (-1, -1) to (1, 1).
attribute vec2 position;
varying vec2 v_uv;
void main() {
	v_uv = position * 0.5 + 0.5;
	gl_Position = vec4(position, 0.0, 1.0);
}
