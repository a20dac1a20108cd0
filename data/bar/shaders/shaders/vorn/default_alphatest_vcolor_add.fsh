#version 100
precision mediump float;
uniform sampler2D u_texture0;
varying vec4 v_color;
varying vec2 v_uv;
void main() {
	vec4 t = texture2D(u_texture0, v_uv);
	vec4 c = vec4(min(t.rgb + v_color.rgb, 1.0), t.a * v_color.a);
	if (c.a < 0.5)
		discard;
	gl_FragColor = c;
}
