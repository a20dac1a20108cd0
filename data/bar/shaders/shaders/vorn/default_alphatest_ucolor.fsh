#version 100
precision mediump float;
uniform sampler2D u_texture0;
uniform vec4 u_color;
varying vec2 v_uv;
void main() {
	vec4 c = texture2D(u_texture0, v_uv) * u_color;
	if (c.a < 0.5)
		discard;
	gl_FragColor = c;
}
