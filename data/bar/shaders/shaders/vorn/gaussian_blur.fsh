#version 100
precision mediump float;
// One blur pass: u_radius taps, each (offset x, offset y, weight, unused).
uniform sampler2D u_texture0;
uniform int u_radius;
uniform vec4 u_aWeights[100];
varying vec2 v_uv;
void main() {
	vec4 sum = vec4(0.0);
	for (int i = 0; i < 100; ++i) {
		if (i >= u_radius)
			break;
		vec4 w = u_aWeights[i];
		sum += texture2D(u_texture0, v_uv + w.xy) * w.z;
		if (i > 0)
			sum += texture2D(u_texture0, v_uv - w.xy) * w.z;
	}
	gl_FragColor = sum;
}
