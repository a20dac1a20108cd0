#version 100
// The blurred bloom added to the frame, tinted.
precision mediump float;
uniform sampler2D u_texture0;
uniform vec4 u_bloomTints[5];
varying vec2 v_uv;
void main() {
	vec4 c = texture2D(u_texture0, v_uv);
	gl_FragColor = vec4(c.rgb * u_bloomTints[0].rgb, 1.0);
}
