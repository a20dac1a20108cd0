#version 100
// The outline ids: an object's outline entry (red, over 255) and its
// strength (alpha) where it covers the screen; nothing where it draws none.
precision mediump float;
uniform vec4 u_customStencil;
void main() {
	gl_FragColor = u_customStencil;
}
