#version 100
precision mediump float;
uniform sampler2D u_texture0;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
	vec4 c = texture2D(u_texture0, v_uv) * v_color;
	if (c.a < 0.5)
		discard;
	gl_FragColor = c;
}
