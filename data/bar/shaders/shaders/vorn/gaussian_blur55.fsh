#version 100
precision mediump float;
// A five-tap blur along u_vecDirection (binomial weights).
uniform sampler2D u_texture0;
uniform vec2 u_vecDirection;
varying vec2 v_uv;
void main() {
	gl_FragColor = texture2D(u_texture0, v_uv) * 0.375
		+ (texture2D(u_texture0, v_uv + u_vecDirection) + texture2D(u_texture0, v_uv - u_vecDirection)) * 0.25
		+ (texture2D(u_texture0, v_uv + 2.0 * u_vecDirection) + texture2D(u_texture0, v_uv - 2.0 * u_vecDirection)) * 0.0625;
}
