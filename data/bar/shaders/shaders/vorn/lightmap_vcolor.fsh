#version 100
precision mediump float;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
varying vec4 v_color;
varying vec2 v_uv;
varying vec2 v_uvLight;
void main() {
	vec4 light = texture2D(u_texture1, v_uvLight);
	gl_FragColor = texture2D(u_texture0, v_uv) * v_color * vec4(light.rgb, 1.0);
}
