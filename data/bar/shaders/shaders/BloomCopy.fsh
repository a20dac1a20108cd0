#version 100
// What rises above the bloom threshold, the start of the bloom's blur.
precision mediump float;
uniform sampler2D u_texture0;
uniform float u_bloomThreshold;
varying vec2 v_uv;
void main() {
	vec4 c = texture2D(u_texture0, v_uv);
	gl_FragColor = vec4(max(c.rgb - vec3(u_bloomThreshold), vec3(0.0)), 1.0);
}
