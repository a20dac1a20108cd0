#version 100
precision mediump float;
uniform sampler2D u_texture0;
varying vec4 v_color;
varying vec2 v_uv;
varying float v_saturation;
void main() {
	vec4 c = texture2D(u_texture0, v_uv) * v_color;
	float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
	gl_FragColor = vec4(mix(vec3(grey), c.rgb, v_saturation), c.a);
}
