#version 100
// A flare's glow, added over the scene: the blob's colour weighed by its
// coverage, so its square edges add nothing.
precision mediump float;
uniform sampler2D u_texture0;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
	vec4 t = texture2D(u_texture0, v_uv);
	gl_FragColor = vec4(t.rgb * t.a, t.a) * v_color;
}
