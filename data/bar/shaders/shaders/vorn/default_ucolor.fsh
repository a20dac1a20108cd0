#version 100
precision mediump float;
uniform sampler2D u_texture0;
uniform vec4 u_color;
varying vec2 v_uv;
void main() {
	gl_FragColor = texture2D(u_texture0, v_uv) * u_color;
}
