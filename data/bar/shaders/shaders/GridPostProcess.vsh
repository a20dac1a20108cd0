#version 300 es
// The ground grid's full-screen triangle: the clip position goes on to
// find the ground under each pixel.
in vec2 position;
out vec2 v_ndc;
void main() {
	v_ndc = position;
	gl_Position = vec4(position, 0.0, 1.0);
}
