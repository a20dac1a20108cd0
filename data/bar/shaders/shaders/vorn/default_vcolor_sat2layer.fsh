#version 100
precision mediump float;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
varying vec4 v_color;
varying vec2 v_uv;
varying vec2 v_uv1;
varying float v_saturation;
void main() {
	vec4 base = texture2D(u_texture0, v_uv);
	vec4 layer = texture2D(u_texture1, v_uv1);
	vec4 c = vec4(mix(base.rgb, layer.rgb, layer.a), base.a) * v_color;
	float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
	gl_FragColor = vec4(mix(vec3(grey), c.rgb, v_saturation), c.a);
}
