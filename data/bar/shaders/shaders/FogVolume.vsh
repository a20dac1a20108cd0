#version 100
// A fog volume's faces: their place on the screen, where the fog target
// holds the volume's depths.
attribute vec4 position;
uniform mat4 u_ModelViewProjection;
varying vec4 v_clip;
void main() {
	gl_Position = u_ModelViewProjection * position;
	v_clip = gl_Position;
}
