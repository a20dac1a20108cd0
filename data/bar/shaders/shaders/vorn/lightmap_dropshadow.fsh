#version 100
precision mediump float;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
varying vec2 v_uvShadow;
varying vec2 v_uvLight;
void main() {
	float shadow = texture2D(u_texture0, v_uvShadow).a;
	vec3 light = texture2D(u_texture1, v_uvLight).rgb;
	gl_FragColor = vec4(light * (1.0 - shadow), 1.0);
}
