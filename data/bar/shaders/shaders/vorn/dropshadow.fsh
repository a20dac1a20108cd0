#version 100
precision mediump float;
uniform sampler2D u_texture0;
varying vec2 v_uvShadow;
void main() {
	gl_FragColor = vec4(0.0, 0.0, 0.0, texture2D(u_texture0, v_uvShadow).a);
}
