#version 100
precision mediump float;
uniform vec4 u_clearColor;
void main() {
	gl_FragColor = u_clearColor;
}
