#version 100
// Depth only: the position is all a pre-pass needs.
attribute vec4 position;
uniform mat4 u_ModelViewProjection;
void main() {
	gl_Position = u_ModelViewProjection * position;
}
