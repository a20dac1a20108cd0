#version 100
// The composed frame tone-mapped: exposure, then a filmic curve.
precision mediump float;
uniform sampler2D u_texture0;
uniform vec2 u_exposure;
varying vec2 v_uv;
void main() {
	vec4 c = texture2D(u_texture0, v_uv);
	vec3 x = c.rgb * u_exposure.x;
	vec3 mapped = clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
	gl_FragColor = vec4(mapped, c.a);
}
