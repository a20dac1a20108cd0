#version 100
// The fog of war's reveal brush into the light map's alpha.
precision mediump float;
uniform sampler2D u_texture0;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
	gl_FragColor = texture2D(u_texture0, v_uv) * v_color;
}
